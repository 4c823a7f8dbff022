#include "platform/PromptScript.h"
#include "platform/windows/QtPrompter.h"
#include "app/StartUp.h"
#include "app/windows/ProgramStart.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbel Project"));

    // ORBEL_PROMPT_SCRIPT names a file of answers: every prompt is then answered from it
    // and written to standard error, so that the program can run without a person.
    std::unique_ptr<orbel::Prompter> prompter;
    const QString script = qEnvironmentVariable("ORBEL_PROMPT_SCRIPT");
    if (!script.isEmpty()) {
        try {
            prompter = std::make_unique<orbel::ScriptFilePrompter>(script);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
    } else {
        prompter = std::make_unique<orbel::QtPrompter>();
    }
    orbel::SetPrompter(prompter.get());

    orbel::ProgramStartHooks hooks;
    orbel::StartUp start(hooks, QApplication::arguments().mid(1));
    const int code = start.Run();
    if (code != 0) {
        orbel::SetPrompter(nullptr);
        return code;
    }
    const int result = app.exec();
    orbel::SetPrompter(nullptr);
    return result;
}
