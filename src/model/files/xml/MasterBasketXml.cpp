#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsMasterBasket.h"

namespace orbel {

// "Master_Basket": ID, Text, Sequence, Codes ("Template" for the template), Description; no
// type, no "Special" mark, no control.
_xmlNode* clsMasterBasket::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    XmlSetAttribute(e, QStringLiteral("Sequence"), sequence_);
    XmlSetAttribute(e, QStringLiteral("Codes"), Template ? QStringLiteral("Template") : codes_);
    WriteDescriptionXML(e, *this);
    return e;
}

void clsMasterBasket::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    SetDescription(ReadDescriptionXML(element));
    SetText(XmlAttributeText(element, QStringLiteral("Text")));
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    // Stored as it is, without refreshing the node text.
    sequence_ = XmlAttributeText(element, QStringLiteral("Sequence"));
    ReadCodesField(XmlAttributeText(element, QStringLiteral("Codes")));
}

} // namespace orbel
