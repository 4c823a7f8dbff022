/*
 * Moves an emulated unit's program tree along with the records a real unit reports. The tracker's
 * hooks, filled by ConnectRealUnitViews, find the unit's view through Of and hand it a record or a
 * status text. FollowRecord looks up the matching node and Reach makes it current, fires the
 * events and handles stop lines. The call stack is a string of tree indexes, five digits each, and
 * index_ keeps the last call line until the next record shows whether a routine was entered.
 */
#include "emulator/RealUnitView.h"

#include "emulator/EmulatedUnit.h"
#include "link/DebugViewHooks.h"
#include "model/objects/clsRobot.h"
#include "platform/Prompter.h"
#include "shell/HookStatus.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QHash>
#include <QRegularExpression>
#include <memory>

namespace orbel {

namespace {
// The map holds pointers, so a reference handed out by Of stays valid when the map grows and moves
// its entries.
QHash<const EmulatedUnit*, std::shared_ptr<RealUnitView>>& Views() {
    static QHash<const EmulatedUnit*, std::shared_ptr<RealUnitView>> views;
    return views;
}
bool IsCallLine(const QString& tag) {
    return !tag.isEmpty() && QStringLiteral("HKECPs").contains(tag[0]);
}
} // namespace

RealUnitView& RealUnitView::Of(EmulatedUnit& unit) {
    // Connected once, at the first call. A view left behind would hold a dangling reference, and a
    // new unit at the same address would get it.
    static const EventConnection going =
        EmulatedUnit::destroying.Connect([](EmulatedUnit* u) { Drop(u); }, QStringLiteral("emulator"));
    (void)going;
    std::shared_ptr<RealUnitView>& view = Views()[&unit];
    if (!view) view = std::make_shared<RealUnitView>(unit);
    return *view;
}

void RealUnitView::Drop(const EmulatedUnit* unit) {
    Views().remove(unit);
}

ProgramNode* RealUnitView::Current() const {
    return unit_.CurrentNode();
}

// Changes of the stack go through here, so that the event is fired with each of them.
void RealUnitView::SetCallStack(const QString& keys) {
    callStack_ = keys;
    callStackChanged(&unit_, keys);
}

void RealUnitView::Clear() {
    // The bold has to go first, because the node can no longer be reached through Current once it
    // is reset.
    if (ProgramNode* current = Current()) current->bold = false;
    unit_.SetCurrentNode(nullptr);
    SetCallStack(QString());
    index_ = 0;
    lastProcedure_.clear();
    // Turns off reports of missing lines until a program header is reached again.
    treeFound_ = false;
}

QString RealUnitView::RoutineKey(const ProgramNode* node) {
    if (!node || !node->parent) return QString();
    const QString tag = node->parent->tag;
    if (tag.isEmpty()) return QString();
    static const QHash<QChar, QString> kinds = {{QLatin1Char('#'), QStringLiteral("Prg")},
                                                {QLatin1Char('='), QStringLiteral("Prc")},
                                                {QLatin1Char('?'), QStringLiteral("Sbr")},
                                                {QLatin1Char('>'), QStringLiteral("Sbx")},
                                                {QLatin1Char('<'), QStringLiteral("Sub")}};
    // A line under a routine tagged "=12" gives "Prc12". An unknown first character leaves only
    // the two characters after it.
    return kinds.value(tag[0]) + tag.mid(1, 2);
}

// A routine header is looked up by its three-character key, "R" returns to the calling line, and
// another record is searched for forward from the current line. Empty records and those starting
// with "|" are ignored.
void RealUnitView::FollowRecord(const QString& record) {
    if (record.isEmpty() || record.startsWith(QLatin1Char('|'))) return;
    ProgramTree& tree = unit_.Nodes();
    ProgramNode* current = Current();
    ProgramNode* found = nullptr;
    if (QStringLiteral("#=<>?").contains(record[0])) {
        const QString key = record.left(3);
        if (record[0] == QLatin1Char('=')) {
            // A procedure start reported again is the one followed already.
            if (key == lastProcedure_) return;
            lastProcedure_ = key;
        }
        ProgramNode* routine = tree.Find(key);
        if (!routine || routine->children.empty()) return;
        found = routine->children.front();
        // The line reached last was a call, so the call is now known to have entered a routine and
        // its index is pushed: 123 is appended as "00123".
        if (current && index_ != 0)
            SetCallStack(callStack_ + QString::number(index_).rightJustified(5, QLatin1Char('0')));
    } else {
        if (!current) return;
        // The record is not a routine header, so a call line before it entered nothing that has to
        // be pushed.
        index_ = 0;
        if (record == QStringLiteral("R")) {
            if (callStack_.size() >= 5) {
                // Leaving a procedure forgets its key; otherwise a second call of the same
                // procedure would be taken for a repeated report and skipped.
                if (current->parent && current->parent->tag.startsWith(QLatin1Char('=')))
                    lastProcedure_.clear();
                // With "0001200045" the return goes to node 45 and leaves "00012" on the stack.
                found = tree.AtIndex(callStack_.right(5).toInt());
                SetCallStack(callStack_.left(callStack_.size() - 5));
            }
            // A return the view has not seen the call of finds no line: not a missing line.
            if (!found) return;
        } else {
            const QChar first = record[0];
            const bool wait =
                first == QLatin1Char('\'') || first == QLatin1Char('W') || first == QLatin1Char('w');
            const bool byThree =
                first == QLatin1Char('*') || first == QLatin1Char('W') || first == QLatin1Char('w');
            // These records may carry more text after the number, so "W12" followed by anything
            // looks for the tag "W12". Other records must equal the whole tag, except that an
            // apostrophe matches any tag starting with one.
            const QString wanted = byThree ? record.left(3) : record;
            // Starting after the current line lets the same instruction, reported twice, move on
            // to its next occurrence.
            int from = tree.IndexOf(current) + 1;
            // A wait that repeats stays on its line.
            if (wait && !current->tag.isEmpty() && current->tag[0] == first) from = tree.IndexOf(current);
            for (int i = from; !found; ++i) {
                ProgramNode* node = tree.AtIndex(i);
                if (!node) break;
                if (first == QLatin1Char('\'') ? node->tag.startsWith(QLatin1Char('\''))
                                               : node->tag == wanted)
                    found = node;
            }
        }
    }
    if (!found) {
        static const QRegularExpression kUnreported(QStringLiteral("^(H\\d\\dS\\d\\d|z\\d\\d-\\d\\d)"));
        // Reported only once a program header has been reached, and not for records such as
        // "H01S02" or "z01-02". The current line stays, so the next record is searched from the
        // same place.
        if (treeFound_ && !kUnreported.match(record).hasMatch() && IsSourceRun())
            notInProgram(&unit_, QStringLiteral("Not in QVE: ") + record + QStringLiteral(" (") +
                                     RoutineKey(current) + QLatin1Char(')'));
        return;
    }
    Reach(found);
}

void RealUnitView::Reach(ProgramNode* node) {
    ProgramNode* current = Current();
    if (current && current != node) current->bold = false;
    // The node becomes current before the events fire, so that listeners reading Current see the
    // new line.
    unit_.SetCurrentNode(node);
    ProgramTree& tree = unit_.Nodes();
    // A program header starts afresh: the call stack is emptied, including an entry FollowRecord
    // has just pushed.
    if (node->tag.startsWith(QLatin1Char('#'))) {
        SetCallStack(QString());
        treeFound_ = true;
        synchronized(&unit_);
    }
    lineReached(&unit_, node);
    if (unit_.StopLines.contains(node)) {
        unit_.LetStatus(EmulatedUnit::STEP);
        ProgramNode* next = tree.AtIndex(tree.IndexOf(node) + 1);
        // The last node of the tree has no successor, so the one before it is reported.
        if (!next) next = tree.AtIndex(tree.IndexOf(node) - 1);
        stopLineReached(&unit_, tree.IndexOf(next));
    }
    // Only remembered here; FollowRecord pushes it if the next record is a routine header.
    if (IsCallLine(node->tag)) index_ = tree.IndexOf(node);
}

bool RealUnitView::FollowStatus(const QString& status) {
    if (status.startsWith(QStringLiteral("{E"))) {
        ReadyForEditing();
        return true;
    }
    return FollowRunReport(status);
}

void RealUnitView::ReadyForEditing() {
    unit_.SetStatus(EmulatedUnit::STEP);
    const clsRobot* robot = unit_.Robot();
    // Without a robot the name is empty and the message still appears.
    const QString name = robot ? robot->Text() : QString();
    const QString text = name + QLatin1Char(' ') + Translate(QStringLiteral("ready for editing"));
    MsgBox(text, MsgButtons::OK, MsgIcon::Information, text);
}

bool RealUnitView::FollowRunReport(const QString& status) {
    // Other texts are no failure; false is kept for a routine the tree lacks.
    if (!status.startsWith(QLatin1Char('G'))) return true;
    bool ok = false;
    const int program = status.mid(2, 2).toInt(&ok);
    // The ok test keeps a text without a number from being taken for program 0.
    if (ok && program != unit_.CurrentProgram()) unit_.LetCurrentProgram(program);
    static const QRegularExpression kProgramReport(QStringLiteral("^G#\\d\\d"));
    // Places the view only while it has no current line. "G#05" looks for "#05", while the longer
    // "G#05=12n003" looks for "=12", the routine named after the program.
    if (!Current() && (status.size() > 7 || kProgramReport.match(status).hasMatch())) {
        SetCallStack(QString());
        const QString key = status.size() > 7 ? status.mid(4, 3) : status.mid(1, 3);
        ProgramNode* routine = unit_.Nodes().Find(key);
        if (!routine || routine->children.empty()) return false;
        // Set directly rather than through Reach, so joining in the middle of a run triggers no
        // stop line and no lineReached event.
        unit_.SetCurrentNode(routine->children.front());
    }
    const QString tail = status.mid(2).right(4);
    // The last four characters "n003" set the next program to 3. Zero or a text that is no number
    // leaves it unchanged.
    if (tail.startsWith(QLatin1Char('n'))) {
        const int next = tail.mid(1).toInt();
        if (next >= 1) unit_.LetNextProgram(next);
    }
    return true;
}

// A hook that is already filled is kept, so calling this again changes nothing.
void ConnectRealUnitViews() {
    DebugViewHooks& hooks = gDebugViewHooks();
    if (!hooks.followProgramTree)
        hooks.followProgramTree = [](TrackedUnit& u, const QString& record) {
            if (EmulatedUnit* e = EmulatedUnit::Of(&u.unit)) RealUnitView::Of(*e).FollowRecord(record);
        };
    if (!hooks.followStatus)
        hooks.followStatus = [](TrackedUnit& u, const QString& status) {
            EmulatedUnit* e = EmulatedUnit::Of(&u.unit);
            // A unit without an emulated counterpart has no tree to compare with, so it counts as
            // followed.
            return !e || RealUnitView::Of(*e).FollowStatus(status);
        };
    if (!hooks.clear)
        hooks.clear = [](clsProgrammer& unit) {
            if (EmulatedUnit* e = EmulatedUnit::Of(&unit)) RealUnitView::Of(*e).Clear();
        };
}

// A hook added to ConnectRealUnitViews needs its own entry here to be listed.
void ListRealUnitViewHooks(HookList& list) {
    const DebugViewHooks& hooks = gDebugViewHooks();
    list.Add(QStringLiteral("DebugView.followProgramTree"), hooks.followProgramTree);
    list.Add(QStringLiteral("DebugView.followStatus"), hooks.followStatus);
    list.Add(QStringLiteral("DebugView.clear"), hooks.clear);
}

} // namespace orbel
