// Maintenance objects as a user meets them in the running program: made by Edit >
// "Maintenance" on a robot, counted by the baskets the robot takes from the loading, shown by
// their window and the maintenances report, reset by the Tools menu, and kept in the
// project database between two openings.
#include "support/RunningProgram.h"

#include "app/FileCommands.h"
#include "app/windows/frmMain.h"
#include "editors/GraphicShapes.h"
#include "editors/Selection.h"
#include "editors/TreeEditing.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "generator/SequenceAnalysis.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsMaintenance.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/OleDate.h"
#include "platform/Scheduler.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "records/HandOver.h"
#include "records/windows/frmMaintenance.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/windows/frmReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class Maintenances : public ::testing::Test {
protected:
    void TearDown() override {
        gLoggerRunning = kFalse;
        gSessionID = 0;
        gGenerateMaintenanceAlarms = kTrue;
        gShowMaintenanceWindowOnDue = kTrue;
        gShowMaintenanceWindowOnPrewarn = kTrue;
        gSupervisorMode = kFalse;
        CloseAllMaintenanceWindows();
    }
    static clsRobot* FirstRobot() {
        const std::vector<clsRobot*> robots = gRobots.Objects();
        return robots.empty() ? nullptr : robots.front();
    }
    static clsPosition* Loading() {
        for (clsPosition* p : gLinePositions.Objects())
            if (IsLoadingPosition(p)) return p;
        return nullptr;
    }
    // A maintenance added under the owner as the tree's Add command adds it.
    static clsMaintenance* NewMaintenanceOn(ModelObject* owner) {
        return dynamic_cast<clsMaintenance*>(AddTreeObject(owner, tvwChild, clsMaintenance::kClassName));
    }
    // The robot takes a basket from the loading position and puts it back, count times.
    void TakesFromLoading(clsRobot& robot, int count) {
        clsPosition* loading = Loading();
        ASSERT_NE(loading, nullptr);
        // One basket goes round: a second one would find the loading position full.
        const std::vector<clsBasket*> waiting = BasketsOn(loading);
        clsBasket* basket = waiting.empty() ? gBaskets().Add() : waiting.front();
        for (int i = 0; i < count; ++i) {
            AssignBasket(robot, basket, loading, true, false);
            AssignBasket(robot, basket, loading, false, false);
        }
    }
    static int MaintenanceAlarms() {
        int n = 0;
        for (clsAlarm* a : gAlarms().Objects())
            if (a->Typ == 2) ++n;
        return n;
    }
    static frmMaintenance* VisibleWindowOf(clsMaintenance* m) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<frmMaintenance*>(w); f && f->isVisible() && f->Maintenance() == m)
                return f;
        return nullptr;
    }

    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(Maintenances, ARobotMaintenanceCountsTakesFromTheLoadingAndRaisesOneDueAlarm) {
    struct Case {
        VBool generate;
        int alarms;
        QString picture;
    };
    const Case cases[] = {{kTrue, 1, QStringLiteral("Maintenance Red.png")},
                          {kFalse, 0, QStringLiteral("Maintenance Green.png")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generate);
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.OpenSample());
        program.EnterSupervisorMode();
        gGenerateMaintenanceAlarms = c.generate;
        clsRobot* robot = FirstRobot();
        ASSERT_NE(robot, nullptr);
        clsMaintenance* m = NewMaintenanceOn(robot);
        ASSERT_NE(m, nullptr);
        QApplication::processEvents();
        ASSERT_NE(VisibleWindowOf(m), nullptr) << "a new maintenance opens its window";
        CloseAllMaintenanceWindows();
        // Edit > "Maintenance" on the selected maintenance opens it again.
        SelectObject(m);
        program.Main().EnableControls();
        ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuMaintenance")));
        QApplication::processEvents();
        EXPECT_NE(VisibleWindowOf(m), nullptr);
        CloseAllMaintenanceWindows();

        QString answer;
        EXPECT_EQ(m->CheckStatus(answer), 0);
        const std::vector<double> remains = m->Remains();
        EXPECT_EQ(remains[0], 100);
        EXPECT_EQ(remains[1], 100);
        EXPECT_EQ(remains[2], 30);
        EXPECT_EQ(m->Control()->Picture, QStringLiteral("Maintenance Green.png"));

        m->GeneratesAlarm = true;
        gLoggerRunning = kTrue;
        TakesFromLoading(*robot, 80);
        EXPECT_EQ(m->Status(), 1);
        EXPECT_EQ(m->Answer(), robot->Text() + QStringLiteral(": Maintenance due in number of baskets: 20"));
        EXPECT_EQ(MaintenanceAlarms(), 0) << "a prewarn raises no alarm";
        QApplication::processEvents();
        EXPECT_NE(VisibleWindowOf(m), nullptr) << "the window opens on prewarn while the Logger runs";

        TakesFromLoading(*robot, 20);
        EXPECT_EQ(m->Status(), 2);
        EXPECT_EQ(m->Answer(), robot->Text() + QStringLiteral(": Maintenance due number of baskets ago: 0"));
        EXPECT_EQ(MaintenanceAlarms(), c.alarms);
        EXPECT_EQ(m->Control()->Picture, c.picture);
        TakesFromLoading(*robot, 3);
        EXPECT_EQ(MaintenanceAlarms(), c.alarms) << "the due state keeps its one alarm";

        // Tools > "Reset all Maintenances": done, OK again, its alarm reset and gone.
        answers.AnswerMessage(MsgResult::Yes);
        ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuResetMaintenances")));
        EXPECT_EQ(m->Status(), 0);
        EXPECT_EQ(MaintenanceAlarms(), 0);
        EXPECT_EQ(m->Remains()[0], 100);
        gLoggerRunning = kFalse;
        CloseAllMaintenanceWindows();
        program.CloseOtherWindows();
    }
}

// The counters travel through table "Maintenances": saved with the project, read back when
// it is opened again.
TEST_F(Maintenances, TheCountersComeBackFromTheProjectDatabase) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    ASSERT_TRUE(GetMaintenances().empty());
    const qsizetype before = answers.Texts().size();
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuResetMaintenances")));
    EXPECT_EQ(answers.Texts().mid(before), QStringList{QStringLiteral("No Maintenance Objects defined!")})
        << "without maintenances only the information, no question";
    clsRobot* robot = FirstRobot();
    ASSERT_NE(robot, nullptr);
    clsMaintenance* m = NewMaintenanceOn(robot);
    ASSERT_NE(m, nullptr);
    m->Baskets = 37;
    m->OperationDone = 2.5;
    m->HourReset = 46000.25;
    const QString key = m->Key();
    ASSERT_TRUE(gFileCommands().Save());
    ASSERT_NE(gBasketsDatabase(), nullptr);
    EXPECT_EQ(gBasketsDatabase()
                  ->Scalar(QStringLiteral("SELECT \"Baskets\" FROM \"Maintenances\" WHERE \"ix\" = ?"),
                           {static_cast<qint64>(m->KeyNumber())})
                  .toInt(),
              37);
    CloseAllMaintenanceWindows();
    gFileCommands().CloseInstallation();
    ASSERT_TRUE(program.OpenSample());
    clsMaintenance* back = nullptr;
    for (ModelObject* o : GetMaintenances())
        if (o->Key() == key) back = dynamic_cast<clsMaintenance*>(o);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Baskets, 37);
    EXPECT_DOUBLE_EQ(back->OperationDone, 2.5);
    EXPECT_DOUBLE_EQ(back->HourReset, 46000.25);
}

// The weekly criterion: its due moment, how the window shows it and how the report reads
// it; the window refuses to clear the last criterion and keeps its value.
TEST_F(Maintenances, TheWeeklyCriterionInTheCheckTheWindowAndTheReport) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    clsRobot* robot = FirstRobot();
    ASSERT_NE(robot, nullptr);
    clsMaintenance* m = NewMaintenanceOn(robot);
    ASSERT_NE(m, nullptr);

    // Every week on Monday at 00:00, reset at midnight of the day named.
    struct Anchor {
        QDate reset;
        double days; // from the reset to the due moment
    };
    const Anchor anchors[] = {{QDate(2026, 1, 9), 10}, // Friday: the next Monday, then a week
                              {QDate(2026, 1, 8), 4}}; // Thursday: the Monday before, then a week
    VirtualScheduler& clock = program.Product().scheduler;
    for (const Anchor& a : anchors) {
        SCOPED_TRACE(a.reset.toString().toStdString());
        const QDateTime reset(a.reset, QTime(0, 0));
        clock.SetStart(reset.addMSecs(-clock.NowMs()));
        m->HourReset = ToOleDate(reset);
        m->Criteria(5) = 7;
        EXPECT_EQ(m->NextPeriodDate(), a.days);
    }

    m->Criteria(5) = 7 * 7 + 2 + 0.33;
    frmMaintenance& window = SharedMaintenanceWindow();
    window.SetMaintenanceObject(m);
    EXPECT_EQ(window.cboPeriod->currentText(), QStringLiteral("Every eight weeks"));
    EXPECT_EQ(window.cboDay->currentText(), QStringLiteral("Wednesday"));
    EXPECT_EQ(window.cboTime->currentText(), QStringLiteral("08:00"));
    if (const QByteArray shots = qgetenv("ORBEL_SHOTS"); !shots.isEmpty()) {
        window.show();
        QApplication::processEvents();
        window.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/maintenance-window.png"));
    }

    program.Key(Qt::Key_F2, Qt::ShiftModifier);
    QApplication::processEvents();
    const QTreeWidget& list = *ReportWindow().lstBox;
    QStringList periods;
    for (int r = 0; r < list.topLevelItemCount(); ++r)
        if (list.topLevelItem(r)->text(2) == QStringLiteral("Weekly Periodicity"))
            periods << list.topLevelItem(r)->text(3);
    EXPECT_EQ(periods, QStringList{QStringLiteral("Every seven weeks, Wednesday 08:00")});
    EXPECT_TRUE(ReportWindow().ListViewShown());
    ReportWindow().close();
    // The structure report in the same window keeps none of the maintenances' rows or columns.
    program.Main().Click(QStringLiteral("mnuStructure"));
    QApplication::processEvents();
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(list.columnCount(), 1);
    EXPECT_TRUE(list.headerItem()->text(0).isEmpty()) << list.headerItem()->text(0).toStdString();
    ReportWindow().close();

    // Only criterion 1 in use: clearing it is refused and its value stays.
    for (int i = 2; i <= 5; ++i)
        m->Criteria(i) = 0;
    m->Criteria(1) = 100;
    window.SetMaintenanceObject(m);
    answers.AnswerMessage(MsgResult::OK);
    window.chkCriteria[1]->click();
    EXPECT_TRUE(
        answers.Texts().contains(QStringLiteral("You must at least use one criteria for the maintenance")));
    EXPECT_TRUE(window.chkCriteria[1]->isChecked());
    EXPECT_EQ(m->Criteria(1), 100);
}

// A click on a maintenance's panel on the main graphic opens its window; the pointer resting
// on it shows the panel's tooltip; FlashPanel blinks the panel on the scheduler's timers and
// leaves it shown.
TEST_F(Maintenances, AClickOnThePanelOpensTheWindowAndTheFlashEndsShown) {
    ASSERT_TRUE(program.Started());
    program.Main().resize(900, 700);
    ASSERT_TRUE(program.OpenSample());
    clsRobot* robot = FirstRobot();
    ASSERT_NE(robot, nullptr);
    clsMaintenance* m = NewMaintenanceOn(robot);
    ASSERT_NE(m, nullptr);
    CloseAllMaintenanceWindows();
    QApplication::processEvents();
    MainGraphic* graphic = gMainGraphic();
    ASSERT_NE(graphic, nullptr);
    std::optional<QPointF> at;
    for (const DrawnShape& shape : ShapesOf(*m)) {
        DrawnShape::Kind part = DrawnShape::Label;
        if (graphic->ObjectAt(shape.rect.center(), &part) == m) at = shape.rect.center();
    }
    ASSERT_TRUE(at) << "the panel is drawn at its owner";
    const QPoint point = graphic->mapFromScene(*at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, point, graphic->viewport()->mapToGlobal(point), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(graphic->viewport(), &e);
    }
    QApplication::processEvents();
    EXPECT_NE(VisibleWindowOf(m), nullptr);
    // The pointer resting on the panel shows the panel's tooltip: its owner while OK.
    ASSERT_FALSE(m->ToolTip().isEmpty());
    EXPECT_EQ(m->ToolTip(), robot->Text());
    graphic->setToolTip(QString());
    QMouseEvent away(QEvent::MouseMove, QPointF(1, 1), graphic->viewport()->mapToGlobal(QPointF(1, 1)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graphic->viewport(), &away);
    QMouseEvent rest(QEvent::MouseMove, point, graphic->viewport()->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graphic->viewport(), &rest);
    EXPECT_EQ(graphic->toolTip(), m->ToolTip());

    VirtualScheduler& clock = program.Product().scheduler;
    m->FlashPanel();
    std::vector<bool> shown;
    for (int i = 0; i < 11; ++i) {
        clock.Advance(50);
        shown.push_back(m->Control()->Visible);
    }
    const std::vector<bool> blink = {false, true, false, true, false, true, false, true, false, true, true};
    EXPECT_EQ(shown, blink);
}

// The window's remains with their unit words and colours, and what a supervisor and an
// operator may change.
TEST_F(Maintenances, TheWindowShowsRemainsAndLetsOnlyASupervisorChangeTheDefinition) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    clsRobot* robot = FirstRobot();
    ASSERT_NE(robot, nullptr);
    clsMaintenance* m = NewMaintenanceOn(robot);
    ASSERT_NE(m, nullptr);
    m->Baskets = 0;
    frmMaintenance& window = SharedMaintenanceWindow();
    struct Case {
        int taken;
        const char* text;
        const char* look;
    };
    const Case cases[] = {{50, "50 Baskets", "background: white"},
                          {99, "1 Basket", "background: yellow"},
                          {100, "0 Baskets", "background: yellow"},
                          {103, "-3 Baskets", "background: red"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken);
        robot->BasketsTaken = c.taken;
        window.SetMaintenanceObject(m);
        EXPECT_EQ(window.lblRemain[1]->text(), QString::fromLatin1(c.text));
        EXPECT_TRUE(window.lblRemain[1]->styleSheet().contains(QString::fromLatin1(c.look)));
    }
    robot->BasketsTaken = 0;

    // A supervisor: "Calendar Interval" is checked, so "Calendar Date" cannot be.
    EXPECT_TRUE(window.chkCriteria[3]->isChecked());
    EXPECT_FALSE(window.chkCriteria[4]->isEnabled());
    EXPECT_TRUE(window.txtPrewarn[1]->isEnabled());
    window.txtCriteria[1]->setText(QStringLiteral("250"));
    emit window.txtCriteria[1]->textEdited(QStringLiteral("250"));
    EXPECT_EQ(m->Criteria(1), 250);
    window.txtCriteria[1]->setText(QStringLiteral("70000"));
    emit window.txtCriteria[1]->textEdited(QStringLiteral("70000"));
    EXPECT_EQ(m->Criteria(1), 250) << "beyond the 16-bit range nothing is stored";
    EXPECT_EQ(window.txtCriteria[1]->text(), QStringLiteral("250"));
    window.close();

    // An operator may only record that the work was done.
    gSupervisorMode = kFalse;
    frmMaintenance operatorWindow;
    operatorWindow.SetMaintenanceObject(m);
    EXPECT_FALSE(operatorWindow.chkCriteria[1]->isEnabled());
    EXPECT_FALSE(operatorWindow.txtPrewarn[1]->isEnabled());
    EXPECT_FALSE(operatorWindow.cmdRemove->isEnabled());
    EXPECT_FALSE(operatorWindow.chkGenerate->isEnabled());
    EXPECT_TRUE(operatorWindow.cmdReset->isEnabled());
    EXPECT_TRUE(operatorWindow.cmdOK->isEnabled());
    EXPECT_TRUE(operatorWindow.txtMessage->isReadOnly());
    robot->BasketsTaken = 90;
    Database* db = gBasketsDatabase();
    ASSERT_NE(db, nullptr);
    db->Exec(QStringLiteral("DELETE FROM \"Interventions\""));
    operatorWindow.cmdReset->click();
    EXPECT_EQ(m->Baskets, 90);
    // The work done is recorded as a "Maintenance" intervention on the owner.
    int rows = 0;
    db->Query(QStringLiteral("SELECT \"Typ\", \"ix\", \"Name\" FROM \"Interventions\""), {},
              [&](const Statement& row) {
                  ++rows;
                  EXPECT_EQ(row.Value(0).toInt(), 1);
                  EXPECT_EQ(row.Value(1).toLongLong(), robot->KeyNumber());
                  EXPECT_EQ(row.Value(2).toString(), m->Text());
              });
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(m->Remains()[0], 250);
    EXPECT_FALSE(operatorWindow.cmdReset->isEnabled()) << "pressed once until the window is refreshed";
}

} // namespace
} // namespace orbel::test
