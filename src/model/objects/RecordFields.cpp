/*
 * Converts numbers and model objects to and from text records whose fields end with kEsc.
 * FieldWriter appends fields and FieldReader steps forward through them; the head, image and
 * control routines are built on these two, so fields must be read in exactly the order they were
 * written. Numbers too large for their type are held at its limit and counted in gClampedValues. A
 * field without its terminator counts as missing.
 */
#include "model/objects/RecordFields.h"

#include "model/objects/ModelObject.h"

#include <QLocale>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace orbel {

namespace {
template <class T> T Saturated(double value) {
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (value < lo) {
        ++gClampedValues;
        return std::numeric_limits<T>::min();
    }
    // hi of 64 bits rounds up to 2^63, which no qint64 holds.
    if (value >= hi) {
        // For 32 bits hi is exact: 2147483647 passes on to the cast uncounted, while 2147483648 is
        // held at the limit and counted.
        if (value > hi || sizeof(T) == 8) {
            ++gClampedValues;
            return std::numeric_limits<T>::max();
        }
    }
    return static_cast<T>(value);
}
} // namespace

qint64 WholeNumber(QStringView text) {
    return Saturated<qint64>(RoundHalfEven(Val(text)));
}

// In the default rounding mode halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
std::int32_t Whole32(QStringView text) {
    return Saturated<std::int32_t>(std::nearbyint(Val(text)));
}

// Rounds toward minus infinity, so "-1.5" gives -2, not -1.
std::int32_t WholePart32(QStringView text) {
    return Saturated<std::int32_t>(std::floor(Val(text)));
}

float ClampToSingle(double value) {
    constexpr double top = std::numeric_limits<float>::max();
    // Infinity is caught here as well and becomes the largest finite value of its sign.
    if (value > top || value < -top) {
        ++gClampedValues;
        return static_cast<float>(value > 0 ? top : -top);
    }
    return static_cast<float>(value);
}

float Single(QStringView text) {
    return ClampToSingle(Val(text));
}

QString SingleText(float value) {
    // Never "inf": a value beyond the range is written as the largest one.
    if (std::isnan(value)) value = 0;
    if (!std::isfinite(value)) value = value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    // Whole values below ten million are written as plain digits; others get at most 7 significant
    // digits, which hides the float's inexact tail, so 0.1f is written as "0.1".
    if (value == std::floor(value) && std::fabs(value) < 1e7f)
        return QString::number(static_cast<qint64>(value));
    return QLocale::c().toString(static_cast<double>(value), 'g', 7);
}

FieldWriter& FieldWriter::Add(const QString& field) {
    // A separator inside a field would shift every later field of the record.
    if (field.contains(kEsc))
        text_ += QString(field).remove(kEsc);
    else
        text_ += field;
    text_ += kEsc;
    return *this;
}

FieldWriter& FieldWriter::Add(qint64 value) {
    // The longest qint64 takes 20 characters with its sign, so the conversion cannot run out of
    // room.
    char digits[24];
    const auto length = std::to_chars(digits, digits + sizeof digits, value).ptr - digits;
    const qsizetype at = text_.size();
    // Makes room for the digits and the separator in one step; the pointer is taken afterwards
    // because resizing may move the text.
    text_.resize(at + length + 1);
    QChar* out = text_.data() + at;
    for (qsizetype i = 0; i < length; ++i)
        out[i] = QLatin1Char(digits[i]);
    out[length] = kEsc;
    return *this;
}

// Below 1e15 a double holds whole numbers exactly, so the cast is exact: 12.0 is written as "12",
// while 12.5 goes through NumberText.
FieldWriter& FieldWriter::AddReal(double value) {
    // A whole value has the digits NumberText gives it, without the temporary text.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) return Add(static_cast<qint64>(value));
    return Add(NumberText(value));
}

FieldWriter& FieldWriter::AddIndent(int tabs) {
    text_.resize(text_.size() + tabs, u'\t');
    return *this;
}

// Neither removes separators from the text nor ends it with one, so the caller must complete the
// field.
FieldWriter& FieldWriter::AddRaw(const QString& text) {
    text_ += text;
    return *this;
}

// Two terminators in a row give an empty field, which differs from nullopt. Once a terminator is
// not found, the reader stays exhausted and the unfinished tail is not returned.
std::optional<QString> FieldReader::NextUntil(QChar terminator) {
    if (exhausted_) return std::nullopt;
    const qsizetype end = text_.indexOf(terminator, pos_);
    if (end < 0) {
        exhausted_ = true;
        return std::nullopt;
    }
    QString field = text_.mid(pos_, end - pos_);
    pos_ = end + 1;
    return field;
}

// The view points into the reader's text without copying, so it must not be used after that text
// is changed or gone.
std::optional<QStringView> FieldReader::NextView() {
    if (exhausted_) return std::nullopt;
    const qsizetype end = text_.indexOf(kEsc, pos_);
    if (end < 0) {
        exhausted_ = true;
        return std::nullopt;
    }
    const QStringView field = QStringView(text_).sliced(pos_, end - pos_);
    pos_ = end + 1;
    return field;
}

// Counts the separators ahead, so text after the last one does not count: two ended fields and a
// loose tail give 2.
int FieldReader::CompleteFieldsLeft() const {
    if (exhausted_) return 0;
    return static_cast<int>(QStringView(text_).mid(pos_).count(kEsc));
}

namespace {
const ModelObject* gHintNode = nullptr;
int gHintDepth = 0;
} // namespace

int RecordDepthOf(const ModelObject& object) {
    int depth = 0;
    for (const ModelObject* p = object.Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}

// Keeps the former hint and puts it back on destruction, so hints can be nested as long as they
// end in reverse order. The given depth is used unchecked by MakeRecordHead, which it spares the
// walk up to the root.
RecordDepthHint::RecordDepthHint(const ModelObject* node, int depth)
    : previousNode_(gHintNode), previousDepth_(gHintDepth) {
    gHintNode = node;
    gHintDepth = depth;
}

RecordDepthHint::~RecordDepthHint() {
    gHintNode = previousNode_;
    gHintDepth = previousDepth_;
}

QString MakeRecordHead(const ModelObject& object, const QString& className, const QString& type,
                       const std::optional<QString>& text) {
    // A hint counts only for the very object it names; any other object has its parents counted.
    const int depth = gHintNode == &object ? gHintDepth : RecordDepthOf(object);
    const long parentKey = object.Parent() ? object.Parent()->KeyNumber() : 0;
    QString description = object.Description();
    // "\r\n" opens a record, so line breaks inside the description are written as "\r" alone;
    // ReadRecordHead turns them back.
    if (description.contains(u'\n')) description.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    const QString parent = QString::number(parentKey);
    FieldWriter w;
    w.AddRaw(QStringLiteral("\r\n"));
    // Pads the parent's number to four digits: 12 becomes "0012", a top-level node gets "0000",
    // and longer numbers stay whole.
    if (parent.size() < 4) w.AddRaw(QString(4 - parent.size(), u'0'));
    w.AddRaw(parent);
    w.AddRaw(QString(kEsc));
    // No separator follows the tabs, so they become the front of the class name field.
    w.AddIndent(depth);
    w.Add(className).Add(object.Key()).Add(type).Add(text ? *text : object.Text()).Add(description);
    return w.Text();
}

// Starts at the key, so the parent number and class name must already have been read. Stops at the
// first missing field and reports in present how many arrived.
RecordHead ReadRecordHead(FieldReader& reader) {
    RecordHead head;
    QString* fields[] = {&head.key, &head.type, &head.text, &head.description};
    for (QString* f : fields) {
        auto value = reader.Next();
        if (!value) break;
        *f = *value;
        ++head.present;
    }
    if (head.description.contains(u'\r')) {
        // Brings all breaks to "\r" first; otherwise an existing "\r\n" would turn into "\r\n\n"
        // in the next step.
        head.description.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        head.description.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
    }
    return head;
}

bool ReadObjectHead(FieldReader& reader, ModelObject& object,
                    const std::function<void(const QString&)>& setType) {
    const RecordHead head = ReadRecordHead(reader);
    // An incomplete head leaves the object unchanged, though the reader has already moved on.
    if (head.present < 4) return false;
    object.SetKey(head.key);
    if (setType)
        setType(head.type);
    else
        object.SetTyp(head.type);
    object.SetText(head.text);
    object.SetDescription(head.description);
    return true;
}

// False means the image field was missing; control data read before it has been applied by then.
bool ReadControlAndImage(FieldReader& reader, ModelObject& object) {
    if (GraphicControl* c = object.Control()) {
        ReadControlData(reader, *c);
        c->image = c->label;
    }
    const auto image = reader.Next();
    if (!image) return false;
    object.SetImage(*image);
    return true;
}

QString MakeControlData(const GraphicControl& control, bool isLabel) {
    FieldWriter w;
    // Four empty fields hold the places that ReadControlData skips. Nine fields are written in
    // all, or eleven for a label.
    w.Add(QString()).Add(QString()).Add(QString()).Add(QString());
    w.Add(SingleText(control.label.Left)).Add(SingleText(control.label.Top));
    w.Add(SingleText(control.label.Width)).Add(SingleText(control.label.Height));
    w.Add(control.BorderStyle);
    if (isLabel) w.Add(control.BackStyle).Add(static_cast<qint64>(control.BackColor));
    return w.Text();
}

// Stops at the first missing field and leaves the remaining members as they were: a record ending
// after Top changes only Left and Top. isLabel must match the value used for writing, or the
// fields that follow are read out of step.
void ReadControlData(FieldReader& reader, GraphicControl& control, bool isLabel) {
    for (int i = 0; i < 4; ++i)
        if (!reader.Skip()) return;
    float* place[] = {&control.label.Left, &control.label.Top, &control.label.Width, &control.label.Height};
    for (float* f : place) {
        auto v = reader.NextView();
        if (!v) return;
        *f = Single(*v);
    }
    if (auto v = reader.Next())
        control.BorderStyle = Whole32(*v);
    else
        return;
    if (!isLabel) return;
    if (auto v = reader.Next())
        control.BackStyle = Whole32(*v);
    else
        return;
    if (auto v = reader.Next()) control.BackColor = Whole32(*v);
}

} // namespace orbel
