// The maker's service account closed by the site: its password changed from the File menu in
// Supervisor Mode; at the next start of the program the shipped default no longer logs in, and
// the service-mode marker asks for the new password before it opens the service mode.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "records/MasterDatabase.h"
#include "records/Operators.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class ServiceAccount : public ::testing::Test {
protected:
    // The program itself started again on the same product folder and settings, its prompts
    // answered from a script; what it showed on standard error.
    QString NextStart(const QString& script) {
        const QString file = program.Product().Path(QStringLiteral("answers.txt"));
        WriteTextFile(file, script);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment(); // the same settings
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ORBEL_PROMPT_SCRIPT"), file);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(program.Product().ProductFolder());
        p.start(program.Product().Path(QStringLiteral("Orbel Project/OrbelProject")), {});
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return QStringLiteral("(the program did not end)");
        }
        return QString::fromLocal8Bit(p.readAllStandardError());
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(ServiceAccount, AChangedServicePasswordRefusesTheShippedDefaultAtTheNextStart) {
    ASSERT_TRUE(program.Started());
    const QString service = ServiceOperatorName();
    ASSERT_TRUE(ServicePasswordIsDefault());
    QAction* item = program.Main().Item(QStringLiteral("mnuChangeServicePass"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled()) << "Supervisor Mode only";

    program.EnterSupervisorMode();
    answers.AnswerInput(QStringLiteral("Site-Service-7"));
    answers.AnswerInput(QStringLiteral("Site-Service-7"));
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuChangeServicePass")));
    EXPECT_TRUE(answers.Saw(QStringLiteral("The service password has been changed.")));
    EXPECT_FALSE(ServicePasswordIsDefault());
    EXPECT_FALSE(answers.Saw(QStringLiteral("Site-Service-7"))) << "never shown";
    {
        MasterDatabaseOpen master = OpenMasterDatabase();
        ASSERT_TRUE(master.db);
        MasterOperatorTable operators(std::move(master.db));
        const std::optional<OperatorRow> row = operators.Find(service);
        ASSERT_TRUE(row);
        EXPECT_TRUE(CheckPasswordVerifier(QStringLiteral("Site-Service-7"), row->verifier)) << "at once";
        EXPECT_FALSE(CheckPasswordVerifier(QStringLiteral("wimbrox"), row->verifier));
    }

    // The next start: the service account with the shipped default is an incorrect login.
    const QString login = NextStart(QStringLiteral("input: ") + service +
                                    QStringLiteral("\ninput: wimbrox\nok\ninput-cancel\n"));
    EXPECT_TRUE(login.contains(QStringLiteral("Sorry, incorrect password or Operator name.")))
        << login.toStdString();
    EXPECT_FALSE(login.contains(QStringLiteral("Welcome"))) << login.toStdString();

    // The service-mode marker no longer opens the service mode by itself: the password is
    // asked, and without it the normal login follows.
    ASSERT_TRUE(QFile(program.Product().Path(QStringLiteral("Orbel Project/OrbelMode.txt")))
                    .open(QIODevice::WriteOnly));
    const QString marker = NextStart(QStringLiteral("input-cancel\nok\ninput-cancel\n"));
    EXPECT_TRUE(marker.contains(QStringLiteral("Enter the service password"))) << marker.toStdString();
    EXPECT_TRUE(marker.contains(QStringLiteral("The service mode needs the service password.")))
        << marker.toStdString();
    EXPECT_TRUE(marker.contains(QStringLiteral("[input] Login to Orbel Logger"))) << marker.toStdString();
}

} // namespace
} // namespace orbel::test
