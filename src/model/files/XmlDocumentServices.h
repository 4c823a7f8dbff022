#pragma once
// XML documents through libxml2: the program document that holds the project XML file,
// loading files, validation against a schema, and small element helpers for the classes'
// XML members.
//
// Files are parsed with entity substitution, DTD loading and network access off, and every
// external resource the parser would still ask for is refused: a document can never make the
// program read another file or reach the network.
//
// Output form of every document written here: the declaration
// <?xml version="1.0" encoding="utf-8"?>, then the elements one per line, each nested level
// indented by two blanks, attributes in the order they were set, LF line ends, UTF-8.

#include "shell/ShellGlobals.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct _xmlDoc;  // libxml2 document (xmlDoc)
struct _xmlNode; // libxml2 element (xmlNode)

namespace orbel {

struct XmlDocFree {
    void operator()(_xmlDoc* doc) const;
};
using XmlDocPtr = std::unique_ptr<_xmlDoc, XmlDocFree>;

// The program document: the project XML file being written or read.
XmlDocPtr& gXmlDocument();
// The document created last by CreateXMLDocument (LoadXMLFilePath loads into it).
XmlDocPtr& gLastXmlDocument();

// The XML Schema instance namespace.
inline const QString kXsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
// The schema of the project XML file, in the installation folder.
inline const QString kProcessSchemaName = QStringLiteral("Process.xsd");
QString ProcessSchemaPath();

// A new empty document.
XmlDocPtr CreateDOM();
// A new empty document kept in gLastXmlDocument.
_xmlDoc* CreateXMLDocument();
// Makes gXmlDocument a new document ready for a project: the root "Root" with "xmlns:xsi"
// and, when "Process.xsd" exists in the installation folder, "xsi:noNamespaceSchemaLocation"
// holding its full path.
_xmlDoc* NewProcessDocument();

// Why a file did not load.
struct XmlParseError {
    QString reason;
    int line = 0;
    int column = 0;
    QString sourceText; // the failing line of the file
};
// Parses the file safely (see the note at the top); nullptr for a missing, empty or malformed
// file, with the reason in error when given.
XmlDocPtr ParseXmlFile(const QString& path, XmlParseError* error = nullptr);
// The same for text in memory; url names it in messages.
XmlDocPtr ParseXmlText(const QByteArray& bytes, const QString& url, XmlParseError* error = nullptr);

// Loads the file as an XML document into gLastXmlDocument: -1 when it loads with a root
// element, else 0 (also for a missing, empty or malformed file). When the root element has an
// attribute "FilePath", gInstrumentsFilePath becomes its value.
VBool LoadXMLFilePath(const QString& path);

// At start: XML project files are enabled exactly when the schema file loads as a schema.
// Sets gXmlEnabled and returns whether it is on. A missing file leaves it off silently.
bool LoadProcessSchema(const QString& path);

// True when the document satisfies the schema. A schema that cannot be loaded gives false
// silently; a violation gives false with a warning titled "Validation against schema
// Process.xsd" showing the document's path and the validator's reason (nothing shown during a
// validation run). reason, when given, receives the validator's text.
bool ValidateXML(_xmlDoc* doc, const QString& schemaPath, QString* reason = nullptr);

// The document in the output form above.
QString XmlDocumentText(_xmlDoc* doc);
// Writes the document in the output form; false with the error text when it cannot. written,
// when given, receives the bytes of the file.
bool SaveXmlDocument(_xmlDoc* doc, const QString& path, QString* error = nullptr,
                     QByteArray* written = nullptr);

// -- element helpers --------------------------------------------------------------------------
_xmlNode* XmlRoot(_xmlDoc* doc);
// Appends a new element of the name as the last child of parent.
_xmlNode* XmlAppendElement(_xmlNode* parent, const QString& name);
// An attribute value as XML 1.0 can hold it: the character of code 16 (the position ID that
// replaced the old ID of Windows-1252 code 136) is written as that old ID, which the readers
// turn back; other control characters, which no XML file may hold, are left out.
QString XmlAttributeValue(const QString& text);
// Sets (or replaces) an attribute (XmlAttributeValue); escaped on output.
void XmlSetAttribute(_xmlNode* element, const QString& name, const QString& value);
void XmlSetAttribute(_xmlNode* element, const QString& name, long long value);
// The attribute's value, nullopt when the element has none.
std::optional<QString> XmlAttribute(_xmlNode* element, const QString& name);
// The value, or an empty text when missing.
QString XmlAttributeText(_xmlNode* element, const QString& name);
// All attributes in order (name, value).
std::vector<std::pair<QString, QString>> XmlAttributes(_xmlNode* element);
QString XmlName(_xmlNode* node);
// The child elements (all, or those of the name) in order.
std::vector<_xmlNode*> XmlChildElements(_xmlNode* element, const QString& name = {});
// The first child element of the name, or nullptr.
_xmlNode* XmlFirstChild(_xmlNode* element, const QString& name);

} // namespace orbel
