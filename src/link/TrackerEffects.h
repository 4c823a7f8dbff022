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

namespace orbel {

class clsProgrammer;
class clsRobot;

// A unit as the tracker works on it: its robot, resolved once per block.
struct TrackedUnit {
    clsRobot& robot;
    clsProgrammer& unit;
    int number; // the robot's place in gRobots, from 1
};

class TrackerEffects {
public:
    virtual ~TrackerEffects() = default;

    // An executed instruction that passed the syntax filter: the steps below in their order
    // (the bracket command of a message, or else the other instructions); a throw ends the
    // record's effects. Effects that know all their steps apply them in one call of their own.
    virtual void Executed(TrackedUnit& u, const QString& instruction);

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
