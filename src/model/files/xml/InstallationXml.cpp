#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsInstallation.h"

namespace orbel {

// "Installation": ID, Text, Picture, gASSP, Description; no type, no control. The layout
// proportions, the times and Defined stand in the "Settings" elements.
_xmlNode* clsInstallation::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    XmlSetAttribute(e, QStringLiteral("Picture"), PicturePath());
    XmlSetAttribute(e, QStringLiteral("gASSP"), gASSP);
    WriteDescriptionXML(e, *this);
    return e;
}

void clsInstallation::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    SetDescription(ReadDescriptionXML(element));
    if (auto v = XmlAttribute(element, QStringLiteral("Picture"))) SetPicturePath(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    // The line sequence is read before any position: the positions take their IDs from it in
    // the order they are created.
    if (auto v = XmlAttribute(element, QStringLiteral("gASSP"))) gASSP = *v;
}

} // namespace orbel
