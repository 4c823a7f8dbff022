#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsBasketCodeReader.h"

namespace orbel {

// "Optical_Basket_Code_Reader": ID, Type, Text, Image, Fixed, Visible, BasketsCount, Stretch,
// Description, then the control.
_xmlNode* clsBasketCodeReader::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Type"), Typ());
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    XmlSetAttribute(e, QStringLiteral("Image"), Image());
    WriteFixedVisibleXML(e, *this);
    XmlSetAttribute(e, QStringLiteral("BasketsCount"), BasketsCount());
    XmlSetAttribute(e, QStringLiteral("Stretch"), XmlFlag(Stretch()));
    WriteDescriptionXML(e, *this);
    MakeControlXML(Control(), e);
    return e;
}

void clsBasketCodeReader::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    SetDescription(ReadDescriptionXML(element));
    if (auto v = XmlAttribute(element, QStringLiteral("Image"))) SetImage(*v);
    // The type is set after the picture, so the reader shows its type's own picture.
    if (auto v = XmlAttribute(element, QStringLiteral("Type"))) SetTyp(*v);
    ReadFixedVisibleXML(element, *this);
    if (auto v = XmlAttribute(element, QStringLiteral("BasketsCount")))
        SetBasketsCount(static_cast<std::int32_t>(XmlInt(*v)));
    if (auto v = XmlAttribute(element, QStringLiteral("Stretch"))) SetStretch(XmlTruth(*v));
    if (control_) ReadControlXML(control_.get(), element);
    PlacePicture();
}

} // namespace orbel
