/*
 * Writes an accessory as one XML element under a given parent and fills an accessory from such an
 * element. Both directions go through the helpers shared by the object classes for the key, the
 * description and the control. Reading takes the type early because the port step depends on it,
 * and ends by carrying the control's colour and styles into the accessory's own fields before the
 * accessory is placed.
 */
#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsAccessory.h"

namespace orbel {

namespace {
const QString kActivator = QStringLiteral("Activator");
}

// "Accessory": ID, Type, Text, Description, Fixed (only when fixed), Visible (only when
// hidden), ActivatedColor, Image (when set), Stretch (only when stretched), PortNumber (for an
// activator), then the control. The basket count is not kept.
_xmlNode* clsAccessory::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Type"), Typ());
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    WriteDescriptionXML(e, *this);
    if (Fixed()) XmlSetAttribute(e, QStringLiteral("Fixed"), XmlFlag(true));
    if (!Visible()) XmlSetAttribute(e, QStringLiteral("Visible"), XmlFlag(false));
    XmlSetAttribute(e, QStringLiteral("ActivatedColor"), static_cast<long long>(ActivatedColor));
    if (!Image().isEmpty()) XmlSetAttribute(e, QStringLiteral("Image"), Image());
    if (Stretch()) XmlSetAttribute(e, QStringLiteral("Stretch"), XmlFlag(true));
    // An unassigned port is written as 0, which the reader takes as no port.
    if (Typ() == kActivator) XmlSetAttribute(e, QStringLiteral("PortNumber"), PortAssigned ? PortNumber : 0);
    // The label takes the lamp's rectangle before the control is written, so the saved label
    // stands where the lamp stands now.
    if (control_ && lamp_) control_->label = lamp_->rect;
    MakeControlXML(Control(), e);
    return e;
}

void clsAccessory::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (auto v = XmlAttribute(element, QStringLiteral("Type"))) SetTyp(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    SetDescription(ReadDescriptionXML(element));
    ReadFixedVisibleXML(element, *this);
    if (auto v = XmlAttribute(element, QStringLiteral("ActivatedColor")))
        ActivatedColor = static_cast<std::int32_t>(XmlWhole(*v));
    if (auto v = XmlAttribute(element, QStringLiteral("Image"))) SetImage(*v);
    // Called even when the attribute is missing, because the writer leaves Stretch out for a
    // picture that is not stretched.
    SetStretch(XmlTruth(XmlAttributeText(element, QStringLiteral("Stretch"))));
    if (Typ() == kActivator) {
        const QString port = XmlAttributeText(element, QStringLiteral("PortNumber"));
        if (!port.isEmpty()) {
            const int n = static_cast<int>(XmlInt(port));
            // Only a number above 0 assigns the port; with 0 both fields keep what they had.
            if (n > 0) {
                PortNumber = n;
                PortAssigned = true;
            }
        }
    }
    if (control_) {
        ReadControlXML(control_.get(), element);
        // The accessory keeps its own copies of these values, and the lamp is filled with the same
        // colour, so they must follow the control just read.
        color_ = control_->BackColor;
        if (lamp_) lamp_->FillColor = color_;
        backstyle_ = control_->BackStyle;
        borderstyle_ = control_->BorderStyle;
    }
    PlaceAfterReading();
}

} // namespace orbel
