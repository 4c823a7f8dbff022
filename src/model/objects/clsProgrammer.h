#pragma once
// clsProgrammer: the programming unit of a robot, class name "Programming Unit". Owned by its
// robot; it has no node and is not made by the factory. It holds gMaxIOs inputs and outputs;
// only the first gUnitIOs are its own, the numbers above belong to the IO modules.

#include "model/objects/ModelObject.h"
#include "model/objects/OrderedDictionary.h"
#include "model/objects/clsInput.h"
#include "model/objects/clsOutput.h"
#include "platform/LentText.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace orbel {

class clsRobot;
class clsPosition;
class clsPrgItem;
class IOPanel;

// A unit's resource sections keyed by section code, in catalogue order. Sections are shared
// so that a snapshot of one make can serve as the sections of a later one.
using PrgItemCollection = OrderedDictionary<std::shared_ptr<clsPrgItem>>;

class clsProgrammer : public WeakTarget {
public:
    static inline const QString kClassName = QStringLiteral("Programming Unit");
    // The units of robots beyond this number get no port and no inputs and outputs.
    static constexpr int kMaxUnits = 16;

    // Made when its robot is made, before the robot is in the tree: the robots are numbered
    // again and the new one counts as one more.
    explicit clsProgrammer(clsRobot* robot = nullptr);
    ~clsProgrammer() override;
    clsProgrammer(const clsProgrammer&) = delete;
    clsProgrammer& operator=(const clsProgrammer&) = delete;

    QString ClassName() const { return kClassName; }
    QString Name;
    QString Description;
    int id = 0;           // robot number, given by the robot
    int PortIndex = 0;    // element of the serial ports' list (2 + robot number), 0: none
    int PortNumber = 999; // port number of that port control (999: unassigned)
    bool PortAssigned = false;
    // The I/O panel of the unit's emulator window while it is emulated.
    IOPanel* IOs = nullptr;

    // Out of line: the robot is only declared here, and its weak reference needs the whole class.
    clsRobot* Parent() const;
    void SetParent(clsRobot* robot);

    // Output / input k (1..gMaxIOs), or nullptr.
    clsOutput* Output(int k) const;
    clsInput* Input(int k) const;
    std::vector<clsOutput*> Outputs() const;
    std::vector<clsInput*> Inputs() const;

    // The memory map used while a program is generated: the resource sections by code and
    // the display names of the sections and of the flag and I/O groups.
    PrgItemCollection& PrgItems() { return prgItems_; }
    void SetPrgItems(PrgItemCollection items) { prgItems_ = std::move(items); }
    // The section of that code, or nullptr.
    std::shared_ptr<clsPrgItem> PrgItem(const QString& code) const;
    const OrderedDictionary<QString>& ItemNames() const { return itemNames_; }
    // A new section of numbers lower..upper, added to PrgItems under its name.
    std::shared_ptr<clsPrgItem> AddPrgItem(int lower, int upper, const QString& name);
    // Empty sections of the whole catalogue (CCC only with version 11.04 and later).
    void InitializeDescriptions();

    // What the line link's tracker keeps of the unit's record stream: the received bytes not
    // yet framed into records, its last state code (the robot states, -1 for a report without
    // a known state, -2 for edit mode), the last instruction interpreted, whether the unit's
    // state record was applied, and the basket code values of the basket moves. The last
    // instruction is the text of the record it came from, lent while the tracker keeps it.
    QByteArray PendingText;
    int backcolor = 0;
    LentText PreviousInstruction;
    bool Synchronized = false;
    std::int16_t CodeNumber = 0;
    std::int16_t TookBasket = 0;
    // The basket commands' state: code cell 0 as last read back, whether CodeNumber was read,
    // the positions of the last "b" and "B", the last put that was not an unloading, and the
    // position whose presence test awaits its answer.
    std::int16_t code = 0;
    bool CodeKnown = false;
    ObjectRef<clsPosition> PreviousBTPos, PreviousBPPos, PendingPutPosition, PendingPresencePosition;
    // The other instructions' state: lids whose input wait came while they moved (released
    // at the next record), the objects of the alarm inputs being waited for or read, the
    // stage of a code read (4 after the "RC" message, 5 after the "l00-00" read that followed
    // it) and whether the next value record carries code cell 0.
    ObjectRefList<WeakTarget> LidQueue;
    ObjectRef<WeakTarget> pPendingInputAlarm, pPendingInputAlarmNot;
    std::int16_t CodeStage = 0;
    bool ExpectCode = false;
    // What the debug mirror applies to the unit's panel at the next record (0 none), and the
    // inputs the next value record carries: one input, or a range as "NNMM".
    int DebugInputOn = 0, DebugInputOff = 0, DebugFlagOn = 0, DebugFlagOff = 0;
    int DebugSingleInput = 0;
    QString DebugRange;
    bool DebugUpdateCell0 = false;
    // The case value of the indirect subroutine the unit's program is in (0 none).
    int CurrentCase = 0;
    // A text slot emptied at simulation start; reading it empties it.
    QString SimBuffer;
    QString TakeSimBuffer() { return std::exchange(SimBuffer, QString()); }

    // Removes every output and input and releases the robot.
    void Remove();
    // Each connected accessory is switched off and taken out of the outputs' connections.
    void RemoveConnections();
    // Every input loses its object.
    void RemoveInputConnections();

private:
    ObjectRef<clsRobot> parent_;
    std::vector<std::unique_ptr<clsOutput>> outputs_;
    std::vector<std::unique_ptr<clsInput>> inputs_;
    PrgItemCollection prgItems_;
    OrderedDictionary<QString> itemNames_;
};

} // namespace orbel
