// The shipped sample, end to end, as a new user runs it: opened fresh, Supervisor Mode,
// Program > Automatic Program with every question left at its default, Simulation >
// Simulate, a stack of six code 1 baskets and "Start all Robots". Every basket goes through
// the sample's treatment to the unloading, is written with its visits in the treatment's
// order, and no message box interrupts the run.
#include "support/ModalAcceptor.h"
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "emulator/Simulation.h"
#include "emulator/windows/SimulationWiring.h"
#include "emulator/windows/frmSimulation.h"
#include "generator/ProgrammingToolLink.h"
#include "generator/windows/frmConfirm.h"
#include "model/BasketsDatabase.h"
#include "model/ModelGlobals.h"
#include "model/ModelQueries.h"
#include "model/clsMasterBasket.h"
#include "model/clsPosition.h"
#include "model/clsRobot.h"
#include "platform/Database.h"
#include "platform/DesktopOpen.h"
#include "shell/ShellGlobals.h"

#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "editors/GraphicShapes.h"
#include "emulator/windows/frmIOs.h"
#include "emulator/windows/frmProgrammer.h"
#include "records/windows/frmAnalyzer.h"

#include <algorithm>
#include <map>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// A user who presses Enter at every question: a message box takes its default button, an
// input box its proposed text, a file dialog its proposed file. Queued answers come first.
class DefaultAnswers : public ScriptedPrompter {
public:
    MsgResult Message(const MessageRequest& request) override {
        if (!messageAnswers.empty()) return ScriptedPrompter::Message(request);
        ScriptedPrompter::Message(request);
        return DefaultButton(request);
    }
    std::optional<QString> Input(const InputRequest& request) override {
        if (!inputAnswers.empty()) return ScriptedPrompter::Input(request);
        ScriptedPrompter::Input(request);
        return request.defaultText;
    }
    QString FileDialog(const FileDialogRequest& request) override {
        if (!fileAnswers.empty()) return ScriptedPrompter::FileDialog(request);
        ScriptedPrompter::FileDialog(request);
        return request.initialDir + QLatin1Char('/') + request.fileName;
    }

private:
    static MsgResult DefaultButton(const MessageRequest& r) {
        const int k = std::clamp(r.defaultButton, 1, 3) - 1;
        switch (r.buttons) {
        case MsgButtons::OK:
            return MsgResult::OK;
        case MsgButtons::OKCancel:
            return k == 0 ? MsgResult::OK : MsgResult::Cancel;
        case MsgButtons::AbortRetryIgnore:
            return k == 0 ? MsgResult::Abort : k == 1 ? MsgResult::Retry : MsgResult::Ignore;
        case MsgButtons::YesNoCancel:
            return k == 0 ? MsgResult::Yes : k == 1 ? MsgResult::No : MsgResult::Cancel;
        case MsgButtons::YesNo:
            return k == 0 ? MsgResult::Yes : MsgResult::No;
        case MsgButtons::RetryCancel:
            return k == 0 ? MsgResult::Retry : MsgResult::Cancel;
        }
        return MsgResult::OK;
    }
};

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
    void TearDown() override {
        SetDesktopLauncher(nullptr);
    }
    void Click(const QString& id) { program.ClickOffered(id); }
    std::string Shown() const { return answers.Texts().join(QStringLiteral(" | ")).toStdString(); }
    int BasketRows() const {
        Database* db = gBasketsDatabase();
        return db ? db->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"Baskets\"")).toInt() : -1;
    }
    // Where the baskets stand: on which positions and robots, and what each robot says.
    static std::string WhereTheBasketsStand() {
        QStringList where;
        for (clsPosition* p : gLinePositions.Objects())
            if (p->Baskets.Count() > 0) where << p->Text() + QStringLiteral(": ") + QString::number(p->Baskets.Count());
        for (clsRobot* r : gRobots.Objects())
            where << r->Text() + QStringLiteral(" carries ") + QString::number(r->Baskets.Count()) +
                         QStringLiteral(", says \"") + r->Message + QLatin1Char('"');
        return where.join(QStringLiteral("; ")).toStdString();
    }
    // The positions a basket of the sample's treatment visits, in order: each position of its
    // sequence once (a transfer position is one visit), those that register visits.
    static QStringList TreatmentVisits(const clsMasterBasket& treatment) {
        QStringList names;
        QChar previous;
        for (QChar id : treatment.Sequence()) {
            if (id == QLatin1Char('-') || id == previous) continue;
            previous = id;
            clsPosition* p = gLinePositions.Item(QString(id));
            if (p && p->RegisterVisit) names << p->Text();
        }
        return names;
    }

    DefaultAnswers answers;
    RunningProgram program{answers};
    NoDesktop desktop;
    // The confirmation of the settings and a grid the user is sent to are left with OK.
    ModalAcceptor acceptor;
};

TEST_F(SampleRun, SixBasketsGoThroughTheTreatmentWithoutABox) {
    ASSERT_TRUE(program.OpenSample()) << Shown();
    ASSERT_NE(gBasketsDatabase(), nullptr) << "the sample's logging database is made at its first opening";
    answers.AnswerInput(QStringLiteral("wimbrox"));
    Click(QStringLiteral("mnuEnter"));
    ASSERT_TRUE(gSupervisorMode);

    // Program > Automatic Program, every question at its default.
    const QString made = QFileInfo(program.Sample()).absolutePath() + QStringLiteral("/Sample Line.qve");
    Click(QStringLiteral("mnuAutomaticProgram"));
    ASSERT_TRUE(QFileInfo::exists(made)) << Shown();

    // Simulation > Simulate, at its defaults too.
    Click(QStringLiteral("mnuSimulate"));
    ASSERT_TRUE(gSimulation) << Shown();
    frmSimulation* window = SimulationWindow();
    ASSERT_NE(window, nullptr);
    Simulation& simulation = gSimulationWindow();
    ASSERT_EQ(simulation.EmulatorCount(), gRobots.Count());
    const std::size_t before = answers.shown.size();

    // A stack of six code 1 baskets on the loading, then "Start all Robots".
    QMenu* stacks = window->StacksMenu();
    ASSERT_TRUE(stacks->isEnabled());
    ASSERT_FALSE(stacks->actions().isEmpty());
    answers.AnswerInput(QStringLiteral("1,1,1,1,1,1"));
    stacks->actions().front()->trigger();
    window->StartAll()->click();

    // Until every basket is unloaded and written, on virtual time (bounded).
    const int bound = 4 * 3600; // simulated seconds at most
    int seconds = 0;
    for (; seconds < bound && BasketRows() < 6; ++seconds)
        program.Product().scheduler.Advance(1000);
    ASSERT_EQ(BasketRows(), 6) << "after " << seconds << " s: " << WhereTheBasketsStand() << "\nshown: " << Shown();

    // No box during the run: only the stack's own input box was shown.
    std::vector<QString> boxes;
    for (std::size_t k = before; k < answers.shown.size(); ++k)
        if (answers.shown[k].kind == ScriptedPrompter::Shown::Message) boxes.push_back(answers.shown[k].text);
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();

    // Each basket's visits are the treatment's positions, in order.
    const auto treatments = ObjectsOfClass<clsMasterBasket>(QStringLiteral("Master Basket"), nullptr, true);
    const clsMasterBasket* treatment = nullptr;
    for (clsMasterBasket* m : treatments)
        if (m->GetCodesCollection().contains(1)) treatment = m;
    ASSERT_NE(treatment, nullptr);
    const QStringList expected = TreatmentVisits(*treatment);
    ASSERT_FALSE(expected.isEmpty());
    Database& db = *gBasketsDatabase();
    std::vector<qint64> baskets;
    db.Query(QStringLiteral("SELECT \"Counter\", \"Code\" FROM \"Baskets\" ORDER BY \"Counter\""), {},
             [&baskets](const Statement& row) {
                 EXPECT_EQ(row.Value(QStringLiteral("Code")).toInt(), 1);
                 baskets.push_back(row.Value(QStringLiteral("Counter")).toLongLong());
             });
    ASSERT_EQ(baskets.size(), 6u);
    for (qint64 basket : baskets) {
        QStringList visited;
        db.Query(QStringLiteral("SELECT \"Name\" FROM \"Visits\" WHERE \"BasketsID\" = ? ORDER BY \"Counter\""),
                 {basket}, [&visited](const Statement& row) { visited << row.Value(QStringLiteral("Name")).toString(); });
        EXPECT_EQ(visited, expected) << "basket " << basket;
    }
    Click(QStringLiteral("mnuSimulate"));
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
    Click(QStringLiteral("mnuAutomaticProgram"));
    program.CloseOtherWindows(); // the program file the make showed, read
    Click(QStringLiteral("mnuSimulate"));
    ASSERT_TRUE(gSimulation) << Shown();
    frmSimulation* window = SimulationWindow();
    ASSERT_NE(window, nullptr);
    answers.AnswerInput(QStringLiteral("1,1"));
    window->StacksMenu()->actions().front()->trigger();
    window->StartAll()->click();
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
    for (int s = 0; s < 4 * 3600 && BasketRows() < 2; ++s)
        program.Product().scheduler.Advance(1000);
    ASSERT_EQ(BasketRows(), 2) << WhereTheBasketsStand();
    Click(QStringLiteral("mnuSimulate"));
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

} // namespace
} // namespace orbel::test
