/*
 * Answers prompts from a script file and echoes each one to standard error. The constructor reads
 * the whole file once and hands its answers to ScriptedPrompter in script order. Message, Input
 * and FileDialog then echo the request and leave the answer to that base class.
 */
#include "platform/PromptScript.h"

#include "platform/ErrorGuard.h"
#include "platform/TextFile.h"

#include <cstdio>

namespace orbel {

namespace {
void Echo(const char* kind, const QString& title, const QString& text) {
    QString shown = text;
    // Message texts may carry CR LF pairs; standard error gets plain line feeds.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stderr, "[%s] %s\n%s\n[end]\n", kind, title.toLocal8Bit().constData(),
                 shown.toLocal8Bit().constData());
    std::fflush(stderr);
}
} // namespace

// A line of no known form throws, so a misspelt script fails here rather than at some later
// prompt.
ScriptFilePrompter::ScriptFilePrompter(const QString& scriptPath) {
    const QStringList lines = SplitLines(ReadTextFile(scriptPath));
    const std::pair<const char*, MsgResult> buttons[] = {
        {"yes", MsgResult::Yes},       {"no", MsgResult::No},       {"ok", MsgResult::OK},
        {"cancel", MsgResult::Cancel}, {"abort", MsgResult::Abort}, {"retry", MsgResult::Retry},
        {"ignore", MsgResult::Ignore}};
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        bool known = false;
        for (const auto& [word, result] : buttons)
            if (line.compare(QString::fromLatin1(word), Qt::CaseInsensitive) == 0) {
                AnswerMessage(result);
                known = true;
            }
        // Unlike the button words, the forms below match in exact case. The value is what follows
        // the first colon, so "input: a:b" answers "a:b", and a bare "input:" answers an empty
        // text, which is not the same as input-cancel.
        if (known) continue;
        if (line.startsWith(QStringLiteral("input:")))
            AnswerInput(raw.mid(raw.indexOf(':') + 1).trimmed());
        else if (line == QStringLiteral("input-cancel"))
            AnswerInput(std::nullopt);
        else if (line.startsWith(QStringLiteral("file:")))
            AnswerFile(raw.mid(raw.indexOf(':') + 1).trimmed());
        else
            throw OrbelError(QStringLiteral("Unknown line in prompt script ") + scriptPath + ": " + raw);
    }
}

MsgResult ScriptFilePrompter::Message(const MessageRequest& request) {
    Echo("message", request.title.isEmpty() ? kAppTitle : request.title, request.text);
    return ScriptedPrompter::Message(request);
}

std::optional<QString> ScriptFilePrompter::Input(const InputRequest& request) {
    // A password request differs only in its label; Echo gets the prompt, not the answer.
    Echo(request.password ? "password" : "input", request.title.isEmpty() ? kAppTitle : request.title,
         request.prompt);
    return ScriptedPrompter::Input(request);
}

QString ScriptFilePrompter::FileDialog(const FileDialogRequest& request) {
    Echo("file", request.title, request.fileName);
    return ScriptedPrompter::FileDialog(request);
}

} // namespace orbel
