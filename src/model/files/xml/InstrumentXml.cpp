/*
 * Writes an instrument as one XML element, with two child elements for the alarm thresholds of
 * single codes, and fills an instrument from such an element. A threshold is written only where it
 * differs from the default, so the defaults and the exceptions together describe all codes.
 * Reading relies on this: it takes the defaults first, spreads them over every code, then lets the
 * stored exceptions replace them.
 */
#include "model/files/xml/ObjectXml.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsPosition.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace orbel {

namespace {
// The names of the two child elements, shared by writing and reading so that both sides agree.
const QString kMinPerCode = QStringLiteral("AlarmMinPerCode");
const QString kMaxPerCode = QStringLiteral("AlarmMaxPerCode");

// Per-code thresholds of the defined codes that differ from the default, as "Code7".
void WritePerCode(_xmlNode* e, const std::vector<int>& codes, const std::optional<double>& fallback,
                  const std::function<std::optional<double>(int)>& threshold) {
    // With a default of 5, a code 7 whose threshold is 8 gives Code7="8", while a code whose
    // threshold is also 5 gives no attribute, since reading fills it from the default.
    for (int code : codes) {
        const std::optional<double> value = threshold(code);
        if (value && value != fallback)
            XmlSetAttribute(e, QStringLiteral("Code%1").arg(code), NumberText(*value));
    }
}

// Accepts nullptr, which XmlFirstChild returns when the child element is missing; the defaults
// then stand for all codes.
void ReadPerCode(_xmlNode* e, const std::function<void(int, double)>& set) {
    if (!e) return;
    for (const auto& [name, value] : XmlAttributes(e)) {
        // Drops the four letters of "Code", so "Code7" gives 7. A number outside 1 to kCodes is
        // passed over, which keeps the threshold access within its range.
        const int code = static_cast<int>(XmlWhole(name.mid(4)));
        if (code >= 1 && code <= clsInstrument::kCodes) set(code, XmlNumber(value));
    }
}
} // namespace

// "Instrument": ID, Family, Type, Unit, Decimals, InstrumentNumber, Text, Fixed, Visible,
// Manual and TriggerAlarm only when they differ from a new gauge, the defaults, the font,
// ReportValues, Description; then the per-code thresholds and the control.
_xmlNode* clsInstrument::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Family"), XmlElementName(FamilyName));
    XmlSetAttribute(e, QStringLiteral("Type"), Typ());
    XmlSetAttribute(e, QStringLiteral("Unit"), Unit);
    XmlSetAttribute(e, QStringLiteral("Decimals"), static_cast<long long>(Decimals));
    XmlSetAttribute(e, QStringLiteral("InstrumentNumber"), SingleText(InstrumentNumber));
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    if (Fixed()) XmlSetAttribute(e, QStringLiteral("Fixed"), QStringLiteral("1"));
    // Without a control nothing is written, so the state of an instrument that has no graphic is
    // not recorded as hidden.
    if (control_ && !Visible()) XmlSetAttribute(e, QStringLiteral("Visible"), QStringLiteral("0"));
    if (Manual) XmlSetAttribute(e, QStringLiteral("Manual"), QStringLiteral("1"));
    if (TriggerAlarm) XmlSetAttribute(e, QStringLiteral("TriggerAlarm"), QStringLiteral("1"));
    XmlSetAttribute(e, QStringLiteral("MinDefault"), Min ? NumberText(*Min) : QString());
    XmlSetAttribute(e, QStringLiteral("MaxDefault"), max ? NumberText(*max) : QString());
    XmlSetAttribute(e, QStringLiteral("FontName"), FontName);
    XmlSetAttribute(e, QStringLiteral("FontBold"), XmlFlag(FontBold));
    XmlSetAttribute(e, QStringLiteral("FontItalic"), XmlFlag(FontItalic));
    // The size is kept as a whole number. Under the default rounding mode a half goes to the even
    // neighbour: 8.5 is written as 8 and 9.5 as 10.
    XmlSetAttribute(e, QStringLiteral("FontSize"), static_cast<long long>(std::nearbyint(FontSize)));
    XmlSetAttribute(e, QStringLiteral("ReportValues"), XmlFlag(ReportValues));
    WriteDescriptionXML(e, *this);
    // The codes are collected once and serve both threshold lists.
    const std::vector<int> codes = GetAllCodes();
    // Both child elements are appended even when no code differs from its default, and they come
    // before whatever the control adds.
    WritePerCode(XmlAppendElement(e, kMinPerCode), codes, Min, [this](int c) { return Amin(c); });
    WritePerCode(XmlAppendElement(e, kMaxPerCode), codes, max, [this](int c) { return Amax(c); });
    MakeControlXML(Control(), e);
    return e;
}

void clsInstrument::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    SetDescription(ReadDescriptionXML(element));
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (control_) {
        ReadControlXML(control_.get(), element);
        // The image takes over the label just read from the control's data.
        control_->image = control_->label;
    }
    if (auto v = XmlAttribute(element, QStringLiteral("Type"))) StoreTyp(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("Family"))) {
        QString family = *v;
        // Underscores become blanks, so "Flow_Meter" is taken as "Flow Meter". A name that is then
        // only blanks is ignored and the present family stays.
        family.replace(QLatin1Char('_'), QLatin1Char(' '));
        if (!family.trimmed().isEmpty()) TakeFamilyName(family);
    }
    // This flag and the next three are written only when they differ from a new gauge, so a
    // missing attribute leaves the value the object already has.
    if (auto v = XmlAttribute(element, QStringLiteral("Fixed"))) SetFixed(XmlTruth(*v));
    if (auto v = XmlAttribute(element, QStringLiteral("Visible"))) SetVisible(XmlTruth(*v));
    if (auto v = XmlAttribute(element, QStringLiteral("Manual"))) Manual = XmlTruth(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("TriggerAlarm"))) TriggerAlarm = XmlTruth(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("MinDefault"))) Min = XmlNumber(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("MaxDefault"))) max = XmlNumber(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("FontName"))) FontName = *v;
    if (auto v = XmlAttribute(element, QStringLiteral("FontBold"))) FontBold = XmlTruth(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("FontItalic"))) FontItalic = XmlTruth(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("FontSize"))) FontSize = XmlNumber(*v);
    // Stored as read, as in the text form: a file must not come back with an instrument
    // made manual that was saved reading a device.
    if (auto v = XmlAttribute(element, QStringLiteral("InstrumentNumber")))
        InstrumentNumber = ClampToSingle(XmlNumber(*v));
    if (auto v = XmlAttribute(element, QStringLiteral("Unit"))) Unit = *v;
    if (auto v = XmlAttribute(element, QStringLiteral("ReportValues"))) ReportValues = XmlTruth(*v);
    // Limited before the cast, so 40000 becomes 32767 instead of wrapping to a negative number in
    // 16 bits.
    if (auto v = XmlAttribute(element, QStringLiteral("Decimals")))
        Decimals = static_cast<std::int16_t>(std::clamp<long long>(XmlWhole(*v), -32768, 32767));
    // Must come after MinDefault and MaxDefault and before the stored exceptions. With a default
    // of 5 and Code7="8", every code first gets 5, then code 7 gets 8; in the reverse order the 8
    // would be lost. Thresholds the object held before are overwritten too.
    for (int code = 1; code <= kCodes; ++code) {
        Amin(code) = Min;
        Amax(code) = max;
    }
    ReadPerCode(XmlFirstChild(element, kMinPerCode), [this](int c, double v) { Amin(c) = v; });
    ReadPerCode(XmlFirstChild(element, kMaxPerCode), [this](int c, double v) { Amax(c) = v; });
}

} // namespace orbel
