#include "link/PreparedRecord.h"

#include "generator/ProgrammerVersions.h"
#include "link/UnitTracker.h"
#include "platform/TextFile.h"

#include <cstring>
#include <vector>

namespace orbel {

PreparedRecordRef PreparedRecord::Make(const QString& text) {
    // The bytes the unit sends for the text (Windows-1252: position IDs of a long line lie
    // beyond ASCII), and what the tracker reads back from them.
    const QByteArray bytes = EncodeCp1252(text);
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20) return {};
    auto* record = new PreparedRecord;
    const QString decoded = DecodeCp1252(bytes);
    // The usual text reads back as it is: the record shares it.
    record->text_ = decoded == text ? text : decoded;
    if (static_cast<std::size_t>(bytes.size()) + 2 <= kFramedRoom) {
        record->framed_[0] = '\x02';
        std::memcpy(record->framed_ + 1, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        record->framed_[bytes.size() + 1] = '\r';
        record->framedSize_ = static_cast<std::uint8_t>(bytes.size() + 2);
    }
    return PreparedRecordRef(record);
}

namespace {

// The marks of a unit's records (STX an instruction, ESC a status, CR the end).
constexpr char kInstructionMark = '\x02';
constexpr char kStatusMark = '\x1B';
constexpr char kRecordEnd = '\r';

bool HoldsControl(QByteArrayView bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

} // namespace

PreparedRecord::~PreparedRecord() {
    if (next_ && --next_->refs_ == 0) delete next_;
}

PreparedRecord* PreparedRecord::Framing(QByteArrayView bytes, char opening) {
    auto* record = new PreparedRecord;
    DecodeCp1252Into(record->text_, bytes);
    record->framed_[0] = opening;
    std::memcpy(record->framed_ + 1, bytes.data(), static_cast<std::size_t>(bytes.size()));
    record->framed_[bytes.size() + 1] = kRecordEnd;
    record->framedSize_ = static_cast<std::uint8_t>(bytes.size() + 2);
    record->kind_ = opening == kStatusMark ? kStatus : kAlone;
    return record;
}

PreparedRecordRef PreparedRecord::FromBytes(QByteArrayView bytes) {
    if (static_cast<std::size_t>(bytes.size()) + 2 > kFramedRoom || HoldsControl(bytes)) return {};
    return PreparedRecordRef(Framing(bytes, kInstructionMark));
}

PreparedRecordRef PreparedRecordTable::Add(std::uint64_t hash, PreparedRecordRef record) {
    if (!record) return record;
    if (slots_.empty() || 2 * (count_ + 1) > slots_.size()) {
        slots_.assign(mask_ + 1, Slot{});
        count_ = 0;
    }
    std::size_t i = hash & mask_;
    while (slots_[i].record)
        i = (i + 1) & mask_;
    slots_[i] = Slot{hash, record};
    ++count_;
    return record;
}

namespace {

// The records of the frames units sent last.
PreparedRecordTable& FramesSent() {
    static PreparedRecordTable sent(1024);
    return sent;
}

} // namespace

PreparedRecordRef PreparedRecord::ForFrame(QByteArrayView frame) {
    if (frame.size() < 2 || static_cast<std::size_t>(frame.size()) > kFramedRoom) return {};
    std::uint64_t hash = 1469598103934665603ULL;
    for (const char c : frame)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    hash ^= hash >> 29;
    PreparedRecordTable& sent = FramesSent();
    if (const PreparedRecordRef* known =
            sent.Find(hash, [frame](const PreparedRecord& r) { return r.Framed() == frame; }))
        return *known;
    return sent.Add(hash, [](QByteArrayView f) -> PreparedRecordRef {
        const char opening = f.front();
        if ((opening != kInstructionMark && opening != kStatusMark) || f.back() != kRecordEnd) return {};
        const qsizetype end = f.indexOf(kRecordEnd);
        const QByteArrayView text = f.sliced(1, end - 1);
        if (HoldsControl(text)) return {};
        if (end == f.size() - 1) return PreparedRecordRef(Framing(text, opening));
        // An instruction and the value it read: two instruction records.
        if (opening != kInstructionMark || f[end + 1] != kInstructionMark) return {};
        const QByteArrayView value = f.sliced(end + 2, f.size() - end - 3);
        if (HoldsControl(value)) return {};
        PreparedRecord* record = Framing(text, kInstructionMark);
        PreparedRecord* next = Framing(value, kInstructionMark);
        ++next->refs_;
        record->next_ = next;
        record->kind_ = kFollowed;
        std::memcpy(record->framed_, f.data(), static_cast<std::size_t>(f.size()));
        record->framedSize_ = static_cast<std::uint8_t>(f.size());
        return PreparedRecordRef(record);
    }(frame));
}

std::size_t PreparedRecord::FramedOffset() {
    const PreparedRecord probe;
    return static_cast<std::size_t>(probe.framed_ - reinterpret_cast<const char*>(&probe));
}

bool PreparedRecord::Filter() const {
    // Read in place: a unit's message records are made anew whenever its messages change.
    const qsizetype length = FilteredLength(text_);
    passes_ = PassesFilteredInstruction(QStringView(text_).first(length));
    // A text the filter leaves as it was shares the record's own characters: the unit asks
    // for those as it sends the record, so they are at hand when the effects read the text.
    if (length == text_.size()) {
        if (!afterFilter_.isSharedWith(text_)) afterFilter_ = text_;
    } else {
        afterFilter_ = text_.first(length);
    }
    route_ = passes_ ? RouteInstruction(afterFilter_) : InstructionRoute();
    filterRevision_ = gProgrammerCodes.Revision();
    filtered_ = true;
    return passes_;
}

} // namespace orbel
