#pragma once
// A prompter that answers from a script file and writes every prompt to standard error,
// so that a run of the program can be driven and checked without a person (the program
// installs it when the environment variable ORBEL_PROMPT_SCRIPT names such a file).
//
// The file holds one answer per line, used in order:
//   yes | no | ok | cancel | abort | retry | ignore   a message box answer
//   input: TEXT                                       an input box answer
//   input-cancel                                      an input box cancelled
//   file: PATH                                        a file dialog answer
// Empty lines and lines starting with "#" are skipped. When the answers run out, message
// boxes get their first button and inputs and file dialogs are cancelled.

#include "platform/Prompter.h"

namespace orbel {

class ScriptFilePrompter : public ScriptedPrompter {
public:
    // Throws OrbelError when the file cannot be read or holds an unknown line.
    explicit ScriptFilePrompter(const QString& scriptPath);
    MsgResult Message(const MessageRequest& request) override;
    std::optional<QString> Input(const InputRequest& request) override;
    QString FileDialog(const FileDialogRequest& request) override;
};

} // namespace orbel
