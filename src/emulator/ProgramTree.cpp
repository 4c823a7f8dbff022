/*
 * Decodes the instructions of a unit's program once, while its tree is built, so that running a
 * line needs little reading of text. Add makes a node in the last block, and the node's
 * constructor works out its work and operand from the tag. Add then links the node to its parent,
 * to the line before it and to the key tables. Calls and returns look routines up through a flat
 * table, other keys through the hash. Clear drops the tree, but keeps the nodes' memory while a
 * hold is open.
 */
#include "emulator/ProgramTree.h"

#include "generator/UnitOperands.h"
#include "model/queries/RobotSpeeds.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string_view>

namespace orbel {

namespace {
// Every letter the unit acts on (EmulatedUnit::Dispatch); any other is only reported. The
// escape of a button's command is sent as it is.
constexpr std::string_view kActedOn = "#JR_CPsEHK=<>?OoBb!IiUuM-a:Vg~lL@'eWwTtQqcDdzS*\x1b";

// An "H" or "K" that jumps to its routine's end instead of calling a routine.
bool JumpsToEnd(QStringView instruction) {
    // "H05c00" jumps to the end, "H05c12" calls routine 12. A text too short to hold both digits
    // fails the comparison and counts as a call.
    return instruction.size() > 3 && instruction[3] == QLatin1Char('c') && instruction.mid(4, 2) == u"00";
}
} // namespace

LineWork WorkOf(QStringView instruction) {
    // An empty instruction, or a first character outside Latin-1, gives 0. No case and no entry of
    // kActedOn matches it, so the line is only reported.
    const char c = instruction.isEmpty() ? '\0' : instruction.front().toLatin1();
    switch (c) {
    case 'H':
        return JumpsToEnd(instruction) ? LineWork::EndIfSet : LineWork::CallIfSet;
    case 'K':
        return JumpsToEnd(instruction) ? LineWork::EndIfClear : LineWork::CallIfClear;
    case 'O':
    case 'o':
        return LineWork::Output;
    case 'T':
    case 't':
        return LineWork::TimedOutput;
    case 'M':
        return LineWork::MoveCell;
    case '!':
        return LineWork::Stop;
    case 'J':
        return LineWork::End;
    case '#':
        return LineWork::Program;
    case 'W':
    case 'w':
        return LineWork::TimerWait;
    case 'c':
        return LineWork::TimerStart;
    case 'S':
        return LineWork::Speed;
    case '*':
        return LineWork::Message;
    case 'C':
    case 'P':
    case 's':
        return LineWork::Call;
    case 'R':
        return LineWork::Return;
    default:
        return kActedOn.find(c) == std::string_view::npos ? LineWork::ReportOnly : LineWork::Other;
    }
}

namespace {
std::int16_t OperandOf(QStringView instruction, LineWork work) {
    switch (work) {
    case LineWork::CallIfSet:
    case LineWork::CallIfClear:
    case LineWork::EndIfSet:
    case LineWork::EndIfClear:
    case LineWork::TimerWait:
    case LineWork::Message: {
        // Far outside the table when it does not fit: the full execution reports it.
        const int n = UnitOperand(instruction, 2);
        // The clamp comes before the narrowing: 70000 cut to 16 bits would become 4464 and could
        // pass for a real number, while 32767 stays out of range.
        return static_cast<std::int16_t>(std::clamp(n, -1, 0x7FFF));
    }
    case LineWork::Speed:
        return static_cast<std::int16_t>(NominalSpeedOf(instruction));
    default:
        return 0;
    }
}
} // namespace

QStringView SectionOfKind(QChar kind) {
    if (kind == QLatin1Char('c')) return u"<";
    if (kind == QLatin1Char('P')) return u"=";
    if (kind == QLatin1Char('S')) return u"?";
    return {};
}

namespace {
bool OpensRoutine(QStringView instruction) {
    const char16_t first = instruction.isEmpty() ? u'\0' : instruction.front().unicode();
    return first == u'=' || first == u'<' || first == u'>' || first == u'?';
}
} // namespace

// Members are initialised in the order the struct declares them, not in the order written here.
// The tag must stay declared before work, and work before operand, because each is computed from
// the one before.
ProgramNode::ProgramNode(const QString& instruction)
    : tag(instruction), work(WorkOf(instruction)), operand(OperandOf(instruction, work)),
      opensRoutine(OpensRoutine(instruction)) {}

int ProgramTree::RoutineSlot(QChar section, int n) {
    // Searched inline: a running unit looks a routine up at every call and every return.
    constexpr std::u16string_view sections = u"#<>=?";
    // The place in this string is the section's row in the table: "=" is 3, so "=12" has slot 3 *
    // 100 + 12 = 312. The order must not change between storing and looking up.
    const std::size_t s = sections.find(section.unicode());
    if (s == std::u16string_view::npos || n < 0 || n >= kNumbers) return -1;
    return static_cast<int>(s) * kNumbers + n;
}

int ProgramTree::RoutineSlot(const QString& key) {
    // Only a section letter with two digits can have a slot; any other key gives -1 and is found
    // through byKey_ alone.
    if (key.size() != 3) return -1;
    // Two ASCII digits, the usual key, read in place; any other digits as the library reads them.
    const char16_t tens = key[1].unicode(), units = key[2].unicode();
    if (tens >= u'0' && tens <= u'9' && units >= u'0' && units <= u'9')
        return RoutineSlot(key[0], (tens - u'0') * 10 + (units - u'0'));
    if (!key[1].isDigit() || !key[2].isDigit()) return -1;
    return RoutineSlot(key[0], key[1].digitValue() * 10 + key[2].digitValue());
}

ProgramNode* ProgramTree::Routine(QChar section, int n) const {
    const int slot = RoutineSlot(section, n);
    return slot < 0 ? nullptr : routines_[static_cast<std::size_t>(slot)];
}

// The storage is raw bytes, so the nodes must be destroyed by hand, last made first, and only the
// used_ ones that were really made.
ProgramTree::Block::~Block() {
    for (std::size_t i = used_; i > 0; --i)
        std::launder(reinterpret_cast<ProgramNode*>(storage_ + (i - 1) * sizeof(ProgramNode)))->~ProgramNode();
}

// The caller checks Full first, as nothing here guards the end of the storage. The count goes up
// only after the constructor returns, so a node whose constructor threw is never destroyed.
ProgramNode* ProgramTree::Block::Make(const QString& tag) {
    ProgramNode* node = new (storage_ + used_ * sizeof(ProgramNode)) ProgramNode(tag);
    ++used_;
    return node;
}

void ProgramTree::Clear() {
    routines_.fill(nullptr);
    byKey_.clear();
    roots_.clear();
    // Moving the block pointers leaves the nodes at their addresses, so a held node and its tag
    // stay readable. Without a hold, blocks_.clear() below destroys them at once.
    if (holds_ > 0) std::move(blocks_.begin(), blocks_.end(), std::back_inserter(retired_));
    blocks_.clear();
    nodes_.clear();
}

ProgramNode* ProgramTree::Add(ProgramNode* parent, const QString& key, const QString& text,
                              const QString& tag) {
    if (blocks_.empty() || blocks_.back()->Full()) blocks_.push_back(std::make_unique<Block>());
    ProgramNode* const node = blocks_.back()->Make(tag);
    node->key = key;
    node->text = text;
    if (!tag.isEmpty()) node->record = PreparedRecord::Make(tag);
    node->parent = parent;
    std::vector<ProgramNode*>& siblings = parent ? parent->children : roots_;
    // Taken before the node is pushed, so a routine's header line gets 0 and the line after it 1.
    node->index = static_cast<int>(siblings.size());
    // A line follows the line before it; a routine goes on with its second child, the line
    // after its header.
    const auto follow = [node](ProgramNode* before) {
        before->following = node;
        before->followingReadsMore = ProgramNode::ReadsSecondLine(node->work);
    };
    // For a routine with lines L0, L1 and L2, the routine and L0 both lead to L1, L1 leads to L2,
    // and L2 keeps null until another line is added.
    if (parent && parent->parent && !siblings.empty()) follow(siblings.back());
    if (parent && parent->parent && !parent->parent->parent && node->index == 1) follow(parent);
    // Needs the parent already set, since the key of a "#" tag depends on whether the node is a
    // routine.
    SetReturnKey(*node);
    siblings.push_back(node);
    if (!key.isEmpty()) {
        // Both tables must be filled together: Find does not turn to the hash for a key that has a
        // slot.
        byKey_.insert(key, node);
        if (const int slot = RoutineSlot(key); slot >= 0)
            routines_[static_cast<std::size_t>(slot)] = node;
    }
    nodes_.push_back(node);
    return node;
}

// Runs once for each node: the characters are appended to returnKey, which has room for three, so
// a second run would write past its end.
void ProgramTree::SetReturnKey(ProgramNode& node) {
    const QString& tag = node.tag;
    const auto fixed = [&node](QStringView section, QStringView number) {
        node.returnKeyKind = ProgramNode::ReturnKey::Fixed;
        const QStringView parts[] = {section, number};
        for (const QStringView part : parts)
            for (const QChar c : part)
                node.returnKey[node.returnKeySize++] = c.unicode();
    };
    // A program's own header: the key stays empty.
    if (node.IsRoutine() && tag.startsWith(QLatin1Char('#'))) return;
    // Tested before the "E" case below, so "E12" gives the fixed key ">12" and only an "E" tag of
    // another length takes its number from the cell. Likewise "C12" gives "<12", and a header such
    // as "=12" gives itself.
    if (tag.size() == 3) {
        const QChar c = tag[0];
        const QChar section = c == QLatin1Char('C')   ? QLatin1Char('<')
                              : c == QLatin1Char('P') ? QLatin1Char('=')
                              : c == QLatin1Char('s') ? QLatin1Char('?')
                              : c == QLatin1Char('E') ? QLatin1Char('>')
                                                      : c;
        fixed(QStringView(&section, 1), QStringView(tag).mid(1, 2));
    } else if (tag.startsWith(QLatin1Char('E'))) {
        node.returnKeyKind = ProgramNode::ReturnKey::OfCell;
    } else if (tag.size() >= 6) {
        // "H05P12" has its kind at 3 and its number at 4 and 5, giving "=12". An unknown kind
        // letter adds no section, which leaves a key of the two characters alone.
        fixed(SectionOfKind(tag[3]), QStringView(tag).mid(4, 2));
    }
}

ProgramNode* ProgramTree::Find(const QString& key) const {
    // An empty slot is a final answer, null, because Add puts each such key in the table too.
    if (const int slot = RoutineSlot(key); slot >= 0) return routines_[static_cast<std::size_t>(slot)];
    return byKey_.value(key, nullptr);
}

// A section's root node belongs to no routine and gives null, as null itself does.
ProgramNode* ProgramTree::RoutineOf(ProgramNode* node) {
    if (node && node->IsLine()) return node->parent;
    return node && node->IsRoutine() ? node : nullptr;
}

namespace {
void DumpNode(const ProgramNode* node, int depth, QString& out) {
    out += QString(depth * 2, QLatin1Char(' ')) + node->text;
    if (node->bold) out += QStringLiteral("  {bold}");
    if (node->foreColor == kRgbRed) out += QStringLiteral("  {red}");
    if (node->foreColor == kRgbBlue) out += QStringLiteral("  {blue}");
    if (!node->tag.isEmpty()) out += QStringLiteral("  <") + node->tag + QLatin1Char('>');
    out += QLatin1Char('\n');
    for (const ProgramNode* child : node->children)
        DumpNode(child, depth + 1, out);
}
} // namespace

QString ProgramTree::Dump() const {
    QString out;
    for (const ProgramNode* root : roots_)
        DumpNode(root, 0, out);
    return out;
}

// Searches from the start, so the cost grows with the program. The 0 for a node not found is a
// place AtIndex answers with null.
int ProgramTree::IndexOf(const ProgramNode* node) const {
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i] == node) return static_cast<int>(i) + 1;
    return 0;
}

ProgramNode* ProgramTree::AtIndex(int index) const {
    return index >= 1 && index <= static_cast<int>(nodes_.size())
               ? nodes_[static_cast<std::size_t>(index - 1)]
               : nullptr;
}

} // namespace orbel
