#pragma once
// XML documents through libxml2. Files are parsed with entity loading and network access
// off: a document can never make the program read another file or reach the network.

#include "shell/ShellGlobals.h"

#include <QString>

namespace orbel {

// Loads the file as an XML document: -1 when it loads with a root element, else 0 (also
// for a missing, empty or malformed file). When the root element has an attribute
// "FilePath", gInstrumentsFilePath becomes its value.
VBool LoadXMLFilePath(const QString& path);

} // namespace orbel
