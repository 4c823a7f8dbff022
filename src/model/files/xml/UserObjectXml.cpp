/*
 * Stores a user object as one XML element and restores it from there. Type names pass through
 * MapOldType on reading only, so the next save writes the mapped name. The control's rectangle is
 * read before the stretch flag is set, and the image rectangle is settled after both.
 */
#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsUserObject.h"

namespace orbel {

// "User_Object": ID, Type, Text, Fixed, Visible, Stretch, Description, Image, then the
// control. The baskets counted are not kept.
_xmlNode* clsUserObject::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Type"), Typ());
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    WriteFixedVisibleXML(e, *this);
    XmlSetAttribute(e, QStringLiteral("Stretch"), XmlFlag(Stretch()));
    WriteDescriptionXML(e, *this);
    XmlSetAttribute(e, QStringLiteral("Image"), Image());
    MakeControlXML(Control(), e);
    return e;
}

void clsUserObject::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (auto v = XmlAttribute(element, QStringLiteral("Type"))) SetTyp(MapOldType(*v));
    SetDescription(ReadDescriptionXML(element));
    if (auto v = XmlAttribute(element, QStringLiteral("Image"))) SetImage(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    ReadFixedVisibleXML(element, *this);
    if (GraphicControl* c = Control()) ReadControlXML(c, element);
    if (auto v = XmlAttribute(element, QStringLiteral("Stretch"))) SetStretch(XmlTruth(*v));
    // Comes after SetStretch, so that the image ends with exactly the label's rectangle, whatever
    // was set before.
    if (GraphicControl* c = Control()) c->image = c->label;
    GraphicChanged();
}

} // namespace orbel
