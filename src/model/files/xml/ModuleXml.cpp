/*
 * Writes a module as one XML element and fills a module from such an element, restoring the key,
 * texts, type and flags first and the control last.
 */
#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsModule.h"

namespace orbel {

// "Module": ID, Type, Text, Fixed, Visible, Description, then the control.
_xmlNode* clsModule::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Type"), Typ());
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    WriteFixedVisibleXML(e, *this);
    WriteDescriptionXML(e, *this);
    MakeControlXML(Control(), e);
    return e;
}

void clsModule::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    SetDescription(ReadDescriptionXML(element));
    if (auto v = XmlAttribute(element, QStringLiteral("Type"))) SetTyp(*v);
    ReadFixedVisibleXML(element, *this);
    // A module without a control skips this part. Otherwise the image takes over the label just
    // read, and GraphicChanged comes last so that it finds both in their final state.
    if (GraphicControl* c = Control()) {
        ReadControlXML(c, element);
        c->image = c->label;
        GraphicChanged();
    }
}

} // namespace orbel
