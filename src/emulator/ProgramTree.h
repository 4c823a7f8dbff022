#pragma once
// The program tree of an emulated unit, as a plain model for its window: one root node per
// program section, one node per routine, below each routine one node per program line (the
// header line first, the end line last). Colours are classic RGB values (red + 256 green +
// 65536 blue).

#include "link/PreparedRecord.h"

#include <QHash>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace orbel {

constexpr int kRgbWhite = 0xFFFFFF;
constexpr int kRgbRed = 0x0000FF;
constexpr int kRgbBlue = 0xFF0000;
constexpr int kRgbYellow = 0x00FFFF;
constexpr int kRgbCyan = 0xFFFF00;
constexpr int kRgbBlack = 0;

// What the unit does with a line beyond reporting it, told from its instruction once when the
// line is made: most lines the unit executes only report themselves or test a cell, and such a
// line is run without reading its text again.
enum class LineWork : std::uint8_t {
    Other,       // read and executed in full
    ReportOnly,  // a letter the unit only reports (moves, messages to the tracker, ...)
    CallIfSet,   // "H": calls when the cell (operand) is not 0
    CallIfClear, // "K": calls when the cell (operand) is 0
    Speed,       // "S": the robot's nominal speed becomes the operand
    Message,     // "*": the message (operand) follows the instruction in its record
    Call,        // "C", "P", "s": calls its routine
    Return,      // "R": returns to the line that called
    // Lines executed as their texts are, without the full reading of an instruction around
    // them: a running unit passes them at nearly every cycle.
    Output,      // "O", "o": an output on or off
    TimedOutput, // "T", "t": an output on or off for a time
    MoveCell,    // "M": a cell's value moved to another cell
    TimerStart,  // "c": a memory timer started
    Stop,        // "!": the unit stops
    End,         // "J": the end of the program
    EndIfSet,    // "H" of its routine's end ("c00"): jumps there when the cell (operand) is not 0
    EndIfClear,  // "K" of its routine's end: jumps there when the cell (operand) is 0
    Program,     // "#": a program's header
    TimerWait,   // "W", "w": waits for the memory timer (operand) to run out
};
// The work of an instruction: its letter as the unit reads it (Latin-1), and what it needs.
LineWork WorkOf(QStringView instruction);
// The section of the routine an "H" or "K" call names by its kind letter (c: "<", P: "=",
// S: "?"), empty for any other letter.
QStringView SectionOfKind(QChar kind);

// What a running unit reads and marks at every instruction (the tag, the line that follows,
// the marks, the decoded work, the record, a call's routine) comes first and fills one cache
// line: a unit's program is far larger than the cache holds between two of its ticks, so each
// field elsewhere would cost a miss of its own. What only calls, messages and returns read
// fills the second line, which the unit asks for ahead only for those lines.
struct alignas(64) ProgramNode {
    explicit ProgramNode(const QString& instruction = {});
    // Routines and lines: the instruction without its comment. Fixed when the node is made:
    // its prepared record and its decoded work are made from it.
    const QString tag;
    // The line executed after this one (ProgramTree::Next), set as the tree is built: the
    // running unit moves on at every instruction without going through the parent.
    ProgramNode* following = nullptr;
    // The tag's record as the tracker reads it, made with the node (null where the tag is not
    // plain text).
    PreparedRecordRef record;
    // A call line's routine, found once the whole program is loaded (null: a call the unit
    // reads in full, the call of a missing routine among them); for a jump to its routine's
    // end, that routine's last line.
    ProgramNode* callee = nullptr;
    int foreColor = kRgbBlack;
    int backColor = kRgbWhite;
    bool bold = false;
    const LineWork work;
    // The number the work needs: the cell of "H"/"K", the message of "*" and the timer of "W"
    // (characters 2-3), the speed of "S"; 0 for any other work.
    const std::int16_t operand;
    // The tag opens a routine ("=", "<", ">", "?"): the unit reports such a line as it goes past
    // it, which is then told without reading the tag's text.
    const bool opensRoutine;
    // The line that follows reads the second line of its node (ReadsSecondLine).
    bool followingReadsMore = false;

    // The second line.
    // The routine key a call line's call makes (with callee).
    QString calleeKey;
    // A message line's record with its message after the instruction, and the unit's set of
    // messages it was made from (0: not made).
    PreparedRecordRef messageRecord;
    std::uint64_t messageRevision = 0;
    // The record of the line with the value it read the last time it read one (null: none
    // yet): a line that reads reads the same few values again and again.
    PreparedRecordRef valueRecord;
    // The routine key in work once a return comes back to this node as the caller on the
    // stack's top, found as the node is made: a return would otherwise read the node's text
    // and its parents.
    enum class ReturnKey : std::uint8_t {
        Empty,  // no key
        Fixed,  // returnKey
        OfCell, // ">" and cell 0 in two digits
    };
    ReturnKey returnKeyKind = ReturnKey::Empty;
    std::uint8_t returnKeySize = 0;
    std::array<char16_t, 3> returnKey{};

    // Read by the windows and the loading.
    int index = 0; // place among its parent's children
    ProgramNode* parent = nullptr;
    QString key;   // sections and routines only
    QString text;  // what the tree shows
    std::vector<ProgramNode*> children;

    bool IsRoutine() const { return parent && !parent->parent; }
    bool IsLine() const { return parent && parent->parent; }
    bool Red() const { return foreColor == kRgbRed; }
    // Whether running a line of this work reads the second line of its node.
    static bool ReadsSecondLine(LineWork w) {
        return w == LineWork::Call || w == LineWork::CallIfSet || w == LineWork::CallIfClear ||
               w == LineWork::Message;
    }
};

class ProgramTree {
public:
    void Clear();
    bool Empty() const { return nodes_.empty(); }
    std::size_t Count() const { return nodes_.size(); }
    // Adds a node at the end of parent's children (a root when parent is null); a non-empty
    // key must be new.
    ProgramNode* Add(ProgramNode* parent, const QString& key, const QString& text, const QString& tag = {});
    ProgramNode* Find(const QString& key) const;
    // The routine of a section ("#", "<", ">", "=", "?") and number 0 to 99, as Find of its
    // key finds it, without making the key: the running unit looks one up at every call.
    ProgramNode* Routine(QChar section, int n) const;
    ProgramNode* Program(int n) const { return Routine(QLatin1Char('#'), n); }
    const std::vector<ProgramNode*>& Roots() const { return roots_; }
    // A node's place in the tree counted from 1 in the order the nodes were added (the order
    // shown: the tree is built from top to bottom), 0 for none; and the node at a place.
    int IndexOf(const ProgramNode* node) const;
    ProgramNode* AtIndex(int index) const;
    // The line executed after node: for a routine the line after its header, for a line the
    // next line of its routine; null at the end. Inline: a unit goes past a routine's header
    // at every call.
    static ProgramNode* Next(const ProgramNode* node) { return node ? node->following : nullptr; }
    // The routine a line or routine node belongs to.
    static ProgramNode* RoutineOf(ProgramNode* node);
    // The tree as text, one node a line, indented by depth, with its marks.
    QString Dump() const;

    // Held while a unit executes an instruction, which reads its node and the node's tag in
    // place: a nested event loop (a message box) may reload the program meanwhile, and a
    // Clear then keeps the old nodes until the last hold ends.
    void Hold() { ++holds_; }
    void Release() {
        if (--holds_ == 0 && !retired_.empty()) [[unlikely]]
            retired_.clear();
    }

private:
    // The nodes are made in blocks, one after the other in the order they are added: a
    // running unit goes from a line to the next one, which then lies beside it in memory
    // instead of wherever the allocator put it among the lines' texts and records.
    class Block {
    public:
        static constexpr std::size_t kNodes = 64;
        Block() = default;
        ~Block();
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        bool Full() const { return used_ == kNodes; }
        ProgramNode* Make(const QString& tag);

    private:
        std::size_t used_ = 0;
        alignas(ProgramNode) std::byte storage_[kNodes * sizeof(ProgramNode)];
    };
    std::vector<ProgramNode*> nodes_;
    std::vector<std::unique_ptr<Block>> blocks_;
    int holds_ = 0;
    std::vector<std::unique_ptr<Block>> retired_;
    std::vector<ProgramNode*> roots_;
    QHash<QString, ProgramNode*> byKey_;
    static constexpr int kSections = 5, kNumbers = 100;
    // Index of a routine's key in routines_, or -1 for any other key.
    static int RoutineSlot(const QString& key);
    // The routine key a return to the node as the caller on the stack's top makes.
    static void SetReturnKey(ProgramNode& node);
    static int RoutineSlot(QChar section, int n);
    std::array<ProgramNode*, kSections * kNumbers> routines_{};
};

} // namespace orbel
