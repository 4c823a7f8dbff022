#include "platform/windows/QtPrompter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMimeType>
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

namespace {
const char* const kAnswer = "orbelAnswer";

std::vector<std::pair<QMessageBox::StandardButton, MsgResult>> ButtonsOf(MsgButtons buttons) {
    using SB = QMessageBox::StandardButton;
    switch (buttons) {
    case MsgButtons::OK:
        return {{SB::Ok, MsgResult::OK}};
    case MsgButtons::OKCancel:
        return {{SB::Ok, MsgResult::OK}, {SB::Cancel, MsgResult::Cancel}};
    case MsgButtons::AbortRetryIgnore:
        return {
            {SB::Abort, MsgResult::Abort}, {SB::Retry, MsgResult::Retry}, {SB::Ignore, MsgResult::Ignore}};
    case MsgButtons::YesNoCancel:
        return {{SB::Yes, MsgResult::Yes}, {SB::No, MsgResult::No}, {SB::Cancel, MsgResult::Cancel}};
    case MsgButtons::YesNo:
        return {{SB::Yes, MsgResult::Yes}, {SB::No, MsgResult::No}};
    case MsgButtons::RetryCancel:
        return {{SB::Retry, MsgResult::Retry}, {SB::Cancel, MsgResult::Cancel}};
    }
    return {{SB::Ok, MsgResult::OK}};
}
} // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const MessageRequest& r, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(r.title.isEmpty() ? kAppTitle : r.title);
    box->setTextFormat(Qt::PlainText);
    box->setText(BoxText(r.text));
    switch (r.icon) {
    case MsgIcon::Critical:
        box->setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box->setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Exclamation:
        box->setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Information:
        box->setIcon(QMessageBox::Information);
        break;
    case MsgIcon::None:
        break;
    }
    const auto buttons = ButtonsOf(r.buttons);
    QPushButton* escape = nullptr;
    for (const auto& [standard, answer] : buttons) {
        QPushButton* b = box->addButton(standard);
        b->setProperty(kAnswer, static_cast<int>(answer));
        if (!escape && (answer == MsgResult::Cancel || answer == MsgResult::No)) escape = b;
    }
    // Closed with Esc or the close box: the cancel-like answer.
    if (escape) box->setEscapeButton(escape);
    box->setProperty(kAnswer, static_cast<int>(buttons.front().second));
    // The default button has the focus when the box opens: Enter presses it.
    const int def = r.defaultButton - 1;
    const std::size_t index =
        def > 0 && def < static_cast<int>(buttons.size()) ? static_cast<std::size_t>(def) : 0;
    box->setDefaultButton(buttons[index].first);
    return box;
}

MsgResult MessageBoxAnswer(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    if (!clicked) clicked = box.escapeButton();
    const QVariant answer = clicked ? clicked->property(kAnswer) : box.property(kAnswer);
    return answer.isValid() ? static_cast<MsgResult>(answer.toInt()) : MsgResult::OK;
}

MsgResult QtPrompter::Message(const MessageRequest& r) {
    std::unique_ptr<QMessageBox> box = MakeMessageBox(r, QApplication::activeWindow());
    box->exec();
    return MessageBoxAnswer(*box);
}

QString BoxText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

std::unique_ptr<QInputDialog> MakeInputDialog(const InputRequest& r, QWidget* parent) {
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setWindowTitle(r.title.isEmpty() ? kAppTitle : r.title);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setLabelText(BoxText(r.prompt));
    // The prompt as written: its line breaks kept, never read as markup.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog->setTextEchoMode(r.password ? QLineEdit::Password : QLineEdit::Normal);
    dialog->setTextValue(r.defaultText);
    return dialog;
}

std::optional<QString> QtPrompter::Input(const InputRequest& r) {
    const std::unique_ptr<QInputDialog> dialog = MakeInputDialog(r, QApplication::activeWindow());
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return dialog->textValue();
}

QIcon NameOnlyFileIconProvider::icon(IconType type) const {
    return QFileIconProvider::icon(type);
}

QIcon NameOnlyFileIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString NameOnlyFileIconProvider::type(const QFileInfo& info) const {
    // A folder, a drive or a dangling link: told by what the listing already knows.
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType mime = mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    if (!mime.isDefault()) return mime.comment().isEmpty() ? mime.name() : mime.comment();
    const QString suffix = info.suffix();
    if (suffix.isEmpty()) return QCoreApplication::translate("QFileDialog", "File");
    //: %1 is a file name suffix, for example txt
    return QCoreApplication::translate("QFileDialog", "%1 File").arg(suffix.toUpper());
}

namespace {
void ShowNamesOnly(QFileDialog& dialog, NameOnlyFileIconProvider& provider) {
    // Qt's own dialog: a desktop's dialog shown in this process reads the files it lists, as
    // Qt's default provider does, and so does the folder's own icon file.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(&provider);
}
} // namespace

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
    // A proposed name that carries its folder is taken as it stands: joined to the folder again
    // it would name no folder, and the dialog would show the working folder instead.
    QString start = r.initialDir;
    if (!r.fileName.isEmpty())
        start = r.initialDir.isEmpty() || QFileInfo(r.fileName).isAbsolute()
                    ? r.fileName
                    : r.initialDir + '/' + r.fileName;
    // Declared before the dialog: it outlives the dialog's model.
    NameOnlyFileIconProvider provider;
    QFileDialog dialog(QApplication::activeWindow(), r.title, start,
                       r.mode == FileDialogMode::Folder ? QString() : filter);
    ShowNamesOnly(dialog, provider);
    switch (r.mode) {
    case FileDialogMode::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.selectNameFilter(selected);
        break;
    case FileDialogMode::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    case FileDialogMode::Save:
        // The dialog adds the default extension before it asks about replacing a file.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.overwritePrompt);
        dialog.setDefaultSuffix(r.defaultExt);
        dialog.selectNameFilter(selected);
        if (!r.fileName.isEmpty()) dialog.selectFile(start);
        break;
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString path = dialog.selectedFiles().constFirst();
    if (r.mode == FileDialogMode::Save && !r.defaultExt.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += '.' + r.defaultExt;
    return path;
}

void QtPrompter::BeginWait(const QString& text) {
    (void)text;
    if (waitDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtPrompter::EndWait() {
    if (waitDepth_ > 0 && --waitDepth_ == 0) QApplication::restoreOverrideCursor();
}

} // namespace orbel
