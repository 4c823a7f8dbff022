#include "model/RecordFields.h"

#include "model/ModelObject.h"

#include <QLocale>
#include <climits>
#include <cmath>

namespace orbel {

qint64 WholeNumber(const QString& text) {
    const double value = RoundHalfEven(Val(text));
    // Out-of-range text gives 0 rather than an undefined conversion.
    if (!(value > -9.2e18 && value < 9.2e18)) return 0;
    return static_cast<qint64>(value);
}

std::int32_t Whole32(const QString& text) {
    const qint64 value = WholeNumber(text);
    return value >= INT32_MIN && value <= INT32_MAX ? static_cast<std::int32_t>(value) : 0;
}

std::int32_t WholePart32(const QString& text) {
    const double value = std::floor(Val(text));
    return value >= INT32_MIN && value <= INT32_MAX ? static_cast<std::int32_t>(value) : 0;
}

QString SingleText(float value) {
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

FieldWriter& FieldWriter::AddRaw(const QString& text) {
    text_ += text;
    return *this;
}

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
    return static_cast<int>(QStringView(text_).mid(pos_).count(kEsc));
}

QString MakeRecordHead(const ModelObject& object, const QString& className, const QString& type,
                       const std::optional<QString>& text) {
    int depth = 0;
    for (const ModelObject* p = object.Parent(); p; p = p->Parent())
        ++depth;
    const long parentKey = object.Parent() ? object.Parent()->KeyNumber() : 0;
    QString description = object.Description();
    description.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    QString head = QStringLiteral("\r\n");
    head += QStringLiteral("%1").arg(parentKey, 4, 10, QLatin1Char('0'));
    head += kEsc;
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
    head.description.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    head.description.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
    return head;
}

bool ReadObjectHead(FieldReader& reader, ModelObject& object,
                    const std::function<void(const QString&)>& setType) {
    const RecordHead head = ReadRecordHead(reader);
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
    w.Add(QString()).Add(QString()).Add(QString()).Add(QString());
    w.Add(SingleText(control.label.Left)).Add(SingleText(control.label.Top));
    w.Add(SingleText(control.label.Width)).Add(SingleText(control.label.Height));
    w.Add(control.BorderStyle);
    if (isLabel) w.Add(control.BackStyle).Add(static_cast<qint64>(control.BackColor));
    return w.Text();
}

void ReadControlData(FieldReader& reader, GraphicControl& control, bool isLabel) {
    for (int i = 0; i < 4; ++i)
        if (!reader.Skip()) return;
    float* place[] = {&control.label.Left, &control.label.Top, &control.label.Width, &control.label.Height};
    for (float* f : place) {
        auto v = reader.Next();
        if (!v) return;
        *f = static_cast<float>(Val(*v));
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
