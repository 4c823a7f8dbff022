#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsLiquid.h"

namespace orbel {

// "Liquid": ID, Type, Text, Description, then the control. Neither the image nor the
// visibility is kept.
_xmlNode* clsLiquid::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Type"), Typ());
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    WriteDescriptionXML(e, *this);
    MakeControlXML(Control(), e);
    return e;
}

void clsLiquid::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    // The type gives the node text and colour; the stored text and control stand over them.
    if (auto v = XmlAttribute(element, QStringLiteral("Type"))) SetTyp(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    SetDescription(ReadDescriptionXML(element));
    if (GraphicControl* c = Control()) {
        ReadControlXML(c, element);
        c->image = c->label;
    }
    GraphicChanged();
}

} // namespace orbel
