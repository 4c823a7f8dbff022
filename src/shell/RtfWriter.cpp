/*
 * Turns a text document into RTF in two passes over its blocks and fragments. The first collects
 * the fonts and colours, because RTF puts these tables ahead of the text; the second writes each
 * paragraph and refers to the tables by index. Both passes must derive font and colour in the same
 * way, or an index would not be found.
 */
#include "shell/RtfWriter.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>

namespace orbel {

namespace {

// RTF measures in twips, 1440 to the inch; at 96 pixels an inch that is 15 for each pixel.
constexpr double kTwipsPerLayoutPixel = 15.0;

QByteArray EscapeText(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        // Works on UTF-16 units, so a character beyond 16 bits becomes two escapes. U+20AC gives
        // 8364, while U+FB01, being above 32767, gives 64257 - 65536 = -1279. Control characters
        // other than tab and line feed are dropped.
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            // The blank ends the control word and is not shown as text.
            out += "\\tab ";
        } else if (u == 0x2028 || u == '\n') {
            out += "\\line ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u >= 0x80) {
            // Signed 16-bit value, then "?" for readers without Unicode.
            out += "\\u" + QByteArray::number(static_cast<int>(static_cast<std::int16_t>(u))) + '?';
        }
    }
    return out;
}

// RTF font sizes count half points, so 10.5 points become 21. A fragment without a size takes the
// base font's, or 10 points if that has none.
int HalfPoints(const QTextCharFormat& f, const QFont& base) {
    double pt = f.fontPointSize();
    if (pt <= 0) pt = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    return static_cast<int>(std::lround(pt * 2));
}

QString FamilyOf(const QTextCharFormat& f, const QFont& base) {
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
    return base.family();
}

} // namespace

QByteArray DocumentToRtf(const QTextDocument& document) {
    const QFont base = document.defaultFont();
    // The base family comes first, so it is font 0, the default named by deff0 in the header.
    QStringList fonts{base.family()};
    QList<QColor> colors{QColor(Qt::black)};
    // First pass: the font and colour tables.
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QString family = FamilyOf(f, base);
            if (!fonts.contains(family)) fonts << family;
            if (f.hasProperty(QTextFormat::ForegroundBrush)) {
                const QColor c = f.foreground().color();
                if (!colors.contains(c)) colors << c;
            }
        }
    }
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\r\n{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i)
        rtf += "{\\f" + QByteArray::number(i) + "\\fnil " + EscapeText(fonts[i]) + ";}";
    // The leading semicolon makes entry 0 the automatic colour, so list index 0 (black) is written
    // as cf1; hence the + 1 below.
    rtf += "}\r\n{\\colortbl ;";
    for (const QColor& c : colors)
        rtf += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ';';
    rtf += "}\r\n";

    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        // Paragraph settings persist in RTF; pard clears the previous paragraph's tab stops before
        // this one's are written.
        rtf += "\\pard";
        for (const QTextOption::Tab& tab : b.blockFormat().tabPositions())
            rtf += "\\tx" +
                   QByteArray::number(static_cast<int>(std::lround(tab.position * kTwipsPerLayoutPixel)));
        rtf += ' ';
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            // The braces confine the look to this fragment, so no style has to be switched off
            // afterwards.
            QByteArray group = "{\\f" + QByteArray::number(fonts.indexOf(FamilyOf(f, base))) + "\\fs" +
                               QByteArray::number(HalfPoints(f, base));
            if (f.fontWeight() >= QFont::Bold) group += "\\b";
            if (f.fontItalic()) group += "\\i";
            if (f.fontUnderline()) group += "\\ul";
            if (f.fontStrikeOut()) group += "\\strike";
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                group += "\\cf" + QByteArray::number(colors.indexOf(f.foreground().color()) + 1);
            rtf += group + ' ' + EscapeText(frag.text()) + '}';
        }
        // The last paragraph gets no par, which would add an empty paragraph at the end.
        rtf += b.next().isValid() ? "\\par\r\n" : "\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

} // namespace orbel
