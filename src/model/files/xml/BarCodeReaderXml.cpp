/*
 * Writes a bar code reader as one XML element and fills a reader from such an element. The element
 * also carries a value that belongs to the cleaning line: writing takes it from gCleaningLine and
 * reading puts it back there, so the line object must exist before its readers are read. Reading
 * restores the control first and applies the image, the visibility and the stretch after it.
 */
#include "model/files/xml/ObjectXml.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsCleaningLine.h"

namespace orbel {

// "Bar_Code_Reader": ID, Type, Text, Image, Fixed, Visible, Manual, Obligatory, Stretch,
// the cleaning line's BasketCodePosition, PortNumber (0 unless assigned), Description; then
// the control. The activated colour and the associations choice are not in this form.
_xmlNode* clsBarCodeReader::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Type"), Typ());
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    XmlSetAttribute(e, QStringLiteral("Image"), image_);
    WriteFixedVisibleXML(e, *this);
    XmlSetAttribute(e, QStringLiteral("Manual"), XmlFlag(manual_));
    XmlSetAttribute(e, QStringLiteral("Obligatory"), XmlFlag(Obligatory));
    XmlSetAttribute(e, QStringLiteral("Stretch"), XmlFlag(Stretch()));
    // Each reader's element repeats the same line value, or 0 when there is no cleaning line.
    XmlSetAttribute(e, QStringLiteral("BasketCodePosition"),
                    gCleaningLine ? gCleaningLine->BasketCodePosition() : 0);
    XmlSetAttribute(e, QStringLiteral("PortNumber"), PortAssigned ? PortNumber : 0);
    WriteDescriptionXML(e, *this);
    MakeControlXML(Control(), e);
    return e;
}

void clsBarCodeReader::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (auto v = XmlAttribute(element, QStringLiteral("Type"))) StoreTyp(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    SetDescription(ReadDescriptionXML(element));
    if (control_) {
        ReadControlXML(control_.get(), element);
        // The image takes over the label just read, before the picture itself is set below.
        control_->image = control_->label;
    }
    if (auto v = XmlAttribute(element, QStringLiteral("Image"))) SetImage(*v);
    ReadFixedVisibleXML(element, *this);
    if (auto v = XmlAttribute(element, QStringLiteral("Manual"))) manual_ = XmlTruth(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("Obligatory"))) Obligatory = XmlTruth(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("Stretch"))) SetStretch(XmlTruth(*v));
    // Without a cleaning line the value is dropped. With several readers in a file, the one read
    // last decides.
    if (auto v = XmlAttribute(element, QStringLiteral("BasketCodePosition")); v && gCleaningLine)
        gCleaningLine->SetBasketCodePosition(static_cast<int>(XmlWhole(*v)));
    // Runs in every case: a missing attribute is converted from an empty text, and an unassigned
    // port arrives as 0.
    SetStoredPort(static_cast<int>(XmlInt(XmlAttributeText(element, QStringLiteral("PortNumber")))));
}

} // namespace orbel
