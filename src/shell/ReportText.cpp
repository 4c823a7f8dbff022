/*
 * Builds formatted reports in a QTextDocument and saves them. Text goes through AppendRichText,
 * which always writes at the end, so the order of calls is the order of the report.
 * WriteStructureReport sets the tab stops, walks the object tree and then adds the connection
 * lists; new paragraphs take their stops from the paragraph before them. SaveReportDocument picks
 * RTF or plain text from the end of the path.
 */
#include "shell/ReportText.h"

#include "platform/ErrorGuard.h"
#include "platform/LineBreak.h"
#include "platform/TextFile.h"
#include "shell/RtfWriter.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace orbel {

namespace {

// Qt reports a point size of -1 for a font set in pixels; 10 points then stands in, so that
// sizeChange still has a positive base.
double BaseSize(const QTextDocument& d) {
    const double pt = d.defaultFont().pointSizeF();
    return pt > 0 ? pt : 10.0;
}

// New paragraphs are made by the appended text's line breaks, so that a tab stop set on
// the last paragraph carries on to the ones that follow.
void AppendLines(QTextCursor& cursor, const QString& text, const QTextCharFormat& format) {
    // Both line end styles become one separator first, so no carriage return ends up in a
    // paragraph. Text that ends in a line break yields an empty last part and therefore opens a
    // new empty paragraph.
    const QStringList parts = QString(text).replace(kCrLf, QStringLiteral("\n")).split('\n');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Passing on the present block format is what carries the tab stops into the new
        // paragraph.
        if (i > 0) cursor.insertBlock(cursor.blockFormat(), format);
        if (!parts[i].isEmpty()) cursor.insertText(parts[i], format);
    }
}

// Writes a node and then its children, depth first, with one more tab for each level. Every line
// starts with its line break rather than ending in one, so the robot's type and grip can still be
// added to the node's own line.
void ObjectReport(QTextDocument& doc, const StructureNode& node, int depth) {
    const QString tabs(depth, '\t');
    AppendRichText(doc, kCrLf + tabs + node.text);
    if (node.className == QLatin1String("Robot"))
        AppendRichText(doc, QStringLiteral(" = ") + node.robotTyp + QStringLiteral(" (") +
                                Translate(node.robotGrip) + ')');
    RichStyle italic;
    italic.italic = true;
    static const QStringList counted{QStringLiteral("Cleaning Line"), QStringLiteral("Robot"),
                                     QStringLiteral("Position"), QStringLiteral("Accessory"),
                                     QStringLiteral("Liquid")};
    // Baskets and hours appear only in this mode. The "Installation" node gets the hours line but
    // no baskets line, as it is not in the counted list.
    if (gOrbelMode && (counted.contains(node.className) || node.className == QLatin1String("Installation"))) {
        const QString inner(depth + 1, '\t');
        if (counted.contains(node.className))
            AppendRichText(doc,
                           kCrLf + inner + Translate(QStringLiteral("Baskets Count")) +
                               QStringLiteral(" = ") + QString::number(node.basketsCount),
                           italic);
        // Hours are rounded to two decimals: 1.236 becomes 123.6, then 124, then 1.24.
        AppendRichText(doc,
                       kCrLf + inner + Translate(QStringLiteral("Time of Operation")) +
                           QStringLiteral(" = ") + QString::number(std::round(node.operation * 100) / 100) +
                           ' ' + Translate(QStringLiteral("Hours")),
                       italic);
    }
    // The description gets no tabs of its own and starts at the left edge at any depth.
    if (!node.description.isEmpty()) AppendRichText(doc, kCrLf + node.description, italic);
    for (const StructureNode& child : node.children)
        ObjectReport(doc, child, depth + 1);
}

} // namespace

// The whole look is set on a fresh format for each call, so nothing carries over from the text
// before it.
void AppendRichText(QTextDocument& document, const QString& text, const RichStyle& style) {
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.italic);
    f.setFontUnderline(style.underline);
    f.setFontStrikeOut(style.strikethrough);
    f.setFontPointSize(BaseSize(document) + style.sizeChange);
    f.setForeground(style.color);
    if (!style.fontName.isEmpty()) f.setFontFamilies({style.fontName});
    AppendLines(cursor, text, f);
}

// Merging changes only the tab positions and keeps the other paragraph settings. With count 3 and
// 10 mm the stops lie at 10, 20 and 30 mm, about 37.8, 75.6 and 113.4 layout pixels.
void SetTabStops(QTextDocument& document, int count, double widthMm) {
    QList<QTextOption::Tab> tabs;
    for (int i = 1; i <= count; ++i)
        tabs << QTextOption::Tab(i * widthMm * kLayoutPixelsPerMillimetre, QTextOption::LeftTab);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat bf;
    bf.setTabPositions(tabs);
    cursor.mergeBlockFormat(bf);
}

// Each paragraph keeps its number of stops and only their positions change; a paragraph without
// stops stays without. The connection lists of a structure report, set wider than the tree, get
// the same even spacing here.
void ResetTabWidths(QTextDocument& document, double widthMm) {
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        QList<QTextOption::Tab> tabs = b.blockFormat().tabPositions();
        for (qsizetype i = 0; i < tabs.size(); ++i)
            tabs[i].position = (i + 1) * widthMm * kLayoutPixelsPerMillimetre;
        QTextCursor cursor(b);
        QTextBlockFormat bf = b.blockFormat();
        bf.setTabPositions(tabs);
        cursor.setBlockFormat(bf);
    }
}

// Rounding to a thousandth of a millimetre removes the floating point remainder of the pixel
// conversion. A block number that does not exist gives an empty list.
std::vector<double> TabStopsMm(const QTextDocument& document, int block) {
    std::vector<double> out;
    for (const QTextOption::Tab& t : document.findBlockByNumber(block).blockFormat().tabPositions())
        out.push_back(std::round(t.position / kLayoutPixelsPerMillimetre * 1000) / 1000);
    return out;
}

// One shared instance, returned by reference so that callers can set its functions in place.
StructureReportSource& gStructureReportSource() {
    static StructureReportSource source;
    return source;
}

bool WriteStructureReport(QTextDocument& document, const QString& caption, double tabWidthMm,
                          const StructureNode& root, const StructureReportSource& source) {
    document.clear();
    // The stops must be set while the document has just its one empty paragraph; the paragraphs
    // appended later inherit them.
    SetTabStops(document, 15, tabWidthMm);
    RichStyle title;
    title.bold = true;
    title.sizeChange = 4;
    AppendRichText(document, caption + kCrLf, title);
    ObjectReport(document, root, 0);

    AppendRichText(document, kCrLf + QString(50, '=') + kCrLf);
    // The connection lists carry their own four stops from here on.
    {
        QTextCursor cursor(&document);
        // The cursor stands in the empty paragraph after the line of equal signs, so only that one
        // and those that grow from it change. At a tab width of 10 mm the stops are 110, 220, 330
        // and 440 mm.
        cursor.movePosition(QTextCursor::End);
        QTextBlockFormat bf;
        QList<QTextOption::Tab> tabs;
        for (int i = 1; i <= 4; ++i)
            tabs << QTextOption::Tab(11 * i * tabWidthMm * kLayoutPixelsPerMillimetre, QTextOption::LeftTab);
        bf.setTabPositions(tabs);
        cursor.mergeBlockFormat(bf);
    }
    RichStyle section = title;
    auto connections = [&](const QString& titleText, const QString& mode) {
        AppendRichText(document, kCrLf + kCrLf);
        AppendRichText(document, Translate(titleText), section);
        // Without a connections function the section keeps its heading and has no rows.
        if (!source.connections) return;
        for (const ConnectionRow& r : source.connections(mode))
            AppendRichText(document, kCrLf + r.text + '\t' + r.first + '\t' + r.second);
    };
    connections(QStringLiteral("Physical Output Connections"), QStringLiteral("Outputs"));
    AppendRichText(document, kCrLf + kCrLf);
    AppendRichText(document, Translate(QStringLiteral("Response Objects")), section);
    AppendRichText(document, kCrLf + QStringLiteral("Get response objects from Output Connections window!"));
    connections(QStringLiteral("Physical Input Connections"), QStringLiteral("Inputs"));
    connections(QStringLiteral("Instruments Summary"), QStringLiteral("Instruments"));
    return true;
}

double TabWidthForType(const QString& typ) {
    if (typ == QLatin1String("Maintenances")) return 40;
    if (typ == QLatin1String("ShortCuts")) return 30;
    return 10;
}

// Only the last suffix is cut: "/p/line.v2.qvg" with "Baskets" gives "/p/line.v2-Baskets.qvt".
QString ProposedReportFile(const QString& projectFile, const QString& typeOrCaption) {
    const QFileInfo fi(projectFile);
    return fi.absolutePath() + '/' + fi.completeBaseName() + '-' + typeOrCaption + QStringLiteral(".qvt");
}

QString ReportPlainText(const QTextDocument& document) {
    QString text = document.toPlainText();
    // Line and paragraph separators become line feeds first, so the final replacement gives every
    // break the same ending.
    text.replace(QChar(0x2028), '\n');
    text.replace(QChar(0x2029), '\n');
    text.replace(QChar(0x00A0), ' ');
    return text.replace('\n', kCrLf);
}

void SaveReportDocument(const QTextDocument& document, const QString& path) {
    // The last three characters are compared, not a suffix after a dot.
    if (path.right(3).compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0)
        WriteBinaryFile(path, DocumentToRtf(document));
    else
        WriteTextFile(path, ReportPlainText(document));
}

} // namespace orbel
