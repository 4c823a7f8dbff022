/*
 * Stores a robot as one XML element and restores it from there. A missing text, type, grip or
 * rotation time leaves the robot's value as it was, while a missing description empties it. The
 * control is read last, before the trolley is placed and the graphic is told.
 */
#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsRobot.h"

namespace orbel {

// "Robot": ID, Text, Type, Description, PortNumber, Grip, RotationTime, then the control.
// Wide, the saved inputs and the cells are not kept.
_xmlNode* clsRobot::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    XmlSetAttribute(e, QStringLiteral("Type"), Typ());
    WriteDescriptionXML(e, *this);
    // A robot without an assigned port is stored as 0; ReadDataXML sets only numbers above 0, so
    // such a robot gets no port from the file.
    XmlSetAttribute(e, QStringLiteral("PortNumber"), UnitPortAssigned() ? UnitPortNumber() : 0);
    XmlSetAttribute(e, QStringLiteral("Grip"), Grip());
    XmlSetAttribute(e, QStringLiteral("RotationTime"), RotationTime);
    MakeControlXML(Control(), e);
    return e;
}

void clsRobot::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    SetDescription(ReadDescriptionXML(element));
    if (auto v = XmlAttribute(element, QStringLiteral("Type"))) SetTyp(*v);
    const QString port = XmlAttributeText(element, QStringLiteral("PortNumber"));
    if (!port.isEmpty()) {
        const int n = static_cast<int>(XmlInt(port));
        if (n > 0) SetUnitPortNumber(n);
    }
    if (auto v = XmlAttribute(element, QStringLiteral("Grip"))) SetGrip(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("RotationTime")))
        RotationTime = static_cast<int>(XmlInt(*v));
    if (control_) ReadControlXML(control_.get(), element);
    // Has to follow ReadControlXML, which puts the stored place into the label.
    PlaceTrolleyFromLabel();
    GraphicChanged();
}

} // namespace orbel
