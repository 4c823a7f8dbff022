#include "platform/windows/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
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
        QString name = parts[i];
        QString entry = name.contains('(') ? name.left(name.indexOf('(')).trimmed() + " (" + patterns + ")"
                                           : name + " (" + patterns + ")";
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
    QString start = r.initialDir;
    if (!r.fileName.isEmpty()) start = r.initialDir.isEmpty() ? r.fileName : r.initialDir + '/' + r.fileName;
    QFileDialog::Options opts;
    if (!r.overwritePrompt) opts |= QFileDialog::DontConfirmOverwrite;
    QWidget* parent = QApplication::activeWindow();
    switch (r.mode) {
    case FileDialogMode::Open: return QFileDialog::getOpenFileName(parent, r.title, start, filter, &selected, opts);
    case FileDialogMode::Folder: return QFileDialog::getExistingDirectory(parent, r.title, start);
    case FileDialogMode::Save: {
        QString path = QFileDialog::getSaveFileName(parent, r.title, start, filter, &selected, opts);
        if (!path.isEmpty() && !r.defaultExt.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += '.' + r.defaultExt;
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
