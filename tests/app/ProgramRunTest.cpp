// Runs of the staged program itself, on the offscreen platform, with its prompts answered
// from a script file (ORBEL_PROMPT_SCRIPT) and shown on standard error.
#include "platform/TextFile.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

// Each test gets its own temporary copy of the staged product, may change that copy, and runs its
// executable as a separate process. SetUp makes the copy, Start writes the answers, launches the
// program and waits, and RunResult carries back what the tests judge: the exit code and the
// standard error text. Tests assert finished first, because the other two fields say little about
// a run that had to be killed.
struct RunResult {
    int exitCode = -1;
    bool finished = false;
    QString err;
};

class ProgramRun : public ::testing::Test {
protected:
    QTemporaryDir product;
    // Serves as the program's XDG_CONFIG_HOME, so what it stores there starts empty in every test
    // and can be searched after the run. The answers file lies here too.
    QTemporaryDir config;

    void SetUp() override {
        ASSERT_TRUE(test::CopyTree(test::StagedProduct(), product.path()));
        // The staged program is part of the copy; run the copy, so its folders are the copy's.
        QDir().mkpath(Installed("Help"));
    }
    QString Installed(const QString& name) const { return product.path() + "/Orbel Project/" + name; }

    RunResult Start(const QString& answers, const QStringList& args = {}) {
        const QString script = config.path() + "/answers.txt";
        WriteTextFile(script, answers);
        QProcess p;
        // Starts from the full system environment, since setProcessEnvironment replaces the
        // child's whole environment and the program may need inherited variables.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("ORBEL_PROMPT_SCRIPT", script);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(product.path());
        p.start(Installed("OrbelProject"), args);
        RunResult r;
        // A program still waiting after 30 seconds is killed, and the second wait lets it end
        // before its exit code and output are read. finished stays false, also when the program
        // could not be started.
        r.finished = p.waitForFinished(30000);
        if (!r.finished) {
            p.kill();
            p.waitForFinished();
        }
        r.exitCode = p.exitCode();
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
};

TEST_F(ProgramRun, WithoutBasicUnitsItSaysSoAndEndsBeforeTheMainWindow) {
    ASSERT_TRUE(QFile::exists(Installed("OrbelProject")));
    ASSERT_TRUE(QFile::remove(Installed("Basic Units.qvi")));
    const RunResult r = Start("ok\n");
    ASSERT_TRUE(r.finished) << "the program did not end";
    EXPECT_NE(r.exitCode, 0);
    // The path expected is the one in the temporary copy, so this also shows that the program
    // looks in its own folder.
    EXPECT_TRUE(r.err.contains("[message] Could not find file\nCould not find file\n" +
                               Installed("Basic Units.qvi") + "\n[end]"))
        << r.err.toStdString();
    // Nothing after the message: no login, no main window question.
    EXPECT_FALSE(r.err.contains("[input]")) << r.err.toStdString();
    EXPECT_EQ(r.err.count("[message]"), 1) << r.err.toStdString();
}

TEST_F(ProgramRun, NobodyLoggingInEndsTheProgram) {
    const RunResult r = Start("input-cancel\n");
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("[input] Login to Orbel Logger\nOperator Name")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Path for the installation is missing")) << r.err.toStdString();
}

// The test programs make their verifiers with fewer rounds; the program itself never does.
TEST_F(ProgramRun, TheServiceAccountsVerifierIsMadeWithTheProgramsOwnRounds) {
    const RunResult r = Start("input-cancel\n");
    ASSERT_TRUE(r.finished);
    // Captures the digits between the two dollar signs: "pbkdf2-sha256$60000$" gives "60000".
    const QRegularExpression verifier(QStringLiteral("pbkdf2-sha256\\$(\\d+)\\$"));
    int found = 0;
    QDirIterator files(config.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& m : verifier.globalMatch(text)) {
            ++found;
            EXPECT_EQ(m.captured(1), "60000") << path.toStdString();
        }
    }
    // Without this check the test would pass when no file held a verifier, as the loop would
    // compare nothing.
    EXPECT_GE(found, 1) << "no verifier was stored: " << r.err.toStdString();
}

TEST_F(ProgramRun, UnknownScriptLineIsRefused) {
    const RunResult r = Start("maybe\n");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("Unknown line in prompt script")) << r.err.toStdString();
}

} // namespace
