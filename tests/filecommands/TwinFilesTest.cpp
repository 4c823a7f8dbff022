// The two forms of a project beside each other (name.qvg and name.qvgx): opening writes
// neither, a save replaces the other form only where it holds what this program knows of it
// and keeps anything else as a backup first, and a newer other form left by a save cut short
// between its two files is offered.

#include "FileCommandsFixture.h"
#include "app/windows/frmMain.h"
#include "model/files/ProjectXmlFile.h"
#include "model/files/XmlDocumentServices.h"
#include "model/objects/ModelTree.h"
#include "support/RunningProgram.h"

#include <QApplication>
#include <chrono>
#include <filesystem>

namespace orbel::test {
namespace {

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the file a modification time the given seconds away from a fixed moment.
void SetAge(const QString& path, int seconds) {
    static const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(path.toStdString(), base + std::chrono::seconds(seconds));
}

long long ObjectRows(const QString& databasePath) {
    auto db = Database::Open(databasePath, DefaultDatabasePassword());
    return db->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"Objects\"")).toLongLong();
}

const QString kNewerTwin = QStringLiteral("A newer file beside this one holds another state of the project.");
const QString kForeign =
    QStringLiteral("This file beside the project was not written by this program for it:");

class TwinFiles : public FileCommandsTest {
protected:
    TwinFiles() { gXmlEnabled = ToVBool(LoadProcessSchema(ProcessSchemaPath())); }
};

// A save writes the other form first and the project's own form last. Killed between the two,
// the other form holds the last edit and is the newer file. Each case copies what such saves
// left to new names (files this run did not write), opens one, saves, and looks at the files.
TEST_F(TwinFiles, ANewerOtherFormIsOfferedAndWhatASaveWouldLoseIsKept) {
    ASSERT_TRUE(gXmlEnabled);
    struct Case {
        const char* name;
        const char* own;    // the project's own form when it was saved
        bool cutShort;      // the save wrote the other form only, with the last edit
        const char* opened; // the form opened
        bool otherNewer;    // the other form beside the opened file is the newer file
        MsgResult answer;   // to the offer
        bool offered;
        const char* openedAs; // the form open afterwards
        bool lastEdit;        // the installation holds the last edit
        const char* keptAs;   // the backup the next save keeps of the other form; empty: none
    };
    const std::vector<Case> cases{
        {"text project cut short, newer XML taken", "qvg", true, "qvg", true, MsgResult::Yes, true, "qvgx",
         true, "Backup 001.qvgk"},
        {"XML project cut short, newer text declined", "qvgx", true, "qvgx", true, MsgResult::No, true,
         "qvgx", false, "Backup 001.qvgk"},
        {"XML project saved whole, its text form opened", "qvgx", false, "qvg", true, MsgResult::Yes, false,
         "qvg", false, ""},
        {"text project cut short, the other form older", "qvg", true, "qvg", false, MsgResult::Yes, false,
         "qvg", false, "Backup 001.qvgkx"},
        // The text form holds what the XML form cannot (an instrument's font size of 8.25 comes back
        // from XML as 8): newer, it is another state.
        {"XML project saved whole, its text form made newer", "qvgx", false, "qvgx", true, MsgResult::No,
         true, "qvgx", false, "Backup 001.qvgk"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QString source = QStringLiteral("Saved%1.").arg(n);
        const QString name = QStringLiteral("Case%1.").arg(n);
        const QString own = QString::fromLatin1(c.own), opened = QString::fromLatin1(c.opened);
        const QString other = opened == QLatin1String("qvg") ? QStringLiteral("qvgx") : QStringLiteral("qvg");
        BuildInstallation();
        const QString before = gNodes().Root()->Text();
        gProjectFile = Path(source + own);
        ASSERT_TRUE(commands.Save());
        if (c.cutShort) {
            ChangeProject(QStringLiteral("Last edit"));
            ASSERT_TRUE(own == QLatin1String("qvg") ? SaveEquipmentXML(false, false, false)
                                                    : SaveEquipment(false, false));
        }
        commands.CloseInstallation();
        for (const QString& ext : {QStringLiteral("qvg"), QStringLiteral("qvgx")})
            ASSERT_TRUE(QFile::copy(Path(source + ext), Path(name + ext)));
        SetAge(Path(name + opened), 0);
        SetAge(Path(name + other), c.otherNewer ? 60 : -60);
        const QByteArray openedBytes = Bytes(Path(name + opened)), otherBytes = Bytes(Path(name + other));

        product.prompter.shown.clear();
        product.prompter.messageAnswers.clear();
        if (c.offered) product.prompter.AnswerMessage(c.answer);
        QString path = Path(name + opened);
        commands.OpenFile(path);
        EXPECT_EQ(product.prompter.Saw(kNewerTwin), c.offered)
            << product.prompter.Texts().join('|').toStdString();
        EXPECT_EQ(gProjectFile, Path(name + QString::fromLatin1(c.openedAs)));
        ASSERT_GT(gNodes().Count(), 0);
        EXPECT_EQ(gNodes().Root()->Text(), c.lastEdit ? QStringLiteral("Last edit") : before);
        EXPECT_TRUE(Bytes(Path(name + opened)) == openedBytes) << "the opened file changed";
        EXPECT_TRUE(Bytes(Path(name + other)) == otherBytes) << "the other form changed";
        EXPECT_GT(ObjectRows(Path(name + QStringLiteral("qvb"))), 0)
            << "the new database got its object rows";

        // The next save keeps the other form unless it holds the project as it was opened.
        const QString twin =
            gProjectFile.endsWith(QLatin1Char('x')) ? gProjectFile.chopped(1) : gProjectFile + 'x';
        const QByteArray twinBytes = Bytes(twin);
        product.prompter.shown.clear();
        product.prompter.messageAnswers.clear();
        ASSERT_TRUE(commands.Save());
        const QString kept = QString::fromLatin1(c.keptAs);
        EXPECT_EQ(product.prompter.Saw(kForeign), !kept.isEmpty())
            << product.prompter.Texts().join('|').toStdString();
        if (!kept.isEmpty()) {
            const QString backup = Path(name.chopped(1) + QLatin1Char(' ') + kept);
            EXPECT_TRUE(Bytes(backup) == twinBytes) << backup.toStdString();
            EXPECT_TRUE(product.prompter.Saw(twin + QStringLiteral("\r\nIt was kept as:\r\n") + backup));
        }
        commands.CloseInstallation();
    }
}

// As a user: File > Open of an XML project beside a different text project and a revision, then
// File > Save.
TEST(TwinFilesRun, OpeningChangesNoFileAndASaveKeepsTheForeignTwin) {
    ScriptedPrompter answers;
    RunningProgram program(answers);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(gXmlEnabled);
    const QString folder = program.Product().Path(QStringLiteral("Installations"));
    const QString xml = folder + QStringLiteral("/Twin.qvgx"), twin = folder + QStringLiteral("/Twin.qvg"),
                  revision = folder + QStringLiteral("/Twin.Rev 001.qvgx");
    {
        // The XML project: the sample in its XML form, made elsewhere.
        QTemporaryDir elsewhere;
        ASSERT_TRUE(LoadEquipment(program.Sample()));
        gProjectFile = elsewhere.path() + QStringLiteral("/Sample.qvg");
        ASSERT_TRUE(SaveEquipmentXML(false, false, false));
        ClearInstallation();
        gProjectFile.clear();
        const QString made = elsewhere.path() + QStringLiteral("/Sample.qvgx");
        ASSERT_TRUE(QFile::copy(made, xml));
        ASSERT_TRUE(QFile::copy(made, revision));
    }
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("Two Robot Line.qvg")), twin));
    SetAge(twin, -60);
    const std::map<QString, QByteArray> files{
        {xml, Bytes(xml)}, {twin, Bytes(twin)}, {revision, Bytes(revision)}};

    program.EnterSupervisorMode(); // File > Open is a supervisor's command
    answers.shown.clear();
    answers.AnswerFile(xml);
    answers.AnswerMessage(MsgResult::No); // "Open latest revision?": this very file
    program.Main().Click(QStringLiteral("mnuOpen"));
    QApplication::processEvents();
    ASSERT_EQ(gProjectFile, xml) << answers.Texts().join('|').toStdString();
    EXPECT_FALSE(answers.Saw(kNewerTwin));
    for (const auto& [path, bytes] : files)
        EXPECT_TRUE(Bytes(path) == bytes) << path.toStdString() << " changed";
    QStringList projectFiles = QDir(folder).entryList({QStringLiteral("Twin*.qvg*")}, QDir::Files);
    projectFiles.sort();
    EXPECT_EQ(projectFiles, (QStringList{QStringLiteral("Twin.Rev 001.qvgx"), QStringLiteral("Twin.qvg"),
                                         QStringLiteral("Twin.qvgx")}));
    EXPECT_GT(ObjectRows(folder + QStringLiteral("/Twin.qvb")), 0);

    answers.shown.clear();
    program.Main().Click(QStringLiteral("mnuSave"));
    QApplication::processEvents();
    const QString backup = folder + QStringLiteral("/Twin Backup 001.qvgk");
    EXPECT_TRUE(Bytes(backup) == files.at(twin)) << backup.toStdString();
    EXPECT_TRUE(answers.Saw(kForeign + QStringLiteral("\r\n") + twin +
                            QStringLiteral("\r\nIt was kept as:\r\n") + backup))
        << answers.Texts().join('|').toStdString();
    EXPECT_FALSE(Bytes(twin) == files.at(twin)) << "the project's text form was not written";
    EXPECT_TRUE(Bytes(twin).contains("[Orbel Project Version] = "));
    EXPECT_TRUE(Bytes(revision) == files.at(revision)) << "the revision changed";

    // What the save wrote itself is replaced without a word.
    answers.shown.clear();
    program.Main().Click(QStringLiteral("mnuSave"));
    QApplication::processEvents();
    EXPECT_FALSE(answers.Saw(kForeign)) << answers.Texts().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Twin Backup 002.qvgk")));
}

} // namespace
} // namespace orbel::test
