#include "emulator/RobotMotion.h"
#include "emulator/CycleChart.h"

#include "editors/Layout.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/RunTimeClock.h"
#include "generator/CoordinateScale.h"
#include "model/objects/IOConnections.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsCoordinate.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/RobotSpeeds.h"
#include "platform/TextInPlace.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <typeinfo>

namespace orbel {

namespace {

constexpr float kStep = 45; // twips per animation step (the travel constant)

Timer* RobotTimer(TimerArray& array, const clsRobot& robot) {
    return RunTimeClock::Element(array, robot.id);
}

void ArmRobotTimer(TimerArray& array, const clsRobot& robot, double ms) {
    if (Timer* t = RobotTimer(array, robot)) t->SetInterval(static_cast<int>(std::lround(ms)));
}

// The living baskets the robot carries, in order, handed to f one by one: asked at every
// step of every move, so no list is made. A basket is nearly always exactly a clsBasket; the
// type is compared before a cast has to search the hierarchy.
template <class F> void ForEachCarried(const clsRobot& robot, F f) {
    const std::vector<ObjectRef<WeakTarget>>& refs = robot.Baskets.Refs();
    for (std::size_t i = 0; i < refs.size(); ++i) {
        WeakTarget* t = refs[i].get();
        if (!t) continue;
        auto* b = typeid(*t) == typeid(clsBasket) ? static_cast<clsBasket*>(t) : dynamic_cast<clsBasket*>(t);
        if (b && !f(b)) return;
    }
}

// The grip's place as the robot takes it, made in a register. Written as an optional, its
// value and its flag are stored one by one and read back at the call as one word, which the
// processor cannot take from its store buffer: a stall at every step of every move.
using GripPlace = std::optional<float>;
static_assert(sizeof(GripPlace) == sizeof(std::uint64_t) && std::is_trivially_copyable_v<GripPlace>);
constexpr std::uint64_t kGripPlaceSet = std::uint64_t{1} << 32; // the flag follows the value

GripPlace GripAt(float value) {
    return std::bit_cast<GripPlace>(std::bit_cast<std::uint32_t>(value) | kGripPlaceSet);
}

GripPlace GripKept() {
    return std::bit_cast<GripPlace>(std::uint64_t{0});
}

// The milliseconds of one animation step rounded as lround rounds them, without its library call
// at every move: from a half up to 2^52 the time plus a half is exact and its whole part is
// lround's; below a half the sum may round up to 1 where lround gives 0, both below the least
// step of 10 ms that the caller keeps.
long StepMs(double ms) {
    if (ms >= 0 && ms < 4.0e15) return static_cast<long>(ms + 0.5);
    return std::lround(ms);
}

// Puts the trolley, hook and carried baskets at the move's current graphic coordinate.
void Draw(clsRobot& robot, float current) {
    const clsRobot::MoveState& m = robot.move;
    const bool lift = m.axis == 1;
    if (lift) {
        robot.MoveGrip(GripKept(), GripAt(current - robot.Hook().rect.Height));
    } else {
        robot.Move(current, 0, 0, 0);
        robot.MoveGrip(GripKept(), GripAt(robot.Hook().rect.Top));
        CheckCollision(robot);
    }
    const float shapeWidth = robot.Trolley().rect.Width;
    ForEachCarried(robot, [lift, current, shapeWidth](clsBasket* b) {
        if (lift)
            b->Move(b->Label.picture.Left, current, 0, 0);
        else
            b->Move(current + (shapeWidth - b->Label.picture.Width) * static_cast<float>(gDirection) / 2,
                    b->Label.picture.Top, 0, 0);
        return true;
    });
}

void EndMove(clsRobot& robot) {
    robot.move.active = false;
    // The move is over: the unit's instructions and records go on.
    robot.PerformingMovement = false;
    RunTimeClock& clock = gRunTimeClock();
    ArmRobotTimer(clock.tmrRobots, robot, 0);
    ArmRobotTimer(clock.tmrFinishMovement, robot, 0);
}

// The trolley flashes red three times, 100 ms red and 100 ms in its own colour, as
// scheduled steps: the program goes on meanwhile.
void Flash(clsRobot& robot, int step, std::int32_t own) {
    if (step >= 6) return;
    robot.FlashTrolley(step % 2 == 0 ? 255 : own);
    ObjectRef<clsRobot> ref(&robot);
    gScheduler().Arm(100, false, [ref, step, own] {
        if (clsRobot* r = ref.get()) Flash(*r, step + 1, own);
    });
}

// On a line drawn in two rows the robot changes rows when its move crosses the divisor: into
// the second row it enters at the drawing's leading edge, back into the first at the far edge;
// the grip and the carried baskets jump with it. Moves within a row keep the robot on its row.
void FollowRow(clsRobot& robot, const clsCoordinate& coordinate) {
    if (gLineDivisor == 0) return;
    const auto* from = dynamic_cast<const clsPosition*>(robot.CurrentPosition.get());
    const auto* to = dynamic_cast<const clsPosition*>(coordinate.Position.get());
    const GraphicControl* label = robot.Control();
    if (!from || !to || !label) return;
    const int f = from->LineIndex, g = to->LineIndex, d = gLineDivisor;
    const bool intoSecond = g > d && f <= d;
    const bool backToFirst = f > d && g <= d;
    if (intoSecond) {
        robot.Move(0, static_cast<float>(gRobotsTop2), 0, 0);
    } else if (backToFirst) {
        robot.Move(static_cast<float>(std::abs(gPictureArea.width)), static_cast<float>(gRobotsTop), 0, 0);
    } else {
        const long top = f > d ? gRobotsTop2 : gRobotsTop;
        robot.Move(label->label.Left, static_cast<float>(top), 0, 0);
        return;
    }
    robot.MoveGrip();
    const TwipsRect& hook = robot.Hook().rect;
    for (clsBasket* b : BasketsOf(&robot))
        b->Move(hook.Left, hook.Top, 0, 0);
}

// A lift target on a divided line that belongs to the second row is drawn from that row's
// origin: coordinates without a position and those over a position take their row from the
// robot's place.
bool LiftInSecondRow(const clsRobot& robot, const clsCoordinate& coordinate) {
    if (gLineDivisor == 0) return false;
    const int typ = coordinate.Typ();
    if (coordinate.Position.get() && typ != 15 && typ != 16) return false;
    const GraphicControl* label = robot.Control();
    if (!label) return false;
    const std::vector<clsRobot*> robots = gRobots.Objects();
    const GraphicControl* first = robots.empty() ? nullptr : robots.front()->Control();
    if (first && label->label.Top > first->label.Top + 100) return true;
    return !robot.Grip().contains(QStringLiteral("Unhook")) &&
           label->label.Top == static_cast<float>(gRobotsTop2) + gRobotShapeOffset;
}

bool Overlap(const TwipsRect& a, const TwipsRect& b) {
    const float cx = a.Left + a.Width / 2, cy = a.Top + a.Height / 2;
    return b.Left - a.Width / 2 < cx && cx < b.Left + b.Width + a.Width / 2 && b.Top - a.Height / 2 < cy &&
           cy < b.Top + b.Height + a.Height / 2;
}

// The hooks live as long as the program: they are found once, at start, not at every move
// (nor is a local static's guard passed at every move).
CycleChartHooks& gChartHooks = gCycleChartHooks();

CycleChartHooks& ChartHooks() {
    return gChartHooks;
}

// A move's start (towards the coordinate's position) and end on the cycle chart of a
// simulation in cycle mode.
bool MovesCharted() {
    return ChartHooks().draw && gSimulation && CycleChartActive();
}

void DrawMove(clsRobot& robot, const ModelObject* position, int movement) {
    const auto& draw = ChartHooks().draw;
    if (!MovesCharted()) return;
    const auto* p = dynamic_cast<const clsPosition*>(position);
    const QChar to = p && !p->ID.isEmpty() ? p->ID.at(0) : QChar();
    draw(robot.Index(), QChar(), to, QString(), movement, false);
}

// The inputs that read the position with either action, as GetInputsOfAction finds them:
// those of the first action, then those of the second, each in the index's order, handed to f
// once the search is over (what f sets off may make the inputs' index anew). Found in one
// pass and kept on the stack for the usual few: this runs at every take and put.
template <class F>
void ForEachInputOfActions(const clsPosition* position, const QString& first, const QString& second, F f) {
    constexpr std::size_t kOnStack = 8;
    std::array<InputBase*, kOnStack> found{};
    std::array<std::uint8_t, kOnStack> ofSecond{};
    std::vector<InputBase*> more, moreSecond;
    std::size_t n = 0;
    for (InputBase* in : InputsReading(position)) {
        const bool isFirst = in->Action == first;
        if ((!isFirst && in->Action != second) || in->Object() != position) continue;
        if (n < kOnStack) {
            ofSecond[n] = isFirst ? 0 : 1;
            found[n++] = in;
        } else {
            (isFirst ? more : moreSecond).push_back(in);
        }
    }
    for (const std::uint8_t group : {std::uint8_t{0}, std::uint8_t{1}}) {
        for (std::size_t i = 0; i < n; ++i)
            if (ofSecond[i] == group) f(found[i]);
        for (InputBase* in : group == 0 ? more : moreSecond)
            f(in);
    }
}

} // namespace

void MovementInstruction(clsRobot& robot, clsCoordinate* coordinate, int liftSpeed) {
    if (!coordinate) return;
    if (coordinate->Typ() == clsCoordinate::kUndefined) {
        robot.PerformingMovement = false;
        return;
    }
    clsRobot::MoveState& m = robot.move;
    double ms = 1000 * CalculateMoveTime(robot, coordinate->Loc.value_or(0), coordinate->ax);
    if (liftSpeed > 0 && gProjectFile.toLower().contains(QStringLiteral("quenbaril")))
        ms = 30000 * gSimFactor;
    m.interval = ms;
    if (ms == 0) return;
    ArmRobotTimer(gRunTimeClock().tmrFinishMovement, robot, ms);
    clsBasket* basket = nullptr;
    ForEachCarried(robot, [&basket](clsBasket* b) {
        basket = b;
        return false;
    });
    m.basket = basket;
    FollowRow(robot, *coordinate);
    const TwipsRect& hook = robot.Hook().rect;
    m.axis = coordinate->ax == 1 ? 1 : 0;
    m.target.reset();
    if (m.axis == 1) {
        m.start = basket ? basket->Label.picture.Top : hook.Top + hook.Height;
        const float height = basket ? basket->Label.picture.Height : 0;
        float target = static_cast<float>(coordinate->Graph) - height;
        if (LiftInSecondRow(robot, *coordinate)) {
            const GraphicScale& scale = gGraphicScale();
            target += static_cast<float>(scale.gy02 - scale.gy0);
        }
        if (target == 0) target = m.start;
        if (coordinate->Graph != 0) m.target = target;
    } else {
        const TwipsRect& shape = robot.Trolley().rect;
        m.start = shape.Left;
        if (coordinate->Graph != 0)
            m.target =
                static_cast<float>(coordinate->Graph) - static_cast<float>(gDirection) * shape.Width / 2;
    }
    m.current = m.start;
    m.active = true;
    // Looked up once: the chart below is told the same position.
    ModelObject* const position = coordinate->Position.get();
    if (position) robot.CurrentPosition = position;
    const float span = m.target ? std::abs(*m.target - m.start) : 0;
    m.stepInterval = span == 0 ? 10 : std::max(10.0, static_cast<double>(StepMs(kStep * ms / span)));
    // Asked here first: a chart that draws the moves is seldom open.
    if (MovesCharted()) DrawMove(robot, position, CycleChart::MoveStarts);
    m.startTick = timeGetTime();
    // A coordinate that is not drawn holds nothing up.
    robot.PerformingMovement = m.target.has_value();
    if (m.target) MovementIncrement(robot, false);
}

void MovementIncrement(clsRobot& robot, bool forceFinish) {
    clsRobot::MoveState& m = robot.move;
    if (!m.active || robot.State() == 1) return;
    bool goOn = false;
    if (!forceFinish) {
        const double elapsed = std::abs(static_cast<double>(timeGetTime()) - m.startTick);
        const double remaining = m.interval - elapsed;
        if (remaining < m.stepInterval) m.stepInterval = remaining;
        if (m.stepInterval >= 5) {
            if (!m.target) {
                ArmRobotTimer(gRunTimeClock().tmrRobots, robot, m.stepInterval);
                return;
            }
            const float distance = std::abs(m.current - *m.target);
            if (distance < kStep && remaining > 0 && gSimulation) {
                // Near the target with time left: the move waits out its time.
                ArmRobotTimer(gRunTimeClock().tmrRobots, robot, remaining);
                return;
            }
            goOn = distance > kStep;
        }
    }
    if (goOn) {
        const float direction = *m.target > m.start ? 1.0f : -1.0f;
        m.current += kStep * direction;
        if (m.current == 0) m.current = 0.06666667f;
    } else if (m.target) {
        m.current = *m.target;
    }
    if (m.target) Draw(robot, m.current);
    if (goOn) {
        ArmRobotTimer(gRunTimeClock().tmrRobots, robot, m.stepInterval);
        return;
    }
    // The robot's position is only looked up for a chart that draws it.
    if (MovesCharted()) DrawMove(robot, robot.CurrentPosition.get(), CycleChart::MoveEnds);
    EndMove(robot);
}

void FinishCurrentMovement(clsRobot& robot) {
    if (robot.move.active)
        MovementIncrement(robot, true);
    else
        robot.PerformingMovement = false;
    // A stopped unit's move is ended even though its robot stood frozen.
    if (robot.move.active) EndMove(robot);
    robot.move.basket.reset();
    robot.move.target.reset();
    robot.move.start = robot.move.current = 0;
}

namespace {
// The living robots as last found, kept at namespace scope: asking whether they still hold is
// inlined into the collision test of every step, with no guard of a local static to pass.
struct FoundRobots {
    bool made = false;
    std::uint64_t revision = 0, destroyed = 0;
    std::vector<clsRobot*> robots;
};
FoundRobots gFoundRobots;

[[gnu::noinline]] void FindLivingRobots() {
    gFoundRobots.robots = gRobots.Objects();
    gFoundRobots.revision = gRobots.Revision();
    gFoundRobots.destroyed = gWeakTargetsDestroyed;
    gFoundRobots.made = true;
}

const std::vector<clsRobot*>& KeptLivingRobots() {
    if (!gFoundRobots.made || gFoundRobots.revision != gRobots.Revision() ||
        gFoundRobots.destroyed != gWeakTargetsDestroyed) [[unlikely]]
        FindLivingRobots();
    return gFoundRobots.robots;
}
} // namespace

const std::vector<clsRobot*>& LivingRobots() {
    return KeptLivingRobots();
}

std::vector<int> CollisionNeighbours(int k, int n) {
    std::vector<int> out;
    if (k > 1) out.push_back(k - 1);
    if (k < n) out.push_back(k + 1);
    return out;
}

bool CheckCollision(clsRobot& robot) {
    if (gLoggerRunning || gDoNotTriggerAlarmsInSimulation || !gCheckRobotCollisions) return false;
    // The living robots before and after this one in numbering order.
    const std::vector<clsRobot*>& robots = KeptLivingRobots();
    const auto own = std::find(robots.begin(), robots.end(), &robot);
    if (own == robots.end()) return false;
    clsRobot* const before = own == robots.begin() ? nullptr : *(own - 1);
    clsRobot* const after = own + 1 == robots.end() ? nullptr : *(own + 1);
    for (clsRobot* other : {before, after}) {
        if (!other) continue;
        if (!Overlap(robot.Trolley().rect, other->Trolley().rect)) continue;
        const QString otherText = other->OwnName();
        const QString ownText = robot.OwnName();
        const QString otherCaption = other->Caption();
        const QString text =
            QStringLiteral("Collision between robots: ") + otherText + QStringLiteral(" and ") + ownText;
        robot.SetCaption(text);
        other->SetCaption(text);
        Flash(robot, 0, robot.Backcolor());
        Flash(*other, 0, other->Backcolor());
        other->SetCaption(otherCaption);
        const QString with = Translate(QStringLiteral("Collision with")) + QLatin1Char(' ');
        RaiseAlarm(&robot, 0, with + otherText, nullptr);
        RaiseAlarm(other, 0, with + ownText, nullptr);
        break;
    }
    return false;
}

void SimulatedActivationOfBasketDetectors(clsPosition* position, bool take) {
    if (!gSimulation || !position) return;
    if (position->Loading && take && gDoingBasketStacks) return;
    if (IsText(position->Typ(), QLatin1String("Oven"))) return;
    const int count = LivingBasketCount(position->Baskets);
    ForEachInputOfActions(position, io::DetectedBasket, io::DetectedBasketConveyorEnd, [count](InputBase* in) {
        if (IOPanel* panel = PanelOfInput(in, true)) panel->SetInput(in->Number(), count != 0);
    });
}

} // namespace orbel
