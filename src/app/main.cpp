#include "platform/windows/QtPrompter.h"
#include "shell/ModeFiles.h"
#include "shell/ShellGlobals.h"
#include "shell/VersionText.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbel Project"));
    orbel::QtPrompter prompter;
    orbel::SetPrompter(&prompter);

    orbel::gTrapErrors = orbel::ToVBool(!orbel::DetectSourceRun().sourceRun);
    if (orbel::CheckModeFiles() == orbel::ModeFilesResult::EndProgram) return 1;

    QMainWindow window;
    window.setWindowTitle(orbel::VersionText(true, false, true));
    auto* label = new QLabel(orbel::VersionText(true, true, true));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
