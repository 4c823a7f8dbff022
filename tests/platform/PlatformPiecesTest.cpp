#include "platform/NumberText.h"
#include "platform/SettingsStore.h"
#include "platform/Sound.h"
#include "platform/SystemInfo.h"
#include "support/TestProduct.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

using namespace orbel;

namespace {

TEST(SettingsStore, PersistsPrivatelyUnderTheApplicationTitle) {
    test::TestProduct product(false);
    SaveSetting("Globals", "Path", "/home/u/Plants/Line A.qvg");
    SaveSetting("Global", "Default Images", "Tank,Oven, Robot;x=1");
    SaveSetting("frm/Main\\X", "Left", "120");
    QString file = SettingsFilePath();
    EXPECT_EQ(QFileInfo(file).fileName(), "Orbel Project.ini");
    EXPECT_EQ(QFileInfo(file).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              0);
    ResetSettingsStore(); // read back from the file, not from memory
    EXPECT_EQ(GetSetting("Globals", "Path"), "/home/u/Plants/Line A.qvg");
    EXPECT_EQ(GetSetting("Global", "Default Images"), "Tank,Oven, Robot;x=1") << "a list stays one text";
    EXPECT_EQ(GetSetting("frm/Main\\X", "Left"), "120");
    DeleteSetting("Globals");
    EXPECT_EQ(GetSetting("Globals", "Path", "gone"), "gone");
}

// A value the store holds is not written again, but what another program wrote into the file
// meanwhile is seen: the program's value is written over it.
TEST(SettingsStore, AValueHeldIsNotRewrittenUnlessTheFileChanged) {
    test::TestProduct product(false);
    SaveSetting("Globals", "Path", "alpha");
    const QString file = SettingsFilePath();
    const auto age = [&file](int seconds) {
        const auto now = std::filesystem::file_time_type::clock::now();
        std::filesystem::last_write_time(file.toStdString(), now + std::chrono::seconds(seconds));
        return QFileInfo(file).lastModified();
    };
    const QDateTime before = age(-60);
    SaveSetting("Globals", "Path", "alpha");
    EXPECT_EQ(QFileInfo(file).lastModified(), before) << "the same value, the file untouched";

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    ASSERT_TRUE(text.contains("Path=alpha"));
    text.replace("Path=alpha", "Path=beta!");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    age(60);
    SaveSetting("Globals", "Path", "alpha");
    ResetSettingsStore();
    EXPECT_EQ(GetSetting("Globals", "Path"), "alpha");
}

TEST(SettingsStore, NumbersAndTruthValues) {
    test::TestProduct product(false);
    SaveSettingBool("Menus", "mnuA", true);
    SaveSettingBool("Menus", "mnuB", false);
    EXPECT_EQ(GetSetting("Menus", "mnuA"), "-1");
    EXPECT_EQ(GetSetting("Menus", "mnuB"), "0");
    SaveSetting("Menus", "mnuC", "5");
    EXPECT_TRUE(GetSettingBool("Menus", "mnuC", false)) << "any non-zero value is true";
    EXPECT_TRUE(GetSettingBool("Menus", "absent", true));
    SaveSettingNumber("Options", "Rate", 2.5);
    EXPECT_EQ(GetSetting("Options", "Rate"), "2.5");
    EXPECT_EQ(GetSettingNumber("Options", "Rate", 0), 2.5);
    EXPECT_EQ(GetSettingNumber("Options", "absent", 7), 7);
}

TEST(NumberText, ParsingAndWriting) {
    EXPECT_EQ(ParseNumber(" 1,5 "), 1.5);
    EXPECT_EQ(ParseNumber("-2e3"), -2000);
    for (const char* bad : {"", "abc", "1.2.3", "inf", "nan", "0x10", "1e999", "12abc"})
        EXPECT_FALSE(ParseNumber(bad).has_value()) << bad;
    EXPECT_EQ(Val("12abc"), 12);
    EXPECT_EQ(Val("  -3,5 kg"), -3.5);
    EXPECT_EQ(Val("abc"), 0);
    EXPECT_EQ(NumberText(1.5), "1.5");
    EXPECT_EQ(NumberText(-1), "-1");
    EXPECT_EQ(NumberText(0.1 + 0.2), "0.3");
    EXPECT_TRUE(TruthOf("True", false));
    EXPECT_FALSE(TruthOf("0", true));
    EXPECT_TRUE(TruthOf("what", true));
}

TEST(SystemInfo, NamesTheMachineAndTheUser) {
    EXPECT_FALSE(ComputerName().isEmpty());
    EXPECT_FALSE(UserName().isEmpty());
}

TEST(Sound, MissingFilesAndSilentMachinesNeverFail) {
    test::TestProduct product(false);
    EXPECT_FALSE(PlaySoundFile(product.Path("Sounds/Trigger.wav")));
    QFile wav(product.Path("Reset.wav"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write("RIFF");
    wav.close();
    PlaySoundFile(wav.fileName()); // no sound device here: returns false, never throws or blocks
    SetSoundEnabled(false);
    EXPECT_FALSE(PlaySoundFile(wav.fileName()));
    SetSoundEnabled(true);
}

} // namespace
