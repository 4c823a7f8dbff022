/*
 * Sends the program's questions to one replaceable prompter and implements the scripted one, which
 * answers from queues. MsgBox, InputBox and InputBoxEx pack their arguments into a request for
 * gPrompter(), which is the prompter set last or a built-in scripted default. The scripted
 * prompter records a request first, then takes the front answer of the matching queue or falls
 * back to a default. Message also checks the box against the declared expectations; a required one
 * still unmet is reported on destruction, through a report function that all scripted prompters
 * share.
 */
#include "platform/Prompter.h"

namespace orbel {

namespace {
ScriptedPrompter& DefaultPrompter() {
    static ScriptedPrompter p;
    return p;
}
// Not owned: whoever sets it must keep it alive while it is in use. Null selects the default
// prompter.
Prompter* current = nullptr;

std::function<void(const QString&)>& UnexpectedBoxReport() {
    static std::function<void(const QString&)> report;
    return report;
}

bool IsWarning(MsgIcon icon) {
    return icon == MsgIcon::Critical || icon == MsgIcon::Exclamation;
}

MsgResult FirstButton(MsgButtons b) {
    switch (b) {
    case MsgButtons::OK:
    case MsgButtons::OKCancel:
        return MsgResult::OK;
    case MsgButtons::AbortRetryIgnore:
        return MsgResult::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo:
        return MsgResult::Yes;
    case MsgButtons::RetryCancel:
        return MsgResult::Retry;
    }
    return MsgResult::OK;
}
} // namespace

Prompter& gPrompter() {
    return current ? *current : DefaultPrompter();
}
void SetPrompter(Prompter* prompter) {
    current = prompter;
}

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 int defaultButton) {
    return gPrompter().Message({text, title, buttons, icon, defaultButton});
}

// A cancel and an empty answer both come back as an empty string; InputBoxEx tells them apart.
QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return InputBoxEx(prompt, title, defaultText, false).value_or(QString());
}

std::optional<QString> InputBoxEx(const QString& prompt, const QString& title, const QString& defaultText,
                                  bool password) {
    return gPrompter().Input({prompt, title, defaultText, password});
}

void SetUnexpectedBoxReport(std::function<void(const QString& text)> report) {
    UnexpectedBoxReport() = std::move(report);
}

ScriptedPrompter::~ScriptedPrompter() {
    const auto& report = UnexpectedBoxReport();
    if (!report) return;
    for (const Expectation& e : expectations_)
        if (e.required && !e.met) report(QStringLiteral("Expected box not shown: ") + e.fragment);
}

void ScriptedPrompter::ExpectBox(const QString& fragment) {
    expectations_.push_back({fragment, true, false});
}

void ScriptedPrompter::AllowBox(const QString& fragment) {
    expectations_.push_back({fragment, false, false});
}

bool ScriptedPrompter::Expected(const QString& text, const QString& title) {
    bool covered = false;
    // No stop at the first match: a box "Disk full" meets the expectations "Disk" and "full"
    // together. A met expectation stays and covers later boxes too.
    for (Expectation& e : expectations_)
        if (text.contains(e.fragment) || title.contains(e.fragment)) {
            e.met = true;
            covered = true;
        }
    return covered;
}

MsgResult ScriptedPrompter::Message(const MessageRequest& r) {
    const QString title = r.title.isEmpty() ? kAppTitle : r.title;
    shown.push_back({Shown::Message, r.text, title, r.buttons, r.icon, false, {}});
    // Expected must run first, since it also marks expectations as met: with the icon tested
    // before it, an information box could not meet its ExpectBox.
    if (!Expected(r.text, title) && IsWarning(r.icon))
        if (const auto& report = UnexpectedBoxReport())
            report(QStringLiteral("Unexpected ") +
                   (r.icon == MsgIcon::Critical ? QStringLiteral("error") : QStringLiteral("warning")) +
                   QStringLiteral(" box \"") + title + QStringLiteral("\": ") + r.text);
    if (messageAnswers.empty()) return FirstButton(r.buttons);
    MsgResult a = messageAnswers.front();
    messageAnswers.pop_front();
    return a;
}

std::optional<QString> ScriptedPrompter::Input(const InputRequest& r) {
    shown.push_back({Shown::Input, r.prompt, r.title.isEmpty() ? kAppTitle : r.title, MsgButtons::OKCancel,
                     MsgIcon::None, r.password, r.defaultText});
    // An empty queue and a queued nullopt both mean cancel; the default text is recorded but not
    // returned as an answer.
    if (inputAnswers.empty()) return std::nullopt;
    auto a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

QString ScriptedPrompter::FileDialog(const FileDialogRequest& r) {
    // The dialog title is stored as the text, so Texts and Saw find it; no application title
    // stands in for an empty one.
    shown.push_back({Shown::FileDialog, r.title, {}, MsgButtons::OKCancel, MsgIcon::None, false, r.fileName});
    fileRequests.push_back(r);
    if (fileAnswers.empty()) return {};
    QString a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

QStringList ScriptedPrompter::Texts() const {
    QStringList l;
    for (const auto& s : shown)
        l << s.text;
    return l;
}

// The match is case-sensitive, and an empty fragment matches as soon as anything was shown.
bool ScriptedPrompter::Saw(const QString& fragment) const {
    for (const auto& s : shown)
        if (s.text.contains(fragment) || s.title.contains(fragment)) return true;
    return false;
}

} // namespace orbel
