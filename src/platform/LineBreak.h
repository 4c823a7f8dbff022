#pragma once
// The line break of the texts the program composes for its messages, reports and files: the
// carriage return and line feed pair that the stored files and the programming units use.

#include <QString>

namespace orbel {

inline const QString kCrLf = QStringLiteral("\r\n");

} // namespace orbel
