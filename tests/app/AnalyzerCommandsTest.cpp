// The Reports menu's basket items as a user reaches them in the running program: Shift+F3 shows
// the basket quick report of the simulations, Shift+F4 opens the baskets analyzer once the
// project's database holds a session.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "model/objects/BasketsDatabase.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "records/BasketQuickReport.h"
#include "records/windows/AlarmWindows.h"
#include "records/windows/frmAnalyzer.h"
#include "shell/windows/frmReport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace orbel::test {
namespace {

// Drives the running program by key presses, menu actions and scripted answers, then checks the
// windows, database rows and files that come out. Each test first starts the program and opens the
// sample project, since the database and the menu items depend on it. Between key presses the
// tests change the project's database or the report file directly, so the next key press meets a
// known state. Closed windows may live on, so the checks go by visibility.
class AnalyzerCommands : public ::testing::Test {
protected:
    frmAnalyzer* OpenAnalyzer() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = dynamic_cast<frmAnalyzer*>(w); a && a->isVisible()) return a;
        return nullptr;
    }
    // Declared before the program, which is built with it: members are destroyed in reverse order,
    // so the prompter outlives the program.
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(AnalyzerCommands, ShiftF4OpensTheAnalyzerOnceASessionExists) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    Database* db = gBasketsDatabase();
    ASSERT_NE(db, nullptr);
    db->Exec(QStringLiteral("DELETE FROM Session"));
    // Drops the messages from starting and opening, so the check below can only match one shown by
    // this key press.
    answers.shown.clear();
    program.Key(Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_TRUE(answers.Saw(QStringLiteral("No baskets have been created!")));
    EXPECT_EQ(OpenAnalyzer(), nullptr);

    // The row names no End; the check below expects one once the analyzer has opened.
    db->Exec(QStringLiteral("INSERT INTO Session (Operator, Start, Mode) VALUES ('Operator1', 46000, 1)"));
    program.Key(Qt::Key_F4, Qt::ShiftModifier);
    frmAnalyzer* analyzer = OpenAnalyzer();
    ASSERT_NE(analyzer, nullptr);
    EXPECT_EQ(analyzer->cboSession->count(), 1);
    // End is quoted because it is an SQL keyword. An invalid QVariant stands for no value.
    EXPECT_NE(db->Scalar(QStringLiteral("SELECT \"End\" FROM Session")), QVariant()) << "repaired at load";
    analyzer->close();
}

TEST_F(AnalyzerCommands, ShiftF3ShowsTheQuickReportWhenItExists) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample()); // the Reports menu needs an installation
    // A report left by an earlier run would open at the first key press. Removing a file that is
    // absent just returns false.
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

// The analyzer's File > "Save As" writes the result list through the list export of the
// records' windows, byte for byte; Baskets > "Show Alarms" opens the alarm list window.
TEST_F(AnalyzerCommands, SaveAsExportsTheListAndShowAlarmsOpensAnAlarmListWindow) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    Database* db = gBasketsDatabase();
    ASSERT_NE(db, nullptr);
    for (const char* table : {"BasketAlarms", "Alarms", "Baskets", "Session", "Objects"})
        db->Exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    const QByteArray sql =
        ReadTextFile(FixturePath(QStringLiteral("analyzer/Analyzer Records.sql"))).toUtf8();
    char* error = nullptr;
    // Runs all the script's statements in one call. The error text stays null on success, hence
    // the test before it is streamed.
    ASSERT_EQ(sqlite3_exec(db->Handle(), sql.constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    program.Key(Qt::Key_F4, Qt::ShiftModifier);
    frmAnalyzer* analyzer = OpenAnalyzer();
    ASSERT_NE(analyzer, nullptr);
    analyzer->mnuConfirm->setChecked(false);
    analyzer->cboSession->setCurrentIndex(0);
    // Setting the index from code does not emit activated, and emits no change signal when 0 is
    // already current, so the session is chosen by a direct call.
    analyzer->ChooseSession(0);
    // Limits the list to 10 of the 25 rows found; the alarm count further down still covers all
    // 25.
    analyzer->cboMax->setCurrentText(QStringLiteral("10"));
    analyzer->cmdSearch->click();
    ASSERT_EQ(analyzer->lstBox->topLevelItemCount(), 10);

    // Searches one level below the menu bar for the exact text and returns the first match. Each
    // menu bar entry must own a menu.
    const auto action = [analyzer](const QString& text) -> QAction* {
        for (QAction* menu : analyzer->menuBar()->actions())
            for (QAction* a : menu->menu()->actions())
                if (a->text() == text) return a;
        return nullptr;
    };
    QAction* saveAs = action(QStringLiteral("Save As"));
    ASSERT_NE(saveAs, nullptr);
    const QString file = QFileInfo(gProjectFile).absolutePath() + QStringLiteral("/Analyzer Result.qvt");
    // The answer must be queued before the trigger, which asks for the file name while it runs.
    answers.AnswerFile(file);
    saveAs->trigger();
    QByteArray expected = EncodeCp1252(analyzer->windowTitle()) + "\r\n\r\n";
    QTreeWidget& list = *analyzer->lstBox;
    for (int c = 0; c < list.columnCount(); ++c) {
        if (c > 0) expected += '\t';
        expected += EncodeCp1252(list.headerItem()->text(c));
    }
    expected += "\r\n";
    // The line break goes before each row, so a blank line follows the headings and nothing
    // follows the last row: headings, CRLF, CRLF, row 0, CRLF, row 1.
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        expected += "\r\n";
        for (int c = 0; c < list.columnCount(); ++c) {
            if (c > 0) expected += '\t';
            expected += EncodeCp1252(list.topLevelItem(r)->text(c));
        }
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(bytes, expected);
    // The tabs on both sides prove a whole cell that is neither first nor last in its row.
    EXPECT_TRUE(bytes.contains("\tAB12\t")) << "a barcode of the fixture";
    EXPECT_FALSE(bytes.endsWith("\r\n"));

    QAction* showAlarms = action(QStringLiteral("Show Alarms"));
    ASSERT_NE(showAlarms, nullptr);
    showAlarms->trigger();
    frmBasketAlarms* alarms = analyzer->AlarmsWindow();
    ASSERT_NE(alarms, nullptr);
    EXPECT_NE(dynamic_cast<frmAlarms*>(alarms), nullptr);
    EXPECT_TRUE(alarms->isVisible());
    EXPECT_EQ(alarms->lstBox->topLevelItemCount(), 3) << "the alarms of all 25 rows found";
    EXPECT_EQ(alarms->property("tag").toString(), QStringLiteral("Basket Alarms"));
    alarms->close();
    // Opening again must give the same pointer, so closing may only hide the window, not delete
    // it.
    showAlarms->trigger();
    EXPECT_EQ(analyzer->AlarmsWindow(), alarms) << "kept after closing";
    analyzer->close();
}

} // namespace
} // namespace orbel::test
