// The shipped sample, end to end, as a new user runs it: opened fresh, Supervisor Mode,
// Program > Automatic Program with every question left at its default, Simulation >
// Simulate, a stack of six code 1 baskets and "Start all Robots". Every basket goes through
// the sample's treatment to the unloading, is written with its visits in the treatment's
// order, and no message box interrupts the run.
#include "support/LineRun.h"

#include "app/windows/frmMain.h"
#include "editors/Selection.h"
#include "editors/TreeEditing.h"
#include "editors/windows/frmTree.h"
#include "emulator/Simulation.h"
#include "generator/ProgrammingToolLink.h"
#include "generator/windows/frmSequence.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/DesktopOpen.h"
#include "platform/TextFile.h"
#include "shell/HelpService.h"
#include "shell/ShellGlobals.h"

#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "editors/GraphicShapes.h"
#include "emulator/windows/SimulationWiring.h"
#include "emulator/windows/frmIOs.h"
#include "emulator/windows/frmProgrammer.h"
#include "emulator/windows/frmSimulation.h"
#include "app/windows/frmMain.h"
#include "records/windows/frmAnalyzer.h"

#include <algorithm>
#include <map>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// A desktop without an application for program files: the program shows the file itself.
class NoDesktop : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl&) override { return false; }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return false; }
};

class SampleRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started()) << Shown();
        SetDesktopLauncher(&desktop);
        ResetProgrammingToolLink();
    }
    void TearDown() override { SetDesktopLauncher(nullptr); }
    void Click(const QString& id) { program.ClickOffered(id); }
    std::string Shown() const { return answers.Texts().join(QStringLiteral(" | ")).toStdString(); }

    DefaultAnswers answers;
    RunningProgram program{answers};
    NoDesktop desktop;
    LineRun line{program, answers};
};

TEST_F(SampleRun, SixBasketsGoThroughTheTreatmentWithoutABox) {
    ASSERT_TRUE(program.OpenSample()) << Shown();
    ASSERT_NE(gBasketsDatabase(), nullptr) << "the sample's logging database is made at its first opening";
    answers.AnswerInput(QStringLiteral("wimbrox"));
    Click(QStringLiteral("mnuEnter"));
    ASSERT_TRUE(gSupervisorMode);

    // Program > Automatic Program, every question at its default.
    const QString made = QFileInfo(program.Sample()).absolutePath() + QStringLiteral("/Sample Line.qve");
    ASSERT_TRUE(line.Make()) << Shown();
    EXPECT_EQ(line.ProgramPath(), made);

    // Simulation > Simulate, at its defaults too.
    ASSERT_TRUE(line.Simulate()) << Shown();
    ASSERT_EQ(gSimulationWindow().EmulatorCount(), gRobots.Count());

    // A stack of six code 1 baskets on the loading, then "Start all Robots"; until every
    // basket is unloaded and written, on virtual time.
    line.Stack(QStringLiteral("1,1,1,1,1,1"));
    line.StartAll();
    const LineRunReport run = line.Run();
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
    EXPECT_EQ(run.unloaded, 6) << run.Describe();
    // The status bar's "Source" shows the time between the robot's last two unloadings, as
    // the last basket's record keeps it.
    const QString source = program.Main().Panel(QStringLiteral("Source"))->text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d+:\\d\\d:\\d\\d$")).match(source).hasMatch())
        << source.toStdString();
    const double difference =
        gBasketsDatabase()
            ->Scalar(QStringLiteral("SELECT \"Difference\" FROM \"Baskets\" ORDER BY \"Counter\" DESC LIMIT 1"))
            .toDouble() *
        86400.0;
    EXPECT_GT(difference, 0);
    const QStringList hms = source.split(QLatin1Char(':'));
    ASSERT_EQ(hms.size(), 3);
    EXPECT_NEAR(hms[0].toInt() * 3600 + hms[1].toInt() * 60 + hms[2].toInt(), difference, 1.0)
        << source.toStdString();
    // Each basket's visits are the treatment's positions, in order.
    for (const UnloadedBasket& b : run.baskets) {
        EXPECT_EQ(b.code, 1);
        EXPECT_FALSE(b.visited.isEmpty());
        EXPECT_TRUE(b.visitsRight) << "basket " << b.counter << ": " << b.visited.join(' ').toStdString();
    }
    // No box during the run: only the stack's own input box was shown.
    EXPECT_TRUE(run.boxes.isEmpty()) << run.Describe();
    line.Stop();
    EXPECT_FALSE(gSimulation);
}

// The stacking of the windows as the program made it: each window shown or raised goes on
// top (the offscreen platform keeps no stacking of its own).
class Stacking : public QObject {
public:
    Stacking() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            order_[watched] = ++count_;
        return QObject::eventFilter(watched, event);
    }
    // The windows shown now (menus and tooltips aside), bottom first.
    std::vector<QWidget*> Shown() const {
        std::vector<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (w->isVisible() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool)) out.push_back(w);
        }
        std::sort(out.begin(), out.end(), [this](QWidget* a, QWidget* b) { return Level(a) < Level(b); });
        return out;
    }

private:
    int Level(QObject* w) const {
        const auto it = order_.find(w);
        return it == order_.end() ? 0 : it->second;
    }
    std::map<QObject*, int> order_;
    int count_ = 0;
};

// Every window shown lies inside the screen and covers no menu bar of a window below it.
void ExpectOnTheScreenClearOfMenuBars(const char* when, const Stacking& stacking) {
    SCOPED_TRACE(when);
    const std::vector<QWidget*> shown = stacking.Shown();
    for (std::size_t k = 0; k < shown.size(); ++k) {
        QWidget* w = shown[k];
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(w->screen()->availableGeometry().contains(frame))
            << w->objectName().toStdString() << " at " << frame.x() << "," << frame.y() << " " << frame.width()
            << "x" << frame.height();
        for (std::size_t below = 0; below < k; ++below)
            for (QMenuBar* bar : shown[below]->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!bar->isVisible()) continue;
                const QRect barRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
                EXPECT_FALSE(frame.intersects(barRect)) << w->objectName().toStdString() << " covers the menu bar of "
                                                        << shown[below]->objectName().toStdString();
            }
    }
}

// What a screen shows now (the offscreen platform has no screen to grab): each window drawn
// at its place, bottom first. Written to $ORBEL_GRABS/name.png when that is set.
void Grab(const QString& name, const Stacking& stacking) {
    const QString folder = qEnvironmentVariable("ORBEL_GRABS");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    const QRect screen = QApplication::primaryScreen()->geometry();
    QImage image(screen.size(), QImage::Format_RGB32);
    image.fill(QColor(90, 110, 140));
    QPainter painter(&image);
    for (QWidget* w : stacking.Shown()) {
        painter.drawPixmap(w->geometry().topLeft() - screen.topLeft(), w->grab());
        painter.setPen(Qt::black);
        painter.drawRect(w->frameGeometry().adjusted(0, 0, -1, -1));
    }
    painter.end();
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A user's click on the drawing, at an object's box.
void ClickOnTheGraphic(const ModelObject& object) {
    MainGraphic* graphic = gMainGraphic();
    ASSERT_NE(graphic, nullptr);
    ASSERT_NE(object.Control(), nullptr);
    const QPoint at = graphic->mapFromScene(ViewRect(object.Control()->label).center());
    QTest::mouseClick(graphic->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// The windows of a run of the sample, opened as a user opens them, stand inside the screen
// and clear of every menu bar: the emulator window (a click on the robot), the I/O panels
// tiled (the simulation window's menu), the Baskets Analyzer after a search; and no title of
// the analyzer's columns is cut.
TEST_F(SampleRun, TheRunsWindowsOpenOnTheScreenClearOfMenuBarsAndNoColumnTitleIsCut) {
    const Stacking stacking;
    ASSERT_TRUE(program.OpenSample()) << Shown();
    answers.AnswerInput(QStringLiteral("wimbrox"));
    Click(QStringLiteral("mnuEnter"));
    ASSERT_TRUE(line.Make()) << Shown();
    program.CloseOtherWindows(); // the program file the make showed, read
    ASSERT_TRUE(line.Simulate()) << Shown();
    frmSimulation* window = SimulationWindow();
    ASSERT_NE(window, nullptr);
    line.Stack(QStringLiteral("1,1"));
    line.StartAll();
    for (int s = 0; s < 60; ++s)
        program.Product().scheduler.Advance(1000);
    ExpectOnTheScreenClearOfMenuBars("the simulation", stacking);

    // The emulator window of the first robot: a click on the robot.
    ClickOnTheGraphic(*gRobots.Objects().front());
    Simulation& simulation = gSimulationWindow();
    frmProgrammer* emulator = frmProgrammer::Existing(simulation.Emulator(1));
    ASSERT_NE(emulator, nullptr);
    ASSERT_TRUE(emulator->isVisible());
    ExpectOnTheScreenClearOfMenuBars("the emulator window", stacking);
    Grab(QStringLiteral("emulator window"), stacking);
    emulator->close();

    // The I/O panels of every robot, tiled.
    QAction* allIOs = window->findChild<QAction*>(QStringLiteral("mnuOpenAll(0)"));
    ASSERT_NE(allIOs, nullptr);
    allIOs->trigger();
    int panels = 0;
    for (QWidget* w : stacking.Shown())
        panels += dynamic_cast<frmIOs*>(w) ? 1 : 0;
    EXPECT_EQ(panels, gRobots.Count());
    ExpectOnTheScreenClearOfMenuBars("the I/O panels tiled", stacking);
    Grab(QStringLiteral("io panels tiled"), stacking);
    allIOs->trigger();

    // Until the baskets are written, then the analyzer with a search.
    const LineRunReport run = line.Run();
    ASSERT_EQ(run.unloaded, 2) << run.Describe();
    line.Stop();
    ASSERT_FALSE(gSimulation);
    Click(QStringLiteral("mnuAnalyzer"));
    frmAnalyzer* analyzer = nullptr;
    for (QWidget* w : stacking.Shown())
        if (auto* a = dynamic_cast<frmAnalyzer*>(w)) analyzer = a;
    ASSERT_NE(analyzer, nullptr);
    const auto titlesWhole = [analyzer](const char* when) {
        SCOPED_TRACE(when);
        QHeaderView* header = analyzer->lstBox->header();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                << analyzer->lstBox->headerItem()->text(c).toStdString();
        }
    };
    titlesWhole("opened");
    analyzer->mnuConfirm->setChecked(false);
    analyzer->cmdSearch->click();
    ASSERT_EQ(analyzer->lstBox->topLevelItemCount(), 2) << Shown();
    titlesWhole("after the search");
    EXPECT_EQ(analyzer->lstBox->header()->sectionSize(3), 0) << "\"Exited\" stays out of sight";
    ExpectOnTheScreenClearOfMenuBars("the analyzer", stacking);
    Grab(QStringLiteral("baskets analyzer"), stacking);
    analyzer->close();
}

// The window as drawn, written to $ORBEL_GRABS/name.png when that is set.
void SaveGrab(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("ORBEL_GRABS");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    QDir().mkpath(folder);
    window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The help page "Building a Line" followed to the letter, as a newcomer reads it: File > New
// Installation with two robots and seven positions, the tree's position IDs shown, the robots'
// model and grip, a chain of three positions and an oven made by changing the Type of the tanks
// the tree shows with the IDs the page names, a treatment added on the Template with the
// sequence 0123-345678, the default connections, the make with the page's residence time, and
// the simulation with the page's answers to the boxes at its start and its timer percentage.
// Every box that asks something gets the page's answer, every basket goes over the chain and
// through the oven within the minute the page promises, and the names the project file and the
// program file keep carry no ID, although the tree showed them throughout.
class BuildingALine : public SampleRun {
protected:
    // Selects a node in the tree and clicks the tree window's item of a submenu (Edit > Type,
    // Edit > Grip) whose tag is tag.
    bool ClickTag(ModelObject* node, const QString& itemName, const QString& tag) {
        frmTree* tree = gTreeWindow();
        SelectObject(node);
        QApplication::processEvents();
        tree->EnableEditMenus();
        for (QAction* a : tree->findChildren<QAction*>())
            if (a->objectName().startsWith(itemName + '(') && a->data().toString() == tag && a->isEnabled())
                return tree->Click(a->objectName());
        return false;
    }
    static clsPosition* PositionWithId(const QString& id) { return gLinePositions.Item(id); }
    // The line position the tree shows with this text.
    static clsPosition* PositionReading(const QString& text) {
        for (clsPosition* p : gLinePositions.Objects())
            if (p->Text() == text) return p;
        return nullptr;
    }
    static QString Ids() {
        QStringList out;
        for (clsPosition* p : gLinePositions.Objects())
            out << p->ID + '=' + p->Typ() + " \"" + p->Text() + '"';
        return out.join(' ');
    }
    void TearDown() override {
        SetShowPositionIds(false);
        SampleRun::TearDown();
    }
    // The time a newcomer takes to read a step and do it: the program's timers run meanwhile
    // (the project's backup copies among them).
    void Reading(int minutes) { program.Product().scheduler.Advance(minutes * 60 * 1000); }
};

// What the page tells the user to answer, box by box, and the words of the page that say so.
struct PageAnswer {
    const char* box;
    MsgResult answer;
    const char* pageSays;
};
struct PageInput {
    const char* box;
    const char* text;
    const char* pageSays;
};
constexpr PageAnswer kPageAnswers[] = {
    {"Apply to all robots?", MsgResult::Yes, "\"Apply to all robots?\": Yes"},
    {"This action will redefine all Outputs and Inputs connections.", MsgResult::OK,
     "\"This action will redefine all Outputs and Inputs connections.\": OK"},
    {"Do you want to open the Basket Position Properties to change this?", MsgResult::No,
     "to change this?\" (only when the minimum residence time was left at 0): No"},
    {"Save Changes?", MsgResult::Yes, "\"Save Changes?\": Yes"},
    {"Delete all backup files?", MsgResult::No, "while the project changes): No keeps them"},
    {"Add response objects (automatic input responses) now?", MsgResult::Yes,
     "now?\" (the default connections cleared them): Yes"},
};
constexpr PageInput kPageInputs[] = {
    {"Number of Robots", "2", "\"Number of Robots\" (here 2)"},
    {"Loading and Unloading included!", "7", "(here 7; \"Loading and Unloading included!\")"},
    {"Enter how many positions", "3", "\"Enter how many positions\": 3"},
    {"Enter minimum Residence time in Seconds for program creation", "10", "0 is proposed): enter 10"},
    {"Percentage of Timers", "5", "100 is proposed): enter 5"},
};

TEST_F(BuildingALine, AsTheHelpPageSaysWithAChainAndAnOven) {
    // The page says what this test answers and which positions of the tree it chooses.
    const QString page = ReadTextFile(HelpRoot() + QStringLiteral("English/Building a Line.htm"));
    ASSERT_FALSE(page.isEmpty());
    for (const PageAnswer& a : kPageAnswers) {
        EXPECT_TRUE(page.contains(QString::fromLatin1(a.pageSays))) << a.pageSays;
        answers.AnswerWhenShown(QString::fromLatin1(a.box), a.answer);
    }
    for (const PageInput& a : kPageInputs) {
        EXPECT_TRUE(page.contains(QString::fromLatin1(a.pageSays))) << a.pageSays;
        answers.AnswerWhenShown(QString::fromLatin1(a.box), QString::fromLatin1(a.text));
    }
    for (const char* said : {"\"3: 04 Tank\"", "\"7: 06 Tank\"", "for example 1,1,1,1", "Show Position IDs"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(said))) << said;
    QStatusBar* bar = program.Main().statusBar();
    const int classicHeight = bar->height();
    // File > Supervisor Mode, with the supervisor password.
    answers.AnswerInput(QStringLiteral("wimbrox"));
    Click(QStringLiteral("mnuEnter"));
    ASSERT_TRUE(gSupervisorMode);
    const std::size_t pageStart = answers.shown.size();

    // File > New Installation: its file, two robots, seven positions (loading and unloading
    // included).
    const QString file = program.Product().Path(QStringLiteral("Installations/Chain and Oven.qvg"));
    answers.AnswerFile(file);
    Click(QStringLiteral("mnuNew"));
    ASSERT_EQ(gProjectFile, file) << Shown();
    ASSERT_EQ(gRobots.Count(), 2);
    ASSERT_EQ(gLinePositions.Count(), 7) << Ids().toStdString();
    frmTree* tree = gTreeWindow();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible()) << "the installation tree opens with the new installation";

    // The tree's Options > Show Position IDs: each position reads its ID before its name, and
    // the number in the name counts from 1 (the tank with ID 3 reads "3: 04 Tank").
    ASSERT_TRUE(tree->Click(QStringLiteral("mnuOpt(4)")));
    const QStringList shown = {"0: 01 Loading", "1: 02 Tank", "2: 03 Tank",     "3: 04 Tank",
                               "4: 05 Tank",    "5: 06 Tank", "6: 07 Unloading"};
    for (const QString& text : shown)
        EXPECT_NE(PositionReading(text), nullptr) << text.toStdString() << " in " << Ids().toStdString();
    Reading(2);

    // The robots' model and grip: Edit > Type and Edit > Grip on a robot, for all robots.
    clsRobot* robot = gRobots.Objects().front();
    ASSERT_TRUE(ClickTag(robot, QStringLiteral("mnuType"), QStringLiteral("LQ03W"))) << Shown();
    for (clsRobot* r : gRobots.Objects())
        EXPECT_EQ(r->Typ(), QStringLiteral("LQ03W")) << "Apply to all robots? Yes";
    ASSERT_TRUE(ClickTag(robot, QStringLiteral("mnuGrips"), QStringLiteral("Magnetic"))) << Shown();
    for (clsRobot* r : gRobots.Objects())
        EXPECT_EQ(r->Grip(), QStringLiteral("Magnetic"));
    Reading(2);

    // A chain of three positions from the tank with ID 3, "3: 04 Tank": Edit > Type > Chain,
    // with its length.
    clsPosition* tank3 = PositionReading(QStringLiteral("3: 04 Tank"));
    ASSERT_NE(tank3, nullptr) << Ids().toStdString();
    ASSERT_EQ(tank3->ID, QStringLiteral("3"));
    ASSERT_TRUE(ClickTag(tank3, QStringLiteral("mnuType"), QStringLiteral("Chain"))) << Shown();
    ASSERT_EQ(gLinePositions.Count(), 9) << Ids().toStdString();
    for (const char* id : {"3", "4", "5"})
        EXPECT_EQ(PositionWithId(QString::fromLatin1(id))->Typ(), QStringLiteral("Chain")) << Ids().toStdString();
    const QStringList chained = {"0: 01 Loading", "1: 02 Tank",    "2: 03 Tank",
                                 "3: 04.1 Chain", "4: 04.2 Chain", "5: 04.3 Chain",
                                 "6: 05 Tank",    "7: 06 Tank",    "8: 07 Unloading"};
    for (const QString& text : chained)
        EXPECT_NE(PositionReading(text), nullptr) << text.toStdString() << " in " << Ids().toStdString();
    Reading(2);

    // An oven at the tank with ID 7, "7: 06 Tank": Edit > Type > Oven.
    clsPosition* tank7 = PositionReading(QStringLiteral("7: 06 Tank"));
    ASSERT_NE(tank7, nullptr) << Ids().toStdString();
    ASSERT_TRUE(ClickTag(tank7, QStringLiteral("mnuType"), QStringLiteral("Oven"))) << Shown();
    EXPECT_EQ(PositionWithId(QStringLiteral("7"))->Typ(), QStringLiteral("Oven")) << Ids().toStdString();
    EXPECT_EQ(PositionWithId(QStringLiteral("0"))->Typ(), QStringLiteral("Loading")) << Ids().toStdString();
    EXPECT_EQ(PositionWithId(QStringLiteral("8"))->Typ(), QStringLiteral("Unloading")) << Ids().toStdString();
    SaveGrab(*tree, QStringLiteral("tree-position-ids-chain-and-oven"));
    Reading(2);

    // A treatment: the Template selected, Edit > Add Master Basket; its sequence typed in the
    // window "Define Sequence", then OK.
    clsMasterBasket* templ = GetDefaultMasterBasket();
    ASSERT_NE(templ, nullptr);
    SelectObject(templ);
    QApplication::processEvents();
    tree->EnableEditMenus();
    QAction* add = tree->Action(QStringLiteral("mnuInsert"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), QStringLiteral("Add Master Basket"));
    ASSERT_TRUE(tree->Click(QStringLiteral("mnuInsert"))) << Shown();
    frmSequence* sequence = gSequenceWindow();
    ASSERT_NE(sequence, nullptr) << Shown();
    ASSERT_TRUE(sequence->isVisible());
    EXPECT_TRUE(sequence->windowTitle().startsWith(QStringLiteral("Define Sequence")))
        << sequence->windowTitle().toStdString();
    // With two robots the help text has its line on hyphens, and shows whole: the label is as
    // high as its text at its width, between the sequence and the buttons; also when the
    // window is made narrow and low (a placement kept from a smaller text), which it refuses.
    QLabel* help = sequence->lblInfo;
    EXPECT_TRUE(help->text().contains(QStringLiteral("Separate robot sequences with a hyphen character.")));
    const auto expectWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        EXPECT_GE(help->height(), help->heightForWidth(help->width())) << help->text().toStdString();
        EXPECT_GE(help->y(), sequence->txtBox->geometry().bottom());
        EXPECT_LE(help->geometry().bottom(), sequence->cmdOK->y());
        EXPECT_LE(sequence->cmdOK->geometry().bottom(), sequence->centralWidget()->height());
    };
    expectWhole("as opened");
    sequence->resize(sequence->minimumWidth(), 120);
    expectWhole("made narrow and low");
    SaveGrab(*sequence, QStringLiteral("sequence-window-two-robots"));
    sequence->txtBox->setText(QStringLiteral("0123-345678"));
    sequence->cmdOK->click();
    QApplication::processEvents();
    const auto treatments = gInstallation->GetAllMasterBaskets();
    ASSERT_EQ(treatments.size(), 1u) << Shown();
    EXPECT_EQ(treatments.front()->Sequence(), QStringLiteral("0123-345678")) << Shown();
    Reading(2);

    // Program > Default Connections of Outputs and Inputs + Response Objects, confirmed.
    Click(QStringLiteral("mnuIOSConnections"));
    EXPECT_TRUE(answers.Saw(QStringLiteral("This action will clear all defined Response Objects."))) << Shown();
    EXPECT_EQ(gResponseObjects.Count(), 0) << "the command clears the response objects";

    // Program > Automatic Program with the page's minimum residence time, then Simulation >
    // Simulate Program from PX 7001: the boxes at its start, answered as the page says, the
    // response objects added and the page's timer percentage.
    const auto sawSince = [this](std::size_t from, const char* fragment) {
        for (std::size_t k = from; k < answers.shown.size(); ++k)
            if (answers.shown[k].text.contains(QString::fromLatin1(fragment))) return true;
        return false;
    };
    const std::size_t beforeMake = answers.shown.size();
    ASSERT_TRUE(line.Make()) << Shown();
    EXPECT_TRUE(sawSince(beforeMake, "Enter minimum Residence time in Seconds for program creation"))
        << Shown();
    EXPECT_EQ(PositionWithId(QStringLiteral("1"))->MinTime(), 10);
    EXPECT_EQ(PositionWithId(QStringLiteral("7"))->MinTime(), 100)
        << "10 seconds for each of the oven's baskets";
    const std::size_t beforeSimulation = answers.shown.size();
    ASSERT_TRUE(line.Simulate()) << Shown();
    for (const char* box : {"Save Changes?", "Delete all backup files?",
                            "Add response objects (automatic input responses) now?", "Percentage of Timers"})
        EXPECT_TRUE(sawSince(beforeSimulation, box)) << box << ": " << Shown();
    // The status bar shows the simulation's hint whole: its three lines, in a bar as high as
    // they need, inside the window; a text of one line later gives it its classic height again.
    {
        QApplication::processEvents();
        QLabel* source = program.Main().Panel(QStringLiteral("Source"));
        const QStringList lines = source->text().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3) << source->text().toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Click on menu Basket Stacks to load baskets!")));
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Start a program and then activate basket detector")));
        EXPECT_GE(source->height(), source->sizeHint().height()) << "a line of the hint is cut";
        EXPECT_LE(source->geometry().bottom(), bar->height());
        EXPECT_LE(bar->geometry().bottom(), program.Main().height());
        EXPECT_GT(bar->height(), classicHeight);
        SaveGrab(*bar, QStringLiteral("status-bar-simulation"));
        SaveGrab(program.Main(), QStringLiteral("main-window-simulation"));
    }
    EXPECT_GT(gResponseObjects.Count(), 0);
    line.Stack(QStringLiteral("1,1,1,1"));
    line.StartAll();
    const LineRunReport run = line.Run(60);
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
    EXPECT_EQ(run.unloaded, 4) << run.Describe();
    EXPECT_LT(run.seconds, 60) << "the page's line runs within a minute";
    // The panel's new text reaches the bar, and the bar's new minimum the window, in two rounds.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(program.Main().Panel(QStringLiteral("Source"))->text().contains(QLatin1Char('\n')));
    EXPECT_EQ(bar->height(), classicHeight);
    line.Stop();

    // File > Save. Every box that asked something since Supervisor Mode had the page's answer.
    Click(QStringLiteral("mnuSave"));
    for (std::size_t k = pageStart; k < answers.shown.size(); ++k) {
        const ScriptedPrompter::Shown& box = answers.shown[k];
        const bool asks = box.kind == ScriptedPrompter::Shown::Input ||
                          (box.kind == ScriptedPrompter::Shown::Message && box.buttons != MsgButtons::OK);
        if (!asks || box.text.startsWith(QStringLiteral("No baskets in queue"))) continue;
        bool onThePage = false;
        const QString text = box.title + QLatin1Char('\n') + box.text;
        for (const PageAnswer& a : kPageAnswers)
            onThePage = onThePage || text.contains(QString::fromLatin1(a.box));
        for (const PageInput& a : kPageInputs)
            onThePage = onThePage || text.contains(QString::fromLatin1(a.box));
        EXPECT_TRUE(onThePage) << "a box the page does not answer: " << box.text.toStdString();
    }

    // The tree still shows the IDs; the project file and the program file keep the names
    // without them.
    EXPECT_TRUE(gTreeWindow()->Action(QStringLiteral("mnuOpt(4)"))->isChecked());
    const QString project = ReadTextFile(gProjectFile);
    const QString made = ReadTextFile(line.ProgramPath());
    ASSERT_FALSE(made.isEmpty());
    for (clsPosition* p : gLinePositions.Objects()) {
        const QString prefix = p->ID + QStringLiteral(": ");
        EXPECT_TRUE(p->Text().startsWith(prefix)) << p->Text().toStdString();
        const QString name = p->Text().startsWith(prefix) ? p->Text().mid(prefix.size()) : p->Text();
        EXPECT_TRUE(project.contains(name)) << name.toStdString();
        for (const QString& text : {project, made}) {
            EXPECT_FALSE(text.contains(prefix + name)) << name.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral(", ") + prefix)) << prefix.toStdString();
        }
    }
    // A shown ID is one character before ": " and a position's number ("3: 04.1 Chain").
    const QRegularExpression idInAName(QStringLiteral("(?<!\\w)\\w: \\d\\d(\\.\\d)? [A-Z]"));
    EXPECT_FALSE(idInAName.match(project).hasMatch()) << idInAName.match(project).captured().toStdString();
    EXPECT_FALSE(idInAName.match(made).hasMatch()) << idInAName.match(made).captured().toStdString();
}

} // namespace
} // namespace orbel::test
