#include "link/InstructionEffects.h"

// The effects of a followed unit's records are played on the emulator's line, whether the
// unit is real or emulated: its robots move by the emulator's motion model, its chains step,
// its input alarms run on the emulator's timers, its I/O panel shows the unit's outputs and
// flags, and an emulated unit's program and state record are read back from it. These are
// the tracker's effects, which the link installs, so they stand on the emulator here; the
// emulator reaches the link only for its ports and the receive buffer its units write to.
#include "emulator/ChainStepping.h"
#include "emulator/EmulatedUnit.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/InputAlarmTimers.h"
#include "emulator/RealUnitView.h"
#include "emulator/RobotMotion.h"
#include "emulator/StateRecord.h"
#include "emulator/UnitIOPanel.h"
#include "generator/ProgrammerVersions.h"
#include "generator/SequenceAnalysis.h"
#include "link/DebugViewHooks.h"
#include "link/PortHost.h"
#include "link/ReceiveBuffer.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/IOConnections.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/PositionIds.h"
#include "model/objects/ProgrammerVersionChoice.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCoordinate.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/RobotSpeeds.h"
#include "platform/NumberText.h"
#include "platform/Scheduler.h"
#include "platform/TextFile.h"
#include "platform/TextInPlace.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <string_view>
#include <typeinfo>

namespace orbel {

namespace {

const QString kAlarmIfActive = QStringLiteral("Alarm if active");
const QString kAlarmIfNotActive = QStringLiteral("Alarm if not active");

int NN(const QString& r) {
    return ToInt(QStringView(r).mid(1, 2));
}

int MM(const QString& r) {
    return r.size() > 5 ? ToInt(QStringView(r).right(2)) : 0;
}

int Chars(const QString& r, int from, int count) {
    return ToInt(QStringView(r).mid(from - 1, count));
}

QString TwoDigits(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// Appends n as TwoDigits writes it, without making a text for the usual numbers 0 to 99.
void AppendTwoDigits(QString& text, int n) {
    if (n < 0 || n > 99) {
        text.append(TwoDigits(n));
        return;
    }
    text.append(QChar(u'0' + n / 10));
    text.append(QChar(u'0' + n % 10));
}

// The key of a timed output: its unit's number in two digits ("00" for a module's output),
// then its own. Asked for every timed output a unit sends: the key is written into the same
// buffer each time, which only needs a new one after the dictionary kept a copy of it.
const QString& TimedOutputKey(int unit, int output) {
    static QString key;
    if (unit < 0 || unit > 99 || output < 0 || output > 99) [[unlikely]] {
        key.resize(0);
        AppendTwoDigits(key, unit);
        AppendTwoDigits(key, output);
        return key;
    }
    // The usual four digits written in place.
    ResizeInPlace(key, 4);
    QChar* d = key.data();
    d[0] = QChar(u'0' + unit / 10);
    d[1] = QChar(u'0' + unit % 10);
    d[2] = QChar(u'0' + output / 10);
    d[3] = QChar(u'0' + output % 10);
    return key;
}

bool IsValueRecord(const QString& r) {
    return r.startsWith(QLatin1Char('|'));
}

UnitIOPanel* PanelOf(TrackedUnit& u) {
    return UnitIOPanel::Of(&u.unit);
}

// The emulator window that mirrors a real unit: only while the debug switch is on.
EmulatedUnit* MirrorOf(TrackedUnit& u) {
    return gDebugActive ? EmulatedUnit::Of(&u.unit) : nullptr;
}

// A cell of the mirror; a number the unit's register lacks reads 0 and takes nothing, as a
// real unit's record may name a cell the loaded program file does not have.
int MirrorCell(const EmulatedUnit& e, int index) {
    const std::vector<std::int16_t>& cells = e.Historic();
    return index >= 0 && index < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(index)] : 0;
}

void SetMirrorCell(EmulatedUnit& e, int index, int value) {
    if (index >= 0 && index < static_cast<int>(e.Historic().size())) e.UpdateHistoricCell(index, value);
}

// "~": the cells between a and b move one place toward b, then a becomes 0.
void ShiftMirrorCells(EmulatedUnit& e, int a, int b) {
    if (a == b) return;
    if (a < b)
        for (int i = b; i > a; --i)
            SetMirrorCell(e, i, MirrorCell(e, i - 1));
    else
        for (int i = b; i < a; ++i)
            SetMirrorCell(e, i, MirrorCell(e, i + 1));
    SetMirrorCell(e, a, 0);
}

void Mirrored(EmulatedUnit& e) {
    e.UpdateButtons();
    RealUnitView::mirrored(&e);
}

bool IsLid(const clsAccessory* a) {
    static const QStringList kLids = {QStringLiteral("Lid"), QStringLiteral("Internal Lid"),
                                      QStringLiteral("Vertical Door before"),
                                      QStringLiteral("Vertical Door after")};
    return a && kLids.contains(a->Typ());
}

QString NodeText(const WeakTarget* object) {
    const auto* node = dynamic_cast<const ModelObject*>(object);
    return node ? node->OwnName() : QString();
}

// Raises the input alarm when none of its kind is active, or resets the active one.
void DecideInputAlarm(WeakTarget* object, int type, const QString& description, bool raise) {
    clsAlarm* active = FindActiveAlarm(object, type, description);
    if (raise) {
        if (!active || active->Resetted()) RaiseAlarm(object, type, description, nullptr);
    } else if (active && !active->Resetted()) {
        active->SetResetted(true);
    }
}

// A colour red-green-blue from the message's arguments.
std::int32_t Rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

clsRobot* RobotOfId(QChar id) {
    const qsizetype place = gAllowedPositionIds.indexOf(id);
    if (place < 0) return nullptr;
    return place < gRobots.Count() ? gRobots.Objects().at(static_cast<std::size_t>(place)) : nullptr;
}

} // namespace

namespace {
// "X##" or "Y##": the robot moves to the coordinate of that index on the axis, if it has one.
void MoveToCoordinate(clsRobot& robot, int axis, int index) {
    if (clsCoordinate* c = robot.Coord(axis, index)) MovementInstruction(robot, c, 0);
}
} // namespace

void InstructionEffects::FinishCurrentMovement(TrackedUnit& u) {
    orbel::FinishCurrentMovement(u.robot);
}

void InstructionEffects::StepConveyor(TrackedUnit& u, int number) {
    const int chains = static_cast<int>(gChains.size());
    // Beyond the chains the number is an oven's conveyor.
    if (number > chains) {
        RefreshPositionCaption(StepOvenConveyor(number - chains));
        return;
    }
    if (number < 1) return;
    // A chain that loads the line codes the basket just loaded on its first position.
    const QString chain = gChains.at(number - 1);
    clsPosition* first = gLinePositions.At(0);
    bool carriedFromLoading = false;
    if (first && !chain.isEmpty() && gLinePositions.Item(QString(chain.at(0))) == first && first->Loading &&
        first->Typ() == QLatin1String("Chain")) {
        const std::vector<clsBasket*> loaded = BasketsOn(first);
        if (!loaded.empty() && loaded.back()->Code() == 0) {
            loaded.back()->SetCode(u.unit.CodeKnown ? u.unit.CodeNumber : u.unit.code);
            carriedFromLoading = true;
        }
    }
    // A new step restarts the count of a step still running.
    gChainStepIndex.Set(QStringLiteral("K") + QString::number(number), 0);
    StepChain(number, false);
    // The chain carried the loaded basket away, as a robot's take would: the loading's stack
    // places the next one.
    if (carriedFromLoading && u.robot.IsFirst()) gTookFromLoading(*first);
}

namespace {
// Out of line: the queue is nearly always empty, and that test needs no frame.
[[gnu::noinline]] void ReleaseLids(clsProgrammer& unit) {
    for (WeakTarget* t : unit.LidQueue.Objects())
        if (auto* lid = dynamic_cast<clsAccessory*>(t)) lid->SetLidStatus(lid->LidStatus() + 1);
    unit.LidQueue.Clear();
}
} // namespace

void InstructionEffects::ReleaseQueuedLids(TrackedUnit& u) {
    if (u.unit.LidQueue.Refs().empty()) return;
    ReleaseLids(u.unit);
}

void InstructionEffects::Executed(TrackedUnit& u, const QString& r) {
    ExecutedRouted(u, r, RouteInstruction(r));
}

void InstructionEffects::ExecutedRouted(TrackedUnit& u, const QString& r, InstructionRoute route) {
    // Every record of every unit passes here. Nearly half of them take part in no step of their
    // own and find the unit quiet (no debug view, the last move ended, no lid, presence test or
    // alarm input waiting): those do nothing at all, found without the steps' frame.
    const clsProgrammer& unit = u.unit;
    const ObjectRef<WeakTarget> none;
    if (route.steps == 0 && !gDebugActive && u.robot.MoveFinished() && unit.LidQueue.Refs().empty() &&
        unit.PendingPresencePosition == ObjectRef<clsPosition>() && unit.pPendingInputAlarm == none &&
        unit.pPendingInputAlarmNot == none)
        return;
    ExecuteSteps(u, r, route);
}

void InstructionEffects::ExecuteSteps(TrackedUnit& u, const QString& r, InstructionRoute route) {
    // The steps are those of TrackerEffects::Executed, called directly (no class derives from
    // this one); which of them the text takes part in is its route (a prepared record's found
    // once), so that a record calls out only for what it does.
    if (gDebugActive) [[unlikely]]
        FollowProgramTree(u, r);
    // Nearly every record finds the robot's last move ended and cleared: then ending it again
    // would change nothing, and the call is left out.
    if (!u.robot.MoveFinished()) orbel::FinishCurrentMovement(u.robot);
    if (!u.unit.LidQueue.Refs().empty()) [[unlikely]]
        ReleaseLids(u.unit);
    if (route.Has(InstructionRoute::kCodeCell)) ReadCodeCell(u, r);
    if (gDebugActive) [[unlikely]]
        ApplyValueReply(u, r);
    if (u.unit.PendingPresencePosition != ObjectRef<clsPosition>()) [[unlikely]]
        BasketCommandEffects::PresenceTestAnswer(u, r);
    CheckInputAlarms(u, r);
    // A message, a procedure's caption or a bracket command.
    QChar letter;
    if (route.Has(InstructionRoute::kMessage)) letter = HandleUnitMessage(u, r);
    if (!letter.isNull())
        BasketMovingCommand(u, letter, r);
    else if (route.Has(InstructionRoute::kMove))
        MoveToCoordinate(u.robot, route.axis, route.index);
    else if (route.Has(InstructionRoute::kOther))
        TrackOtherInstruction(u, r);
}

void InstructionEffects::ValuesReadBack(TrackedUnit& u, const QString& instruction) {
    if (gDebugActive) ApplyValueReply(u, instruction);
}

void InstructionEffects::BasketMovingCommand(TrackedUnit& u, QChar letter, const QString& instruction) {
    // The command's position as the tracking decoded it is not decoded a second time (but after
    // the message commands of "K", which the tracking leaves to this).
    std::optional<clsPosition*> decoded;
    TrackBasketInstruction(*this, u, letter, instruction, &decoded);
    if (letter == QLatin1Char('K')) ApplyMessageCommands(u, instruction);
    // A step's parameter is a conveyor number, not a position: the stepped oven shows its own.
    if (letter == QLatin1Char('S')) return;
    clsPosition* position =
        decoded && letter != QLatin1Char('K') ? *decoded : BracketCommandPosition(instruction);
    if (position && IsText(position->Typ(), QLatin1String("Oven"))) RefreshPositionCaption(position);
}

void InstructionEffects::RobotRunning(TrackedUnit& u) {
    // Nearly every run report finds no blocked arm: the alarm's text is looked up only when
    // the robot has an active alarm of that kind at all.
    if (!FindActiveAlarm(&u.robot, 8, QString())) return;
    if (clsAlarm* a = FindActiveAlarm(&u.robot, 8, Translate(QStringLiteral("Robot Arm Blocked"))))
        a->SetResetted(true);
}

void InstructionEffects::ClearBeforeSimulation(clsProgrammer& unit) {
    BasketCommandEffects::ClearBeforeSimulation(unit);
    unit.LidQueue.Clear();
    unit.pPendingInputAlarm.reset();
    unit.pPendingInputAlarmNot.reset();
    unit.PendingPresencePosition.reset();
    unit.CodeStage = 0;
    unit.ExpectCode = false;
    ClearDebugVariables(unit);
}

DebugViewHooks& gDebugViewHooks() {
    static DebugViewHooks hooks;
    return hooks;
}

void InstructionEffects::FollowProgramTree(TrackedUnit& u, const QString& instruction) {
    if (gDebugActive && gDebugViewHooks().followProgramTree)
        gDebugViewHooks().followProgramTree(u, instruction);
}

bool InstructionEffects::FollowStatus(TrackedUnit& u, const QString& status) {
    if (gDebugActive && gDebugViewHooks().followStatus) return gDebugViewHooks().followStatus(u, status);
    return true;
}

void InstructionEffects::EnableEmulatorControls(TrackedUnit& u, int status) {
    if (EmulatedUnit* emulator = EmulatedUnit::Of(&u.unit)) emulator->EnableControls(status);
}

void InstructionEffects::ClearDebugVariables(clsProgrammer& unit) {
    if (gDebugViewHooks().clear) gDebugViewHooks().clear(unit);
    unit.DebugInputOn = unit.DebugInputOff = unit.DebugFlagOn = unit.DebugFlagOff = 0;
    unit.DebugSingleInput = 0;
    unit.DebugRange.clear();
    unit.DebugUpdateCell0 = false;
}

void InstructionEffects::StateRecordRequested(TrackedUnit& u) {
    EmulatedUnit* emulator = EmulatedUnit::Of(&u.unit);
    if (!emulator) return;
    const QString record = MakeStateRecord(*emulator);
    // The logger applies it like a unit's answer, as a block of that robot.
    gReceiveBuffer().AddToBuffer(record, u.number);
    if (!gEmulatorMode) return;
    if (SerialPort* port = gPortHost().PortOfUnit(u.unit); port && port->IsOpen()) port->Write(EncodeCp1252(record));
}

void InstructionEffects::StateRecordReceived(TrackedUnit& u, const QString& record) {
    if (EmulatedUnit* emulator = EmulatedUnit::Of(&u.unit)) SynchronizeWithUnit(*emulator, record);
}

void InstructionEffects::TrackOtherInstruction(TrackedUnit& u, const QString& r) {
    // The instructions with an effect here, by their first letter.
    if (r.isEmpty() || !HasEffectOfItsOwn(r.at(0))) return;
    clsRobot& robot = u.robot;
    clsProgrammer& unit = u.unit;
    UnitIOPanel* panel = gDebugActive ? PanelOf(u) : nullptr;
    const char letter = r.at(0).toLatin1();
    const int nn = NN(r);
    switch (letter) {
    case '-':
        robot.Counters.Check(nn, -1);
        if (EmulatedUnit* e = MirrorOf(u); e && MirrorCell(*e, nn) > 0) {
            SetMirrorCell(*e, nn, MirrorCell(*e, nn) - 1);
            Mirrored(*e);
        }
        break;
    case 'a':
        robot.Counters.Check(MM(r), nn);
        if (EmulatedUnit* e = MirrorOf(u)) {
            SetMirrorCell(*e, MM(r), nn);
            Mirrored(*e);
        }
        break;
    case 'M':
        // A move onto the same cell keeps it: only a move between two cells clears the source.
        if (EmulatedUnit* e = MirrorOf(u); e && nn != MM(r)) {
            const int mm = MM(r);
            SetMirrorCell(*e, mm, MirrorCell(*e, nn));
            if (nn != 0 && mm != 0) SetMirrorCell(*e, nn, 0);
            Mirrored(*e);
        }
        break;
    case '~':
        if (EmulatedUnit* e = MirrorOf(u)) {
            ShiftMirrorCells(*e, nn, MM(r));
            Mirrored(*e);
        }
        break;
    case ':':
        if (EmulatedUnit* e = MirrorOf(u)) {
            int next = MirrorCell(*e, nn);
            if (next == 0 || next == 65) next = e->CurrentProgram();
            if (next != 0) e->LetNextProgram(next);
            Mirrored(*e);
        }
        break;
    case 'D':
    case 'd':
        if (EmulatedUnit* e = MirrorOf(u); e && nn != 0) {
            if (letter == 'd') {
                e->LetCode(nn);
                Mirrored(*e);
                break;
            }
            // The cell's value goes to every unit's code cell, or to the unit of that number.
            const int value = MirrorCell(*e, nn);
            const int target = MM(r);
            int number = 0;
            for (clsProgrammer* other : gEmulators.Objects()) {
                ++number;
                EmulatedUnit* o = EmulatedUnit::Of(other);
                if (!o || (target != 0 && number != target)) continue;
                o->LetCode(value);
                Mirrored(*o);
            }
        }
        break;
    case 'c':
        if (clsPosition* p = unit.PendingPutPosition.get(); p && QStringView(r).mid(4) > QStringView(u"00\"05")) {
            p->SetResidence((60.0 * Chars(r, 5, 2) + Chars(r, 8, 2)) / 86400.0);
            unit.PendingPutPosition.reset();
        }
        break;
    case 'I':
    case 'i': {
        if (nn == 0) break;
        const bool on = letter == 'I';
        if (gDebugActive) (on ? unit.DebugInputOn : unit.DebugInputOff) = nn;
        if (nn > gConfigInputs) break;
        InputBase* input = InputByNumber(nn, &robot);
        if (!input) break;
        const QString& action = input->Action;
        if (on && (action == QLatin1String("Closed") || action == QLatin1String("Opened"))) {
            auto* lid = dynamic_cast<clsAccessory*>(input->Object());
            if (IsLid(lid) && (lid->LidStatus() == 1 || lid->LidStatus() == 3)) unit.LidQueue.Add(lid);
        } else if (action == kAlarmIfActive || action == kAlarmIfNotActive) {
            (action == kAlarmIfActive ? unit.pPendingInputAlarm : unit.pPendingInputAlarmNot) =
                input->Object();
            StartInputAlarmTimer(robot.id, TwoDigits(nn) + action);
        }
        break;
    }
    case 'l':
    case 'L':
    case '@': {
        const int mm = MM(r);
        if (EmulatedUnit* e = MirrorOf(u)) {
            if (nn == 0 && mm == 0) {
                // The unit read its code cell ("l", the next program when the code is 0) or
                // took its current program as the next ("@").
                if (letter == 'l') SetMirrorCell(*e, 0, e->Code() != 0 ? e->Code() : e->NextProgram());
                if (letter == '@') e->LetNextProgram(e->CurrentProgram());
            } else if (nn == mm) {
                unit.DebugSingleInput = nn;
                unit.DebugUpdateCell0 = true;
            } else if (nn < 7 && mm < 7) {
                if (letter == 'l') unit.DebugRange = TwoDigits(nn) + TwoDigits(mm);
                unit.DebugUpdateCell0 = true;
            }
            Mirrored(*e);
        }
        if (letter != 'l' || nn == 0 || nn > gConfigInputs || nn != mm) break;
        InputBase* input = InputByNumber(nn, &robot);
        if (!input) break;
        if (input->Action == QLatin1String("Detected Basket")) {
            // A detector nearly always belongs to exactly a position: the type is compared before
            // two casts search the class tree.
            WeakTarget* object = input->Object();
            auto* p = object && typeid(*object) == typeid(clsPosition)
                          ? static_cast<clsPosition*>(object)
                          : dynamic_cast<clsPosition*>(input->ObjectNode());
            if (p && robot.IsFirst() && IsLoadingPosition(p) &&
                !(p->Typ() == QLatin1String("Chain") && p->MovingChain))
                unit.PendingPresencePosition = p;
        } else if (input->Action == kAlarmIfActive) {
            unit.pPendingInputAlarm = input->Object();
        } else if (input->Action == kAlarmIfNotActive) {
            unit.pPendingInputAlarmNot = input->Object();
        }
        break;
    }
    case 'U':
    case 'u':
        if (gDebugActive && nn != 0) (letter == 'U' ? unit.DebugFlagOn : unit.DebugFlagOff) = nn;
        break;
    case 'B':
    case 'b':
        if (panel && nn != 0) panel->SetFlags(nn, letter == 'B');
        break;
    case 'Q':
    case 'q':
        if (panel && nn != 0) {
            const double d = 60.0 * Chars(r, 5, 2) + Chars(r, 8, 2);
            if (d != 0) {
                panel->SetFlags(nn, letter == 'Q');
                panel->SetTimerFlagStarted(nn, timeGetTime() / 1000.0);
                panel->SetFlagInterval(nn, d);
            } else {
                panel->SetFlags(nn, !panel->Flags(nn));
            }
        }
        break;
    case 'O':
    case 'o':
        if (nn > 0 && nn <= gConfigInputs)
            if (OutputBase* output = OutputByNumber(nn, &robot)) {
                output->SetValue(letter == 'O');
                if (panel) panel->SetOutputs(nn, letter == 'O');
            }
        break;
    case 'T':
    case 't': {
        const bool on = letter == 'T';
        if (panel) panel->SetOutputs(nn, on);
        if (nn <= 0 || nn > gConfigInputs) break;
        OutputBase* output = OutputByNumber(nn, &robot);
        if (!output) break;
        const double d = 60.0 * Chars(r, 5, 2) + Chars(r, 8, 2) + Chars(r, 11, 2) / 10.0;
        if (d != 0) {
            output->SetValue(on);
            const double started = timeGetTime() / 1000.0;
            output->SetTimerStarted(started);
            output->Interval = d;
            if (panel) {
                panel->SetTimerStarted(nn, started);
                panel->SetInterval(nn, d);
            }
        } else {
            output->SetValue(!on);
            if (panel) panel->SetOutputs(nn, !on);
        }
        const QString& key = TimedOutputKey(output->IsModuleOutput() ? 0 : robot.id, nn);
        gTimedOutputs.Set(key, ObjectRef<OutputBase>(output));
        break;
    }
    case 'F':
    case 'f':
        robot.SetF(nn, letter == 'F');
        break;
    case 'S':
        robot.NominalSpeed = NominalSpeedOf(r);
        break;
    case 'W':
    case 'w':
    case '\'': {
        // A record without a time makes no text.
        const QStringView rest = letter == '\'' ? QStringView(r) : QStringView(r).mid(3);
        if (!rest.startsWith(u'\'')) break;
        QString time = rest.mid(1).toString();
        if (time.size() > 2) time[2] = QLatin1Char(':');
        QString message = robot.Message;
        static const QRegularExpression kClock(QStringLiteral("^\\d\\d:\\d\\d"));
        if (kClock.match(message).hasMatch()) message = message.mid(6);
        const bool running = time > QStringLiteral("00:00");
        robot.SetCaption(running ? time + QLatin1Char(' ') + message : message);
        if (EmulatedUnit* e = MirrorOf(u)) {
            // The unit's first button counts down as the real unit's display does.
            e->ShowStartCaption(running ? time : QStringLiteral("START"));
            Mirrored(*e);
        }
        break;
    }
    case 'v':
        // A lifting move at a lift speed.
        MovementInstruction(robot, robot.Coord(1, static_cast<int>(Chars(r, 6, 2))),
                            static_cast<int>(Chars(r, 2, 3)));
        break;
    case 'X':
    case 'Y': {
        int index = 0;
        if (CoordinateMoveIndex(r, index)) MoveToCoordinate(robot, letter == 'X' ? 0 : 1, index);
        break;
    }
    default:
        break;
    }
}

void InstructionEffects::ReadCodeCell(TrackedUnit& u, const QString& r) {
    clsProgrammer& unit = u.unit;
    // Every record passes here: its characters are compared in place.
    const qsizetype size = r.size();
    if (size >= 6 && r.at(4) == QLatin1Char('R') && r.at(5) == QLatin1Char('C')) {
        unit.CodeStage = 4;
        return;
    }
    if (size == 6 && r.at(0) == QLatin1Char('l') && IsText(r, QLatin1StringView("l00-00"))) {
        unit.ExpectCode = true;
        unit.CodeStage = unit.CodeStage == 4 ? 5 : 0;
        return;
    }
    if (size == 0 || r.at(0) != QLatin1Char('|')) return;
    const bool authorization =
        gIncludeBasketAuthorization != 0 && r == QLatin1Char('|') + TwoDigits(gIncludeBasketAuthorization);
    if (!authorization) {
        // A value follows many of a unit's reads. An input read back ("Lo" or "Hi", "L" or "H")
        // is no number: 0, known by its first letter, as no number starts with either. Digits
        // stand without blanks around them: those are read without the library's conversion.
        QStringView rest = QStringView(r).mid(1);
        int number = 0;
        if (rest.isEmpty() || (rest.front() != QLatin1Char('L') && rest.front() != QLatin1Char('H'))) {
            const auto digit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
            if (rest.isEmpty() || !digit(rest.front()) || !digit(rest.back())) rest = rest.trimmed();
            number = ToInt(rest);
        }
        const auto value = static_cast<std::int16_t>(number);
        EmulatedUnit* mirror = MirrorOf(u);
        if (unit.ExpectCode) {
            unit.code = value;
            if (mirror) SetMirrorCell(*mirror, 0, value);
        }
        if (unit.CodeStage == 5) {
            unit.CodeNumber = value;
            if (mirror) SetMirrorCell(*mirror, 0, value);
            for (clsBasket* b : BasketsOf(&u.robot))
                if (b->Visits().Count() == 0) b->SetCode(value);
            unit.CodeKnown = true;
        }
        if (mirror && (unit.ExpectCode || unit.CodeStage == 5)) Mirrored(*mirror);
    }
    unit.CodeStage = 0;
    unit.ExpectCode = false;
}

void InstructionEffects::ApplyValueReply(TrackedUnit& u, const QString& r) {
    clsProgrammer& unit = u.unit;
    UnitIOPanel* panel = PanelOf(u);
    if (IsValueRecord(r)) {
        const QString value = r.mid(1).trimmed();
        bool number = false;
        const int v = value.toInt(&number);
        EmulatedUnit* mirror = EmulatedUnit::Of(&unit);
        if (unit.DebugSingleInput != 0) {
            // A single input is read back as "Lo" (inputs from 7: "L") when on, or as a number.
            const bool on = number ? v != 0 : value.startsWith(QLatin1Char('L'));
            if (panel) panel->SetInputs(unit.DebugSingleInput, on);
            if (unit.DebugUpdateCell0 && mirror) SetMirrorCell(*mirror, 0, on ? 65 : 0);
        } else {
            if (unit.DebugRange.size() == 4 && v > 0 && panel) {
                const int first = unit.DebugRange.left(2).toInt();
                const int last = unit.DebugRange.right(2).toInt();
                for (int i = std::min(first, last); i <= std::max(first, last); ++i)
                    panel->SetInputs(i, (v >> (i - 1)) & 1);
            }
            if (unit.DebugUpdateCell0 && mirror) SetMirrorCell(*mirror, 0, number ? v : 0);
        }
        unit.DebugSingleInput = 0;
        unit.DebugRange.clear();
        unit.DebugUpdateCell0 = false;
        if (mirror) Mirrored(*mirror);
    }
    if (panel) {
        if (unit.DebugInputOn) panel->SetInputs(unit.DebugInputOn, true);
        if (unit.DebugInputOff) panel->SetInputs(unit.DebugInputOff, false);
        if (unit.DebugFlagOn) panel->SetFlags(unit.DebugFlagOn, true);
        if (unit.DebugFlagOff) panel->SetFlags(unit.DebugFlagOff, false);
    }
    unit.DebugInputOn = unit.DebugInputOff = unit.DebugFlagOn = unit.DebugFlagOff = 0;
}

namespace {

// The decision on the pending alarm inputs, out of line: most records follow no alarm input
// and return before this function's frame is set up.
[[gnu::noinline]] void DecidePendingInputAlarms(TrackedUnit& u, const QString& r) {
    clsProgrammer& unit = u.unit;
    const QString& previous = unit.PreviousInstruction.Text();
    const bool afterWait = previous.startsWith(QLatin1Char('I')) || previous.startsWith(QLatin1Char('i'));
    const bool valueRecord = IsValueRecord(r);
    if (afterWait || valueRecord) {
        const bool running = InputAlarmTimerRunning(u.robot.id);
        const bool active = ReadBackActive(r);
        const struct {
            WeakTarget* object;
            int type;
        } pending[] = {{unit.pPendingInputAlarm.get(), 21}, {unit.pPendingInputAlarmNot.get(), 22}};
        for (const auto& p : pending) {
            if (!p.object) continue;
            const QString description =
                NodeText(p.object) + QStringLiteral(", (ix = ") + previous.mid(1, 2) + ')';
            if (afterWait) {
                if (!running) continue;
                const bool waitOn = previous.startsWith(QLatin1Char('I'));
                DecideInputAlarm(p.object, p.type, description, waitOn == (p.type == 21));
            } else if (previous.startsWith(QLatin1Char('l'))) {
                DecideInputAlarm(p.object, p.type, description, active == (p.type == 21));
            }
        }
        if (afterWait && running) StopInputAlarmTimer(u.robot.id);
    }
    unit.pPendingInputAlarm.reset();
    unit.pPendingInputAlarmNot.reset();
}

} // namespace

void InstructionEffects::CheckInputAlarms(TrackedUnit& u, const QString& r) {
    const clsProgrammer& unit = u.unit;
    // Most records follow no alarm input: nothing to decide.
    const ObjectRef<WeakTarget> none;
    if (unit.pPendingInputAlarm == none && unit.pPendingInputAlarmNot == none) return;
    DecidePendingInputAlarms(u, r);
}

QChar InstructionEffects::HandleUnitMessage(TrackedUnit& u, const QString& r) {
    const QChar first = r.isEmpty() ? QChar() : r.at(0);
    if (first == QLatin1Char('*') || first == QLatin1Char('=')) {
        const bool bracket = r.size() > 3 && r.at(3) == QLatin1Char('[');
        if (bracket && r.size() < 7) return {};
        // The caption is copied out of the record by the robot, into its own buffers. A bracket
        // nearly always closes at the seventh character ("*nn[X?]"): looked for only otherwise.
        const auto close = [&r]() -> qsizetype {
            const QChar end(u']');
            if (r.at(6) == end && r.at(1) != end && r.at(2) != end && r.at(4) != end && r.at(5) != end) return 6;
            return r.indexOf(end);
        };
        const QStringView text = bracket ? QStringView(r).mid(close() + 1) : QStringView(r).mid(3);
        u.robot.SetCaptionText(text);
        if (gVer1200 && bracket && r.at(1) == QLatin1Char('9') && r.startsWith(QLatin1String("*99[1M]")))
            u.robot.SetBackcolor(6);
    }
    // Only a record with "[" at its fourth character carries a bracket command.
    if (r.size() < 7 || r.at(3) != QLatin1Char('[')) return {};
    return BasketCommandEffects::Message(u, r);
}

void InstructionEffects::ApplyMessageCommands(TrackedUnit& u, const QString& record) {
    const QString r = record.trimmed();
    const qsizetype open = r.indexOf(QLatin1Char('['));
    const qsizetype close = r.indexOf(QLatin1Char(']'));
    if (open < 0 || close < open) return;
    const QString rest = r.mid(close + 1);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon < 0) return;
    const QString word = rest.left(colon).trimmed().toLower().remove(QLatin1Char(' '));
    const QString arguments = rest.mid(colon + 1).trimmed().toLower();
    clsPosition* position = r.size() > 5 ? DecodeBracketPosition(r.mid(5, 1)) : nullptr;
    if (word == QLatin1String("k")) {
        u.robot.Counters.Add(r, u.robot.Index());
        return;
    }
    if (!position) return;
    const QStringList parts = arguments.split(QLatin1Char('-'));
    if (word == QLatin1String("bc") || word == QLatin1String("rgbcolor")) {
        if (parts.size() < 3) return;
        bool red = false, green = false;
        const int rv = parts[0].toInt(&red);
        const int gv = parts[1].toInt(&green);
        if (!red || !green || parts[2].isEmpty() || !parts[2].at(0).isDigit()) return;
        const int bv = parts[2].left(3).toInt();
        for (clsBasket* b : BasketsOn(position)) {
            b->Label.backColor = Rgb(rv, gv, bv);
            gBasketLabelChanged(*b);
        }
    } else if (word == QLatin1String("lc") || word == QLatin1String("rgbliquid")) {
        if (parts.size() < 4) return;
        bool blue = false;
        const int bv = parts[2].toInt(&blue);
        if (!blue || parts[3].isEmpty() || !parts[3].at(0).isDigit()) return;
        const int visible = parts[3].toInt();
        ModelObject* liquid = nullptr;
        for (ModelObject* child : position->Children())
            if (child->ClassName() == QLatin1String("Liquid")) {
                liquid = child;
                break;
            }
        GraphicControl* c = liquid ? liquid->Control() : nullptr;
        if (!c) return;
        c->Visible = visible != 0;
        c->BorderStyle = visible;
        if (visible != 0) c->BackColor = Rgb(parts[0].toInt(), parts[1].toInt(), bv);
        liquid->GraphicChanged();
    } else if (word == QLatin1String("mb")) {
        const qsizetype textColon = arguments.indexOf(QLatin1Char(':'));
        const QStringList mode =
            arguments.left(textColon < 0 ? arguments.size() : textColon).split(QLatin1Char('-'));
        if (mode.size() < 3 || mode[1].isEmpty()) return;
        std::vector<clsBasket*> baskets;
        if (clsRobot* carrier = RobotOfId(mode[1].toUpper().at(0)))
            baskets = BasketsOf(carrier);
        else if (clsPosition* source = mode[2].isEmpty() ? nullptr : DecodeBracketPosition(mode[2].toUpper()))
            baskets = BasketsOn(source);
        GraphicControl* label = position->Control();
        if (baskets.empty() || !label) return;
        const float firstTop = baskets.front()->Label.picture.Top;
        for (clsBasket* b : baskets) {
            const TwipsRect& pic = b->Label.picture;
            const float x = gDirection * (label->label.Width - pic.Width) / 2 + label->label.Left;
            float y = firstTop;
            switch (mode[0].toInt()) {
            case 0:
                y = label->label.Top + label->label.Height - 1.05f * pic.Height;
                break;
            case 1:
                y = label->label.Top - 1.05f * pic.Height;
                break;
            case 2:
                y = label->label.Top;
                break;
            default:
                break;
            }
            b->Move(x, y, 0, 0);
        }
    }
}

void InstructionEffects::RefreshPositionCaption(clsPosition* position) {
    if (!position) return;
    const std::vector<clsBasket*> there = BasketsOn(position);
    QString caption;
    if (!there.empty()) {
        for (int place = 0; place <= position->MaxBaskets() + 1; ++place) {
            const clsBasket* found = nullptr;
            for (const clsBasket* b : there)
                if (b->PositionOrder == place) {
                    found = b;
                    break;
                }
            caption += found ? TwoDigits(found->Index()) + QLatin1Char(' ') : QStringLiteral("__ ");
        }
        caption = caption.trimmed();
    } else {
        caption = position->Text() + QLatin1Char(' ') + Translate(QStringLiteral("Empty"));
    }
    position->SetCaption(caption);
    if (!gSimulation) return;
    const bool on = !there.empty();
    for (InputBase* input : GetInputsOfAction(position, QStringLiteral("Oven is not Empty")))
        if (IOPanel* panel = PanelOfInput(input, true)) panel->SetInput(input->Number(), on);
}

} // namespace orbel
