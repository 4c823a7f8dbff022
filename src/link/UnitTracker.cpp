#include "link/UnitTracker.h"

#include "generator/ProgrammerVersions.h"
#include "link/LinkClock.h"
#include "model/SimulationLink.h"
#include "model/clsProgrammer.h"
#include "model/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "platform/ProfilingCounters.h"
#include "platform/Scheduler.h"
#include "shell/ShellGlobals.h"

#include <cmath>

namespace orbel {

namespace {

constexpr char kSoh = 1;
constexpr char kStx = 2;
constexpr char kCr = 13;
constexpr char kSyn = 22;
constexpr char kEsc = 27;

TrackerEffects& Effects() {
    return gTrackerEffects();
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// "X##" or "Y##": the coordinate moves, profiled apart.
bool IsCoordinateMove(const QString& s) {
    return s.size() == 3 && (s[0] == QLatin1Char('X') || s[0] == QLatin1Char('Y')) && IsDigit(s[1]) &&
           IsDigit(s[2]);
}

// The last position of c in text[from, before), or -1.
qsizetype LastIndexBetween(const QByteArray& text, char c, qsizetype from, qsizetype before) {
    for (qsizetype i = before - 1; i >= from; --i)
        if (text[i] == c) return i;
    return -1;
}

QString Latin1(const QByteArray& text, qsizetype from, qsizetype to) {
    return QString::fromLatin1(text.constData() + from, to - from);
}

// The robot's node image follows its run state; a robot that carries baskets keeps "Bask".
void SetRobotImage(clsRobot& robot, int state) {
    static const char* const kWords[] = {"", "Stop", "Step", "Run", "Idle"};
    QString image = QStringLiteral("Robot") + QLatin1String(kWords[state]);
    if ((gLoggerRunning || gSimulation) && robot.NodeImage().endsWith(QStringLiteral("Bask")))
        image += QStringLiteral("Bask");
    robot.SetNodeImage(image);
}

} // namespace

void AnalyzeBufferBlock(TrackedUnit& u, QByteArrayView data) {
    QByteArray& pending = u.unit.PendingText;
    // The data may lie in the receive buffer, which a record's effects can append to: it is
    // copied before anything else runs.
    pending.append(data);
    if (gSimulation && u.robot.PerformingMovement) return;
    qsizetype from = 0;
    for (;;) {
        const qsizetype cr = pending.indexOf(kCr, from);
        if (cr < 0) {
            const qsizetype syn = pending.indexOf(kSyn, from);
            if (syn >= 0) from = syn + 1;
            break;
        }
        const qsizetype next = cr + 1;
        if (const qsizetype stx = LastIndexBetween(pending, kStx, from, cr); stx >= 0) {
            QString instruction = Latin1(pending, stx + 1, cr);
            from = next;
            InterpretInstruction(u, std::move(instruction));
        } else if (const qsizetype esc = LastIndexBetween(pending, kEsc, from, cr); esc >= 0) {
            const QString status = Latin1(pending, esc + 1, cr);
            from = next;
            ApplyStatus(u, status);
        } else {
            const qsizetype soh = gEmulatorMode ? LastIndexBetween(pending, kSoh, from, cr) : -1;
            const QChar letter = soh >= 0 && soh + 1 < cr ? QChar::fromLatin1(pending[soh + 1]) : QChar();
            from = next;
            if (soh >= 0) ApplyUnitCommand(u, letter);
        }
        // An effect may have emptied the pending text (a reset of the unit).
        if (from > pending.size()) from = pending.size();
    }
    pending.remove(0, from);
    if (pending.size() > kMaxUnframedText) pending.clear();
}

void AnalyzeBufferBlock(clsProgrammer& unit, QByteArrayView data) {
    clsRobot* robot = unit.Parent();
    if (!robot) return;
    TrackedUnit u{*robot, unit, robot->Index()};
    AnalyzeBufferBlock(u, data);
}

bool PassesInstructionFilter(QString& instruction) {
    if (instruction.size() > 3 && instruction[0] == QLatin1Char('=') && IsDigit(instruction[1]) &&
        IsDigit(instruction[2]))
        instruction.truncate(3);
    if (instruction.isEmpty()) return false;
    if (instruction.size() == 1 && !QStringLiteral("ARJN!&").contains(instruction[0])) return false;
    return MatchesProgrammerCodes(instruction);
}

void InterpretInstruction(TrackedUnit& u, QString instruction) {
    const std::uint32_t started = timeGetTime();
    if (!PassesInstructionFilter(instruction)) return;
    // A failing effect ends the record's effects; the record still counts as interpreted.
    Guard("InterpretInstruction", [&] {
        TrackerEffects& e = Effects();
        e.FollowProgramTree(u, instruction);
        e.FinishCurrentMovement(u);
        e.ReleaseQueuedLids(u);
        e.CodeCells(u, instruction);
        e.ValuesReadBack(u, instruction);
        e.PresenceTestAnswer(u, instruction);
        e.InputAlarms(u, instruction);
        e.BasketCodes(u, instruction);
        const QChar letter = e.Message(u, instruction);
        if (!letter.isNull())
            e.BasketMovingCommand(u, letter, instruction);
        else
            e.OtherInstruction(u, instruction);
    });
    const std::uint32_t elapsed = timeGetTime() - started;
    AddCpuTime(IsCoordinateMove(instruction) ? CpuCounter::IntXY : CpuCounter::IntOther, elapsed);
    u.unit.PreviousInstruction = std::move(instruction);
}

void ApplyStatus(TrackedUnit& u, const QString& status) {
    if (status.startsWith(QLatin1Char('G'))) {
        const bool stopped = !status.contains(QLatin1Char('R'));
        int state = -1;
        if (status.contains(QLatin1Char('R'))) {
            state = 3;
            Effects().RobotRunning(u);
        } else if (status.contains(QLatin1Char('s'))) {
            state = 2;
        } else if (status.contains(QLatin1Char('!'))) {
            state = 1;
        } else if (status.contains(QLatin1Char('B'))) {
            state = 4;
        }
        if (state >= 1) {
            u.robot.SetBackcolor(state);
            SetRobotImage(u.robot, state);
        }
        u.unit.backcolor = state;
        AccumulateStepStopTime(u, stopped);
        Effects().FollowStatus(u, status);
    } else if (status == QStringLiteral("B")) {
        if (gSimulation && gVer1200) Effects().StateRecordRequested(u);
    } else if (status.startsWith(QLatin1Char('e'))) {
        u.unit.backcolor = -2;
    } else if (status.startsWith(QLatin1Char('O'))) {
        Effects().StateRecordReceived(u, status);
    } else if (status.startsWith(QStringLiteral("{E"))) {
        u.robot.SetBackcolor(2);
        Effects().FollowStatus(u, status);
    }
}

void ApplyUnitCommand(TrackedUnit& u, QChar letter) {
    int code = u.unit.backcolor;
    switch (letter.unicode()) {
    case 'F':
        code = -2;
        break;
    case 'G':
        code = 2;
        break;
    case 'H':
        code = 3;
        break;
    case 'I':
        code = 1;
        break;
    default:
        break;
    }
    if (code >= 0) u.robot.SetBackcolor(code);
    u.unit.backcolor = code;
    Effects().FollowStatus(u, QString(QChar(kSoh)) + letter);
}

void AccumulateStepStopTime(TrackedUnit& u, bool stopped) {
    clsRobot& robot = u.robot;
    if (stopped) {
        if (u.unit.backcolor != 3) AccumulateStepStopTime(u, false);
        robot.StepStopStarted = LinkNow();
        return;
    }
    if (!robot.StepStopStarted.isValid()) return;
    const double seconds = static_cast<double>(robot.StepStopStarted.secsTo(LinkNow()));
    const double factor = gSimFactor > 0 ? gSimFactor : 1.0;
    robot.StepStop += static_cast<std::int32_t>(std::lround(seconds / factor));
    robot.StepStopStarted = QDateTime();
}

void ClearBeforeSimulation(clsProgrammer& unit) {
    unit.PendingText.clear();
    Effects().ClearBeforeSimulation(unit);
    unit.CodeNumber = 0;
    unit.TookBasket = 0;
    unit.backcolor = 3;
    unit.SetPrgItems(PrgItemCollection());
}

void ClearDebugVariables(clsProgrammer& unit) {
    Effects().ClearDebugVariables(unit);
    unit.Synchronized = false;
    if (clsRobot* robot = unit.Parent()) robot->Baskets.Clear();
}

} // namespace orbel
