/*
 * Turns numbers, texts and object heads into record fields and back. Fields carry no names, so a
 * writer and its reader must keep the same order and number of fields. Numbers beyond a type's
 * range are held at its limit and counted in gClampedValues instead of being refused. A reader
 * that runs out of fields stops early and leaves the remaining values as they were.
 */
#include "model/RecordFields.h"

#include "model/ModelObject.h"

#include <QLocale>
#include <climits>
#include <limits>
#include <cmath>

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
        // In 32 bits hi is exact, so 2147483647 goes on to the cast uncounted and only larger
        // values are clamped.
        if (value > hi || sizeof(T) == 8) {
            ++gClampedValues;
            return std::numeric_limits<T>::max();
        }
    }
    return static_cast<T>(value);
}
} // namespace

qint64 WholeNumber(const QString& text) {
    return Saturated<qint64>(RoundHalfEven(Val(text)));
}

std::int32_t Whole32(const QString& text) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return Saturated<std::int32_t>(std::nearbyint(Val(text)));
}

std::int32_t WholePart32(const QString& text) {
    // Rounds down, not towards zero: -1.5 gives -2.
    return Saturated<std::int32_t>(std::floor(Val(text)));
}

float ClampToSingle(double value) {
    constexpr double top = std::numeric_limits<float>::max();
    // Infinite values end at the limits too; NaN fails both comparisons and stays NaN.
    if (value > top || value < -top) {
        ++gClampedValues;
        return static_cast<float>(value > 0 ? top : -top);
    }
    return static_cast<float>(value);
}

float Single(const QString& text) {
    return ClampToSingle(Val(text));
}

QString SingleText(float value) {
    // Never "inf": a value beyond the range is written as the largest one.
    if (std::isnan(value)) value = 0;
    if (!std::isfinite(value)) value = value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    // Whole values below ten million are written as plain integers, which also turns -0 into "0".
    // Others get up to seven significant digits with a decimal point, whatever the system's
    // locale.
    if (value == std::floor(value) && std::fabs(value) < 1e7f)
        return QString::number(static_cast<qint64>(value));
    return QLocale::c().toString(static_cast<double>(value), 'g', 7);
}

FieldWriter& FieldWriter::Add(const QString& field) {
    // A separator inside a field would shift every later field of the record.
    QString clean = field;
    clean.remove(kEsc);
    text_ += clean;
    text_ += kEsc;
    return *this;
}

// Takes text that already carries its separators: nothing is stripped and no ESC is added.
FieldWriter& FieldWriter::AddRaw(const QString& text) {
    text_ += text;
    return *this;
}

// Returns the text up to the terminator and steps over it; an empty field is an empty string, not
// an empty optional. When the terminator is missing, the remainder is not handed out and the
// reader stays exhausted for later calls, whatever terminator they ask for.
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

int FieldReader::CompleteFieldsLeft() const {
    if (exhausted_) return 0;
    // Counts the separators still ahead, so text after the last ESC does not count as a field.
    return static_cast<int>(QStringView(text_).mid(pos_).count(kEsc));
}

namespace {
// The one node whose depth is already known, with that depth; null when no hint is in force.
const ModelObject* gHintNode = nullptr;
int gHintDepth = 0;
} // namespace

int RecordDepthOf(const ModelObject& object) {
    int depth = 0;
    for (const ModelObject* p = object.Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}

// Saves the hint in force and installs a new one. The destructor brings the old one back, so hints
// nest like the scopes holding them.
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
    // A hint spares the walk up the parents. It is used unchecked, so whoever sets it must give
    // the node's real depth.
    const int depth = gHintNode == &object ? gHintDepth : RecordDepthOf(object);
    const long parentKey = object.Parent() ? object.Parent()->KeyNumber() : 0;
    QString description = object.Description();
    // CR LF starts a new record, so a line break inside the description is stored as a lone CR.
    description.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    QString head = QStringLiteral("\r\n");
    // Padded to four digits: 7 becomes "0007", 12345 stays whole, and an object without a parent
    // gets "0000".
    head += QStringLiteral("%1").arg(parentKey, 4, 10, QLatin1Char('0'));
    head += kEsc;
    // One tab per level. No ESC closes them, so they stand in the same field as the class name.
    head += QString(depth, u'\t');
    FieldWriter w;
    w.Add(className).Add(object.Key()).Add(type).Add(text ? *text : object.Text()).Add(description);
    return head + w.Text();
}

RecordHead ReadRecordHead(FieldReader& reader) {
    RecordHead head;
    QString* fields[] = {&head.key, &head.type, &head.text, &head.description};
    for (QString* f : fields) {
        auto value = reader.Next();
        if (!value) break;
        *f = *value;
        ++head.present;
    }
    // Reducing to CR first avoids doubling: expanding CR directly would turn an existing CR LF
    // into CR LF LF.
    head.description.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    head.description.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
    return head;
}

bool ReadObjectHead(FieldReader& reader, ModelObject& object,
                    const std::function<void(const QString&)>& setType) {
    const RecordHead head = ReadRecordHead(reader);
    // With fewer than four fields the object is left untouched.
    if (head.present < 4) return false;
    object.SetKey(head.key);
    // The type goes before the text because a SetTyp such as clsInstallation's sets the text
    // itself, and the stored text has to win.
    if (setType)
        setType(head.type);
    else
        object.SetTyp(head.type);
    object.SetText(head.text);
    object.SetDescription(head.description);
    return true;
}

bool ReadControlAndImage(FieldReader& reader, ModelObject& object) {
    // Only an object with a control consumes control fields, so the control must exist before the
    // record is read; otherwise the image would come from the wrong field.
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
    // These four blank fields are the ones ReadControlData skips; leaving them out would shift the
    // place and size.
    w.Add(QString()).Add(QString()).Add(QString()).Add(QString());
    w.Add(SingleText(control.label.Left)).Add(SingleText(control.label.Top));
    w.Add(SingleText(control.label.Width)).Add(SingleText(control.label.Height));
    w.Add(control.BorderStyle);
    if (isLabel) w.Add(control.BackStyle).Add(static_cast<qint64>(control.BackColor));
    return w.Text();
}

// isLabel must match the value used in writing, since it decides whether two more fields are
// consumed.
void ReadControlData(FieldReader& reader, GraphicControl& control, bool isLabel) {
    for (int i = 0; i < 4; ++i)
        if (!reader.Skip()) return;
    float* place[] = {&control.label.Left, &control.label.Top, &control.label.Width, &control.label.Height};
    for (float* f : place) {
        auto v = reader.Next();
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
