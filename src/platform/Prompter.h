#pragma once
// One interface for every message box, input box, file dialog and wait the program
// shows, so that tests can answer them from a script and see every text shown.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace orbel {

// Buttons and icons of a message box; values as the classic message box flags.
enum class MsgButtons {
    OK = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5
};
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    QString text;
    QString title; // empty: the application title
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 1; // 1, 2 or 3
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
    bool password = false; // echoes nothing
};

enum class FileDialogMode { Open, Save, Folder };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString title;
    QString filter;      // "Projects (*.qvg)|*.qvg|All files (*.*)|*.*"
    int filterIndex = 1; // 1-based, as the filter pairs
    QString initialDir;
    QString fileName;   // proposed name
    QString defaultExt; // added to a typed name without extension (save only)
    bool overwritePrompt = true;
};

class Prompter;

// A modal window of the program whose questions a script can answer too: the program shows it
// (Exec); a scripted prompter has it ask its questions through the prompter instead
// (AnswerThrough: input boxes in the window's order, a cancel for its Cancel button).
class ScriptableWindow {
public:
    virtual ~ScriptableWindow() = default;
    virtual void Exec() = 0;
    virtual void AnswerThrough(Prompter& prompter) = 0;
};

// Application title used when a message has none.
inline const QString kAppTitle = QStringLiteral("Orbel Project");

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual MsgResult Message(const MessageRequest& request) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> Input(const InputRequest& request) = 0;
    // Empty when cancelled.
    virtual QString FileDialog(const FileDialogRequest& request) = 0;
    // Busy indication around long work; nothing to answer.
    // Shows a modal window of the program; default: its questions asked through this prompter.
    virtual void ShowModal(ScriptableWindow& window) { window.AnswerThrough(*this); }
    virtual void BeginWait(const QString& text) { (void)text; }
    virtual void EndWait() {}
};

// The prompter in use; the program installs the Qt one, tests a scripted one.
Prompter& gPrompter();
void SetPrompter(Prompter* prompter); // nullptr restores the default (scripted, answering defaults)

// Convenience in the classic form: MsgBox(text, buttons, icon, title).
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString& title = {}, int defaultButton = 1);
// Classic input box: returns "" on cancel.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
std::optional<QString> InputBoxEx(const QString& prompt, const QString& title = {},
                                  const QString& defaultText = {}, bool password = false);

// Where a scripted prompter reports a warning box nobody expected (a message with the
// critical or the exclamation icon): tests make it a failure that names the box. Empty (the
// program's own runs): nothing is reported.
void SetUnexpectedBoxReport(std::function<void(const QString& text)> report);

// Answers from queues and records every request. When a queue is empty it answers
// with the first button (message), cancel (input) or cancel (file dialog).
// A warning box (critical or exclamation icon) is reported at once unless an expectation
// declared before it matches its text or title.
class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter() = default;
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;
    // An expected box that never came is reported here.
    ~ScriptedPrompter() override;

    struct Shown {
        enum Kind { Message, Input, FileDialog } kind;
        QString text;  // message text, input prompt or dialog title
        QString title; // message or input title
        MsgButtons buttons = MsgButtons::OK;
        MsgIcon icon = MsgIcon::None;
        bool password = false;
        QString defaultText;
    };

    void AnswerMessage(MsgResult r) { messageAnswers.push_back(r); }
    void AnswerInput(std::optional<QString> text) { inputAnswers.push_back(std::move(text)); }
    void AnswerFile(QString path) { fileAnswers.push_back(std::move(path)); }

    MsgResult Message(const MessageRequest& request) override;
    std::optional<QString> Input(const InputRequest& request) override;
    QString FileDialog(const FileDialogRequest& request) override;

    std::vector<Shown> shown;
    std::vector<FileDialogRequest> fileRequests;
    std::deque<MsgResult> messageAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<QString> fileAnswers;

    QStringList Texts() const;
    bool Saw(const QString& fragment) const; // any shown text or title containing fragment

    // Every warning or error box that no expectation covers is reported as unexpected: a test
    // that provokes one says so with ExpectBox or AllowBox.
    // The warning boxes whose text or title contains fragment are expected from now on; at
    // least one of them must be shown before this prompter ends.
    void ExpectBox(const QString& fragment);
    // As ExpectBox, but the box may also not come (a run whose course decides it).
    void AllowBox(const QString& fragment);

private:
    struct Expectation {
        QString fragment;
        bool required = true;
        bool met = false;
    };
    // False when the box is a warning that no expectation covers.
    bool Expected(const QString& text, const QString& title);
    std::vector<Expectation> expectations_;
};

} // namespace orbel
