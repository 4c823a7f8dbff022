#include "link/UnitTracker.h"

#include "link/PreparedReading.h"

#include "generator/ProgrammerVersions.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "platform/ProfilingCounters.h"
#include "platform/Scheduler.h"
#include "platform/TextFile.h"
#include "platform/TextInPlace.h"
#include "records/Baskets.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

namespace orbel {

namespace {

constexpr char kSoh = 1;
// The run states of a unit's emulator window (its buttons START, STEP, STOP and EDIT).
constexpr int kEmulatorRun = 1;
constexpr int kEmulatorStep = 2;
constexpr int kEmulatorStop = 3;
constexpr int kEmulatorEdit = 4;
constexpr char kStx = 2;
constexpr char kCr = 13;
constexpr char kSyn = 22;
constexpr char kEsc = 27;

TrackerEffects& Effects() {
    return gTrackerEffects();
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A record's end and where its text opens: the first CR from `from`, and before it the last
// STX, the last ESC and the last SOH (-1 each when absent; without a CR, the first SYN). One
// pass over the record: every record of every unit is framed here.
struct RecordFrame {
    qsizetype cr = -1, stx = -1, esc = -1, soh = -1, syn = -1;
};
// Whether one of eight bytes is a control character (below 0x20): every mark of the record
// stream is one, and a record's text rarely holds any, so records are read eight bytes at a
// time up to the chunk that holds one.
bool HasControl(std::uint64_t chunk) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    return ((chunk - kOnes * 0x20) & ~chunk & kHighs) != 0;
}

RecordFrame FindRecord(QByteArrayView text, qsizetype from) {
    RecordFrame f;
    const char* d = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = from; i < size; ++i) {
        // Eight bytes without a control character hold no mark.
        if (i + 8 <= size) {
            std::uint64_t chunk;
            std::memcpy(&chunk, d + i, 8);
            if (!HasControl(chunk)) {
                i += 7;
                continue;
            }
        }
        switch (d[i]) {
        case kCr:
            f.cr = i;
            return f;
        case kStx:
            f.stx = i;
            break;
        case kEsc:
            f.esc = i;
            break;
        case kSoh:
            f.soh = i;
            break;
        case kSyn:
            if (f.syn < 0) f.syn = i;
            break;
        default:
            break;
        }
    }
    return f;
}

// The robot's node image follows its run state; a robot that carries baskets keeps "Bask".
// The images are made once: every run report of every unit sets one.
void SetRobotImage(clsRobot& robot, int state) {
    static const QString kImages[2][5] = {
        {QStringLiteral("Robot"), QStringLiteral("RobotStop"), QStringLiteral("RobotStep"),
         QStringLiteral("RobotRun"), QStringLiteral("RobotIdle")},
        {QStringLiteral("RobotBask"), QStringLiteral("RobotStopBask"), QStringLiteral("RobotStepBask"),
         QStringLiteral("RobotRunBask"), QStringLiteral("RobotIdleBask")}};
    // The image's last characters compared in place, as endsWith compares them.
    const QString& image = robot.NodeImage();
    constexpr QLatin1StringView kBask("Bask");
    const bool baskets = (gLoggerRunning || gSimulation) && image.size() >= kBask.size() &&
                         IsText(QStringView(image).last(kBask.size()), kBask);
    robot.SetNodeImage(kImages[baskets ? 1 : 0][state]);
}

// The chosen version's syntax patterns by key, found without hashing or making a text and
// read into their steps once: every record a unit sends is looked up and matched. Rebuilt
// whenever the table has changed.
class PatternsByKey {
public:
    const CompiledPattern* Find(const PatternKey& key) {
        if (table_ != &gProgrammerCodes || revision_ != gProgrammerCodes.Revision()) Rebuild();
        if (key.length == 1 && key.chars < singles_.size())
            return singles_[key.chars] < 0 ? nullptr
                                           : &patterns_[static_cast<std::size_t>(singles_[key.chars])];
        for (const auto& [k, index] : longer_)
            if (k == key) return &patterns_[index];
        return nullptr;
    }

private:
    void Rebuild() {
        table_ = &gProgrammerCodes;
        revision_ = gProgrammerCodes.Revision();
        singles_.fill(-1);
        longer_.clear();
        patterns_.clear();
        for (const auto& [text, pattern] : gProgrammerCodes.Entries()) {
            const PatternKey key = PackPatternKey(text);
            if (key.length < 0) continue; // no instruction has such a key
            if (key.length == 1 && key.chars < singles_.size()) {
                // The first entry of a key counts, as in the table's own lookup.
                if (singles_[key.chars] >= 0) continue;
                singles_[key.chars] = static_cast<int>(patterns_.size());
            } else if (std::none_of(longer_.begin(), longer_.end(),
                                    [&key](const auto& e) { return e.first == key; })) {
                longer_.emplace_back(key, patterns_.size());
            } else {
                continue;
            }
            patterns_.emplace_back(pattern);
        }
    }
    const void* table_ = nullptr;
    std::uint64_t revision_ = 0;
    std::array<int, 128> singles_{};
    std::vector<std::pair<PatternKey, std::size_t>> longer_;
    std::vector<CompiledPattern> patterns_;
};

bool MatchesChosenVersion(QStringView instruction) {
    static PatternsByKey patterns;
    const CompiledPattern* pattern = patterns.Find(PackedPatternKey(instruction));
    return pattern && pattern->Matches(instruction);
}

// The records read from bytes, each distinct one once: a running unit sends the same few
// (an instruction with the value it read, a value alone) again and again, and a record
// found by its bytes is read as prepared, without decoding and filtering its text anew.
// Bounded: when full, the table starts again.
class RecordsByBytes {
public:
    PreparedRecordRef Find(QByteArrayView bytes) {
        if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) + 2 > PreparedRecord::kFramedRoom)
            return {};
        // Hashed eight bytes at a time; a control character is read as the framing reads it,
        // from the bytes.
        std::uint64_t hash = 1469598103934665603ULL;
        const char* at = bytes.data();
        qsizetype left = bytes.size();
        for (; left >= 8; at += 8, left -= 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, at, 8);
            if (HasControl(chunk)) return {};
            hash = (hash ^ chunk) * 1099511628211ULL;
        }
        if (left > 0 && bytes.size() >= 8) {
            // The last bytes as the end of the last eight, read again in one chunk.
            std::uint64_t chunk;
            std::memcpy(&chunk, at + left - 8, 8);
            if (HasControl(chunk)) return {};
            hash = (hash ^ chunk) * 1099511628211ULL;
            left = 0;
        }
        for (; left > 0; ++at, --left) {
            if (static_cast<unsigned char>(*at) < 0x20) return {};
            hash = (hash ^ static_cast<unsigned char>(*at)) * 1099511628211ULL;
        }
        hash ^= hash >> 29;
        const auto same = [bytes](const PreparedRecord& r) {
            const QByteArrayView framed = r.Framed();
            return framed.sliced(1, framed.size() - 2) == bytes;
        };
        if (const PreparedRecordRef* known = table_.Find(hash, same)) return *known;
        return table_.Add(hash, PreparedRecord::FromBytes(bytes));
    }

private:
    PreparedRecordTable table_{4096};
};

RecordsByBytes& RecordsRead() {
    static RecordsByBytes read;
    return read;
}

} // namespace

// A block read from its bytes: joined with the text that waits, framed into records, and
// what stays unframed kept for the next block.
void detail::AnalyzeFramed(TrackedUnit& u, QByteArrayView data) {
    QByteArray& pending = u.unit.PendingText;
    // Text that waits is joined with the block; otherwise the block is framed where it lies
    // and only what stays unframed is kept.
    QByteArray joined;
    QByteArrayView text = data;
    if (!pending.isEmpty() || (gSimulation && u.robot.PerformingMovement)) {
        pending.append(data);
        if (gSimulation && u.robot.PerformingMovement) return;
        joined.swap(pending);
        text = joined;
    }
    // Each record's text is made in one scratch text (no allocation per record); a block
    // analysed from within a record's effects takes its own. The units speak Windows-1252, as
    // their program files are written: a line of more than 68 positions has position IDs among
    // the bytes 0x80 to 0x9F.
    static QString scratch;
    static QString statusScratch;
    static int depth = 0;
    QString own;
    QString ownStatus;
    QString& record = depth == 0 ? scratch : own;
    QString& status = depth == 0 ? statusScratch : ownStatus;
    struct Depth {
        int& d;
        explicit Depth(int& value) : d(value) { ++d; }
        ~Depth() { --d; }
    } inside(depth);
    qsizetype from = 0;
    while (from < text.size()) {
        const RecordFrame frame = FindRecord(text, from);
        const qsizetype cr = frame.cr;
        if (cr < 0) {
            if (frame.syn >= 0) from = frame.syn + 1;
            break;
        }
        const qsizetype next = cr + 1;
        if (const qsizetype stx = frame.stx; stx >= 0) {
            const QByteArrayView bytes = text.sliced(stx + 1, cr - stx - 1);
            from = next;
            // Held while it is interpreted: a block analysed meanwhile may start the table again.
            if (const PreparedRecordRef known = RecordsRead().Find(bytes)) {
                InterpretPrepared(u, *known.get());
            } else {
                DecodeCp1252Into(record, bytes);
                InterpretTimed(u, record);
            }
            // A simulated move holds the unit's further records until it ends.
            if (gSimulation && u.robot.PerformingMovement) break;
        } else if (const qsizetype esc = frame.esc; esc >= 0) {
            DecodeCp1252Into(status, text.sliced(esc + 1, cr - esc - 1));
            from = next;
            // A failing effect ends this record only; the next one is processed normally.
            // Written out at the call: a status record comes with nearly every block.
            bool goOn = true;
            GuardHere("status record", [&] { goOn = ApplyStatus(u, status); });
            // A run report the debug view could not place holds the rest of the block: its
            // records wait for the unit's next block.
            if (!goOn) break;
        } else {
            const qsizetype soh = gEmulatorMode ? frame.soh : -1;
            const QChar letter = soh >= 0 && soh + 1 < cr ? QChar::fromLatin1(text[soh + 1]) : QChar();
            from = next;
            if (soh >= 0) GuardHere("unit command", [&] { ApplyUnitCommand(u, letter); });
        }
    }
    const QByteArrayView rest = text.sliced(from);
    if (rest.size() + pending.size() > kMaxUnframedText)
        pending.clear();
    else if (!rest.isEmpty())
        pending.append(rest);
}

// The value read back after a prepared instruction in the same block, as the framing reads it:
// a simulated move the instruction started holds it, as text waiting for the unit's next block.
void detail::InterpretFollowing(TrackedUnit& u, QByteArrayView data, const PreparedRecord& next) {
    if (gSimulation && u.robot.PerformingMovement) {
        QByteArray& pending = u.unit.PendingText;
        const QByteArrayView rest = data.last(next.Framed().size());
        if (rest.size() + pending.size() > kMaxUnframedText)
            pending.clear();
        else
            pending.append(rest);
        return;
    }
    InterpretPreparedHere(u, next);
}

// A prepared status alone in its block: nothing follows it that a run report the debug view
// could not place would hold.
void detail::ApplyPreparedStatus(TrackedUnit& u, const PreparedRecord& record) {
    GuardHere("status record", [&] { ApplyStatus(u, record.Text()); });
}

void AnalyzeBufferBlock(TrackedUnit& u, QByteArrayView data, const PreparedRecord* prepared) {
    detail::AnalyzeBlockHere(u, data, prepared);
}

void AnalyzeBufferBlock(clsProgrammer& unit, QByteArrayView data) {
    clsRobot* robot = unit.Parent();
    if (!robot) return;
    TrackedUnit u{*robot, unit, robot->Index()};
    AnalyzeBufferBlock(u, data);
}

qsizetype FilteredLength(QStringView instruction) {
    if (instruction.size() > 3 && instruction[0] == QLatin1Char('=') && IsDigit(instruction[1]) &&
        IsDigit(instruction[2]))
        return 3;
    return instruction.size();
}

bool PassesInstructionFilter(QString& instruction) {
    instruction.truncate(FilteredLength(instruction));
    return PassesFilteredInstruction(instruction);
}

bool PassesFilteredInstruction(QStringView instruction) {
    if (instruction.isEmpty()) return false;
    if (instruction.size() == 1) {
        switch (instruction[0].unicode()) {
        case 'A':
        case 'R':
        case 'J':
        case 'N':
        case '!':
        case '&':
            break;
        default:
            return false;
        }
    }
    return MatchesChosenVersion(instruction);
}

void InterpretInstruction(TrackedUnit& u, QString instruction) {
    InterpretTimed(u, instruction);
}


void InterpretTimed(TrackedUnit& u, QString& instruction) {
    const std::int64_t started = CpuTimeStart();
    if (!PassesInstructionFilter(instruction)) return;
    detail::ApplyInstruction(u, instruction, started, nullptr);
    // The instruction becomes the previous one; the storage of the one before is kept for
    // the next record.
    std::swap(u.unit.PreviousInstruction.Own(), instruction);
}

void InterpretPrepared(TrackedUnit& u, const PreparedRecord& record) {
    detail::InterpretPreparedHere(u, record);
}


bool ApplyStatus(TrackedUnit& u, const QString& status) {
    if (!status.isEmpty() && status.front() == QLatin1Char('G')) {
        // The letters anywhere in the report, found in one pass; "R" counts first, then "s",
        // "!" and "B".
        bool running = false, stepping = false, stopping = false, idle = false;
        for (const QChar c : status) {
            switch (c.unicode()) {
            case 'R':
                running = true;
                break;
            case 's':
                stepping = true;
                break;
            case '!':
                stopping = true;
                break;
            case 'B':
                idle = true;
                break;
            default:
                break;
            }
        }
        const bool stopped = !running;
        const int state = running ? 3 : stepping ? 2 : stopping ? 1 : idle ? 4 : -1;
        if (state >= 1) {
            u.robot.SetBackcolor(state);
            // The debugger follows the real unit: its window's run state (the idle unit's
            // window keeps its own).
            static constexpr int kWindowState[] = {-1, kEmulatorStop, kEmulatorStep, kEmulatorRun, -1};
            if (gDebugActive) Effects().EnableEmulatorControls(u, kWindowState[state]);
            SetRobotImage(u.robot, state);
        }
        u.unit.backcolor = state;
        AccumulateStepStopTime(u, stopped);
        // The effects come last: a failing one leaves the state applied.
        if (state == 3) Effects().RobotRunning(u);
        return Effects().FollowStatus(u, status);
    }
    if (status == QStringLiteral("B")) {
        if (gSimulation && gVer1200) Effects().StateRecordRequested(u);
    } else if (status.startsWith(QLatin1Char('e'))) {
        u.unit.backcolor = -2;
    } else if (status.startsWith(QLatin1Char('O'))) {
        Effects().StateRecordReceived(u, status);
    } else if (status.startsWith(QStringLiteral("{E"))) {
        u.robot.SetBackcolor(2);
        return Effects().FollowStatus(u, status);
    }
    return true;
}

void ApplyUnitCommand(TrackedUnit& u, QChar letter) {
    int code = u.unit.backcolor;
    int window = -1; // the emulator's run state the command gives
    switch (letter.unicode()) {
    case 'F':
        code = -2;
        window = kEmulatorEdit;
        break;
    case 'G':
        code = 2;
        window = kEmulatorStep;
        break;
    case 'H':
        code = 3;
        window = kEmulatorRun;
        break;
    case 'I':
        code = 1;
        window = kEmulatorStop;
        break;
    default:
        break;
    }
    if (code >= 0) u.robot.SetBackcolor(code);
    u.unit.backcolor = code;
    // The remote logger drives the emulated unit as its own buttons would.
    if (window >= 0) Effects().EnableEmulatorControls(u, window);
}

void AccumulateStepStopTime(TrackedUnit& u, bool stopped) {
    u.robot.AccumulateStepStopTime(stopped, u.unit.backcolor);
}

void ClearBeforeSimulation(clsProgrammer& unit) {
    unit.PendingText.clear();
    Effects().ClearBeforeSimulation(unit);
    unit.CodeNumber = 0;
    unit.TookBasket = 0;
    unit.backcolor = 3;
    unit.SetPrgItems(PrgItemCollection());
}

void ClearDebugVariables(clsProgrammer& unit) {
    Effects().ClearDebugVariables(unit);
    unit.Synchronized = false;
    clsRobot* robot = unit.Parent();
    if (!robot) return;
    // The baskets the debug view left on the robot leave memory with their labels.
    for (clsBasket* basket : BasketsOf(robot))
        basket->Remove();
    robot->Baskets.Clear();
}

} // namespace orbel
