/*
 * Keeps the instruments bus as one XML element with its key, text, description and port, and fills
 * a bus from such an element.
 */
#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsInstrumentsBus.h"

namespace orbel {

// "Instruments_Bus": ID, Text, Description, PortNumber (0 unless assigned); no type, no
// control.
_xmlNode* clsInstrumentsBus::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    WriteDescriptionXML(e, *this);
    // The 0 for an unassigned port is the value the reader below skips.
    XmlSetAttribute(e, QStringLiteral("PortNumber"), PortAssigned ? PortNumber() : 0);
    return e;
}

void clsInstrumentsBus::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    SetDescription(ReadDescriptionXML(element));
    const int port = static_cast<int>(XmlInt(XmlAttributeText(element, QStringLiteral("PortNumber"))));
    // A missing attribute or a 0 leaves the port as it was, so an unassigned bus does not become
    // assigned by loading.
    if (port > 0) SetPortNumber(port);
}

} // namespace orbel
