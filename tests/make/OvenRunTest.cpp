// A made line with an oven, simulated until a basket leaves the oven: every step
// of the oven's conveyor that the unit reports moves the baskets in the oven one place on, the
// basket window counts the steps to the exit down, and the conveyor-end input is set when the
// first basket reaches the end. The unloading position's basket detector follows its baskets
// (it is off whenever the position is empty).
#include "MakeFixture.h"

#include "editors/GraphicShapes.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "emulator/Simulation.h"
#include "link/BasketCommands.h"
#include "link/ReceiveBuffer.h"
#include "model/objects/IOConnections.h"
#include "model/objects/SimulationLink.h"
#include "model/queries/IOLookups.h"
#include "records/Baskets.h"
#include "records/windows/BasketWindows.h"

#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <optional>

namespace orbel::test {
namespace {

class OvenRun : public MakeTest {};

bool ConveyorEndOn(const clsPosition* oven) {
    bool on = false;
    for (InputBase* in : GetInputsOfAction(oven, io::DetectedBasketConveyorEnd))
        if (IOPanel* panel = PanelOfInput(in, true)) on = on || panel->Input(in->Number());
    return on;
}

bool DetectorOn(const clsPosition* position) {
    bool on = false;
    for (InputBase* in : GetInputsOfAction(position, io::DetectedBasket))
        if (IOPanel* panel = PanelOfInput(in, true)) on = on || panel->Input(in->Number());
    return on;
}

frmBasket* OpenBasketWindow() {
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = dynamic_cast<frmBasket*>(w); b && b->isVisible()) return b;
    return nullptr;
}

// "Conveyor steps to Exit = n" of the window's details, or none.
std::optional<int> StepsToExit(frmBasket& window) {
    static const QRegularExpression line(QStringLiteral("Conveyor steps to Exit = (-?\\d+)"));
    const QRegularExpressionMatch m = line.match(window.lblBox->text());
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt();
}

TEST_F(OvenRun, BasketsInTheOvenAdvanceOnePlacePerConveyorStep) {
    BuildLine(1, 6);
    clsPosition* oven = gLinePositions.At(3);
    oven->SetTyp(QStringLiteral("Oven"));
    oven->SetMaxBaskets(2);
    IdentifyChainsAndConveyors();
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-01"));
    ASSERT_EQ(gOvens.size(), 1);
    // The oven's conveyor is numbered after the chains.
    const int conveyor = static_cast<int>(gChains.size()) + 1;
    WireAndSave();
    ASSERT_TRUE(line.Make(ProgramPath())) << answers.Texts().join('|').toStdString();
    ASSERT_TRUE(Written().contains(QStringLiteral("[S") + QString::number(conveyor) + QLatin1Char(']')))
        << "the make writes the oven's conveyor step";

    answers.AnswerMessage(MsgResult::No); // visits registered at the loading: go on
    ASSERT_TRUE(line.Simulate(ProgramPath())) << answers.Texts().join('|').toStdString();
    // The basket window opened below is the test's own.
    acceptor.Stop();
    Simulation& simulation = gSimulationWindow();
    ASSERT_EQ(simulation.EmulatorCount(), 1);
    line.Stack(QStringLiteral("1,1,1,1"));
    // What the buffer analyses is kept in its text, in the order the trackers read it.
    ReceiveBuffer& buffer = gReceiveBuffer();
    buffer.ShowBufferBeforeAnalyzing = true;
    buffer.ClearTextBox();
    line.StartAll();

    static const QRegularExpression command(QStringLiteral("\\[([PTS])([^\\]]{1,2})\\]"));
    qsizetype read = 0;
    int steps = 0; // conveyor steps since the first basket was put in the oven
    ObjectRef<clsBasket> tracked;
    bool taken = false, endSeen = false;
    std::vector<int> countdown;
    frmBasket* window = nullptr;
    // The unloading position's basket detector follows the baskets put there and unloaded.
    clsPosition* unloading = gLinePositions.Objects().back();
    ASSERT_TRUE(unloading->Unloading);
    ASSERT_FALSE(GetInputsOfAction(unloading, io::DetectedBasket).empty());
    for (int tick = 0; tick < 4 * 60 * 30 && !taken; ++tick) {
        program.Product().scheduler.Advance(250);
        EXPECT_EQ(DetectorOn(unloading), !BasketsOn(unloading).empty()) << "tick " << tick;
        const QString text = buffer.TextBox();
        ASSERT_GE(text.size(), read) << "the buffer's text is never cut in this run";
        for (const QRegularExpressionMatch& m : command.globalMatch(text.mid(read))) {
            const QChar letter = m.captured(1).at(0);
            if (letter == QLatin1Char('S')) {
                if (tracked && m.captured(2).toInt() == conveyor) ++steps;
            } else if (DecodeBracketPosition(m.captured(2)) == oven) {
                if (letter == QLatin1Char('P') && !tracked) {
                    const std::vector<clsBasket*> there = BasketsOn(oven);
                    ASSERT_FALSE(there.empty());
                    tracked = there.front();
                    steps = 0;
                } else if (letter == QLatin1Char('T') && tracked) {
                    taken = true;
                }
            }
        }
        read = text.size();
        clsBasket* basket = tracked.get();
        if (!basket || taken) continue;
        ASSERT_EQ(basket->Position(), oven);
        EXPECT_EQ(basket->PositionOrder, steps) << "one place per step of the oven's conveyor";
        if (basket->PositionOrder > oven->MaxBaskets()) {
            EXPECT_TRUE(ConveyorEndOn(oven)) << "the first basket stands at the conveyor's end";
            endSeen = true;
        } else {
            EXPECT_FALSE(ConveyorEndOn(oven));
        }
        if (!window) {
            // Edit > Baskets of the oven, as the operator opens it on the drawing.
            MainGraphic* graphic = gMainGraphic();
            const QRectF box = ViewRect(oven->Control()->label);
            const QPoint at = graphic->mapFromScene(box.center() + QPointF(0, -box.height() / 3));
            QTest::mouseMove(graphic->viewport(), at);
            QTest::mousePress(graphic->viewport(), Qt::RightButton, {}, at);
            QApplication::processEvents();
            program.Main().Menu(QStringLiteral("mnuView"))->close();
            ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuBasket(1)")));
            window = OpenBasketWindow();
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(window->Basket(), basket);
        }
        window->cmdBox[0]->click(); // Refresh
        const std::optional<int> left = StepsToExit(*window);
        ASSERT_TRUE(left.has_value()) << window->lblBox->text().toStdString();
        EXPECT_EQ(*left, oven->MaxBaskets() - basket->PositionOrder);
        if (countdown.empty() || countdown.back() != *left) countdown.push_back(*left);
    }
    ASSERT_TRUE(taken) << "a basket left the oven";
    EXPECT_TRUE(endSeen);
    ASSERT_GE(countdown.size(), 3u);
    for (std::size_t i = 1; i < countdown.size(); ++i)
        EXPECT_EQ(countdown[i], countdown[i - 1] - 1) << "the window counts the steps down one by one";
    EXPECT_EQ(countdown.front(), 2);
    line.Stop();
}

} // namespace
} // namespace orbel::test
