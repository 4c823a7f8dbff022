#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsPosition.h"
#include "platform/NumberText.h"

#include <functional>

namespace orbel {

namespace {

const QString kLoading = QStringLiteral("Loading");
const QString kUnloading = QStringLiteral("Unloading");

bool HasCodeElements(const QString& type) {
    return type != kLoading && type != kUnloading;
}

// One per-code element: its name, the value of a code, the default it pairs with and the
// setter.
struct CodeElement {
    const char* name;
    std::int32_t (clsPosition::*get)(int) const;
    void (clsPosition::*set)(int, std::int32_t);
    std::function<std::int32_t(const clsPosition&)> fallback;
};

const CodeElement kCodeElements[] = {
    {"CodeMin", &clsPosition::CodeMin, &clsPosition::SetCodeMin,
     [](const clsPosition& p) { return p.MinProcess(); }},
    {"CodeMax", &clsPosition::CodeMax, &clsPosition::SetCodeMax,
     [](const clsPosition& p) { return p.MaxProcess(); }},
    {"CodeRespectMax", &clsPosition::CodeRespectMax, &clsPosition::SetCodeRespectMax,
     [](const clsPosition&) { return std::int32_t{0}; }},
    {"CodeMinTime", &clsPosition::CodeMinTime, &clsPosition::SetCodeMinTime,
     [](const clsPosition& p) { return p.MinTime(); }},
};

} // namespace

// "Position": ID, Type, Text, then under their conditions Image, Fixed, Visible, MinProcess,
// MaxProcess, FinishedInOven (always), MaxBaskets, RespectMax, MinTime, RegisterVisit,
// Description; the control; unless loading or unloading the four per-code elements, each
// with one "CodeN" attribute per code whose value differs from the position's default.
_xmlNode* clsPosition::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Type"), Typ());
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    if (!Image().isEmpty()) XmlSetAttribute(e, QStringLiteral("Image"), Image());
    if (Fixed()) XmlSetAttribute(e, QStringLiteral("Fixed"), XmlFlag(true));
    if (!Visible()) XmlSetAttribute(e, QStringLiteral("Visible"), XmlFlag(false));
    if (MinProcess() > 0) XmlSetAttribute(e, QStringLiteral("MinProcess"), MinProcess());
    if (MaxProcess() > 0) XmlSetAttribute(e, QStringLiteral("MaxProcess"), MaxProcess());
    XmlSetAttribute(e, QStringLiteral("FinishedInOven"), NumberText(FinishedInOven));
    const int capacity = MaxBaskets() - OvenTrimmer;
    if (capacity != 1) XmlSetAttribute(e, QStringLiteral("MaxBaskets"), capacity);
    if (RespectMax() > 0) XmlSetAttribute(e, QStringLiteral("RespectMax"), RespectMax());
    if (MinTime() > 0) XmlSetAttribute(e, QStringLiteral("MinTime"), MinTime());
    if (RegisterVisit) XmlSetAttribute(e, QStringLiteral("RegisterVisit"), XmlFlag(true));
    WriteDescriptionXML(e, *this);
    MakeControlXML(Control(), e);
    if (HasCodeElements(Typ())) {
        const std::vector<int> codes = GetAllCodes();
        for (const CodeElement& ce : kCodeElements) {
            _xmlNode* c = XmlAppendElement(e, QString::fromLatin1(ce.name));
            const std::int32_t fallback = ce.fallback(*this);
            for (int code : codes) {
                // A value equal to the default is left out and restored from the default on
                // reading; any other value is written, 0 included, so that none is lost.
                const std::int32_t v = (this->*ce.get)(code);
                if (v != fallback) XmlSetAttribute(c, QStringLiteral("Code%1").arg(code), v);
            }
        }
    }
    return e;
}

void clsPosition::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    SetDescription(ReadDescriptionXML(element));
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("Type"))) SetTyp(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("Image"))) SetImage(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("Fixed"))) SetFixed(XmlTruth(*v));
    SetVisible(XmlTruth(XmlAttribute(element, QStringLiteral("Visible")).value_or(QStringLiteral("1"))));
    // A default left out of the file is 0 (the writer leaves it out only then), except the
    // minimum residence to respect, which a position also reads as 0.
    SetMinProcess(static_cast<double>(XmlWhole(XmlAttributeText(element, QStringLiteral("MinProcess")))));
    SetMaxProcess(
        static_cast<std::int32_t>(XmlWhole(XmlAttributeText(element, QStringLiteral("MaxProcess")))));
    if (auto v = XmlAttribute(element, QStringLiteral("FinishedInOven"))) FinishedInOven = XmlNumber(*v);
    SetMaxBaskets(static_cast<int>(
        XmlWhole(XmlAttribute(element, QStringLiteral("MaxBaskets")).value_or(QStringLiteral("1")))));
    SetRespectMax(
        static_cast<std::int32_t>(XmlWhole(XmlAttributeText(element, QStringLiteral("RespectMax")))));
    SetMinTime(static_cast<std::int32_t>(XmlWhole(XmlAttributeText(element, QStringLiteral("MinTime")))));
    RegisterVisit = XmlTruth(XmlAttributeText(element, QStringLiteral("RegisterVisit")));
    if (GraphicControl* c = Control()) {
        ReadControlXML(c, element);
        c->image = c->label;
    }
    if (HasCodeElements(Typ())) {
        const std::vector<int> codes = GetAllCodes();
        for (const CodeElement& ce : kCodeElements) {
            // Every code the writer considered takes the default first: a value left out
            // because it equals the default comes back as that default, never as 0.
            const std::int32_t fallback = ce.fallback(*this);
            for (int code : codes)
                (this->*ce.set)(code, fallback);
            _xmlNode* c = XmlFirstChild(element, QString::fromLatin1(ce.name));
            for (const auto& [name, value] : XmlAttributes(c)) {
                if (!name.startsWith(QLatin1String("Code"))) continue;
                bool ok = false;
                const int code = name.mid(4).toInt(&ok);
                if (ok) (this->*ce.set)(code, static_cast<std::int32_t>(XmlWhole(value)));
            }
        }
    }
    GraphicChanged();
}

} // namespace orbel
