#pragma once
// Fields of the project text file's object records. Every field is its text followed
// by ESC (character 27); a field counts as missing when no separator follows the
// previous one, and from there on every later field is missing too. Numbers are
// written with a point; readers take the number that begins the field (a comma is
// accepted as the decimal separator too) and never fail on text that is no number.

#include "platform/NumberText.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace orbel {

inline constexpr QChar kEsc = QChar(27);

// Values read beyond the range of their field since the program started: each is limited
// to the nearest value the field can hold, and the reader of a project tells how many were.
inline int gClampedValues = 0;

// The leading number of a field (Val) rounded half to even, for whole-number fields; out of
// range it is limited to the range (and counted).
qint64 WholeNumber(QStringView text);
// The same limited to 32 bits.
std::int32_t Whole32(QStringView text);
// The whole part of the leading number (fields read "as the whole part of their value").
std::int32_t WholePart32(QStringView text);
// A single-precision field (twips of a control): limited to the float range.
float Single(QStringView text);
float ClampToSingle(double value);
// Truth value of a field: true when its number is not 0.
inline bool FieldFlag(QStringView text) {
    return Val(text) != 0.0;
}

// A single-precision value (twips of a control) as the records write it: a point, at most
// 7 significant digits. Doubles are written with NumberText.
QString SingleText(float value);
inline QString FlagText(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}
inline QString AbsFlagText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Builds the fields of a record.
class FieldWriter {
public:
    // Room for a record of some fields at once: records grow field by field.
    FieldWriter() { text_.reserve(256); }
    FieldWriter& Add(const QString& field);
    // Numbers and flags hold no separator: their digits go straight into the record.
    FieldWriter& Add(qint64 value);
    FieldWriter& Add(int value) { return Add(static_cast<qint64>(value)); }
    FieldWriter& AddReal(double value);
    // An empty field when there is no value.
    FieldWriter& AddReal(const std::optional<double>& value) {
        return value ? AddReal(*value) : Add(QString());
    }
    FieldWriter& AddFlag(bool value) { return AddSafe(value ? u"-1" : u"0"); }   // "-1" / "0"
    FieldWriter& AddAbsFlag(bool value) { return AddSafe(value ? u"1" : u"0"); } // "1" / "0"
    // Text that already carries its own separators.
    FieldWriter& AddRaw(const QString& text);
    // TABs, without a separator (the indent of a record's class name).
    FieldWriter& AddIndent(int tabs);
    const QString& Text() const { return text_; }

private:
    FieldWriter& AddSafe(QStringView field) {
        text_ += field;
        text_ += kEsc;
        return *this;
    }
    QString text_;
};

// Reads the fields of a record from the front; what is read is consumed.
class FieldReader {
public:
    explicit FieldReader(QString text) : text_(std::move(text)) {}

    // The next field, or nullopt when it is missing (no separator follows).
    std::optional<QString> Next() { return NextUntil(kEsc); }
    // The same without a copy, valid while the reader lives (for the many numeric fields).
    std::optional<QStringView> NextView();
    // The next field closed by another terminator (the port field of an accessory).
    std::optional<QString> NextUntil(QChar terminator);
    // Skips a field; false when it was missing.
    bool Skip() { return Next().has_value(); }

    // Fields still complete (separators left), without consuming anything.
    int CompleteFieldsLeft() const;
    // At least one: the next field is complete (looks no further than its separator).
    bool HasCompleteField() const { return !exhausted_ && text_.indexOf(kEsc, pos_) >= 0; }
    bool Exhausted() const { return exhausted_; }
    // The text not read yet.
    QString Rest() const { return text_.mid(pos_); }
    QStringView RestView() const { return QStringView(text_).sliced(pos_); }

private:
    QString text_;
    qsizetype pos_ = 0;
    bool exhausted_ = false;
};

class ModelObject;
class GraphicControl;

// The common head of an object record: CR LF, the parent's key number with at least four
// digits ("0000" for the root), ESC, one TAB per level below the root, the class name,
// then the key, type, node text and description (CR LF turned into a lone CR), each
// followed by ESC.
QString MakeRecordHead(const ModelObject& object, const QString& className, const QString& type,
                       const std::optional<QString>& text = std::nullopt);
// The number of ancestors of a node (its level below the root).
int RecordDepthOf(const ModelObject& object);
// While it lives, the head of node's record takes the given level instead of counting the
// ancestors (the tree walk knows it).
class RecordDepthHint {
public:
    RecordDepthHint(const ModelObject* node, int depth);
    ~RecordDepthHint();
    RecordDepthHint(const RecordDepthHint&) = delete;
    RecordDepthHint& operator=(const RecordDepthHint&) = delete;

private:
    const ModelObject* previousNode_;
    int previousDepth_;
};

// The head fields a record holds after its class name (ReadData receives the record from
// the key on). The description's lone CRs are turned back into CR LF.
struct RecordHead {
    QString key, type, text, description;
    int present = 0; // how many of the four fields were there
};
RecordHead ReadRecordHead(FieldReader& reader);
// Reads the head of an object record (ReadData) into object: key, type, node text and
// description in this order, the type through SetTyp or, when given, setType. Returns false
// and sets nothing when the record holds fewer than the four head fields.
bool ReadObjectHead(FieldReader& reader, ModelObject& object,
                    const std::function<void(const QString&)>& setType = nullptr);

// The graphic control fields: four empty fields, left, top, width, height, border style,
// and for a label its back style and back colour.
QString MakeControlData(const GraphicControl& control, bool isLabel = true);
// Reads them into the control (the image control takes the label's rectangle too); stops
// at the first missing field.
void ReadControlData(FieldReader& reader, GraphicControl& control, bool isLabel = true);
// The graphic part of a drawn object's record: the control fields into its control (the
// image control taking the label's place), then the picture field through SetImage. False
// when the record ends before the picture field.
bool ReadControlAndImage(FieldReader& reader, ModelObject& object);

} // namespace orbel
