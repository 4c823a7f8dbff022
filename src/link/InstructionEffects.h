#pragma once
// The tracker's full effects: the basket commands of the units' messages, and what every
// other executed instruction does to the model (outputs and timed outputs, grips, lids
// waited for, residence times, countdowns on the robot, code reads, input alarms), the
// unit's messages on the robot, the message command language ("K": colours, counters,
// basket drawing) and the oven captions. While the main window's debug switch is on the
// unit's I/O panel also follows the unit's inputs, outputs and flags.

#include "link/BasketCommands.h"

namespace orbel {

class clsPosition;

class InstructionEffects final : public BasketCommandEffects {
public:
    // Every step of an executed instruction, called directly.
    void Executed(TrackedUnit& u, const QString& instruction) override;
    void ExecutedRouted(TrackedUnit& u, const QString& instruction, InstructionRoute route) override;
    void FollowProgramTree(TrackedUnit& u, const QString& instruction) override;
    bool FollowStatus(TrackedUnit& u, const QString& status) override;
    void EnableEmulatorControls(TrackedUnit& u, int status) override;
    void FinishCurrentMovement(TrackedUnit& u) override;
    void ReleaseQueuedLids(TrackedUnit& u) override;
    void StepConveyor(TrackedUnit& u, int number) override;
    void CodeCells(TrackedUnit& u, const QString& instruction) override { ReadCodeCell(u, instruction); }
    void ValuesReadBack(TrackedUnit& u, const QString& instruction) override;
    void InputAlarms(TrackedUnit& u, const QString& instruction) override {
        CheckInputAlarms(u, instruction);
    }
    QChar Message(TrackedUnit& u, const QString& instruction) override {
        return HandleUnitMessage(u, instruction);
    }
    void BasketMovingCommand(TrackedUnit& u, QChar letter, const QString& instruction) override;
    void OtherInstruction(TrackedUnit& u, const QString& instruction) override {
        TrackOtherInstruction(u, instruction);
    }
    void RobotRunning(TrackedUnit& u) override;
    void ClearBeforeSimulation(clsProgrammer& unit) override;
    void ClearDebugVariables(clsProgrammer& unit) override;
    // The state record: built from the unit's emulator when asked, applied when received.
    void StateRecordRequested(TrackedUnit& u) override;
    void StateRecordReceived(TrackedUnit& u, const QString& record) override;

    static void TrackOtherInstruction(TrackedUnit& u, const QString& record);
    // The steps of an executed instruction along its route.
    [[gnu::noinline]] void ExecuteSteps(TrackedUnit& u, const QString& instruction, InstructionRoute route);
    static void ReadCodeCell(TrackedUnit& u, const QString& record);
    static void ApplyValueReply(TrackedUnit& u, const QString& record);
    static void CheckInputAlarms(TrackedUnit& u, const QString& record);
    // The robot's caption from a message or procedure record; returns the bracket letter.
    QChar HandleUnitMessage(TrackedUnit& u, const QString& record);
    static void ApplyMessageCommands(TrackedUnit& u, const QString& record);
    static void RefreshPositionCaption(clsPosition* position);
};

} // namespace orbel
