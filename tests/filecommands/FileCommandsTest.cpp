// The File menu's commands on a saved project in a private folder: lock, new revision,
// opening a backup and an older revision, the save-changes question, Save As, New
// Installation and a save that the folder refuses.

#include "FileCommandsFixture.h"
#include "model/files/Revisions.h"
#include "model/files/XmlDocumentServices.h"
#include "model/objects/ObjectRecords.h"
#include "platform/SettingsStore.h"
#include "shell/RecentFiles.h"

namespace orbel::test {
namespace {

// Runs the file commands against files in a folder, then checks three things: the files on disk,
// the program-wide state such as gProjectFile and gProjectLocked, and the boxes the prompter
// recorded. Answers are queued before the command that asks for them and are used in the order of
// its questions, so a step moved or added can hand an answer to the wrong question. Several tests
// close the project and open it again by path, so that the state they check comes from the file
// and not from the project built in memory. ObjectRows opens the database by its path and counts
// the rows itself, independent of the project that is open.
long long ObjectRows(const QString& databasePath) {
    auto db = Database::Open(databasePath, DefaultDatabasePassword());
    return db->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"Objects\"")).toLongLong();
}

TEST_F(FileCommandsTest, LockWritesTheMarkerAndMakesTheFileReadOnly) {
    MakeProject(QStringLiteral("Plant.qvg"));
    commands.mnuLock_Click();
    EXPECT_TRUE(gProjectLocked);
    const QString text = Read(Path("Plant.qvg"));
    // The marker must be in the last line, since a lock counts only there. Date and user differ
    // from run to run, so the comparison stops where they begin.
    EXPECT_TRUE(SplitLines(text).last().startsWith(QStringLiteral("[Locked = 111][DateAndUser = ")));
    EXPECT_TRUE(ReadOnly(Path("Plant.qvg")));
    EXPECT_TRUE(IsFileLocked(Path("Plant.qvg")));
    EXPECT_TRUE(MainWindowCaption(QStringLiteral("V")).endsWith(QStringLiteral(" [Locked]")));

    // A locked project is never written again and asks nothing.
    ChangeProject();
    // ChangeProject has left unsaved work, yet Save returns false and the question answers
    // kAnswerLocked without a box. That separate value lets a caller tell a locked project from an
    // unchanged one, which gives kAnswerNo.
    EXPECT_FALSE(commands.Save());
    EXPECT_EQ(commands.AskSaveChanges(), kAnswerLocked);
    EXPECT_EQ(Read(Path("Plant.qvg")), text);
    EXPECT_TRUE(product.prompter.shown.empty()) << product.prompter.Texts().join("|").toStdString();
}

TEST_F(FileCommandsTest, NewRevisionOfALockedFileIsTheNextNumberUnlocked) {
    MakeProject(QStringLiteral("Plant.qvg"));
    // The open file carries no revision number while revision 4 lies beside it. The next number
    // must come from the highest one in the folder: 4 + 1 gives Rev 005, where counting from the
    // open file would give Rev 001.
    WriteTextFile(Path("Plant.Rev 004.qvg"), Read(Path("Plant.qvg")));
    // Slot 1 of the recent files starts with Rev 004. Later the new revision must hold slot 1
    // while Rev 004 is still in the list, so it is moved down and not overwritten.
    SaveSetting(QStringLiteral("Recent"), QStringLiteral("1"), Path("Plant.Rev 004.qvg"));
    commands.mnuLock_Click();
    ASSERT_TRUE(gProjectLocked);

    commands.mnuNewRev_Click();
    const QString revision = Path("Plant.Rev 005.qvg");
    EXPECT_EQ(gProjectFile, revision);
    EXPECT_FALSE(gProjectLocked);
    ASSERT_TRUE(QFileInfo::exists(revision));
    // A new revision's last line starts directly with the date and has no Locked part at all. Save
    // As writes "[Locked = 0]" before the date instead; both read as unlocked.
    EXPECT_TRUE(SplitLines(Read(revision)).last().startsWith(QStringLiteral("[DateAndUser = ")));
    EXPECT_FALSE(IsFileLocked(revision));
    // The locked file is read-only on disk. The revision made from it must not inherit that, or
    // its first save would fail.
    EXPECT_FALSE(ReadOnly(revision));
    EXPECT_FALSE(MainWindowCaption(QStringLiteral("V")).contains(QStringLiteral(" [Locked]")));
    EXPECT_EQ(GetSetting(QStringLiteral("Recent"), QStringLiteral("1")), revision);
    EXPECT_TRUE(UpdateRecentFiles().contains(Path("Plant.Rev 004.qvg")));
    // The revision shares its project's database; the locked file stays as it was.
    EXPECT_FALSE(QFileInfo::exists(Path("Plant.Rev 005.qvb")));
    EXPECT_TRUE(IsFileLocked(Path("Plant.qvg")));

    // New Revision of an unlocked file is refused with a message.
    product.prompter.ExpectBox(QStringLiteral("The file is not locked, cannot make new revision!"));
    commands.mnuNewRev_Click();
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("The file is not locked, cannot make new revision!")));
    EXPECT_FALSE(QFileInfo::exists(Path("Plant.Rev 006.qvg")));
}

// The program opens the last project before anyone enters Supervisor Mode: whether the file
// is its latest revision must be known then too, or locking it later tells the user it was
// already revised and New Revision stays disabled.
TEST_F(FileCommandsTest, OpenedByAnOperatorTheLatestRevisionCanBeLockedAndRevised) {
    MakeProject(QStringLiteral("Plant.qvg"));
    // Closing and opening by path makes OpenFile work out gLatestRevisionOpen itself, before
    // Supervisor Mode is switched on below.
    commands.CloseInstallation();
    QString path = Path("Plant.qvg");
    commands.OpenFile(path);
    ASSERT_EQ(gProjectFile, Path("Plant.qvg"));
    EXPECT_TRUE(gLatestRevisionOpen);

    gSupervisorMode = kTrue;
    // Cleared so that the two checks after the lock see only the boxes the lock itself raised.
    product.prompter.shown.clear();
    commands.mnuLock_Click();
    ASSERT_TRUE(gProjectLocked);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Open a new revision if you need to modify it!")))
        << product.prompter.Texts().join("|").toStdString();
    EXPECT_FALSE(product.prompter.Saw(QStringLiteral("already been converted")));

    // An older revision opened by an operator is known as such.
    commands.mnuNewRev_Click();
    // Plant.qvg was the only file of its project, so its first revision is 001. From here on
    // Plant.qvg is the older one, which the second half of the test needs.
    ASSERT_EQ(gProjectFile, Path("Plant.Rev 001.qvg"));
    commands.CloseInstallation();
    // Supervisor Mode has to be off for this open: with it on, an older revision brings up the
    // "This is not the latest revision." question.
    gSupervisorMode = kFalse;
    path = Path("Plant.qvg");
    commands.OpenFile(path);
    ASSERT_EQ(gProjectFile, Path("Plant.qvg"));
    EXPECT_FALSE(gLatestRevisionOpen);
}

TEST_F(FileCommandsTest, OpeningABackupLoadsACopyWithoutDatabase) {
    MakeProject(QStringLiteral("Plant.qvg"));
    BackupTimer backup;
    ChangeProject(QStringLiteral("Backed up"));
    // Five minutes, 5 * 60000 = 300000 ms, is the time after which a changed project gets its
    // backup. The first one takes number 001.
    product.scheduler.Advance(5 * 60000);
    ASSERT_TRUE(QFileInfo::exists(Path("Plant Backup 001.qvgk")));
    commands.CloseInstallation();
    // The tree must be empty here, otherwise the nodes checked after the open could be left over
    // from the project that was backed up.
    ASSERT_EQ(gNodes().Count(), 0);

    QString path = Path("Plant Backup 001.qvgk");
    commands.OpenFile(path);
    const QString copy = Path("Backup Temp.qvg");
    EXPECT_EQ(gProjectFile, copy);
    // OpenFile writes the path it really opened back into its argument, which is why the tests
    // pass a variable and set it again before each open.
    EXPECT_EQ(path, copy);
    EXPECT_EQ(Read(copy), Read(Path("Plant Backup 001.qvgk")));
    ASSERT_GT(gNodes().Count(), 0);
    EXPECT_EQ(gNodes().Root()->Text(), QStringLiteral("Backed up"));
    // The copy runs without a database, in memory as well as on disk: no connection is open and no
    // .qvb file appears beside it.
    EXPECT_EQ(gBasketsDatabase(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(Path("Backup Temp.qvb")));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Will be opened as")));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("No database will be created!")));
    // Right after the open nothing counts as changed, and the timer leaves the copy alone.
    EXPECT_EQ(commands.AskSaveChanges(), kAnswerNo);
    ChangeProject(QStringLiteral("Changed copy"));
    // Ten minutes are twice the interval that produced the first backup, and the change is real,
    // so only the copy's name keeps the timer from writing.
    product.scheduler.Advance(10 * 60000);
    EXPECT_FALSE(QFileInfo::exists(Path("Backup Temp Backup 001.qvgk")));
}

TEST_F(FileCommandsTest, OpeningAFileAsksNothingUntilItChanges) {
    MakeProject(QStringLiteral("Plant.qvg"));
    commands.CloseInstallation();
    QString path = Path("Plant.qvg");
    commands.OpenFile(path);
    ASSERT_EQ(gProjectFile, Path("Plant.qvg"));
    EXPECT_NE(gBasketsDatabase(), nullptr);
    // The text of the freshly loaded project must equal the remembered saved text. If loading
    // altered anything, each open would end in a needless question.
    EXPECT_EQ(commands.AskSaveChanges(), kAnswerNo);
    EXPECT_TRUE(product.prompter.shown.empty()) << product.prompter.Texts().join("|").toStdString();

    ChangeProject();
    product.prompter.AnswerMessage(MsgResult::Cancel);
    // The caller's text goes in front of the question, parted from it by a blank line. Cancel
    // saves nothing and leaves the change pending, so the next call asks again.
    EXPECT_EQ(commands.AskSaveChanges(QStringLiteral("Before")), kAnswerCancel);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text,
              QStringLiteral("Before\r\n\r\nSave Changes?\r\n") + Path("Plant.qvg"));
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("PLANT.QVG"));

    product.prompter.AnswerMessage(MsgResult::Yes);
    // Yes saves before it returns, which is why the file already holds the change in the next
    // check. The save also renews the remembered text, so the last call answers kAnswerNo without
    // asking.
    EXPECT_EQ(commands.AskSaveChanges(), kAnswerYes);
    EXPECT_TRUE(Read(Path("Plant.qvg")).contains(QStringLiteral("Changed Plant")));
    EXPECT_EQ(commands.AskSaveChanges(), kAnswerNo);
}

TEST_F(FileCommandsTest, OpenRefusesOtherFileTypesAndFailsOnUnknownProjectKinds) {
    MakeProject(QStringLiteral("Plant.qvg"));
    WriteTextFile(Path("notes.txt"), QStringLiteral("x"));
    QString path = Path("notes.txt");
    product.prompter.ExpectBox(QStringLiteral("Can only open files of type qvg!"));
    commands.OpenFile(path);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Can only open files of type qvg!")));
    EXPECT_EQ(gProjectFile, Path("Plant.qvg")); // the open project stays

    // The content is a valid project; only the extension is unknown. The failure therefore comes
    // from the kind of file and not from damaged text.
    WriteTextFile(Path("Plant.qvgz"), Read(Path("Plant.qvg")));
    path = Path("Plant.qvgz");
    product.prompter.ExpectBox(QStringLiteral("Could not load"));
    commands.OpenFile(path);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Could not load")));
    // Unlike the refused .txt file, this attempt costs the open project: the tree is empty and
    // gProjectFile is cleared, so no later save can go to the old name.
    EXPECT_EQ(gNodes().Count(), 0);
    EXPECT_TRUE(gProjectFile.isEmpty());
}

TEST_F(FileCommandsTest, OpeningAnOlderRevisionKeepsTheRowsNewerRevisionsNeed) {
    // The project starts with size 3 and is rebuilt below with size 6, so the revision needs
    // object rows that the older file knows nothing of.
    MakeProject(QStringLiteral("Plant.qvg"), 3);
    commands.mnuLock_Click();
    commands.mnuNewRev_Click();
    ASSERT_EQ(gProjectFile, Path("Plant.Rev 001.qvg"));
    // The revision grows: more positions, more object rows in the shared database.
    const QString revisionText = Read(Path("Plant.Rev 001.qvg"));
    commands.CloseInstallation();
    BuildInstallation(6);
    // Setting the name and opening the database by hand attaches the larger installation to Rev
    // 001. ProjectDatabasePath drops the revision part, so the rows go into Plant.qvb, which both
    // files share.
    gProjectFile = Path("Plant.Rev 001.qvg");
    OpenBasketsDatabase(ProjectDatabasePath(gProjectFile));
    ASSERT_NE(gBasketsDatabase(), nullptr);
    ASSERT_TRUE(SaveEquipment(false, false));
    commands.CloseInstallation();
    const long long rows = ObjectRows(Path("Plant.qvb"));
    ASSERT_GT(rows, 0);
    (void)revisionText;

    QString path = Path("Plant.qvg");
    // The older file holds fewer objects than the shared database. If this open removed the rows
    // it does not know, Rev 001 would lose its data; the equal row count after closing shows that
    // it keeps them.
    commands.OpenFile(path);
    ASSERT_EQ(gProjectFile, Path("Plant.qvg"));
    commands.CloseInstallation();
    EXPECT_EQ(ObjectRows(Path("Plant.qvb")), rows);

    // The latest revision itself still tidies rows of objects it no longer holds.
    gSupervisorMode = kTrue;
    // No to the question about the newer revision stays with the older file that was asked for,
    // and gLatestRevisionOpen remains false.
    product.prompter.AnswerMessage(MsgResult::No);
    path = Path("Plant.qvg");
    commands.OpenFile(path);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("This is not the latest revision.")));
    EXPECT_EQ(gProjectFile, Path("Plant.qvg"));
    EXPECT_FALSE(gLatestRevisionOpen);
}

TEST_F(FileCommandsTest, ASaveTheFolderRefusesKeepsTheOldFileAndTheChange) {
    MakeProject(QStringLiteral("Plant.qvg"));
    const QString before = Read(Path("Plant.qvg"));
    ChangeProject();
    // Only the folder loses its write permission; the project file keeps its own. The save must
    // notice that the folder refuses it and leave the old file whole.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));

    // Told at this save and again at the save the close question starts.
    product.prompter.ExpectBox(QStringLiteral("the folder is read-only"));
    EXPECT_FALSE(commands.Save());
    EXPECT_EQ(Read(Path("Plant.qvg")), before);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("read-only")));
    EXPECT_TRUE(product.prompter.Saw(Path("Plant.qvg")));
    // Neither remembered text may move on after a failed save. Were they renewed, the change would
    // count as saved and backed up, and closing would drop it without a question.
    EXPECT_NE(gSavedProjectText, GetInstallationString(false));
    EXPECT_NE(gBackupProjectText, GetInstallationString(false));

    // Still changed: the question comes; Yes whose save fails keeps the project open.
    product.prompter.shown.clear();
    product.prompter.AnswerMessage(MsgResult::Yes);
    // The close starts a save because of the Yes, and that save fails again. Closing has to stop
    // there, since the tree in memory is the only place where the change exists.
    commands.mnuClose_Click();
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Save Changes?")));
    EXPECT_GT(gNodes().Count(), 0);
    EXPECT_EQ(gProjectFile, Path("Plant.qvg"));
    EXPECT_EQ(Read(Path("Plant.qvg")), before);
}

TEST_F(FileCommandsTest, SaveAsWritesOnlyProjectFilesAndAsksBeforeReplacing) {
    MakeProject(QStringLiteral("Plant.qvg"));
    ChangeProject();

    // An unknown extension: nothing written, a message, the old name kept.
    product.prompter.AnswerFile(Path("Copy.txt"));
    product.prompter.ExpectBox(QStringLiteral("Can only save files of type qvg!"));
    commands.SaveFileAs();
    EXPECT_FALSE(QFileInfo::exists(Path("Copy.txt")));
    // An unknown extension is not completed to Copy.txt.qvg either: AddProjectExtension leaves it
    // as it is, and the save refuses it.
    EXPECT_FALSE(QFileInfo::exists(Path("Copy.txt.qvg")));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Can only save files of type qvg!")));
    EXPECT_EQ(gProjectFile, Path("Plant.qvg"));

    // A name without extension becomes a project file with the marker and its database.
    product.prompter.AnswerFile(Path("Copy"));
    commands.SaveFileAs();
    EXPECT_EQ(gProjectFile, Path("Copy.qvg"));
    EXPECT_TRUE(
        SplitLines(Read(Path("Copy.qvg"))).last().startsWith(QStringLiteral("[Locked = 0][DateAndUser = ")));
    // The new name is a project of its own and not a revision, so it gets its own database instead
    // of sharing Plant.qvb.
    EXPECT_TRUE(QFileInfo::exists(Path("Copy.qvb")));
    EXPECT_EQ(commands.AskSaveChanges(), kAnswerNo);

    // Over an existing project: asked first; Cancel shows the dialog again, which is
    // cancelled: nothing replaced.
    const QString plant = Read(Path("Plant.qvg"));
    product.prompter.shown.clear();
    product.prompter.AnswerFile(Path("Plant.qvg"));
    product.prompter.AnswerMessage(MsgResult::Cancel);
    commands.SaveFileAs();
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("This action will also remove the database")));
    // The requests are counted from the start of the test: Copy.txt, Copy, Plant.qvg and the
    // dialog shown again after Cancel make 4. The refused extension ended its command without a
    // second dialog.
    EXPECT_EQ(product.prompter.fileRequests.size(), 4u);
    EXPECT_EQ(Read(Path("Plant.qvg")), plant);
    EXPECT_EQ(gProjectFile, Path("Copy.qvg"));

    // Confirmed: replaced.
    product.prompter.AnswerFile(Path("Plant.qvg"));
    product.prompter.AnswerMessage(MsgResult::OK);
    commands.SaveFileAs();
    EXPECT_EQ(gProjectFile, Path("Plant.qvg"));
    // Until now the change had been saved only under the name Copy.qvg, so finding it in Plant.qvg
    // proves that the file was replaced.
    EXPECT_TRUE(Read(Path("Plant.qvg")).contains(QStringLiteral("Changed Plant")));

    // A locked project's name is refused.
    commands.mnuLock_Click();
    product.prompter.AnswerFile(Path("Plant.qvg"));
    product.prompter.ExpectBox(QStringLiteral("You cannot save the file with this name!"));
    commands.SaveFileAs();
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("You cannot save the file with this name!")));
    EXPECT_TRUE(gProjectLocked);
}

TEST_F(FileCommandsTest, SaveAsOfALockedProjectToANewNameLeavesTheLock) {
    MakeProject(QStringLiteral("Plant.qvg"));
    commands.mnuLock_Click();
    // The locked text is kept to show that Save As moves the open project to the new name and
    // leaves the locked file untouched, marker included.
    const QString locked = Read(Path("Plant.qvg"));
    product.prompter.AnswerFile(Path("Free.qvg"));
    commands.SaveFileAs();
    EXPECT_EQ(gProjectFile, Path("Free.qvg"));
    EXPECT_FALSE(gProjectLocked);
    EXPECT_FALSE(IsFileLocked(Path("Free.qvg")));
    EXPECT_EQ(Read(Path("Plant.qvg")), locked);

    // A path that no longer exists shows the Open dialog; the file chosen there opens.
    QString path = Path("Gone.qvg");
    product.prompter.AnswerFile(Path("Plant.qvg"));
    commands.OpenFile(path);
    // Request 0 is the Save As dialog from above and request 1 the Open dialog that stands in for
    // the missing path.
    ASSERT_EQ(product.prompter.fileRequests.size(), 2u);
    EXPECT_EQ(product.prompter.fileRequests[1].mode, FileDialogMode::Open);
    EXPECT_EQ(gProjectFile, Path("Plant.qvg"));
    // The project open before this was unlocked, so the flag has to come from the marker in the
    // file just opened.
    EXPECT_TRUE(gProjectLocked);
}

TEST_F(FileCommandsTest, NewInstallationDeletesNoDatabaseBeforeEverythingIsConfirmed) {
    MakeProject(QStringLiteral("Plant.qvg"));
    const QString databasePath = Path("Plant.qvb");
    const long long rows = ObjectRows(databasePath);
    ChangeProject();
    // The two answers follow the order in which New Installation asks: first the file name, then
    // the removal of the database. An answer to the old project's save question must be queued
    // after this call.
    const auto chooseSameName = [&] {
        product.prompter.AnswerFile(Path("Plant.qvg"));
        product.prompter.AnswerMessage(MsgResult::OK); // the database may go
    };

    // The old project's question cancelled: database and project stay.
    chooseSameName();
    product.prompter.AnswerMessage(MsgResult::Cancel);
    commands.mnuNew_Click();
    EXPECT_TRUE(QFileInfo::exists(databasePath));
    EXPECT_EQ(ObjectRows(databasePath), rows);
    EXPECT_EQ(gProjectFile, Path("Plant.qvg"));

    // The wizard cancelled (no number entered): the database stays.
    chooseSameName();
    // No gives up the change and lets the command go on to the wizard. With no numbers to hand
    // out, the wizard ends there, after the old project has been closed but before its database is
    // touched.
    product.prompter.AnswerMessage(MsgResult::No);
    numbers.clear();
    commands.mnuNew_Click();
    EXPECT_TRUE(QFileInfo::exists(databasePath));
    EXPECT_EQ(ObjectRows(databasePath), rows);

    // Everything confirmed: a fresh database and the new project saved.
    EXPECT_EQ(gNodes().Count(), 0);
    chooseSameName();
    // The wizard now gets its entries. No third answer is queued, because the old project is
    // already closed and there is nothing left to save.
    numbers = {1, 4};
    commands.mnuNew_Click();
    EXPECT_EQ(gProjectFile, Path("Plant.qvg"));
    EXPECT_GT(gNodes().Count(), 0);
    EXPECT_EQ(commands.AskSaveChanges(), kAnswerNo);
    // The fresh database is recognised by its row count, so the installation built here must
    // differ in size from the one MakeProject built. Equal sizes would fail this check although
    // the database was replaced.
    EXPECT_NE(ObjectRows(databasePath), rows);
}

TEST_F(FileCommandsTest, NewInstallationRefusesRevisionsAndLockedNames) {
    MakeProject(QStringLiteral("Plant.qvg"));
    commands.mnuLock_Click();
    product.prompter.AnswerFile(Path("Plant.qvg"));
    product.prompter.ExpectBox(QStringLiteral("You cannot save the file with this name!"));
    commands.mnuNew_Click(); // refused, the dialog comes again and is cancelled
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("You cannot save the file with this name!")));
    EXPECT_EQ(product.prompter.fileRequests.size(), 2u);
    EXPECT_EQ(gProjectFile, Path("Plant.qvg"));
}

// A project named in a folder that does not exist is refused in the dialog, which asks again:
// nothing is built, written or asked after it.
TEST_F(FileCommandsTest, NewInstallationAndSaveAsRefuseAFolderThatDoesNotExist) {
    MakeProject(QStringLiteral("Plant.qvg"));
    const QString plant = Read(Path("Plant.qvg"));
    const QString missing = Path("No Such Folder/Line.qvg");
    // A pointer to the member function lets both commands go through the same steps and checks.
    struct Case {
        const char* name;
        void (FileCommands::*command)();
    };
    const Case cases[] = {
        {"New Installation", &FileCommands::mnuNew_Click},
        {"Save As", &FileCommands::SaveFileAs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        product.prompter.shown.clear();
        // Both records are cleared for each command. Otherwise the second case would count the
        // first one's dialogs too and find 4 requests instead of 2.
        product.prompter.fileRequests.clear();
        product.prompter.AnswerFile(missing);
        product.prompter.ExpectBox(QStringLiteral("The folder does not exist:"));
        (commands.*c.command)(); // refused; the dialog comes again and is cancelled
        QStringList messages;
        for (const auto& shown : product.prompter.shown)
            if (shown.kind == ScriptedPrompter::Shown::Message) messages << shown.text;
        // The whole list is compared, not just searched, so a save question or any other further
        // message box would fail the test.
        EXPECT_EQ(messages, QStringList{QStringLiteral("The folder does not exist:\r\n") +
                                        QDir::toNativeSeparators(Path("No Such Folder")) +
                                        QStringLiteral("\r\nChoose an existing folder.")});
        EXPECT_EQ(product.prompter.fileRequests.size(), 2u);
        EXPECT_FALSE(QFileInfo::exists(Path("No Such Folder")));
        EXPECT_EQ(gProjectFile, Path("Plant.qvg"));
        EXPECT_EQ(Read(Path("Plant.qvg")), plant);
    }
}

TEST(ProjectDialogs, FilterAndExtension) {
    gXmlEnabled = kFalse;
    EXPECT_EQ(ProjectFileFilter(false), QStringLiteral("*.qvg (Orbel Project Files)|*.qvg|"));
    gXmlEnabled = kTrue;
    // Each entry is a label and its pattern, parted by a bar. With XML on, the XML form stands
    // before the plain form of the same kind; the wide filter also offers backups, text files and
    // all files.
    EXPECT_EQ(ProjectFileFilter(true),
              QStringLiteral("*.qvgx (Orbel Project Files XML)|*.qvgx|*.qvg (Orbel Project Files)|*.qvg|"
                             "*.qvgkx (Orbel Project Backup Files XML)|*.qvgkx|"
                             "*.qvgk (Orbel Project Backup Files)|*.qvgk|*.txt (Text Files)|*.txt|"
                             "*.*   (All Files)|*.*"));
    // The flag is program-wide, so it is switched off again here. It also decides the result
    // below: with XML off, a bare name becomes .qvg.
    gXmlEnabled = kFalse;
    EXPECT_EQ(AddProjectExtension(QStringLiteral("/p/Plant")), QStringLiteral("/p/Plant.qvg"));
    // ".Rev 002" looks like an extension but belongs to the name, so the project extension is
    // added after it and does not replace it.
    EXPECT_EQ(AddProjectExtension(QStringLiteral("/p/Plant.Rev 002")),
              QStringLiteral("/p/Plant.Rev 002.qvg"));
    EXPECT_EQ(AddProjectExtension(QStringLiteral("/p/Plant.txt")), QStringLiteral("/p/Plant.txt"));
    // An extension that is already a project's stays, even the XML one while XML is switched off.
    EXPECT_EQ(AddProjectExtension(QStringLiteral("/p/Plant.qvgx")), QStringLiteral("/p/Plant.qvgx"));
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

TEST_F(FileCommandsTest, XmlProjectSavesBothFormsLocksMakesARevisionAndReopens) {
    // XML projects depend on the schema: the flag is on only if it loads, and the test stops here
    // if it does not.
    gXmlEnabled = ToVBool(LoadProcessSchema(ProcessSchemaPath()));
    ASSERT_TRUE(gXmlEnabled);
    BuildInstallation();
    gProjectFile = Path("Plant.qvgx");
    ASSERT_TRUE(CreateProjectDatabase(gProjectFile));
    ASSERT_TRUE(commands.Save());
    // Saving under the .qvgx name writes the plain .qvg beside it, so both forms must exist after
    // one save.
    EXPECT_TRUE(QFileInfo::exists(Path("Plant.qvg")));
    EXPECT_TRUE(QFileInfo::exists(Path("Plant.qvgx")));
    EXPECT_EQ(commands.AskSaveChanges(), kAnswerNo);
    ChangeProject();
    product.prompter.AnswerMessage(MsgResult::No);
    // No returns the same value as an unchanged project, so the result alone does not show that
    // the question came; the check of the messages does.
    EXPECT_EQ(commands.AskSaveChanges(), kAnswerNo);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Save Changes?")));

    commands.mnuLock_Click();
    EXPECT_TRUE(gProjectLocked);
    EXPECT_TRUE(IsFileLocked(Path("Plant.qvgx")));
    EXPECT_TRUE(ReadOnly(Path("Plant.qvgx")));

    commands.mnuNewRev_Click();
    // The revision keeps the extension of the file it came from, so an XML project goes on as
    // .qvgx.
    EXPECT_EQ(gProjectFile, Path("Plant.Rev 001.qvgx"));
    EXPECT_FALSE(gProjectLocked);
    EXPECT_FALSE(IsFileLocked(Path("Plant.Rev 001.qvgx")));

    commands.CloseInstallation();
    QString path = Path("Plant.Rev 001.qvgx");
    commands.OpenFile(path);
    EXPECT_EQ(gProjectFile, Path("Plant.Rev 001.qvgx"));
    EXPECT_GT(gNodes().Count(), 0);
    EXPECT_NE(gBasketsDatabase(), nullptr);
    // Loading the XML form must give back the text that was remembered as saved; a loss on the way
    // would show up here as a change.
    EXPECT_EQ(commands.AskSaveChanges(), kAnswerNo);
}

} // namespace
} // namespace orbel::test
