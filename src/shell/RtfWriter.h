#pragma once
// Writes a rich text document as RTF, the form reports are saved in for word
// processors: fonts, sizes, bold, italic, underline, strike-through, colours, tab stops,
// tabs and line breaks. Characters outside ASCII are written as RTF Unicode escapes.

#include <QByteArray>

class QTextDocument;

namespace orbel {

// Pixels of the document layout per millimetre (the layout runs at 96 dots an inch).
constexpr double kLayoutPixelsPerMillimetre = 96.0 / 25.4;

QByteArray DocumentToRtf(const QTextDocument& document);

} // namespace orbel
