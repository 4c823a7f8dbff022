#pragma once
// Pieces shared by the classes' XML members: the object element with its "ID", the encoded
// description, the "Control" child, flags and numbers as the project XML file holds them.
// Numbers are read loosely (a comma is taken for the decimal point, text that is no number
// reads 0) because older files may carry them so.

#include "model/files/XmlDocumentServices.h"
#include "model/objects/ModelObject.h"

#include <QString>
#include <optional>

namespace orbel {

// The element name of a class name: every blank becomes "_".
QString XmlElementName(const QString& className);

// Appends the object's element (named after its class) under parent with the attribute "ID"
// (the number of the node key). nullptr without parent.
_xmlNode* AppendObjectElement(_xmlNode* parent, const ModelObject& object);
// "Description", only when the object has one, encoded.
void WriteDescriptionXML(_xmlNode* element, const ModelObject& object);

// "Fixed" and "Visible" of a drawn object, both written.
void WriteFixedVisibleXML(_xmlNode* element, const ModelObject& object);
// Sets Fixed, then Visible, from the attributes that are present.
void ReadFixedVisibleXML(_xmlNode* element, ModelObject& object);

// The description with each CR LF, then each lone CR, replaced by "<br />".
QString EncodeDescription(const QString& text);
// The "Description" attribute with every "<br />" turned back into CR LF; empty when missing.
QString ReadDescriptionXML(_xmlNode* element);
// The node key of the element: its "ID" followed by "K"; nullopt when it has no "ID".
std::optional<QString> ReadKeyXML(_xmlNode* element);

// The "Control" child: "Left", "Top", "Width", "Height", "Borderstyle" when not 0, and for a
// label "Backstyle" when not 0 and "Backcolor". Returns the new element.
_xmlNode* MakeControlXML(const GraphicControl* control, _xmlNode* element, bool isLabel = true);
// Reads the first "Control" child into the control: each place attribute present sets its
// property; a style left out reads 0, as the writer leaves a style out only when it is 0.
void ReadControlXML(GraphicControl* control, _xmlNode* element, bool isLabel = true);

// "1" or "0".
inline QString XmlFlag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
// The truth value of an attribute's text: its number is not 0.
bool XmlTruth(const QString& text);
// The number that begins the text (comma or point as decimal separator), 0 when none.
double XmlNumber(const QString& text);
// XmlNumber rounded to a whole number.
long long XmlWhole(const QString& text);
// The whole part (rounded down) of the number, as the classic Int.
long long XmlInt(const QString& text);

} // namespace orbel
