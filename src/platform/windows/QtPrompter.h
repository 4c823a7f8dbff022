#pragma once
#include "platform/Prompter.h"

#include <QFileIconProvider>
#include <QMimeDatabase>
#include <memory>

class QInputDialog;
class QMessageBox;
class QWidget;

namespace orbel {

// The program's prompter: Qt message boxes, input dialogs and file dialogs.
class QtPrompter : public Prompter {
public:
    MsgResult Message(const MessageRequest& request) override;
    std::optional<QString> Input(const InputRequest& request) override;
    QString FileDialog(const FileDialogRequest& request) override;
    void ShowModal(ScriptableWindow& window) override { window.Exec(); }
    void BeginWait(const QString& text) override;
    void EndWait() override;

private:
    int waitDepth_ = 0;
};

// The message box a request shows: title, text, icon, the buttons in their classic order with
// the request's default one (Enter presses it), and Esc giving the cancel-like answer. The
// buttons' captions are Qt's own, in the language whose Qt translations are loaded.
std::unique_ptr<QMessageBox> MakeMessageBox(const MessageRequest& request, QWidget* parent = nullptr);
// The input box a request shows: title, prompt, echo and proposed text.
std::unique_ptr<QInputDialog> MakeInputDialog(const InputRequest& request, QWidget* parent = nullptr);
// A text as a box shows it: plain text (a "<" is a character), every CR LF and every lone CR
// or LF a line break of its own.
QString BoxText(const QString& text);
// The answer of a box made by MakeMessageBox once it has closed.
MsgResult MessageBoxAnswer(const QMessageBox& box);

// What the file dialogs show of a file: its icon and type told by its name alone. Qt's own
// provider reads a file whose name says nothing ("X.qvb", "X.qvb-wal", "X.qvb-shm") to guess
// its type; on Linux closing that descriptor drops every lock this process holds on the file,
// SQLite's included, and the next reader of the database then checkpoints and deletes the log
// the program still writes into.
class NameOnlyFileIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase mimes_;
};

// Turns a classic filter "Name (*.a)|*.a|All (*.*)|*.*" into Qt's ";;" form.
QString QtFilterFromClassic(const QString& classic, int index, QString* selected);

} // namespace orbel
