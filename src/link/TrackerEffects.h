#pragma once
// What a unit's records do beyond the tracker's framing and state: the effects of an
// executed instruction (the debug view's program tree, the simulated motion, lids, code
// cells, values read back, presence tests, input alarms, basket codes, messages, basket
// moves and the other instructions), the state record, the alarm a running unit clears and
// what the debug view shows of a unit's status. Each is a member of its own, called in the
// order the tracker applies them; the defaults do nothing, and the parts that give each
// effect its meaning fill them in.

#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace orbel {

class clsProgrammer;
class clsRobot;

// A unit as the tracker works on it: its robot, resolved once per block.
struct TrackedUnit {
    clsRobot& robot;
    clsProgrammer& unit;
    int number; // the robot's place in gRobots, from 1
};

// Which steps of an executed instruction its text takes part in beyond those every record
// takes (what the step would find out from the text's letters): found once for a prepared
// record, which keeps it, and read instead of the text at every run of the line.
struct InstructionRoute {
    static constexpr std::uint8_t kCodeCell = 1; // a code read "..RC", its announcement "l00-00", a value "|"
    static constexpr std::uint8_t kMessage = 2;  // "*", "=" or a bracket at the fourth character
    static constexpr std::uint8_t kOther = 4;    // a first letter with an effect of its own
    static constexpr std::uint8_t kMove = 8;     // "X" or "Y" and a coordinate index (in `index`)
    std::uint8_t steps = 0;
    std::uint8_t axis = 0;  // of a move: 0 X, 1 Y
    std::int16_t index = 0; // of a move: the coordinate's index
    bool Has(std::uint8_t step) const { return (steps & step) != 0; }
    bool operator==(const InstructionRoute&) const = default;
};
// Whether an instruction of this first letter has an effect of its own (the other
// instructions' step).
bool HasEffectOfItsOwn(QChar first);
// The route of an instruction's text (after the syntax filter).
InstructionRoute RouteInstruction(const QString& instruction);
// The coordinate index of a move "X##" or "Y##" (blanks around it trimmed); false when the
// text after the letter is not a number.
bool CoordinateMoveIndex(const QString& instruction, int& index);

class TrackerEffects {
public:
    virtual ~TrackerEffects() = default;

    // An executed instruction that passed the syntax filter: the steps below in their order
    // (the bracket command of a message, or else the other instructions); a throw ends the
    // record's effects. Effects that know all their steps apply them in one call of their own.
    virtual void Executed(TrackedUnit& u, const QString& instruction);
    // The same for an instruction whose route is known (a prepared record's): effects that
    // read the route instead of the text's letters take it here.
    virtual void ExecutedRouted(TrackedUnit& u, const QString& instruction, InstructionRoute route) {
        (void)route;
        Executed(u, instruction);
    }

    // The steps of an executed instruction.
    virtual void FollowProgramTree(TrackedUnit& u, const QString& instruction) { (void)u, (void)instruction; }
    virtual void FinishCurrentMovement(TrackedUnit& u) { (void)u; }
    virtual void ReleaseQueuedLids(TrackedUnit& u) { (void)u; }
    virtual void CodeCells(TrackedUnit& u, const QString& instruction) { (void)u, (void)instruction; }
    virtual void ValuesReadBack(TrackedUnit& u, const QString& instruction) { (void)u, (void)instruction; }
    virtual void PresenceTestAnswer(TrackedUnit& u, const QString& instruction) {
        (void)u, (void)instruction;
    }
    virtual void InputAlarms(TrackedUnit& u, const QString& instruction) { (void)u, (void)instruction; }
    virtual void BasketCodes(TrackedUnit& u, const QString& instruction) { (void)u, (void)instruction; }
    // The bracket letter of a message's command, or a null character.
    virtual QChar Message(TrackedUnit& u, const QString& instruction) {
        (void)u, (void)instruction;
        return {};
    }
    virtual void BasketMovingCommand(TrackedUnit& u, QChar letter, const QString& instruction) {
        (void)u, (void)letter, (void)instruction;
    }
    virtual void OtherInstruction(TrackedUnit& u, const QString& instruction) { (void)u, (void)instruction; }

    // Status records.
    virtual void RobotRunning(TrackedUnit& u) { (void)u; } // the robot's "Robot Arm Blocked" alarm resets
    virtual void StateRecordRequested(TrackedUnit& u) { (void)u; } // "B" alone, simulation, 12.00 on
    virtual void StateRecordReceived(TrackedUnit& u, const QString& record) { (void)u, (void)record; }
    // The debug view and the emulator window follow a run report or "{E" while the main
    // window's debug switch is on. False when a run report names a routine the loaded program
    // lacks: the records after it in its block then wait for the unit's next block.
    virtual bool FollowStatus(TrackedUnit& u, const QString& status) {
        (void)u, (void)status;
        return true;
    }
    // The unit's emulator window takes a run state as its EnableControls gives it (1 run,
    // 2 step, 3 stop, 4 edit; -1 the state it has): a remote logger's command in Emulation
    // Mode, a run report while the debug switch is on.
    virtual void EnableEmulatorControls(TrackedUnit& u, int status) { (void)u, (void)status; }

    // The resets of the unit's effect state.
    virtual void ClearBeforeSimulation(clsProgrammer& unit) { (void)unit; }
    virtual void ClearDebugVariables(clsProgrammer& unit) { (void)unit; }
};

namespace detail {
// Read inline: the tracker asks for the effects once for every record of every unit.
inline TrackerEffects* installedTrackerEffects = nullptr;
TrackerEffects& NoTrackerEffects();
} // namespace detail

// The effects in use; without any set, none.
inline TrackerEffects& gTrackerEffects() {
    TrackerEffects* installed = detail::installedTrackerEffects;
    return installed ? *installed : detail::NoTrackerEffects();
}
// Installs effects (nullptr: none); returns the earlier ones.
TrackerEffects* SetTrackerEffects(TrackerEffects* effects);
bool TrackerEffectsSet();

} // namespace orbel
