#include "platform/windows/QtPrompter.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbel Project"));
    orbel::QtPrompter prompter;
    orbel::SetPrompter(&prompter);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Orbel Project Version %1.%2.%3")
                              .arg(orbel::kVersionMajor)
                              .arg(orbel::kVersionMinor)
                              .arg(orbel::kVersionRevision));
    window.setCentralWidget(new QLabel(QStringLiteral("Orbel Project")));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
