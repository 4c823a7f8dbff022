#include "model/XmlDocumentServices.h"

#include <QFile>
#include <climits>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

namespace orbel {

namespace {
struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// No external entities or DTDs are loaded, entities are not substituted, nothing is
// fetched from the network, and the parser's messages stay off standard error.
constexpr int kSafeParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

DocPtr ParseFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    QByteArray bytes = f.readAll();
    if (bytes.isEmpty() || bytes.size() > INT_MAX) return nullptr;
    xmlInitParser();
    QByteArray url = QFile::encodeName(path);
    return DocPtr(xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), url.constData(), nullptr,
                                kSafeParseOptions));
}
} // namespace

VBool LoadXMLFilePath(const QString& path) {
    DocPtr doc = ParseFile(path);
    if (!doc) return kFalse;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) return kFalse;
    if (xmlChar* value = xmlGetNoNsProp(root, reinterpret_cast<const xmlChar*>("FilePath"))) {
        gInstrumentsFilePath = QString::fromUtf8(reinterpret_cast<const char*>(value));
        xmlFree(value);
    }
    return kTrue;
}

} // namespace orbel
