// Clicks on the parts of an instrument's gauge and on a basket's residence time in the running
// program, and the gauge's font from the Instrument menu.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "editors/Connections.h"
#include "editors/GraphicShapes.h"
#include "editors/Selection.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "editors/windows/frmConnect.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentFamilies.h"
#include "link/windows/frmInstrument.h"
#include "link/windows/frmInstrumentAlarms.h"
#include "link/windows/frmUnits.h"
#include "model/objects/InstrumentFamily.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsPosition.h"
#include "records/Baskets.h"
#include "shell/CaptureService.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/frmReport.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class GaugeClicks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started());
        program.Main().resize(1200, 900);
        ASSERT_TRUE(program.OpenSample());
        const auto all = ObjectsOfClass<clsInstrument>(clsInstrument::kClassName, nullptr, true);
        ASSERT_FALSE(all.empty());
        instrument = all.front();
        // A gauge 200 pixels wide where the scene is empty.
        GraphicControl* c = instrument->Control();
        c->label = c->image = {200 * 15, 2000 * 15, 3000, 1500};
        instrument->Min = 0.0;
        instrument->max = 100.0;
        instrument->ResizeInstrumentControl(0);
        instrument->SetValue(50);
        graphic = gMainGraphic();
        ASSERT_NE(graphic, nullptr);
        answers.shown.clear();
    }
    void TearDown() override {
        if (frmInstrument* d = OpenDialog()) d->close();
    }
    // The scene item drawn for a part of an object.
    QGraphicsItem* PartItem(const WeakTarget* owner, DrawnShape::Kind part) const {
        for (QGraphicsItem* item : graphic->Scene()->items())
            if (item->data(MainGraphic::kObjectKey).toULongLong() == owner->WeakId() &&
                item->data(MainGraphic::kPartKey).isValid() &&
                item->data(MainGraphic::kPartKey).toInt() == static_cast<int>(part))
                return item;
        return nullptr;
    }
    void ClickOn(QGraphicsItem* item) {
        graphic->centerOn(item);
        QApplication::processEvents();
        const QPoint at = graphic->mapFromScene(item->sceneBoundingRect().center());
        QTest::mouseClick(graphic->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    static frmInstrument* OpenDialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<frmInstrument*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
    clsInstrument* instrument = nullptr;
    MainGraphic* graphic = nullptr;
};

// Each part the user clicks, in and outside Supervisor Mode: the value label always opens the
// instrument dialog; the unit label opens the unit chooser, the minimum and maximum marks the
// dialog, only while their menu items are enabled; the set-point mark does nothing.
TEST_F(GaugeClicks, EachPartOpensItsWindow) {
    struct Case {
        DrawnShape::Kind part;
        bool supervisor;
        const char* opens; // "dialog", "units" or ""
    } cases[] = {
        {DrawnShape::GaugeValue, false, "dialog"}, {DrawnShape::GaugeValue, true, "dialog"},
        {DrawnShape::GaugeUnit, true, "units"},    {DrawnShape::GaugeUnit, false, ""},
        {DrawnShape::GaugeMin, true, "dialog"},    {DrawnShape::GaugeMin, false, ""},
        {DrawnShape::GaugeMax, true, "dialog"},    {DrawnShape::GaugeMax, false, ""},
        {DrawnShape::GaugeSet, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.part << (c.supervisor ? " supervisor" : " operator"));
        if (c.supervisor)
            program.EnterSupervisorMode();
        else
            gSupervisorMode = kFalse;
        SelectObject(nullptr);
        QGraphicsItem* item = PartItem(instrument, c.part);
        ASSERT_NE(item, nullptr);
        QString modal;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&modal] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                modal = dynamic_cast<frmUnits*>(m) ? QStringLiteral("units") : m->objectName();
                m->close();
            }
        });
        closer.start(20);
        ClickOn(item);
        closer.stop();
        EXPECT_EQ(SelectedNode(), instrument) << "the click selects the instrument";
        frmInstrument* dialog = OpenDialog();
        const QString opened = dialog ? QStringLiteral("dialog") : modal;
        EXPECT_EQ(opened, QString::fromLatin1(c.opens));
        if (dialog) {
            EXPECT_EQ(dialog->Instrument(), instrument);
            dialog->close();
        }
    }
}

// A gauge takes clicks on its parts only while it is laid out (a box of no size takes none),
// whatever the readings shown meanwhile.
TEST_F(GaugeClicks, AGaugeTakesClicksOnItsPartsOnlyWhileLaidOut) {
    const DrawnShape::Kind parts[] = {DrawnShape::GaugeValue, DrawnShape::GaugeUnit, DrawnShape::GaugeMin,
                                      DrawnShape::GaugeSet, DrawnShape::GaugeMax};
    const auto marked = [&] {
        QString found;
        for (const DrawnShape::Kind part : parts)
            found += PartItem(instrument, part) ? QLatin1Char('1') : QLatin1Char('0');
        return found;
    };
    GraphicControl* c = instrument->Control();
    const float width = c->label.Width;
    QStringList seen;
    for (const float w : {width, 0.0f, 0.0f, width, width}) {
        c->label.Width = w;
        for (const double value : {20.0, 80.0})
            instrument->SetValue(value);
        seen << marked();
    }
    EXPECT_EQ(seen, QStringList({"11111", "00000", "00000", "11111", "11111"}));
}

// The menus of the instrument's windows: the dialog's "Font" and its two captures (the window's
// picture named after the instrument), the unit chooser's captures, and the alarm grid's
// "Refresh" and "Font" with the frame of the value cell under the mouse.
TEST_F(GaugeClicks, TheInstrumentWindowsMenusChangeTheirFontAndCaptureThem) {
    program.EnterSupervisorMode();
    const auto action = [](QWidget* window, const char* name) {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    };
    ClickOn(PartItem(instrument, DrawnShape::GaugeValue));
    frmInstrument* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    for (const char* name : {"mnuFont", "mnuWhole", "mnuCapture", "mnuAlarms"})
        ASSERT_NE(action(dialog, name), nullptr) << name;
    EXPECT_EQ(action(dialog, "mnuCapture")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(action(dialog, "mnuWhole")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F9")));
    answers.AnswerInput(QFont(QStringLiteral("Courier New"), 16).toString());
    action(dialog, "mnuFont")->trigger();
    EXPECT_EQ(dialog->font().pointSize(), 16);
    EXPECT_EQ(dialog->txtBox[0]->font().pointSize(), 16) << "every control takes the dialog's font";
    gSilentCapture = true;
    action(dialog, "mnuCapture")->trigger();
    EXPECT_EQ(PendingCaptureName(), instrument->Text());
    action(dialog, "mnuWhole")->trigger();
    EXPECT_EQ(PendingCaptureName(), QStringLiteral("Screen"));
    program.Product().scheduler.Advance(60);
    EXPECT_TRUE(PendingCaptureName().isEmpty());

    // Tools > Define Instrument Alarms for Basket Codes, modal over the dialog.
    QStringList seen;
    QTimer grid;
    QObject::connect(&grid, &QTimer::timeout, [&] {
        auto* alarms = dynamic_cast<frmInstrumentAlarms*>(QApplication::activeModalWidget());
        if (!alarms) return;
        ASSERT_NE(alarms->mnuRefresh, nullptr);
        EXPECT_EQ(alarms->mnuRefresh->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
        EXPECT_EQ(alarms->mnuFont->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
        QTableWidget* table = alarms->Table();
        // The name cell takes no frame; a default's value cell does, and gives it to the next.
        alarms->CellEntered(0, 0);
        seen << QString::number(alarms->Framed().isValid());
        alarms->CellEntered(0, 1);
        seen << QString::number(alarms->Framed().column());
        alarms->CellEntered(0, 0);
        seen << QString::number(alarms->Framed().column());
        alarms->CellEntered(0, 2);
        seen << QString::number(alarms->Framed().column());
        const int rows = table->rowCount();
        alarms->mnuRefresh->trigger();
        seen << QString::number(table->rowCount() == rows);
        answers.AnswerInput(QFont(QStringLiteral("Courier New"), 14).toString());
        alarms->mnuFont->trigger();
        seen << QString::number(table->font().pointSize());
        alarms->close();
    });
    grid.start(20);
    action(dialog, "mnuAlarms")->trigger();
    grid.stop();
    EXPECT_EQ(seen, QStringList({"0", "1", "1", "2", "1", "14"}));
    dialog->close();

    // The unit chooser, opened from the gauge's unit: its Tools menu captures it.
    QString pending;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* units = dynamic_cast<frmUnits*>(QApplication::activeModalWidget());
        if (!units) return;
        if (QAction* capture = units->findChild<QAction*>(QStringLiteral("mnuCapture"))) {
            gSilentCapture = true;
            capture->trigger();
            pending = PendingCaptureName();
        }
        units->close();
    });
    chooser.start(20);
    ClickOn(PartItem(instrument, DrawnShape::GaugeUnit));
    chooser.stop();
    EXPECT_EQ(pending, Translate(QStringLiteral("Choose Unit")));
    program.Product().scheduler.Advance(60);
    gSilentCapture = false;
}

// Display > Font: the chosen font goes to the gauge, which is laid out again; cancelled, nothing
// changes.
TEST_F(GaugeClicks, TheFontItemSetsTheGaugesFont) {
    program.EnterSupervisorMode();
    SelectObject(instrument);
    program.Main().EnableControls();
    const float rowsBefore = instrument->Control()->label.Height;
    answers.AnswerInput(QFont(QStringLiteral("Courier New"), 20, QFont::Bold).toString());
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuFontIns")));
    EXPECT_EQ(instrument->FontName, QStringLiteral("Courier New"));
    EXPECT_EQ(instrument->FontSize, 20);
    EXPECT_TRUE(instrument->FontBold);
    EXPECT_GT(instrument->Control()->label.Height, rowsBefore) << "three rows of the larger font";
    answers.AnswerInput(std::nullopt);
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuFontIns")));
    EXPECT_EQ(instrument->FontName, QStringLiteral("Courier New"));
}

// "Generates Alarm" ends with the duplicate check, which brings the open Instruments Summary
// up to date.
TEST_F(GaugeClicks, TheOpenSummaryFollowsThePopupCommands) {
    program.EnterSupervisorMode();
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuConnectInstruments")));
    frmConnect* summary = OpenConnectionsWindow(ConnectMode::Instruments);
    ASSERT_NE(summary, nullptr);
    const auto rowText = [summary, this] {
        for (const ConnectionListRow& r : summary->Rows())
            if (r.to == instrument)
                return r.toText + QLatin1Char('|') + r.actionText + QLatin1Char('|') +
                       QString::number(r.checked);
        return QString();
    };
    const QString before = rowText();
    ASSERT_FALSE(before.isEmpty());
    SelectObject(instrument);
    program.Main().EnableControls();
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuGenerate")));
    EXPECT_NE(rowText(), before);
    summary->close();
}

// The unit chooser's Help shows the basic units file in the report window, titled with its path.
TEST_F(GaugeClicks, TheUnitChoosersHelpShowsTheUnitsFile) {
    frmUnits units(&program.Main());
    units.mnuHelp->trigger();
    frmReport& report = ReportWindow();
    EXPECT_TRUE(report.isVisible());
    EXPECT_EQ(report.windowTitle(), BasicUnitsPath());
    EXPECT_TRUE(report.txtBox->toPlainText().contains(QStringLiteral("[Temperature]")));
    EXPECT_TRUE(answers.shown.empty());
    report.close();
}

// A TLK controller's set point is read from the device when the dialog binds it and again on a
// click on the set point box; another family's stored set point is shown as it is.
class SetPointFamily : public InstrumentFamily {
public:
    explicit SetPointFamily(QString name) : name_(std::move(name)) {}
    QString ClassName() const override { return name_; }
    int RefreshInstrument(clsInstrument&) override { return 0; }
    void InstrumentValue(clsInstrument&, const QByteArray&) override {}
    std::optional<double> ReadSetPoint(clsInstrument& instrument) override {
        ++reads;
        instrument.SetV = 42.5;
        return 42.5;
    }
    int reads = 0;

private:
    QString name_;
};

TEST_F(GaugeClicks, TheDialogReadsATlkSetPoint) {
    struct Case {
        const char* family;
        int reads;     // after binding and one click on the box
        const char* shown;
    } cases[] = {{"TLK99", 2, "42.5"}, {"THP99", 0, "7.0"}};
    const QString family = instrument->FamilyName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        auto owned = std::make_unique<SetPointFamily>(QString::fromLatin1(c.family));
        SetPointFamily* driver = owned.get();
        gFamilies().Add(std::move(owned));
        instrument->FamilyName = QString::fromLatin1(c.family);
        instrument->Decimals = 1;
        instrument->SetV = 7.0;
        frmInstrument& dialog = InstrumentDialog(&program.Main());
        dialog.SetInstrument(instrument);
        dialog.show();
        QApplication::processEvents();
        QTest::mouseClick(dialog.txtBox[3], Qt::LeftButton);
        EXPECT_EQ(driver->reads, c.reads);
        EXPECT_EQ(dialog.txtBox[3]->text(), QString::fromLatin1(c.shown));
        dialog.close();
    }
    // The program's own drivers again.
    instrument->FamilyName = family;
    MakeFamilies();
}

// A click on a basket's residence time selects the position the basket stands on.
TEST_F(GaugeClicks, TheResidenceTimeSelectsTheBasketsPosition) {
    clsPosition* tank = nullptr;
    for (clsPosition* p : gLinePositions.Objects())
        if (!tank && p->Typ() == QStringLiteral("Tank")) tank = p;
    ASSERT_NE(tank, nullptr);
    clsBasket* basket = gBaskets().Add();
    basket->Label.residence = QStringLiteral("00:05");
    basket->SetPosition(tank);
    basket->MoveBasketControl(tank);
    QApplication::processEvents();
    QGraphicsItem* residence = PartItem(tank, DrawnShape::Residence);
    ASSERT_NE(residence, nullptr);
    SelectObject(nullptr);
    ClickOn(residence);
    EXPECT_EQ(SelectedNode(), tank);
    EXPECT_EQ(gBaskets().Count(), 1) << "a click is no drop";
    gBaskets().Remove();
}

} // namespace
} // namespace orbel::test
