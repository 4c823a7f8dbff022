#pragma once
// The record of one program line as an emulated unit sends it each time the line runs (STX,
// the line's instruction in Windows-1252, CR), known to the tracker before it reads the bytes: the text it
// would decode from them and what the syntax filter made of that text. A running unit sends
// the same few hundred lines again and again; with the record known, the tracker does not
// find, decode and check the same line at every record. The bytes in the receive buffer stay
// exactly what the unit sends.

#include "generator/ProgrammerVersions.h"
#include "link/TrackerEffects.h"
#include "platform/LentText.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace orbel {

class PreparedRecordRef;

// What every run of the line reads of it fills one cache line, the bytes of a short record
// among it.
class alignas(64) PreparedRecord {
public:
    // Null for a text whose record the tracker could read otherwise than as one instruction
    // (a control character: a record or block mark): such a line is read from its bytes.
    static PreparedRecordRef Make(const QString& text);
    // The same for a record's bytes as received (between STX and CR); null for bytes with a
    // control character or too long to be kept framed.
    static PreparedRecordRef FromBytes(QByteArrayView bytes);
    // The record of a whole block as a unit sends it: one instruction (STX, text, CR), an
    // instruction and the value it read back (two such records), or a status (ESC, text, CR),
    // each text without a control character; null for any other frame or one too long to be
    // kept. The same frame gives the same record while it is kept (the frames last used are).
    // A unit sends the few values it reads and its status again and again: known to the
    // tracker, these are read as prepared too.
    static PreparedRecordRef ForFrame(QByteArrayView frame);

    // What the tracker decodes from the record's bytes (the text in Windows-1252 and back).
    const QString& Text() const { return text_; }
    // Whether the syntax filter passes the text, and the text it leaves (a procedure start
    // cut to its three characters); found once per revision of the syntax table.
    bool Passes() const {
        if (filtered_ && filterRevision_ == gProgrammerCodes.Revision()) [[likely]]
            return passes_;
        return Filter();
    }
    const QString& AfterFilter() const { return afterFilter_; }
    // Lends the text after the filter (asked after Passes, as the text is) to the holder, which
    // keeps the record for as long. The text is the same whichever filter found it.
    void LendText(LentText& holder) const { holder.Lend(afterFilter_, refs_, this, &Destroy); }
    // Which steps of an executed instruction the text after the filter takes part in, found
    // with the filter's verdict (asked after Passes, as the text after the filter is).
    InstructionRoute Route() const { return route_; }
    // A status record (ESC): its text is the status, and no filter applies.
    bool IsStatus() const { return kind_ == kStatus; }
    // Whether another instruction follows this one in the same frame (the value an instruction
    // read back), and that instruction (null for a record alone): its framed bytes end the
    // frame. Asked in this order: the kind lies in the first cache line, the other record's
    // address beyond what a record alone reads.
    bool HasNext() const { return kind_ == kFollowed; }
    const PreparedRecord* Next() const { return next_; }
    // The record's bytes as the unit sends them (STX, the text in Windows-1252, CR), kept in
    // the record itself so that the unit copies them as they are at every run of the line;
    // empty for a record longer than that room (the unit frames it from the text).
    QByteArrayView Framed() const { return QByteArrayView(framed_, framedSize_); }
    // The room of the framed bytes: all of it may be read, whatever the record's length.
    static constexpr std::size_t kFramedRoom = 64;
    // The first bytes of that room, in the record's first cache line with what the tracker
    // reads: a record framed in no more is copied from there alone.
    static constexpr std::size_t kShortRoom = 20;

private:
    friend class PreparedRecordRef;
    PreparedRecord() = default;
    ~PreparedRecord();
    PreparedRecord(const PreparedRecord&) = delete;
    PreparedRecord& operator=(const PreparedRecord&) = delete;
    bool Filter() const;
    static void Destroy(const void* record) { delete static_cast<const PreparedRecord*>(record); }
    // The record of one text's bytes framed by opening (STX or ESC) and CR.
    static PreparedRecord* Framing(QByteArrayView bytes, char opening);
    // What the unit and the tracker read at every run of the line comes first, in one cache
    // line, ending with the first kShortRoom bytes of the framed record (most records are
    // that short); the rest of the room and the text as decoded fill the next line.
    // Counted without atomics: records are made, sent and read on the program's one thread.
    mutable int refs_ = 0;
    mutable bool filtered_ = false;
    mutable bool passes_ = false;
    static constexpr std::uint8_t kAlone = 0, kStatus = 1, kFollowed = 2;
    std::uint8_t kind_ = kAlone;
    std::uint8_t framedSize_ = 0;
    mutable std::uint64_t filterRevision_ = 0;
    mutable QString afterFilter_;
    mutable InstructionRoute route_;
    char framed_[kFramedRoom] = {};
    QString text_;
    const PreparedRecord* next_ = nullptr; // held: released with this record

public:
    // Where the framed bytes lie in the record (for the check of the layout above).
    static std::size_t FramedOffset();
};

// Shared ownership of a prepared record: the program line that made it and the receive
// buffer's blocks that hold it until they are analysed.
class PreparedRecordRef {
public:
    PreparedRecordRef() = default;
    PreparedRecordRef(const PreparedRecordRef& other) : p_(other.p_) {
        if (p_) ++p_->refs_;
    }
    PreparedRecordRef(PreparedRecordRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    PreparedRecordRef& operator=(PreparedRecordRef other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~PreparedRecordRef() {
        if (p_ && --p_->refs_ == 0) delete p_;
    }
    const PreparedRecord* get() const { return p_; }
    const PreparedRecord* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    friend class PreparedRecord;
    explicit PreparedRecordRef(const PreparedRecord* p) : p_(p) { ++p_->refs_; }
    const PreparedRecord* p_ = nullptr;
};

// A bounded table of prepared records found by a hash of their bytes (open addressing): a
// running line sends the same few records again and again. When half full, it starts again.
class PreparedRecordTable {
public:
    // room: the number of places, a power of two.
    explicit PreparedRecordTable(std::size_t room) : mask_(room - 1) {}
    // The record of hash for which matches(record) holds; null when there is none.
    template <class Matches> const PreparedRecordRef* Find(std::uint64_t hash, const Matches& matches) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = hash & mask_; slots_[i].record; i = (i + 1) & mask_)
            if (slots_[i].hash == hash && matches(*slots_[i].record.get())) return &slots_[i].record;
        return nullptr;
    }
    // Keeps a record (a null one is not kept) and gives it back.
    PreparedRecordRef Add(std::uint64_t hash, PreparedRecordRef record);

private:
    struct Slot {
        std::uint64_t hash = 0;
        PreparedRecordRef record;
    };
    std::size_t mask_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

} // namespace orbel
