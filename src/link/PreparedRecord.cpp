#include "link/PreparedRecord.h"

#include "generator/ProgrammerVersions.h"
#include "link/UnitTracker.h"
#include "platform/TextFile.h"

#include <cstring>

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
        record->framedSize_ = static_cast<std::uint16_t>(bytes.size() + 2);
    }
    return PreparedRecordRef(record);
}

PreparedRecordRef PreparedRecord::FromBytes(QByteArrayView bytes) {
    if (static_cast<std::size_t>(bytes.size()) + 2 > kFramedRoom) return {};
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20) return {};
    auto* record = new PreparedRecord;
    DecodeCp1252Into(record->text_, bytes);
    record->framed_[0] = '\x02';
    std::memcpy(record->framed_ + 1, bytes.data(), static_cast<std::size_t>(bytes.size()));
    record->framed_[bytes.size() + 1] = '\r';
    record->framedSize_ = static_cast<std::uint16_t>(bytes.size() + 2);
    return PreparedRecordRef(record);
}

std::size_t PreparedRecord::FramedOffset() {
    const PreparedRecord probe;
    return static_cast<std::size_t>(probe.framed_ - reinterpret_cast<const char*>(&probe));
}

bool PreparedRecord::Filter() const {
    QString text = text_;
    passes_ = PassesInstructionFilter(text);
    afterFilter_ = std::move(text);
    filterRevision_ = gProgrammerCodes.Revision();
    filtered_ = true;
    return passes_;
}

} // namespace orbel
