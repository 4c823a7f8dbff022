/*
 * Keeps the cleaning line's key, text and description in one XML element; its basket code position
 * travels in the bar code reader's element instead.
 */
#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsCleaningLine.h"

namespace orbel {

// "Cleaning_Line": ID, Text, Description; no type, no control.
_xmlNode* clsCleaningLine::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    WriteDescriptionXML(e, *this);
    return e;
}

void clsCleaningLine::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    // An element that yields no key leaves the present one in place.
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    SetDescription(ReadDescriptionXML(element));
}

} // namespace orbel
