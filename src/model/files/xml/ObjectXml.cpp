/*
 * Moves the common parts of model objects into XML attributes and child elements and back, so that
 * the MakeDataXML and ReadDataXML members of the classes share one format. A writer appends the
 * object's element first, then puts the attributes and the "Control" child on it. A reader looks
 * up one attribute at a time, and a missing one often leaves the property as it is. Flags are
 * stored as "1" and "0", but a number other than 0 also reads as true.
 */
#include "model/files/xml/ObjectXml.h"

#include "model/objects/RecordFields.h"
#include "platform/NumberText.h"

#include <cmath>

namespace orbel {

namespace {
const QString kBreak = QStringLiteral("<br />");
}

QString XmlElementName(const QString& className) {
    QString name = className;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
}

_xmlNode* AppendObjectElement(_xmlNode* parent, const ModelObject& object) {
    _xmlNode* e = XmlAppendElement(parent, XmlElementName(object.ClassName()));
    XmlSetAttribute(e, QStringLiteral("ID"), static_cast<long long>(object.KeyNumber()));
    return e;
}

void WriteDescriptionXML(_xmlNode* element, const ModelObject& object) {
    const QString d = object.Description();
    if (!d.isEmpty()) XmlSetAttribute(element, QStringLiteral("Description"), EncodeDescription(d));
}

void WriteFixedVisibleXML(_xmlNode* element, const ModelObject& object) {
    XmlSetAttribute(element, QStringLiteral("Fixed"), XmlFlag(object.Fixed()));
    XmlSetAttribute(element, QStringLiteral("Visible"), XmlFlag(object.Visible()));
}

void ReadFixedVisibleXML(_xmlNode* element, ModelObject& object) {
    if (auto v = XmlAttribute(element, QStringLiteral("Fixed"))) object.SetFixed(XmlTruth(*v));
    if (auto v = XmlAttribute(element, QStringLiteral("Visible"))) object.SetVisible(XmlTruth(*v));
}

// CR LF has to go first: if single CRs were replaced before it, every pair would leave its LF
// behind the tag. So "a\r\nb\rc" is stored as "a<br />b<br />c", while a lone LF stays as it is.
// ReadDescriptionXML cannot tell the two breaks apart, so a lone CR comes back as CR LF.
QString EncodeDescription(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), kBreak);
    t.replace(QLatin1Char('\r'), kBreak);
    return t;
}

QString ReadDescriptionXML(_xmlNode* element) {
    QString d = XmlAttributeText(element, QStringLiteral("Description"));
    d.replace(kBreak, QStringLiteral("\r\n"));
    return d;
}

std::optional<QString> ReadKeyXML(_xmlNode* element) {
    const auto id = XmlAttribute(element, QStringLiteral("ID"));
    if (!id) return std::nullopt;
    // An "ID" of " 12 " becomes the key "12K"; without the trim the blanks would end up inside the
    // key.
    return id->trimmed() + QLatin1Char('K');
}

_xmlNode* MakeControlXML(const GraphicControl* control, _xmlNode* element, bool isLabel) {
    if (!control || !element) return nullptr;
    _xmlNode* c = XmlAppendElement(element, QStringLiteral("Control"));
    XmlSetAttribute(c, QStringLiteral("Left"), SingleText(control->label.Left));
    XmlSetAttribute(c, QStringLiteral("Top"), SingleText(control->label.Top));
    XmlSetAttribute(c, QStringLiteral("Width"), SingleText(control->label.Width));
    XmlSetAttribute(c, QStringLiteral("Height"), SingleText(control->label.Height));
    if (control->BorderStyle != 0) XmlSetAttribute(c, QStringLiteral("Borderstyle"), control->BorderStyle);
    if (isLabel) {
        if (control->BackStyle != 0) XmlSetAttribute(c, QStringLiteral("Backstyle"), control->BackStyle);
        XmlSetAttribute(c, QStringLiteral("Backcolor"), static_cast<long long>(control->BackColor));
    }
    return c;
}

void ReadControlXML(GraphicControl* control, _xmlNode* element, bool isLabel) {
    if (!control) return;
    _xmlNode* c = XmlFirstChild(element, QStringLiteral("Control"));
    if (!c) return;
    // A missing attribute gives nullopt, which keeps the control's present value; an attribute
    // whose text holds no number gives 0 and does overwrite it.
    auto number = [c](const char* name) -> std::optional<double> {
        if (auto v = XmlAttribute(c, QString::fromLatin1(name))) return XmlNumber(*v);
        return std::nullopt;
    };
    if (auto v = number("Left")) control->label.Left = ClampToSingle(*v);
    if (auto v = number("Top")) control->label.Top = ClampToSingle(*v);
    if (auto v = number("Width")) control->label.Width = ClampToSingle(*v);
    if (auto v = number("Height")) control->label.Height = ClampToSingle(*v);
    // The writer leaves the styles out exactly when they are 0.
    auto whole = [c](const char* name) { return Whole32(XmlAttributeText(c, QString::fromLatin1(name))); };
    control->BorderStyle = whole("Borderstyle");
    if (isLabel) {
        control->BackStyle = whole("Backstyle");
        // The writer stores a label's colour even when it is 0, so a missing one does not mean 0
        // and the present colour is kept.
        if (XmlAttribute(c, QStringLiteral("Backcolor"))) control->BackColor = whole("Backcolor");
    }
}

bool XmlTruth(const QString& text) {
    return XmlNumber(text) != 0.0;
}

double XmlNumber(const QString& text) {
    return Val(text);
}

long long XmlWhole(const QString& text) {
    return WholeNumber(text);
}

// Rounds down, not towards zero: "2.7" gives 2, "-2.7" gives -3. The limit 9.2e18 lies just under
// the largest long long (about 9.22e18), as casting a double beyond that range is undefined.
long long XmlInt(const QString& text) {
    const double value = std::floor(XmlNumber(text));
    // Limited to the range like every field read.
    if (value >= 9.2e18 || value <= -9.2e18) return WholeNumber(QString::number(value, 'g', 17));
    return static_cast<long long>(value);
}

} // namespace orbel
