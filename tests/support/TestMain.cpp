// Test program entry: a Qt application on the offscreen platform, its screen the size of a
// common desktop one, and a private settings location for the whole run. A test that clicks
// a menu item no user could choose at that moment fails, naming the item; so does a warning
// or error box the test did not declare (ScriptedPrompter::ExpectBox, AllowBox), naming its
// text.
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "shell/windows/MainWindowHost.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The offscreen platform's own screen (800 x 800) is narrower than the desktops the
    // program is placed on: windows it sets side by side would not fit beside each other.
    // Programs a test starts inherit the same screen.
    QTemporaryDir screen;
    QFile screens(screen.filePath(QStringLiteral("screens.json")));
    if (screens.open(QIODevice::WriteOnly))
        screens.write(R"({"screens": [{"x": 0, "y": 0, "width": 1920, "height": 1080}]})");
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Nearly every case starts the program, which makes the service verifier and checks the
    // operator's and the master database's (LightenShippedVerifiers remakes those of a test's
    // copy): at the program's own rounds these derivations took half the time of whole suites. What a verifier proves does not depend on its
    // count, and each verifier keeps the count it was made with.
    orbel::SetDefaultPasswordRounds(1000);
    orbel::SetRefusedClickReport([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    orbel::SetUnexpectedBoxReport([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    return RUN_ALL_TESTS();
}
