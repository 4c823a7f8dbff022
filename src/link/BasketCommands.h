#pragma once
// The effects of a unit's message records that carry a bracket command ("*17[T0]Take from
// 01 Loading"): the bracket letter of the message, and the basket moves it commands (take,
// put, new baskets at a loading position, codes, visits, alarms, chain and oven conveyor
// steps). The other effects of the tracker stay with TrackerEffects' defaults; the parts that
// give them meaning derive from this class.

#include "link/TrackerEffects.h"
#include "shell/Event.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace orbel {

class clsBasket;
class clsPosition;
class clsRobot;

// A decoded bracket command: its letter, its parameter character and, for "S", the number
// (one or two digits: the make numbers conveyors beyond 9 with two).
struct BracketCommand {
    QChar letter;
    QString parameter;
    int textStart = 0; // index of the message text after "]"
};
// The bracket command of a message record, or none (a null letter).
BracketCommand ParseBracketCommand(const QString& record);

class BasketCommandEffects : public TrackerEffects {
public:
    QChar Message(TrackedUnit& u, const QString& instruction) override;
    void BasketMovingCommand(TrackedUnit& u, QChar letter, const QString& instruction) override;
    void PresenceTestAnswer(TrackedUnit& u, const QString& instruction) override;
    void ClearBeforeSimulation(clsProgrammer& unit) override;

    // A chain (1 to the number of chains) or oven conveyor (beyond) steps one place; the chain
    // stepping extends this.
    virtual void StepConveyor(TrackedUnit& u, int number) { (void)u, (void)number; }
};

// The line position of a bracket command's parameter (stored or shown ID), or none.
clsPosition* DecodeBracketPosition(QStringView parameter);
// The line position of a record's bracket command, or none (no command, or no such position).
clsPosition* BracketCommandPosition(const QString& record);
// Applies one bracket command to the model. A command that names a position leaves the line
// position it decoded (or none) in *decoded, when given.
void TrackBasketInstruction(BasketCommandEffects& effects, TrackedUnit& u, QChar letter,
                            const QString& record, std::optional<clsPosition*>* decoded = nullptr);
// One step of the conveyor of oven n (1-based in gOvens): every basket there moves one place
// on; answers the oven, or none.
clsPosition* StepOvenConveyor(int n);
// In a simulation, every input of the action connected to the position is set on or off on
// its unit's I/O panel.
void SetSimulatedInputs(const clsPosition* position, const QString& action, bool on);
// A new basket on the position, drawn there.
clsBasket* PlaceNewBasket(clsRobot& robot, clsPosition* position);
// The first robot took a basket from a loading position (the basket stacks place the next).
inline Event<clsPosition&> gTookFromLoading;
// Number and code of a basket taken at a loading position.
void AssignLoadingCode(clsRobot& robot, clsPosition* position, clsBasket* basket);
// Answers a pending presence test with a record.
void ApplyPresenceReply(TrackedUnit& u, const QString& record);
// Whether a value a unit read back ("|" and the value) finds something there: a number other
// than "00", or a reading that starts with "L" (an input on). The record after its first
// character is read, trimmed.
bool ReadBackActive(const QString& record);
// STX "n", the program in two digits, CR to the robot's port (in a simulation: to the robot's
// emulated unit); 0 or not a number: nothing.
void SendNextProgram(clsRobot& robot, const QString& program);

} // namespace orbel
