#pragma once
#include "platform/Prompter.h"

class QWidget;

namespace orbel {

// The program's prompter: Qt message boxes, input dialogs and file dialogs.
class QtPrompter : public Prompter {
public:
    MsgResult Message(const MessageRequest& request) override;
    std::optional<QString> Input(const InputRequest& request) override;
    QString FileDialog(const FileDialogRequest& request) override;
    void BeginWait(const QString& text) override;
    void EndWait() override;

private:
    int waitDepth_ = 0;
};

// Turns a classic filter "Name (*.a)|*.a|All (*.*)|*.*" into Qt's ";;" form.
QString QtFilterFromClassic(const QString& classic, int index, QString* selected);

} // namespace orbel
