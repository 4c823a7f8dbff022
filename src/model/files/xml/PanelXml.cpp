#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsPanel.h"

namespace orbel {

// "Control_Panel": ID, Text, Image (when set), Fixed (only when fixed), Visible (only when
// shown), Description, then the control. The type is not kept.
_xmlNode* clsPanel::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    if (!Image().isEmpty()) XmlSetAttribute(e, QStringLiteral("Image"), Image());
    if (Fixed()) XmlSetAttribute(e, QStringLiteral("Fixed"), XmlFlag(true));
    if (Visible()) XmlSetAttribute(e, QStringLiteral("Visible"), XmlFlag(true));
    WriteDescriptionXML(e, *this);
    MakeControlXML(Control(), e);
    return e;
}

void clsPanel::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    SetDescription(ReadDescriptionXML(element));
    if (auto v = XmlAttribute(element, QStringLiteral("Image"))) SetImage(*v);
    if (XmlAttribute(element, QStringLiteral("Fixed"))) SetFixed(true);
    if (XmlAttribute(element, QStringLiteral("Visible"))) SetVisible(true);
    if (GraphicControl* c = Control()) {
        ReadControlXML(c, element);
        c->image = c->label;
        GraphicChanged();
    }
}

} // namespace orbel
