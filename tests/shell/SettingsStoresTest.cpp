/*
 * Checks the two settings stores: the text file of "key==value" lines shared as global settings,
 * and the user settings behind the option menus. The global tests write raw bytes, go through the
 * get, save and remove functions, and compare the bytes again, so line order, line ends and
 * encoding are covered along with the values. The menu tests use bare QAction objects, whose
 * object name becomes the key under "Menus".
 */
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "shell/GlobalSettings.h"
#include "shell/UserSettings.h"
#include "support/TestProduct.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

class GlobalSettingsFile : public ::testing::Test {
protected:
    test::TestProduct product{false};
    // Must stay below product: members are initialised in the order they are declared, and this
    // one asks product for its folder.
    QString path = product.Path("GlobalSettings.txt");

    // Writes the bytes as given, with no line end conversion, and closes the file on return,
    // before the store reads it.
    void Write(const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The "<missing>" text keeps an absent file apart from an empty one.
    QByteArray Bytes() {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(GlobalSettingsFile, MissingFileIsCreatedEmptyByTheFirstReading) {
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(GetGlobalSetting("Anything"), "");
    EXPECT_EQ(Bytes(), QByteArray());
}

TEST_F(GlobalSettingsFile, SaveReplacesTheKeysLineAtTheEndAndKeepsTheRest) {
    Write("Copied Images English==1\r\nSerial Port 3==/dev/ttyUSB0\r\nOther== spaced ==value\r\n");
    EXPECT_EQ(GetGlobalSetting("serial port 3"), "/dev/ttyUSB0") << "letter case of the key is ignored";
    EXPECT_EQ(GetGlobalSetting("Other"), " spaced ==value") << "after the first ==, not trimmed";
    // The old line is taken out and the new one appended, so the key moves from first to last
    // place.
    ASSERT_TRUE(SaveGlobalSetting("Copied Images English", "0"));
    EXPECT_EQ(Bytes(),
              "Serial Port 3==/dev/ttyUSB0\r\nOther== spaced ==value\r\nCopied Images English==0\r\n");
    ASSERT_TRUE(SaveGlobalSetting("New Key", QString::fromUtf8("caf\u00e9")));
    // The é is the single byte E9 here; in UTF-8 it would be two.
    EXPECT_TRUE(Bytes().endsWith("New Key==caf\xe9\r\n")) << "Windows-1252, CR LF";
    ASSERT_TRUE(RemoveGlobalSetting("Serial Port 3"));
    EXPECT_EQ(GetGlobalSetting("Serial Port 3"), "");
    EXPECT_EQ(GetGlobalSetting("Other"), " spaced ==value");
}

TEST_F(GlobalSettingsFile, UnchangedValueLeavesTheFileUntouched) {
    Write("A==1\r\nB==2\r\n");
    // Three days back, so that any rewrite would show as a newer time.
    QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        // The block closes this handle before the save below runs.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(SaveGlobalSetting("a", "1"));
    EXPECT_EQ(Bytes(), "A==1\r\nB==2\r\n") << "the line did not move to the end";
    // Compared in whole seconds, because a file system may not keep the fractions.
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
}

TEST_F(GlobalSettingsFile, KeyInsideAnotherLineOrLongerKeyNeverMatches) {
    const QByteArray before =
        "Note==see Serial Port 1 first\r\nSerial Port 10==/dev/ttyS9\r\nXSerial Port 1==x\r\n";
    Write(before);
    EXPECT_EQ(GetGlobalSetting("Serial Port 1"), "");
    ASSERT_TRUE(RemoveGlobalSetting("Serial Port 1"));
    EXPECT_EQ(Bytes(), before) << "nothing removed";
    ASSERT_TRUE(SaveGlobalSetting("Serial Port 1", "/dev/ttyS0"));
    EXPECT_EQ(Bytes(), before + "Serial Port 1==/dev/ttyS0\r\n");
    EXPECT_EQ(GetGlobalSetting("Serial Port 1"), "/dev/ttyS0");
    EXPECT_EQ(GetGlobalSetting("Serial Port 10"), "/dev/ttyS9");
}

TEST_F(GlobalSettingsFile, HandWrittenLinesWithoutCrLfAreLinesToo) {
    Write("A==1\nB==2"); // edited by hand: LF only, no line break at the end
    EXPECT_EQ(GetGlobalSetting("A"), "1");
    EXPECT_EQ(GetGlobalSetting("B"), "2");
    ASSERT_TRUE(SaveGlobalSetting("C", "3"));
    // Saving one key rewrites the hand-made LF ends of the other lines as CR LF as well.
    EXPECT_EQ(Bytes(), "A==1\r\nB==2\r\nC==3\r\n") << "the new line is never glued to the last one";
}

TEST_F(GlobalSettingsFile, FailedWriteKeepsTheOldFile) {
    Write("A==1\r\n");
    // Without write permission the save has to report false and leave the old line whole.
    QFile::setPermissions(path, QFile::ReadOwner);
    EXPECT_FALSE(SaveGlobalSetting("A", "2"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(Bytes(), "A==1\r\n");
}

TEST(UserSettings, OptionMenusAreKeptUnderMenus) {
    test::TestProduct product(false);
    QAction audible;
    audible.setObjectName("mnuAudible");
    EXPECT_TRUE(ReadMenuOption(&audible)) << "an option never stored shows checked";
    audible.setChecked(false);
    // The toggle starts from the mark on the action. It was just cleared, so the first call turns
    // it on and stores -1, and the second turns it off and stores 0.
    EXPECT_TRUE(ToggleMenuOption(&audible));
    EXPECT_EQ(GetSetting("Menus", "mnuAudible"), "-1");
    EXPECT_FALSE(ToggleMenuOption(&audible));
    EXPECT_EQ(GetSetting("Menus", "mnuAudible"), "0");

    const struct {
        const char* stored;
        bool checked;
    } options[] = {{"0", false}, {"False", false}, {"True", true}, {"-1", true}, {"7", true}};
    for (const auto& o : options) {
        SaveSetting("Menus", "mnuAudible", o.stored);
        // The action gets the opposite mark first, so an answer taken from the old mark instead of
        // the store would fail.
        audible.setChecked(!o.checked);
        EXPECT_EQ(ReadMenuOption(&audible), o.checked) << o.stored;
    }

    QAction item;
    item.setObjectName("mnuCheckUS");
    // Index 2 is appended to the object name, which gives the key mnuCheckUS2.
    EXPECT_TRUE(ToggleMenuOption(&item, 2));
    EXPECT_EQ(GetSetting("Menus", "mnuCheckUS2"), "-1") << "a menu of an array adds its index";
    EXPECT_FALSE(ReadMenuSetting(&item, "0")) << "without index another key, absent: the default";
    EXPECT_TRUE(ReadMenuSetting(&item, "0", 2));
}

TEST(UserSettings, ObsoleteSettingsAreDeleted) {
    test::TestProduct product(false);
    SaveSetting("Options", "Default", "x");
    SaveSetting("Options", "DefaultMaster", "y");
    SaveSetting("Options", "ShowTips", "1");
    DeleteObsoleteSettings();
    DeleteObsoleteSettings(); // absent values are passed over
    EXPECT_EQ(GetSetting("Options", "Default", "none"), "none");
    EXPECT_EQ(GetSetting("Options", "DefaultMaster", "none"), "none");
    EXPECT_EQ(GetSetting("Options", "ShowTips"), "1");
}

} // namespace
