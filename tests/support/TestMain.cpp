// Test program entry: a Qt application on the offscreen platform and a private
// settings location for the whole run. A test that clicks a menu item no user could choose
// at that moment fails, naming the item; so does a warning or error box the test did not
// declare (ScriptedPrompter::ExpectBox, AllowBox), naming its text.
#include "platform/Prompter.h"
#include "shell/windows/MainWindowHost.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    orbel::SetRefusedClickReport([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    orbel::SetUnexpectedBoxReport([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    return RUN_ALL_TESTS();
}
