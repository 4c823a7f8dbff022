#pragma once
// The view of a real unit in its emulator window while the Logger runs in debug mode: every
// executed-instruction record moves the unit's program tree to the line the real unit
// executes, with the call stack of routine calls, the emulator's stop lines, and a report of
// records the loaded program file does not hold; the tracker mirrors the unit's cells, code
// and programs into the same window. Nothing here changes the model.

#include "shell/Event.h"

#include <QString>

namespace orbel {

class EmulatedUnit;
class clsProgrammer;
struct ProgramNode;

class RealUnitView {
public:
    explicit RealUnitView(EmulatedUnit& unit) : unit_(unit) {}
    // The view of an emulated unit, made at the first call; dropped with the unit.
    static RealUnitView& Of(EmulatedUnit& unit);
    static void Drop(const EmulatedUnit* unit);

    // One executed-instruction record of the unit.
    void FollowRecord(const QString& record);
    // A status text after ESC: a run report ("G...") or the unit ready for editing ("{E").
    // False when a run report names a routine the tree lacks.
    bool FollowStatus(const QString& status);
    // A run report (the status text after ESC, beginning "G"). False when it names a routine
    // the tree lacks.
    bool FollowRunReport(const QString& status);
    // "{E": the window steps (its STEP button) and says "<robot> ready for editing".
    void ReadyForEditing();
    void Clear();

    ProgramNode* Current() const;
    const QString& CallStack() const { return callStack_; }
    void SetCallStack(const QString& keys);
    bool TreeFound() const { return treeFound_; }
    int CallIndex() const { return index_; }
    // The routine of a line as "Prg", "Prc", "Sbr", "Sbx" or "Sub" and its number.
    static QString RoutineKey(const ProgramNode* node);

    // What the windows around show: the report of a line missing from the program (in a
    // source run), the unit synchronized with the program, the line reached (selected when
    // the window is visible), a stop line reached (the tree index of the line after it), the
    // call stack changed.
    static inline Event<EmulatedUnit*, QString> notInProgram;
    static inline Event<EmulatedUnit*> synchronized;
    static inline Event<EmulatedUnit*, ProgramNode*> lineReached;
    static inline Event<EmulatedUnit*, int> stopLineReached;
    static inline Event<EmulatedUnit*, QString> callStackChanged;
    // The unit's cells, code, programs or first button took what the real unit reported.
    static inline Event<EmulatedUnit*> mirrored;

private:
    void Reach(ProgramNode* node);

    EmulatedUnit& unit_;
    QString callStack_;
    int index_ = 0;
    QString lastProcedure_;
    bool treeFound_ = false;
};

// Fills the tracker's debug-view hooks with the views of the emulated units (once).
void ConnectRealUnitViews();
void ListRealUnitViewHooks(class HookList& list);

} // namespace orbel
