#include "platform/windows/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace orbel {

QString QtFilterFromClassic(const QString& classic, int index, QString* selected) {
    QStringList parts = classic.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // The description is what is no pattern: "Projects (*.qvg)" and "*.qvg (Projects)"
        // both describe their patterns as "Projects".
        const QString name = parts[i].trimmed();
        QString description = name;
        const qsizetype open = name.indexOf('('), close = name.lastIndexOf(')');
        if (open >= 0 && close > open) {
            const QString inner = name.mid(open + 1, close - open - 1).trimmed();
            const QString outer = (name.left(open) + name.mid(close + 1)).trimmed();
            if (inner.contains('*'))
                description = outer;
            else if (outer.isEmpty() || outer.contains('*'))
                description = inner;
        }
        if (description.isEmpty()) description = patterns;
        const QString entry = description + " (" + patterns + ")";
        out << entry;
        if (selected && i / 2 + 1 == index) *selected = entry;
    }
    return out.join(QStringLiteral(";;"));
}

MsgResult QtPrompter::Message(const MessageRequest& r) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.title.isEmpty() ? kAppTitle : r.title);
    box.setText(r.text);
    switch (r.icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    std::vector<std::pair<QMessageBox::StandardButton, MsgResult>> buttons;
    using SB = QMessageBox::StandardButton;
    switch (r.buttons) {
    case MsgButtons::OK: buttons = {{SB::Ok, MsgResult::OK}}; break;
    case MsgButtons::OKCancel: buttons = {{SB::Ok, MsgResult::OK}, {SB::Cancel, MsgResult::Cancel}}; break;
    case MsgButtons::AbortRetryIgnore:
        buttons = {{SB::Abort, MsgResult::Abort}, {SB::Retry, MsgResult::Retry}, {SB::Ignore, MsgResult::Ignore}};
        break;
    case MsgButtons::YesNoCancel:
        buttons = {{SB::Yes, MsgResult::Yes}, {SB::No, MsgResult::No}, {SB::Cancel, MsgResult::Cancel}};
        break;
    case MsgButtons::YesNo: buttons = {{SB::Yes, MsgResult::Yes}, {SB::No, MsgResult::No}}; break;
    case MsgButtons::RetryCancel: buttons = {{SB::Retry, MsgResult::Retry}, {SB::Cancel, MsgResult::Cancel}}; break;
    }
    QMessageBox::StandardButtons all;
    for (auto& b : buttons) all |= b.first;
    box.setStandardButtons(all);
    int def = r.defaultButton - 1;
    if (def >= 0 && def < static_cast<int>(buttons.size())) box.setDefaultButton(buttons[def].first);
    int answer = box.exec();
    for (auto& b : buttons)
        if (b.first == answer) return b.second;
    // Closed with Esc or the close box: the cancel-like answer.
    for (auto& b : buttons)
        if (b.second == MsgResult::Cancel || b.second == MsgResult::No) return b.second;
    return buttons.front().second;
}

std::optional<QString> QtPrompter::Input(const InputRequest& r) {
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), r.title.isEmpty() ? kAppTitle : r.title,
                                         r.prompt, r.password ? QLineEdit::Password : QLineEdit::Normal,
                                         r.defaultText, &ok);
    if (!ok) return std::nullopt;
    return text;
}

QString QtPrompter::FileDialog(const FileDialogRequest& r) {
    QString selected;
    QString filter = QtFilterFromClassic(r.filter, r.filterIndex, &selected);
    // A proposed file keeps its own type: the filter that lists its extension is chosen, so
    // the dialog neither renames it nor hides it.
    const QString suffix = QFileInfo(r.fileName).suffix();
    if (!suffix.isEmpty())
        for (const QString& entry : filter.split(QStringLiteral(";;")))
            if (entry.contains(QStringLiteral("*.") + suffix + ')', Qt::CaseInsensitive) ||
                entry.contains(QStringLiteral("*.") + suffix + ' ', Qt::CaseInsensitive)) {
                selected = entry;
                break;
            }
    QString start = r.initialDir;
    if (!r.fileName.isEmpty()) start = r.initialDir.isEmpty() ? r.fileName : r.initialDir + '/' + r.fileName;
    QFileDialog::Options opts;
    if (!r.overwritePrompt) opts |= QFileDialog::DontConfirmOverwrite;
    QWidget* parent = QApplication::activeWindow();
    switch (r.mode) {
    case FileDialogMode::Open: return QFileDialog::getOpenFileName(parent, r.title, start, filter, &selected, opts);
    case FileDialogMode::Folder: return QFileDialog::getExistingDirectory(parent, r.title, start);
    case FileDialogMode::Save: {
        // The dialog adds the default extension before it asks about replacing a file.
        QFileDialog dialog(parent, r.title, start, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOptions(opts);
        dialog.setDefaultSuffix(r.defaultExt);
        dialog.selectNameFilter(selected);
        if (!r.fileName.isEmpty()) dialog.selectFile(start);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        QString path = dialog.selectedFiles().constFirst();
        if (!r.defaultExt.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += '.' + r.defaultExt;
        return path;
    }
    }
    return {};
}

void QtPrompter::BeginWait(const QString& text) {
    (void)text;
    if (waitDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtPrompter::EndWait() {
    if (waitDepth_ > 0 && --waitDepth_ == 0) QApplication::restoreOverrideCursor();
}

} // namespace orbel
