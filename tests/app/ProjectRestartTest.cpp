// Projects saved, the program killed (no exit of its own: nothing it kept in memory survives)
// and started again: the files it wrote beside each project are still known as its own, for a
// text project and for an XML project, whose text twin holds what the XML form cannot; a file
// of another project put there is still kept before a save replaces it.
#include "support/RunningProgram.h"
#include "support/ThisTestAgain.h"

#include "app/windows/frmMain.h"
#include "shell/ShellGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orbel::test {
namespace {

// Set in the test program started for the side that saves and is killed: the pipe's end and the
// program's folders.
const char* const kSavingSide = "ORBEL_TEST_SAVING_SIDE";

const QString kForeign =
    QStringLiteral("This file beside the project was not written by this program for it:");

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Backups(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("* Backup *")}, QDir::Files);
}

QString XmlProject(const RunningProgram& program) {
    return QFileInfo(program.Sample()).absolutePath() + QStringLiteral("/Restart.qvgx");
}

// The program in a process of its own: File > Open of the sample (a text project) and File >
// Save; File > Save As an XML project and File > Save. Then it says so and waits to be killed.
[[noreturn]] void SaveAndWaitToBeKilled(const TestProduct::Folders& folders, int toTest) {
    bool ok = false;
    ScriptedPrompter answers;
    try {
        RunningProgram program(answers, folders);
        program.EnterSupervisorMode();
        ok = program.Started() && program.OpenSample();
        if (ok) {
            program.ClickOffered(QStringLiteral("mnuSave"));
            answers.AnswerFile(XmlProject(program));
            program.ClickOffered(QStringLiteral("mnuSaveAs"));
            program.ClickOffered(QStringLiteral("mnuSave"));
            ok = gProjectFile == XmlProject(program) && !answers.Saw(kForeign);
            for (const QString& path : {program.Sample(), program.Sample() + 'x', XmlProject(program),
                                        XmlProject(program).chopped(1)})
                ok = ok && QFileInfo::exists(path);
        }
    } catch (...) {
        ok = false;
    }
    Tell(toTest, ok ? QStringLiteral("saved") : QStringLiteral("failed ") + answers.Texts().join('|'));
    for (;;)
        ::pause();
}

TEST(ProjectRestart, AfterAKillTheNextStartKnowsTheTwinsItWroteAndStillKeepsAForeignOne) {
    const QStringList side = qEnvironmentVariable(kSavingSide).split(QLatin1Char('\t'));
    if (side.size() == 3) SaveAndWaitToBeKilled({side[1], side[2]}, side[0].toInt());

    QTemporaryDir product, config;
    ASSERT_TRUE(product.isValid() && config.isValid());
    int toTest[2];
    ASSERT_EQ(::pipe(toTest), 0);
    const QByteArray role = QByteArray::number(toTest[1]) + '\t' + QFile::encodeName(product.path()) + '\t' +
                            QFile::encodeName(config.path());
    const pid_t child = StartThisTestAgain(kSavingSide, role, true, {toTest[0]});
    ASSERT_GE(child, 0);
    ::close(toTest[1]);
    const QString said = Heard(toTest[0], 120000);
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(toTest[0]);
    ASSERT_EQ(said, QStringLiteral("saved"));
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving program was killed";

    // The start after the kill opens the last project by itself. File > Open of each project,
    // then File > Save: no word, no backup.
    ScriptedPrompter answers;
    RunningProgram program(answers, TestProduct::Folders{product.path(), config.path()});
    ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(gProjectFile, XmlProject(program)) << "the last project opens at the start";
    const QString folder = QFileInfo(program.Sample()).absolutePath();
    program.EnterSupervisorMode();
    for (const QString& project : {program.Sample(), XmlProject(program)}) {
        SCOPED_TRACE(project.toStdString());
        answers.AnswerFile(project);
        program.ClickOffered(QStringLiteral("mnuOpen"));
        ASSERT_EQ(gProjectFile, project) << answers.Texts().join('|').toStdString();
        answers.shown.clear();
        program.ClickOffered(QStringLiteral("mnuSave"));
        EXPECT_FALSE(answers.Saw(kForeign)) << answers.Texts().join('|').toStdString();
        EXPECT_TRUE(Backups(folder).isEmpty()) << Backups(folder).join(',').toStdString();
    }

    // A file of another project put beside the open one meanwhile is still kept before it is
    // replaced.
    const QString twin = XmlProject(program).chopped(1);
    const QByteArray own = Bytes(twin);
    QByteArray other = Bytes(FixturePath(QStringLiteral("Two Robot Line.qvg")));
    ASSERT_FALSE(other.isEmpty());
    ASSERT_NE(other, own);
    {
        QFile f(twin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(other), other.size());
    }
    answers.shown.clear();
    program.ClickOffered(QStringLiteral("mnuSave"));
    const QString backup = folder + QStringLiteral("/Restart Backup 001.qvgk");
    EXPECT_TRUE(answers.Saw(kForeign + QStringLiteral("\r\n") + twin + QStringLiteral("\r\nIt was kept as:\r\n") +
                            backup))
        << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(Bytes(backup) == other);
    EXPECT_FALSE(Bytes(twin) == other) << "the save wrote the project's own twin";
}

} // namespace
} // namespace orbel::test
