// The alarm list window, its tab-delimited export, the interventions, the residence window
// and the basket window, reached as a user reaches them in the running program.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "editors/Selection.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/OleDate.h"
#include "platform/Scheduler.h"
#include "records/AlarmList.h"
#include "records/Alarms.h"
#include "records/BasketRecord.h"
#include "records/Baskets.h"
#include "records/ResidenceValues.h"
#include "records/windows/AlarmWindows.h"
#include "records/windows/BasketWindows.h"
#include "records/windows/InterventionWindows.h"
#include "shell/DateTimeText.h"
#include "shell/ShellGlobals.h"
#include "shell/windows/frmReport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// The window's picture, also saved into the folder named by ORBEL_SCREENSHOTS when that is set.
void Screenshot(QWidget* window, const QString& name) {
    // Pending layout and paint events are handled first so that the picture shows the finished
    // window. This happens even when no folder is set and no picture is taken.
    QApplication::processEvents();
    const QString folder = qEnvironmentVariable("ORBEL_SCREENSHOTS");
    if (!folder.isEmpty()) window->grab().save(folder + '/' + name + QStringLiteral(".png"));
}

// Returns the last visible top-level window of the type, or null when there is none, so callers
// check the result before they use it. Hidden windows are passed over.
template <class T> T* OpenWindow() {
    QApplication::processEvents();
    T* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) found = t;
    return found;
}

class AlarmWindows : public ::testing::Test {
protected:
    void TearDown() override {
        // The windows go first because they show the baskets and alarms removed below. Those lists
        // and the two flags are global and would otherwise carry over into the next test.
        program.CloseOtherWindows();
        gLoggerRunning = kFalse;
        gSimulation = kFalse;
        gBaskets().Remove();
        for (clsAlarm* a : gAlarms().Objects())
            a->Remove();
        gAlarms().Clear();
    }
    // Puts the alarm straight into the list, without RaiseAlarm and the window that it opens. The
    // fixed time is the "08:00:05" of the export, and a null object is listed there as "Unknown".
    clsAlarm* AddAlarm(int type, const QString& description, ModelObject* object) {
        clsAlarm* a = gAlarms().Add();
        a->Typ = type;
        a->Description = description;
        a->Object = ObjectRef<WeakTarget>(object);
        a->Triggered = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 5));
        return a;
    }
    frmAlarms* OpenAlarms() {
        // An expectation rather than an assertion, since a fatal assertion cannot be used in a
        // function that returns a value. The tests check the pointer instead.
        EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuAlerts")));
        return OpenWindow<frmAlarms>();
    }
    // Must be declared before the program, which is built with a reference to it: members are made
    // in this order and destroyed in reverse.
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

// The export is the heading, CR LF, CR LF, the captions, CR LF, then each row after a CR LF,
// with no line break at the end; a colon of the caption becomes "-" in the proposed name.
TEST_F(AlarmWindows, SaveAsWritesTheListByteForByte) {
    ASSERT_TRUE(program.Started());
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Report: 12"));
    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("A")});
    new QTreeWidgetItem(&list, {QStringLiteral("x")});
    // The hook holds a callable. It is checked before the call, as calling an empty one would end
    // the test program instead of failing this test.
    ASSERT_TRUE(frmReport::ExportTabDelimited());
    // Without a project no dialog is asked and nothing is written.
    frmReport::ExportTabDelimited()(list, owner);
    EXPECT_TRUE(answers.fileRequests.empty());

    ASSERT_TRUE(program.OpenSample());
    ModelObject* object = gLinePositions.At(1);
    AddAlarm(5, QStringLiteral("No value"), nullptr);
    AddAlarm(1, QStringLiteral("Due soon"), object);
    frmAlarms* w = OpenAlarms();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lstBox->topLevelItemCount(), 2);
    const QString target =
        QDir(program.Product().Path(QStringLiteral("Installations"))).filePath("alarms.qvt");
    answers.AnswerFile(target);
    w->mnuSaveAs->trigger();
    ASSERT_EQ(answers.fileRequests.size(), 1u);
    EXPECT_TRUE(answers.fileRequests[0].fileName.endsWith(QStringLiteral("/Alarms.qvt")))
        << answers.fileRequests[0].fileName.toStdString();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The line break after the captions and the one that begins the first row together make an
    // empty line. Both alarms end in two tabs, since the "Resetted" and "Acknowledged" columns are
    // empty.
    const QByteArray expected =
        "Alarms\r\n\r\nDescription\tType\tObject\tTriggered\tResetted\tAcknowledged\r\n"
        "\r\nNo value\tNo Value\tUnknown\t08:00:05\t\t"
        "\r\nDue soon\tMaintenance Prewarn\t" +
        object->Text().toLatin1() + "\t08:00:05\t\t";
    EXPECT_EQ(file.readAll(), expected);

    // A window whose caption holds a colon, exported through the report windows' hook.
    answers.AnswerFile(QString());
    frmReport::ExportTabDelimited()(list, owner);
    ASSERT_EQ(answers.fileRequests.size(), 2u);
    EXPECT_TRUE(answers.fileRequests[1].fileName.endsWith(QStringLiteral("/Report- 12.qvt")));
}

// Colours by type, acknowledgements that cannot be withdrawn, hiding only while running,
// and the user's column order and widths kept for the next opening.
TEST_F(AlarmWindows, TheListColoursAcknowledgesHidesAndKeepsItsColumns) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    gLoggerRunning = kTrue;
    ModelObject* object = gLinePositions.At(1);
    clsAlarm* prewarn = AddAlarm(1, QStringLiteral("Prewarn"), object);
    clsAlarm* noValue = AddAlarm(5, QStringLiteral("No value"), object);
    AddAlarm(9, QStringLiteral("Overstay"), object);
    noValue->SetAcknowledged(true);
    // Kept to show later that the refused withdrawal does not stamp the alarm with a new date
    // either.
    const QDateTime acknowledged = noValue->AckknowledgedDate;
    frmAlarms* w = OpenAlarms();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lstBox->topLevelItemCount(), 3);
    // In the order the alarms were added: type 1 is dark yellow, type 5 blue and type 9 red.
    const QColor colours[] = {QColor(200, 200, 0), QColor(0, 0, 255), QColor(255, 0, 0)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->lstBox->topLevelItem(i)->foreground(0).color(), colours[i]) << "row " << i;
    }
    Screenshot(w, QStringLiteral("alarm-window"));

    // While an alarm is active the list flashes red every tick; "Flash" off stops it.
    ASSERT_TRUE(w->mnuFlash->isChecked());
    EXPECT_TRUE(w->tmrFlash.Enabled());
    EXPECT_EQ(w->tmrFlash.Interval(), 1500);
    const QColor normal = w->lstBox->palette().color(QPalette::Base);
    // Ticks by hand instead of waiting 1500 ms for the timer. The first tick turns the background
    // red, the second brings the normal colour back.
    w->FlashTick();
    EXPECT_EQ(w->lstBox->palette().color(QPalette::Base), QColor(255, 0, 0));
    w->FlashTick();
    EXPECT_EQ(w->lstBox->palette().color(QPalette::Base), normal);
    w->mnuFlash->trigger();
    EXPECT_FALSE(w->tmrFlash.Enabled());

    QTreeWidgetItem* acked = w->lstBox->topLevelItem(1);
    EXPECT_EQ(acked->checkState(0), Qt::Checked);
    acked->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(acked->checkState(0), Qt::Checked) << "an acknowledgement cannot be withdrawn";
    EXPECT_EQ(noValue->AckknowledgedDate, acknowledged);
    // Ticking the box acknowledges the alarm behind the row. Two of the three are acknowledged
    // from here on, so hiding them leaves one row.
    w->lstBox->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(prewarn->Acknowledged());

    // Hiding applies while the Logger runs; after it stops every alarm is listed again.
    EXPECT_TRUE(w->mnuHideAck->isEnabled());
    w->mnuHideAck->trigger();
    EXPECT_EQ(w->lstBox->topLevelItemCount(), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Alarms (Hiding Acknowledged)"));
    gLoggerRunning = kFalse;
    // The flag alone does not touch the open window; the refresh makes it list the alarms again
    // and disable the menu item.
    w->cmdRefresh->click();
    EXPECT_EQ(w->lstBox->topLevelItemCount(), 3);
    EXPECT_FALSE(w->mnuHideAck->isEnabled());

    // The user moves "Object" to the front and widens "Type".
    QHeaderView* header = w->lstBox->header();
    // moveSection works with visual places, so logical column 2 is first translated into where it
    // stands now. The later check asks for the same logical column and expects place 0.
    header->moveSection(header->visualIndex(2), 0);
    w->lstBox->setColumnWidth(1, 123);
    // Followed by a guard, not by its address: a new window may well take the old one's place.
    const QPointer<frmAlarms> closed(w);
    w->close();
    QApplication::processEvents();
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuShowAlerts")));
    frmAlarms* again = OpenWindow<frmAlarms>();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(closed.isNull()) << "the list reopens as a new window, its columns read back";
    EXPECT_EQ(again->lstBox->header()->visualIndex(2), 0);
    EXPECT_EQ(again->lstBox->columnWidth(1), 123);
    // The alert timer's reload reaches the open window.
    AddAlarm(0, QStringLiteral("New"), object);
    ReloadAlarmWindow();
    EXPECT_EQ(again->lstBox->topLevelItemCount(), 4);
}

// A new alarm reopens the list, back inside the screen when it was left beyond its edge.
TEST_F(AlarmWindows, ANewAlarmReopensTheListInsideTheScreen) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    gLoggerRunning = kTrue;
    frmAlarms* w = OpenAlarms();
    ASSERT_NE(w, nullptr);
    const QRect screen = w->screen()->geometry();
    // Beyond the right and the bottom edge by more than nothing on both axes, so that no part of
    // the window overlaps the screen. The assertion below confirms it, or the test would prove
    // nothing.
    w->move(screen.right() + 200, screen.bottom() + 100);
    QApplication::processEvents();
    ASSERT_FALSE(screen.intersects(w->geometry()));
    // Unlike AddAlarm this takes the program's own way of raising an alarm, which has to bring the
    // list back by itself.
    ASSERT_NE(RaiseAlarm(gLinePositions.At(1), 7, QStringLiteral("Full"), nullptr), nullptr);
    frmAlarms* again = OpenWindow<frmAlarms>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, SessionAlarmWindow());
    EXPECT_TRUE(screen.contains(again->geometry())) << "left " << again->geometry().left() << ", top "
                                                    << again->geometry().top();
    EXPECT_EQ(again->lstBox->topLevelItemCount(), 1);
}

// "Tools" of the residence window: "Refresh" (Ctrl+R) builds the grid again from the line's
// values, "Font" (Ctrl+F) takes the chosen font for its cells and keeps it for the next opening.
TEST_F(AlarmWindows, TheResidenceWindowsToolsMenuRefreshesAndChoosesTheFont) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    program.ClickOffered(QStringLiteral("mnuResidenceAlarms"));
    auto* w = OpenWindow<frmResidenceAlarms>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->mnuTools->menuAction()->isVisible());
    EXPECT_EQ(w->mnuTools->title(), QStringLiteral("Tools"));
    ASSERT_EQ(w->mnuTools->actions(), (QList<QAction*>{w->mnuRefresh, w->mnuFont}));
    EXPECT_EQ(w->mnuRefresh->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(w->mnuRefresh->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_EQ(w->mnuFont->text(), QStringLiteral("Font"));
    EXPECT_EQ(w->mnuFont->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    EXPECT_TRUE(w->mnuRefresh->isEnabled() && w->mnuFont->isEnabled());
    // Sends the shortcut through the keyboard, not through the action. The window is made active
    // first because Qt offers a window's shortcuts to the active window.
    const auto key = [w](Qt::Key k) {
        QApplication::setActiveWindow(w);
        QTest::keyClick(w, k, Qt::ControlModifier);
        QApplication::processEvents();
    };

    // A per-code maximum alarm changed behind the window.
    QString tag;
    clsPosition* position = nullptr;
    int code = 0;
    // Cells are found by tags of the form "M", key number, dash, code. The first existing one is
    // taken; once the tag is filled, the inner loop's condition keeps the remaining positions from
    // replacing it.
    for (clsPosition* p : gLinePositions.Objects())
        for (int c = 1; c <= clsPosition::kCodes && tag.isEmpty(); ++c)
            if (w->Cell(QStringLiteral("M%1-%2").arg(p->KeyNumber()).arg(c))) {
                tag = QStringLiteral("M%1-%2").arg(p->KeyNumber()).arg(c);
                position = p;
                code = c;
            }
    ASSERT_FALSE(tag.isEmpty()) << "the sample defines basket codes";
    // A whole hour more, so the text in hours, minutes and seconds is certain to differ from the
    // stale one.
    position->SetCodeMax(code, position->CodeMax(code) + 3600);
    const QString stale = w->Cell(tag)->text();
    key(Qt::Key_R);
    // The cell is looked up by its tag again, since the refresh builds the grid anew and a pointer
    // from before may no longer be valid.
    ASSERT_NE(w->Cell(tag), nullptr);
    EXPECT_NE(w->Cell(tag)->text(), stale);
    EXPECT_EQ(w->Cell(tag)->text(), SecondsToHMS(position->CodeMax(code)));

    QFont chosen = w->font();
    chosen.setPointSize(chosen.pointSize() + 5);
    // The font dialog is answered like a text question, with the font in the form that QFont
    // writes and reads.
    answers.AnswerInput(chosen.toString());
    key(Qt::Key_F);
    EXPECT_TRUE(answers.Saw(QStringLiteral("Font")));
    ASSERT_NE(w->Cell(tag), nullptr);
    EXPECT_EQ(w->Cell(tag)->font().pointSize(), chosen.pointSize());
    w->close();
    program.ClickOffered(QStringLiteral("mnuResidenceAlarms"));
    auto* again = OpenWindow<frmResidenceAlarms>();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->Cell(tag), nullptr);
    EXPECT_EQ(again->Cell(tag)->font().pointSize(), chosen.pointSize()) << "kept for the next opening";
}

// A repair recorded from the object's menu, and the analyzer's search over stored rows: every
// value bound, so an operator named with a quote is found like any other.
TEST_F(AlarmWindows, InterventionsAreRecordedAndSearched) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    Database* db = gBasketsDatabase();
    ASSERT_NE(db, nullptr);
    // Starts from an empty table, which is what the message "No interventions found" needs.
    db->Exec(QStringLiteral("DELETE FROM \"Interventions\""));
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuInterventions")));
    EXPECT_TRUE(answers.Saw(QStringLiteral("No interventions found")));

    clsPosition* position = gLinePositions.At(1);
    SelectObject(position);
    // With no operator known, the recorded row must say "Unknown", and the global takes that name
    // over.
    gOperator.clear();
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuIntervention")));
    auto* dialog = OpenWindow<frmIntervention>();
    ASSERT_NE(dialog, nullptr);
    // A time in the future is refused and the intervention keeps its own.
    const QDateTime when = dialog->Intervention()->When;
    answers.ExpectBox(QStringLiteral("Future events not allowed!"));
    dialog->dtpWhen->setDateTime(CurrentDateTime().addSecs(3600));
    // Setting the time in code does not emit this signal; it comes when a user leaves the field or
    // presses Enter. Without it the check of the time would not run.
    emit dialog->dtpWhen->editingFinished();
    EXPECT_TRUE(answers.Saw(QStringLiteral("Future events not allowed!")));
    EXPECT_EQ(dialog->Intervention()->When, when);
    dialog->cboType->setCurrentIndex(2);
    // The typed "ok" is not what the row is expected to hold: the stored comment is "Comment on"
    // and the position's text.
    dialog->txtComment->setPlainText(QStringLiteral("ok"));
    dialog->cmdOK->click();
    // The expectations inside the callback run once for a row found. Without this flag an empty
    // table would pass unnoticed.
    bool found = false;
    db->Query(QStringLiteral("SELECT * FROM \"Interventions\""), {}, [&](const Statement& s) {
        found = true;
        EXPECT_EQ(s.Value(QStringLiteral("Comment")).toString(),
                  QStringLiteral("Comment on ") + position->Text());
        EXPECT_EQ(s.Value(QStringLiteral("Typ")).toInt(), 2);
        EXPECT_EQ(s.Value(QStringLiteral("Name")).toString(), QStringLiteral("Repair: ") + position->Text());
        EXPECT_EQ(s.Value(QStringLiteral("Operator")).toString(), QStringLiteral("Unknown"));
        EXPECT_EQ(s.Value(QStringLiteral("ix")).toLongLong(), position->KeyNumber());
    });
    EXPECT_TRUE(found);
    EXPECT_EQ(gOperator, QStringLiteral("Unknown")) << "from then on";

    // The instrument menu's item opens the dialog on the selected instrument.
    const auto instruments = ObjectsOfClass<ModelObject>(QStringLiteral("Instrument"), nullptr, true);
    ASSERT_FALSE(instruments.empty()) << "the sample has instruments";
    SelectObject(instruments.front());
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuInstrIntervention")));
    auto* onInstrument = OpenWindow<frmIntervention>();
    ASSERT_NE(onInstrument, nullptr);
    EXPECT_EQ(onInstrument->windowTitle(),
              QStringLiteral("Intervention on '") + instruments.front()->Text() + '\'');
    onInstrument->close();

    // 25 rows of "O'Neil" and "Operator1" over all types, and rows of a third operator not chosen.
    db->Exec(QStringLiteral("DELETE FROM \"Interventions\""));
    const double now = ToOleDate(CurrentDateTime());
    // Rows 0 to 24 alternate, 13 even ones for "Operator1" and 12 odd ones for "O'Neil"; rows 25
    // to 29 belong to "Ann". The remainder by 10 spreads them over all ten types. The times lie
    // 0.01 day, or 14.4 minutes, apart and reach back 7.2 hours, so none is in the future. The
    // object number 999999 is meant to match no object, which makes the list fall back on the
    // stored name "Gone".
    for (int i = 0; i < 30; ++i) {
        const QString op = i >= 25 ? QStringLiteral("Ann")
                                   : (i % 2 ? QStringLiteral("O'Neil") : QStringLiteral("Operator1"));
        db->Exec(
            QStringLiteral("INSERT INTO \"Interventions\" (\"Operator\", \"Comment\", \"Created\", \"Name\", "
                           "\"Typ\", \"ix\") VALUES (?, ?, ?, ?, ?, ?)"),
            {op, QStringLiteral("c%1").arg(i), now - 0.01 * (i + 1), QStringLiteral("Gone"), i % 10, 999999});
    }
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuInterventions")));
    auto* analyzer = OpenWindow<frmInterventions>();
    ASSERT_NE(analyzer, nullptr);
    ASSERT_EQ(analyzer->lstOperators->topLevelItemCount(), 3);
    ASSERT_EQ(analyzer->lstTypes->topLevelItemCount(), 10);
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* item = analyzer->lstOperators->topLevelItem(i);
        if (item->text(0) == QLatin1String("Ann")) item->setCheckState(0, Qt::Unchecked);
    }
    const InterventionQuery query = MakeInterventionQuery(analyzer->Criteria());
    // One placeholder for each chosen value: ten types, and two operators after "Ann" is
    // unchecked.
    EXPECT_EQ(query.sql.count(QStringLiteral("\"Typ\" = ?")), 10);
    EXPECT_EQ(query.sql.count(QStringLiteral("\"Operator\" = ?")), 2);
    EXPECT_FALSE(query.sql.contains(QStringLiteral("O'Neil"))) << "names are bound, never pasted";
    // Earlier messages are dropped so that the one found below must come from this search.
    answers.shown.clear();
    analyzer->cmdSearch->click();
    ASSERT_EQ(analyzer->lstBox->topLevelItemCount(), 25);
    QStringList operators;
    for (int i = 0; i < 25; ++i)
        operators << analyzer->lstBox->topLevelItem(i)->text(1);
    EXPECT_EQ(operators.count(QStringLiteral("O'Neil")), 12);
    EXPECT_EQ(operators.count(QStringLiteral("Operator1")), 13);
    EXPECT_EQ(analyzer->lstBox->topLevelItem(0)->text(3), QStringLiteral("Gone"))
        << "a removed object: its name";
    EXPECT_TRUE(answers.Saw(QStringLiteral("25 interventions were listed")));

    analyzer->cboLimit->setCurrentText(QStringLiteral("10"));
    answers.shown.clear();
    analyzer->cmdSearch->click();
    EXPECT_EQ(analyzer->lstBox->topLevelItemCount(), 10);
    EXPECT_TRUE(answers.Saw(QStringLiteral("The listing was stopped at Basket number 10")));
}

// The residence window's answers: seconds, "hh:mm:ss", a decimal cut off, and a wrong format.
TEST_F(AlarmWindows, ResidenceAnswersStoreWholeSeconds) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuResidenceAlarms")));
    auto* w = OpenWindow<frmResidenceAlarms>();
    ASSERT_NE(w, nullptr);
    Screenshot(w, QStringLiteral("residence-window"));
    // The first per-code maximum alarm cell of an ordinary position.
    QString tag;
    clsPosition* position = nullptr;
    // The position is set before the loop is left, so it is the owner of the tag when one is
    // found. Loading and unloading positions are passed over.
    for (clsPosition* p : gLinePositions.Objects()) {
        for (int code = 1; code <= clsPosition::kCodes && tag.isEmpty(); ++code) {
            const QString candidate = QStringLiteral("M%1-%2").arg(p->KeyNumber()).arg(code);
            if (!p->Loading && !p->Unloading && w->Cell(candidate)) tag = candidate;
        }
        position = p;
        if (!tag.isEmpty()) break;
    }
    ASSERT_FALSE(tag.isEmpty()) << "the sample defines basket codes";
    // The part after the dash, so "M12-3" would give code 3.
    const int code = tag.section('-', 1).toInt();
    struct Case {
        const char* answer;
        int stored;
        const char* shown;
        bool message;
    };
    // The rows build on each other. "120" stores 120 seconds; "1:30" is refused with a message and
    // leaves those 120; "90,7" is cut to 90; the empty answer then changes nothing. Reordering
    // them changes what the refused and the empty answer must leave behind.
    const Case cases[] = {{"00:01:30", 90, "00:01:30", false},
                          {"120", 120, "00:02:00", false},
                          {"1:30", 120, "00:02:00", true},
                          {"90,7", 90, "00:01:30", false},
                          {"", 90, "00:01:30", false}};
    answers.ExpectBox(QStringLiteral("Valid timestring format is 'hh:mm:ss'!")); // the case of "1:30"
    for (const Case& c : cases) {
        // Cleared for each answer, or the message caused by "1:30" would still count for the rows
        // after it.
        answers.shown.clear();
        answers.AnswerInput(QString::fromLatin1(c.answer));
        w->ClickCell(tag);
        EXPECT_EQ(position->CodeMax(code), c.stored) << c.answer;
        EXPECT_EQ(w->Cell(tag)->text(), QString::fromLatin1(c.shown)) << c.answer;
        EXPECT_EQ(answers.Saw(QStringLiteral("Valid timestring format is 'hh:mm:ss'!")), c.message)
            << c.answer;
    }
}

// A code-0 basket on a robot: yellow, "P0", its visit's residence; "Remove" empties the
// robot's whole carried list.
TEST_F(AlarmWindows, TheBasketWindowShowsAndRemovesABasketOnARobot) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    ASSERT_GT(gRobots.Count(), 0);
    clsRobot* robot = gRobots.Objects().front();
    clsBasket* first = gBaskets().Add();
    clsBasket* second = gBaskets().Add();
    first->SetIndex(1);
    // The link is made on both sides: the basket knows its robot, and the robot carries the basket
    // in its list. The window and the removal below depend on this state.
    for (clsBasket* b : {first, second}) {
        b->SetCode(0);
        b->SetRobot(robot);
        robot->Baskets.Add(b);
    }
    clsVisit* visit = first->Visits().Add(gLinePositions.At(1));
    ASSERT_NE(visit, nullptr);
    // 125 seconds are two minutes and five seconds, the "00:02:05" at the end of the visit's line.
    visit->SetResidence(125);
    ShowBasket(first);
    auto* w = OpenWindow<frmBasket>();
    ASSERT_NE(w, nullptr);
    Screenshot(w, QStringLiteral("basket-window"));
    EXPECT_EQ(w->IconName(), QStringLiteral("Yellow"));
    EXPECT_TRUE(w->lblBox->text().startsWith(QStringLiteral("P0\r\n")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Basket 1"));
    ASSERT_EQ(w->lstBox->count(), 1);
    EXPECT_TRUE(w->lstBox->itemText(0).endsWith(QStringLiteral(" - 00:02:05")));
    EXPECT_FALSE(w->cmdBox[1]->isEnabled()) << "on a robot, outside a simulation";
    EXPECT_FALSE(w->cmdBox[2]->isEnabled());
    w->cmdBox[0]->click();
    ASSERT_TRUE(w->cmdBox[1]->isEnabled()) << "Refresh enables Remove";
    w->cmdBox[1]->click();
    // The robot's list loses both baskets, but just the shown one is deleted. The second still
    // exists and serves to open the window in service mode.
    EXPECT_EQ(robot->Baskets.Count(), 0);
    EXPECT_EQ(gBaskets().Count(), 1);
    EXPECT_EQ(gBaskets().Item(1), second);

    // In service mode "Remove all Orphans" sweeps the baskets that nothing holds.
    clsBasket* orphan = gBaskets().Add();
    clsBasket* placed = gBaskets().Add();
    placed->SetPosition(gLinePositions.At(1));
    program.EnterServiceMode();
    ShowBasket(second);
    auto* service = OpenWindow<frmBasket>();
    ASSERT_NE(service, nullptr);
    ASSERT_FALSE(service->cmdBox[3]->isHidden());
    service->cmdBox[3]->click();
    const auto left = gBaskets().Objects();
    // Three baskets stood here before the sweep: second, orphan and placed. With the orphan gone
    // and the placed one kept, the other one left is second, although the robot's list no longer
    // names it.
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(std::count(left.begin(), left.end(), orphan), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), placed), 1);
}

} // namespace
} // namespace orbel::test
