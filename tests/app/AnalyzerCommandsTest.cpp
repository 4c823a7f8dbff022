// The Reports menu's basket items as a user reaches them in the running program: Shift+F3 shows
// the basket quick report of the simulations, Shift+F4 opens the baskets analyzer once the
// project's database holds a session.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "model/BasketsDatabase.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "records/BasketQuickReport.h"
#include "records/windows/frmAnalyzer.h"
#include "shell/windows/frmReport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class AnalyzerCommands : public ::testing::Test {
protected:
    frmAnalyzer* OpenAnalyzer() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = dynamic_cast<frmAnalyzer*>(w); a && a->isVisible()) return a;
        return nullptr;
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(AnalyzerCommands, ShiftF4OpensTheAnalyzerOnceASessionExists) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    Database* db = gBasketsDatabase();
    ASSERT_NE(db, nullptr);
    db->Exec(QStringLiteral("DELETE FROM Session"));
    answers.shown.clear();
    program.Key(Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_TRUE(answers.Saw(QStringLiteral("No baskets have been created!")));
    EXPECT_EQ(OpenAnalyzer(), nullptr);

    db->Exec(QStringLiteral("INSERT INTO Session (Operator, Start, Mode) VALUES ('Operator1', 46000, 1)"));
    program.Key(Qt::Key_F4, Qt::ShiftModifier);
    frmAnalyzer* analyzer = OpenAnalyzer();
    ASSERT_NE(analyzer, nullptr);
    EXPECT_EQ(analyzer->cboSession->count(), 1);
    EXPECT_NE(db->Scalar(QStringLiteral("SELECT \"End\" FROM Session")), QVariant()) << "repaired at load";
    analyzer->close();
}

TEST_F(AnalyzerCommands, ShiftF3ShowsTheQuickReportWhenItExists) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample()); // the Reports menu needs an installation
    QFile::remove(BasketQuickReportPath());
    program.Key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_FALSE(ReportWindow().isVisible()) << "no report yet";

    WriteTextFile(BasketQuickReportPath(),
                  QStringLiteral("Quick Report Baskets    Opened:  now\r\n=====\r\n"));
    program.Key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(ReportWindow().isVisible());
    EXPECT_EQ(ReportWindow().windowTitle(), QStringLiteral("Quick Report Baskets"));
    EXPECT_TRUE(ReportWindow().txtBox->toPlainText().contains(QStringLiteral("Opened:  now")));
    EXPECT_EQ(ReportWindow().txtBox->font().family(), QStringLiteral("Courier New"));
    ReportWindow().close();
}

} // namespace
} // namespace orbel::test
