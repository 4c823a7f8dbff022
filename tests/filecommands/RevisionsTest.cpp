// Revision names, the latest revision, the lock marker, the marked stretch, backup names,
// the backup timer and the question that deletes backups.

#include "FileCommandsFixture.h"
#include "model/files/Revisions.h"
#include "shell/ProjectSettings.h"

#include <QDateTime>
#include <QDir>

namespace orbel::test {
namespace {

// Checks the naming, locking and backup rules that the file commands build on, mostly by laying
// out small files and asking the functions about them. Touch is enough for the name rules, where
// the content does not matter, and takes the text as well for the lock tests, where it decides.
// The timer tests need a real project instead, because a backup is written only when the project's
// text has changed. They move the scheduler forward by hand, so the order of change, advance and
// check is what they test.
void Touch(const QString& path, const QString& text = QStringLiteral("x")) {
    WriteTextFile(path, text);
}

TEST(RevisionNames, RevisionAndProjectName) {
    struct Case {
        const char* path;
        int revision;
        const char* project;
    } cases[] = {
        {"/p/Plant.Rev 010.qvg", 10, "Plant"},
        {"/p/Plant.qvg", 0, "Plant"},
        {"/p/Plant.rev10.qvg", 0, "Plant"},
        {"/p/Plant.REV 003.qvgx", 3, "Plant"},
        {"/p/Plant.old.qvg", 0, "Plant"},
        {"/p/My Plant .Rev 7.qvg", 7, "My Plant"},
        {"", 0, ""},
    };
    // A revision needs "Rev", a space and a number: "rev10" without the space counts as 0, though
    // it is still cut from the project name. Letter case does not matter, nor does the number of
    // digits, so "REV 003" is 3 and "Rev 7" is 7. The space left before the point in "My Plant
    // .Rev 7" is trimmed.
    for (const Case& c : cases) {
        EXPECT_EQ(RevisionOf(c.path), c.revision) << c.path;
        EXPECT_EQ(BaseNameWithoutRevision(c.path), QString::fromUtf8(c.project)) << c.path;
    }
    // The old number is replaced, not appended to; the new one is filled up to three digits and
    // the extension comes out in lower case.
    EXPECT_EQ(RevisionPath(QStringLiteral("/p/Plant.Rev 004.QVG"), 5),
              QStringLiteral("/p/Plant.Rev 005.qvg"));
    // All revisions of a project share its database.
    EXPECT_EQ(ProjectDatabasePath(QStringLiteral("/p/Plant.Rev 003.qvg")), QStringLiteral("/p/Plant.qvb"));
    EXPECT_EQ(ProjectDatabasePath(QStringLiteral("/p/Plant.qvgx")), QStringLiteral("/p/Plant.qvb"));
}

TEST_F(FileCommandsTest, LatestRevisionIsTheHighestNumberOfTheSameExtension) {
    // Three of these names must not win: Rev 009 and Rev 008 have other extensions, and Rev 012
    // belongs to another project. That leaves 0, 1 and 3, so the answer is Rev 003 whichever of
    // them is asked about.
    for (const char* name : {"Plant.qvg", "Plant.Rev 001.qvg", "Plant.Rev 003.qvg", "Plant.Rev 009.qvgx",
                             "Plant.Rev 008.txt", "Other.Rev 012.qvg"})
        Touch(Path(name));
    EXPECT_EQ(LatestRevision(Path("Plant.qvg")), Path("Plant.Rev 003.qvg"));
    EXPECT_EQ(LatestRevision(Path("Plant.Rev 001.qvg")), Path("Plant.Rev 003.qvg"));
    EXPECT_EQ(LatestRevision(Path("Plant.Rev 003.qvg")), Path("Plant.Rev 003.qvg"));
    EXPECT_TRUE(IsLatestRevision(Path("Plant.Rev 003.qvg")));
    EXPECT_FALSE(IsLatestRevision(Path("Plant.qvg")));
    EXPECT_EQ(LatestRevision(Path("Missing.qvg")), QString());
    // A missing file has an empty latest revision and is not the latest one itself.
    EXPECT_FALSE(IsLatestRevision(Path("Missing.qvg")));

    // Rev 002 is not on disk. The function looks for the project's name, so any file of Plant is
    // enough.
    EXPECT_TRUE(ProjectNameExists(Path("Plant.Rev 002.qvg")));
    EXPECT_FALSE(ProjectNameExists(Path("plant.qvg"))); // letter case counts here
    EXPECT_FALSE(ProjectNameExists(folder + QStringLiteral("/nowhere/Plant.qvg")));
    // A project with revisions protects its name; a plain unlocked one does not.
    EXPECT_EQ(ProtectedProjectRevision(Path("plant.qvg")), Path("Plant.Rev 003.qvg"));
    Touch(Path("Single.qvg"), QStringLiteral("text\r\n[DateAndUser = x]"));
    EXPECT_EQ(ProtectedProjectRevision(Path("Single.qvg")), QString());
    // The same file with only the marker changed: a project without revisions is protected as soon
    // as it is locked, and then the file itself is returned.
    Touch(Path("Single.qvg"), QStringLiteral("text\r\n[Locked = 111][DateAndUser = x]"));
    EXPECT_EQ(ProtectedProjectRevision(Path("Single.qvg")), Path("Single.qvg"));
}

TEST_F(FileCommandsTest, LockMarkerCountsOnlyInTheTrailer) {
    struct Case {
        const char* name;
        const char* text;
        bool locked;
    } cases[] = {
        {"a.qvg", "body\r\n[Locked = 111][DateAndUser = 2026 § pc\\me]", true},
        {"b.qvg", "body\r\n[Locked = 0][DateAndUser = 2026 § pc\\me]", false},
        {"c.qvg", "", false},
        {"d.qvg", "0000\x1b[Locked = 111]\x1b\r\n[DateAndUser = 2026 § pc\\me]", false}, // a typed name
        {"e.qvgx", "<Root><FileStatus Locked=\"1\"/></Root>", true},
        {"f.qvgx", "<Root><FileStatus Locked=\"0\"/><Name>Locked=\"1\"</Name></Root>", false},
    };
    // In row d the marker stands in the body while the last line holds just the date, so the file
    // is unlocked. Row f is the same trap in XML: the words are text inside Name, and the
    // attribute of FileStatus decides. An empty file has no last line to find a marker in and
    // counts as unlocked.
    for (const Case& c : cases) {
        Touch(Path(c.name), QString::fromUtf8(c.text));
        EXPECT_EQ(IsFileLocked(Path(c.name)), c.locked) << c.name;
    }
    EXPECT_FALSE(IsFileLocked(Path("missing.qvg")));
}

TEST(RemoveMarked, RemovesTheFirstMarkedStretchOnly) {
    const QChar m(3);
    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral("ab") + m + QStringLiteral("xx") + m + QStringLiteral("cd"), QStringLiteral("abcd")},
        {QString(m) + m + QStringLiteral("a") + m + QStringLiteral("b") + m,
         QStringLiteral("a") + m + "b" + m},
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("one") + m + QStringLiteral("mark"),
         QStringLiteral("one") + m + QStringLiteral("mark")},
    };
    // A stretch runs from one mark to the next and goes together with both marks. Two marks side
    // by side are an empty stretch, so in the second row they alone disappear and the later pair
    // stays. A single mark closes nothing and is left in the text.
    for (Case& c : cases) {
        QString text = c.in;
        // The function changes its argument and returns the same text, so both are compared.
        EXPECT_EQ(RemoveMarked(text), c.out);
        EXPECT_EQ(text, c.out);
    }
}

TEST_F(FileCommandsTest, BackupNamesTakeTheNextFreeNumber) {
    EXPECT_EQ(BackupFileName(Path("Plant.qvg")), Path("Plant Backup 001.qvgk"));
    EXPECT_EQ(BackupFileName(Path("Plant.qvgx")), Path("Plant Backup 001.qvgkx"));
    Touch(Path("Plant Backup 001.qvgk"));
    Touch(Path("Plant Backup 003.qvgk"));
    // Numbers 001 and 003 are taken, so the gap at 002 is filled; the search does not go on from
    // the highest number, which would give 004.
    EXPECT_EQ(BackupFileName(Path("Plant.qvg")), Path("Plant Backup 002.qvgk"));
    // Without an extension there is no backup kind to derive, and the name comes back empty.
    EXPECT_EQ(BackupFileName(folder + QStringLiteral("/NoPoint")), QString());
}

TEST_F(FileCommandsTest, BackupTimerWritesOneBackupAfterAChangeAndFiveMinutes) {
    MakeProject(QStringLiteral("Plant.qvg"));
    BackupTimer backup;
    ASSERT_TRUE(backup.timer().Enabled());

    // Five quiet minutes: the project equals its saved text, nothing is written.
    product.scheduler.Advance(5 * 60000);
    EXPECT_FALSE(QFileInfo::exists(Path("Plant Backup 001.qvgk")));

    ChangeProject();
    // The quiet first interval ended at minute 5 and its time is not carried over. The change made
    // then is still waiting at minute 9 and is written at minute 10.
    product.scheduler.Advance(4 * 60000);
    EXPECT_FALSE(QFileInfo::exists(Path("Plant Backup 001.qvgk")));
    product.scheduler.Advance(60000);
    const QStringList backups = QDir(folder).entryList({QStringLiteral("*.qvgk")}, QDir::Files);
    EXPECT_EQ(backups, QStringList{QStringLiteral("Plant Backup 001.qvgk")});
    EXPECT_EQ(Read(Path("Plant Backup 001.qvgk")), GetInstallationString(false));
    // A backup holds the bare project text without the trailer that a saved file ends with.
    EXPECT_FALSE(Read(Path("Plant Backup 001.qvgk")).contains(QStringLiteral("[DateAndUser = ")));

    // No further change: five more minutes write nothing; another change the next number.
    product.scheduler.Advance(5 * 60000);
    // The project is still unsaved here, so comparing with the saved text would write a second
    // backup. The timer has to compare with what it last backed up.
    EXPECT_FALSE(QFileInfo::exists(Path("Plant Backup 002.qvgk")));
    ChangeProject(QStringLiteral("Changed again"));
    product.scheduler.Advance(5 * 60000);
    EXPECT_TRUE(QFileInfo::exists(Path("Plant Backup 002.qvgk")));
}

TEST_F(FileCommandsTest, BackupTimerSkipsBackupTempLoggerAndASwitchedOffSetting) {
    MakeProject(QStringLiteral("Plant.qvg"));
    BackupTimer backup;
    ChangeProject();

    gLoggerRunning = kTrue; // skipped ticks are not counted
    product.scheduler.Advance(5 * 60000);
    EXPECT_EQ(backup.CountedTicks(), 0);
    gLoggerRunning = kFalse;

    const VBool before = gBackupEnabled;
    gBackupEnabled = kFalse;
    // One tick is enough: the timer finds the setting off and stops itself instead of ticking on
    // idly.
    product.scheduler.Advance(60000);
    EXPECT_FALSE(backup.timer().Enabled());
    gBackupEnabled = before;
    EXPECT_FALSE(QFileInfo::exists(Path("Plant Backup 001.qvgk")));

    gProjectFile = Path("Backup Temp.qvg");
    // Restoring gBackupEnabled did not restart the stopped timer; this call does. The setting had
    // to be on again first, or the next tick would stop the timer once more.
    gBackupTimerEnabled(true); // the settings switch the timer back on
    EXPECT_TRUE(backup.timer().Enabled());
    product.scheduler.Advance(5 * 60000);
    // The change was neither saved nor backed up and a full interval has passed, so only the name
    // "Backup Temp" holds the backup back.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.qvgk")}, QDir::Files), QStringList());
}

TEST_F(FileCommandsTest, ManageBackupFilesListsNewestAndOldestAndDeletesAll) {
    gProjectFile = Path("Plant.qvg");
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    // Files 001 to 011 are dated one minute apart, from 60 to 660 seconds after the base, and 012
    // lies 600 seconds before it. From new to old that gives 011 down to 001, then 012.
    for (int n = 1; n <= 12; ++n) {
        const QString path = Path(QStringLiteral("Plant Backup %1.qvgk").arg(n, 3, 10, QLatin1Char('0')));
        Touch(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Number 12 is the oldest: the list goes by date, not by number.
        f.setFileTime(base.addSecs(n == 12 ? -600 : n * 60), QFileDevice::FileModificationTime);
    }
    // One read-only backup is put among the others so that the final delete must remove it too.
    SetFileReadOnly(Path("Plant Backup 005.qvgk"), true);

    product.prompter.AnswerMessage(MsgResult::No);
    ManageBackupFiles(false);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    const QString text = product.prompter.shown[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Number of found backup files: 12")));
    const auto at = [&](const char* name) { return text.indexOf(QString::fromUtf8(name)); };
    // Newest first (011 ... 007), then the oldest first (012, 001 ... 004).
    EXPECT_LT(at("Most recent files"), at("Plant Backup 011.qvgk"));
    EXPECT_LT(at("Plant Backup 011.qvgk"), at("Plant Backup 007.qvgk"));
    // The list shows five files from each end. Of the twelve, 011 to 007 are the newest and 012
    // and 001 to 004 the oldest, so 005 and 006 fall between and are not named.
    EXPECT_EQ(at("Plant Backup 006.qvgk"), -1);
    EXPECT_LT(at("Oldest files"), at("Plant Backup 012.qvgk"));
    EXPECT_LT(at("Plant Backup 012.qvgk"), at("Plant Backup 004.qvgk"));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.qvgk")}, QDir::Files).size(), 12);

    product.prompter.AnswerMessage(MsgResult::Yes);
    ManageBackupFiles(false);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.qvgk")}, QDir::Files).size(), 0);
}

} // namespace
} // namespace orbel::test
