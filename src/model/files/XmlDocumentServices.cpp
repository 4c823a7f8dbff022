/*
 * Wraps libxml2 in owning pointers and QString: it creates, parses, validates and writes documents
 * and gives access to their elements and attributes. Files are read into memory first and parsed
 * while a loader that refuses external resources is installed. Two static holders own the shared
 * documents, one for the process document being built and one for the document last created or
 * loaded. Filling a holder again frees its earlier tree, so node pointers into that tree must not
 * be kept. LoadProcessSchema switches XML support on only after the schema file has passed both as
 * a document and as a schema.
 */
#include "model/files/XmlDocumentServices.h"

#include "platform/Prompter.h"
#include "shell/Folders.h"
#include "shell/Translate.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <climits>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

namespace orbel {

void XmlDocFree::operator()(_xmlDoc* doc) const {
    if (doc) xmlFreeDoc(doc);
}

// Created at the first call, so it does not depend on the order of static initialization. The
// reference lets callers replace the document.
XmlDocPtr& gXmlDocument() {
    static XmlDocPtr doc;
    return doc;
}
XmlDocPtr& gLastXmlDocument() {
    static XmlDocPtr doc;
    return doc;
}

namespace {

// Only a cast, nothing is copied. The bytes of a temporary such as toUtf8() live until the end of
// the full expression, which is enough for the calls here because libxml2 copies names and values.
const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}
QString FromX(const xmlChar* s) {
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

// No entity substitution (no XML_PARSE_NOENT), no DTD loading (no XML_PARSE_DTDLOAD), no
// network; blank text between elements is dropped; messages stay off standard error.
constexpr int kSafeParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Refuses every external resource (entities, DTDs, schema includes) while it is installed.
xmlParserInputPtr RefuseExternal(const char* url, const char* id, xmlParserCtxtPtr ctxt) {
    (void)url, (void)id, (void)ctxt;
    // A null input tells libxml2 that the resource could not be loaded.
    return nullptr;
}

// Installs the refusing loader for its lifetime (the program has one thread for documents).
class NoExternalResources {
public:
    // The loader is one setting for the whole process, so the earlier one is remembered and put
    // back. Nested guards must end in reverse order, which scopes ensure.
    NoExternalResources() : previous_(xmlGetExternalEntityLoader()) {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseExternal);
    }
    ~NoExternalResources() { xmlSetExternalEntityLoader(previous_); }
    NoExternalResources(const NoExternalResources&) = delete;
    NoExternalResources& operator=(const NoExternalResources&) = delete;

private:
    xmlExternalEntityLoader previous_;
};

// Installed to keep the schema parser's messages from being printed; a bad schema shows only as a
// null result of LoadSchema.
void SilentStructuredError(void* data, xmlErrorPtr error) {
    (void)data, (void)error;
}

// The file is opened without text conversion, so the parser sees the raw bytes and determines the
// encoding itself.
QByteArray ReadWhole(const QString& path, bool* ok) {
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

// Lines count from 1, and a number below 1 or past the end gives an empty text. Trimming also
// removes the carriage return left by splitting at the line feed.
QString LineOf(const QByteArray& bytes, int line) {
    if (line < 1) return {};
    const QList<QByteArray> lines = bytes.split('\n');
    if (line > lines.size()) return {};
    return QString::fromUtf8(lines.at(line - 1)).trimmed();
}

} // namespace

QString ProcessSchemaPath() {
    return InstallationPath() + QLatin1Char('/') + kProcessSchemaName;
}

XmlDocPtr CreateDOM() {
    xmlInitParser();
    return XmlDocPtr(xmlNewDoc(X("1.0")));
}

// The returned pointer is only borrowed: it is valid until the next CreateXMLDocument or
// LoadXMLFilePath replaces the document.
_xmlDoc* CreateXMLDocument() {
    gLastXmlDocument() = CreateDOM();
    return gLastXmlDocument().get();
}

_xmlDoc* NewProcessDocument() {
    gXmlDocument() = CreateDOM();
    xmlDoc* doc = gXmlDocument().get();
    xmlNode* root = xmlNewDocNode(doc, nullptr, X("Root"), nullptr);
    xmlDocSetRootElement(doc, root);
    // The namespace must be declared on the root first, because the attribute below needs it for
    // its "xsi" prefix.
    xmlNs* xsi = xmlNewNs(root, X(kXsiNamespace.toUtf8().constData()), X("xsi"));
    const QString schema = ProcessSchemaPath();
    // Without the schema file the attribute is left out, so that the document does not name a file
    // that is not there.
    if (QFileInfo::exists(schema))
        xmlNewNsProp(root, xsi, X("noNamespaceSchemaLocation"), X(schema.toUtf8().constData()));
    return doc;
}

XmlDocPtr ParseXmlText(const QByteArray& bytes, const QString& url, XmlParseError* error) {
    if (error) *error = {};
    // The parser takes the length as an int, so a larger size must be refused before the cast
    // below.
    if (bytes.isEmpty() || bytes.size() > INT_MAX) {
        if (error)
            error->reason =
                bytes.isEmpty() ? QStringLiteral("The file is empty.") : QStringLiteral("Too large.");
        return nullptr;
    }
    NoExternalResources guard;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) return nullptr;
    // The url only names the document, for messages and doc->URL; the content comes from bytes
    // alone.
    const QByteArray u = QFile::encodeName(url);
    XmlDocPtr doc(xmlCtxtReadMemory(ctxt, bytes.constData(), static_cast<int>(bytes.size()), u.constData(),
                                    nullptr, kSafeParseOptions));
    if (!doc && error) {
        // The last error belongs to the parser context, so it is copied before the context is
        // freed. For parser errors libxml2 keeps the column in int2.
        if (xmlErrorPtr e = xmlCtxtGetLastError(ctxt)) {
            error->reason = FromX(reinterpret_cast<const xmlChar*>(e->message)).trimmed();
            error->line = e->line;
            error->column = e->int2;
            error->sourceText = LineOf(bytes, e->line);
        }
    }
    xmlFreeParserCtxt(ctxt);
    return doc;
}

XmlDocPtr ParseXmlFile(const QString& path, XmlParseError* error) {
    bool ok = false;
    const QByteArray bytes = ReadWhole(path, &ok);
    if (!ok) {
        if (error) *error = {QStringLiteral("The file cannot be read."), 0, 0, {}};
        return nullptr;
    }
    return ParseXmlText(bytes, path, error);
}

VBool LoadXMLFilePath(const QString& path) {
    // The earlier document is released even when the new file cannot be parsed; the holder is then
    // empty. gInstrumentsFilePath changes only when the root has a FilePath attribute, and an
    // empty value counts as present.
    gLastXmlDocument() = ParseXmlFile(path);
    xmlNode* root = XmlRoot(gLastXmlDocument().get());
    if (!root) return kFalse;
    if (auto value = XmlAttribute(root, QStringLiteral("FilePath"))) gInstrumentsFilePath = *value;
    return kTrue;
}

namespace {

struct SchemaFree {
    void operator()(xmlSchema* s) const { xmlSchemaFree(s); }
};
using SchemaPtr = std::unique_ptr<xmlSchema, SchemaFree>;

// The schema is parsed from memory with the refusing loader installed, so includes and imports in
// it get no content. The bytes must stay alive until xmlSchemaParse has returned, because the
// parser context reads from them.
SchemaPtr LoadSchema(const QString& path) {
    bool ok = false;
    const QByteArray bytes = ReadWhole(path, &ok);
    if (!ok || bytes.isEmpty() || bytes.size() > INT_MAX) return nullptr;
    NoExternalResources guard;
    xmlSchemaParserCtxtPtr pctxt =
        xmlSchemaNewMemParserCtxt(bytes.constData(), static_cast<int>(bytes.size()));
    if (!pctxt) return nullptr;
    xmlSchemaSetParserStructuredErrors(pctxt, SilentStructuredError, nullptr);
    SchemaPtr schema(xmlSchemaParse(pctxt));
    xmlSchemaFreeParserCtxt(pctxt);
    return schema;
}

struct ValidationErrors {
    QStringList texts;
};
void CollectValidationError(void* data, xmlErrorPtr error) {
    auto* errors = static_cast<ValidationErrors*>(data);
    if (error && error->message)
        errors->texts << QString::fromUtf8(error->message).trimmed() +
                             (error->line > 0 ? QStringLiteral(" (line %1)").arg(error->line) : QString());
}

} // namespace

bool LoadProcessSchema(const QString& path) {
    // Switched off first, so that each failure below leaves XML support off.
    gXmlEnabled = kFalse;
    if (!QFileInfo::exists(path)) return false;
    if (LoadXMLFilePath(path) != kTrue) return false;
    // The schema must also be usable as a schema, or no project could be validated.
    if (!LoadSchema(path)) return false;
    gXmlEnabled = kTrue;
    return true;
}

// False has two meanings: with an empty reason no check took place (no document or no usable
// schema), with a text the document failed. A message box appears only in the second case.
bool ValidateXML(_xmlDoc* doc, const QString& schemaPath, QString* reason) {
    if (reason) reason->clear();
    if (!doc) return false;
    SchemaPtr schema = LoadSchema(schemaPath);
    if (!schema) return false;
    xmlSchemaValidCtxtPtr vctxt = xmlSchemaNewValidCtxt(schema.get());
    if (!vctxt) return false;
    ValidationErrors errors;
    // The context keeps the address of errors, which must outlive the validation.
    xmlSchemaSetValidStructuredErrors(vctxt, CollectValidationError, &errors);
    int code = 0;
    {
        NoExternalResources guard;
        code = xmlSchemaValidateDoc(vctxt, doc);
    }
    xmlSchemaFreeValidCtxt(vctxt);
    // 0 means valid, a positive code a violation and -1 an internal error. The last may come
    // without a collected message, hence the general text.
    if (code == 0) return true;
    const QString why = errors.texts.isEmpty() ? QStringLiteral("The document does not satisfy the schema.")
                                               : errors.texts.join(QStringLiteral("\r\n"));
    if (reason) *reason = why;
    // During a validation run no box interrupts the work; the caller still gets the reason.
    if (gValidationRunning == kFalse) {
        QString url = doc->URL ? FromX(doc->URL) : QString();
        url.replace(QStringLiteral("%20"), QStringLiteral(" "));
        MsgBox(url + QStringLiteral("\r\n\r\n") + why, MsgButtons::OK, MsgIcon::Exclamation,
               Translate(QStringLiteral("Validation against schema Process.xsd")));
    }
    return false;
}

QString XmlDocumentText(_xmlDoc* doc) {
    if (!doc) return {};
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer) return {};
    // The library's own declaration is left out because the text below starts with one written by
    // hand, with the encoding in lower case.
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_FORMAT | XML_SAVE_NO_DECL);
    QString text;
    if (save) {
        // Every element on its own line, two blanks per level (the library's defaults, set
        // again here so that nothing else in the process can change the form).
        xmlIndentTreeOutput = 1;
        xmlSaveDoc(save, doc);
        // Closing flushes what the save context still holds, so the buffer is read only
        // afterwards. Its length is in bytes, not characters.
        xmlSaveClose(save);
        text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") +
               QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                                 xmlBufferLength(buffer));
    }
    xmlBufferFree(buffer);
    return text;
}

bool SaveXmlDocument(_xmlDoc* doc, const QString& path, QString* error, QByteArray* written) {
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves the old file whole. commit also fails after an earlier write error, so checking
    // it covers the write too.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    const QByteArray bytes = XmlDocumentText(doc).toUtf8();
    f.write(bytes);
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    if (written) *written = bytes;
    return true;
}

_xmlNode* XmlRoot(_xmlDoc* doc) {
    return doc ? xmlDocGetRootElement(doc) : nullptr;
}

_xmlNode* XmlAppendElement(_xmlNode* parent, const QString& name) {
    if (!parent) return nullptr;
    // The new element goes behind the existing children, so the order of calls is the order in the
    // document. Without a namespace given, it takes that of its parent.
    return xmlNewChild(parent, nullptr, X(name.toUtf8().constData()), nullptr);
}

// Leaves out characters that XML 1.0 does not allow: "A", code 1, "B" becomes "AB", while tab,
// line feed and carriage return stay. Markup characters such as "&" pass unchanged, because
// libxml2 escapes them on writing.
QString XmlAttributeValue(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 16) {
            // The position ID of code 16 stands for the old ID of code 136, to which every
            // reader turns it back.
            out += QChar(0x02C6);
        } else if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

void XmlSetAttribute(_xmlNode* element, const QString& name, const QString& value) {
    if (!element) return;
    // An existing attribute of this name gets the new value in its old place; a new one is added
    // at the end, which keeps the order of writing.
    xmlSetProp(element, X(name.toUtf8().constData()), X(XmlAttributeValue(value).toUtf8().constData()));
}

void XmlSetAttribute(_xmlNode* element, const QString& name, long long value) {
    XmlSetAttribute(element, name, QString::number(value));
}

// No value means that the attribute is missing, an empty string that it is there but empty.
// Attributes with a namespace prefix are not found. The string from libxml2 belongs to the caller
// and is freed after copying.
std::optional<QString> XmlAttribute(_xmlNode* element, const QString& name) {
    if (!element || element->type != XML_ELEMENT_NODE) return std::nullopt;
    xmlChar* v = xmlGetNoNsProp(element, X(name.toUtf8().constData()));
    if (!v) return std::nullopt;
    QString s = FromX(v);
    xmlFree(v);
    return s;
}

// Missing and empty look the same here; use XmlAttribute where the difference matters.
QString XmlAttributeText(_xmlNode* element, const QString& name) {
    return XmlAttribute(element, name).value_or(QString());
}

std::vector<std::pair<QString, QString>> XmlAttributes(_xmlNode* element) {
    std::vector<std::pair<QString, QString>> out;
    if (!element || element->type != XML_ELEMENT_NODE) return out;
    // Names come without their prefix, so xsi:noNamespaceSchemaLocation is listed as
    // "noNamespaceSchemaLocation". Namespace declarations such as xmlns:xsi are kept elsewhere by
    // libxml2 and do not appear.
    for (xmlAttr* a = element->properties; a; a = a->next) {
        xmlChar* v = xmlNodeListGetString(element->doc, a->children, 1);
        out.emplace_back(FromX(a->name), FromX(v));
        if (v) xmlFree(v);
    }
    return out;
}

QString XmlName(_xmlNode* node) {
    if (!node) return {};
    if (node->type == XML_TEXT_NODE) return QStringLiteral("#text");
    return FromX(node->name);
}

// Returns direct children in document order; text and comments are skipped, names compare with
// letter case, and an empty name takes every element. As the list is a copy, adding siblings while
// going through it does not disturb the loop.
std::vector<_xmlNode*> XmlChildElements(_xmlNode* element, const QString& name) {
    std::vector<_xmlNode*> out;
    if (!element) return out;
    const QByteArray n = name.toUtf8();
    for (xmlNode* c = element->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (name.isEmpty() || xmlStrEqual(c->name, X(n.constData()))))
            out.push_back(c);
    return out;
}

_xmlNode* XmlFirstChild(_xmlNode* element, const QString& name) {
    const auto children = XmlChildElements(element, name);
    return children.empty() ? nullptr : children.front();
}

} // namespace orbel
