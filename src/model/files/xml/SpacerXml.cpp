#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsSpacer.h"

namespace orbel {

// "Spacer": ID, Text, Fixed, Visible, Description, then the control. Neither the type nor
// the image is kept.
_xmlNode* clsSpacer::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    WriteFixedVisibleXML(e, *this);
    WriteDescriptionXML(e, *this);
    MakeControlXML(Control(), e);
    return e;
}

void clsSpacer::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    ReadFixedVisibleXML(element, *this);
    SetDescription(ReadDescriptionXML(element));
    if (GraphicControl* c = Control()) {
        ReadControlXML(c, element);
        c->image = {c->label.Left, c->label.Top, c->image.Width, c->image.Height};
        if (c->Stretch) c->image = c->label;
    }
    GraphicChanged();
}

} // namespace orbel
