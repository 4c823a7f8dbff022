#pragma once
// The text side of the report window: formatted appends, tab stops in millimetres, the
// structure report of the installation and saving a report as plain text or RTF.

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QTextDocument;

namespace orbel {

// AppendRichText on a document: the text at the end with its own look, the look reset to
// the base font (black, no emphasis) afterwards.
struct RichStyle {
    int sizeChange = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    bool strikethrough = false;
    QString fontName; // empty: the document's font
};
void AppendRichText(QTextDocument& document, const QString& text, const RichStyle& style = {});

// Sets count tab stops at 1, 2, ... count times widthMm on every paragraph.
void SetTabStops(QTextDocument& document, int count, double widthMm);
// Tabs command: every paragraph's present stops become (i + 1) times widthMm.
void ResetTabWidths(QTextDocument& document, double widthMm);
// The stops of a paragraph in millimetres (tests and the RTF writer's readers).
std::vector<double> TabStopsMm(const QTextDocument& document, int block = 0);

// The installation as the structure report needs it; the model fills it.
struct StructureNode {
    QString text;
    QString className;
    QString robotTyp;  // robots
    QString robotGrip; // robots, untranslated
    QString description;
    long long basketsCount = 0;
    double operation = 0; // hours
    std::vector<StructureNode> children;
};
struct ConnectionRow {
    QString text, first, second;
};
struct StructureReportSource {
    // The installation tree from its root, or nullopt when the tree has no nodes.
    std::function<std::optional<StructureNode>()> tree;
    // The connection list of the connections editor in mode "Outputs", "Inputs" or
    // "Instruments".
    std::function<std::vector<ConnectionRow>(const QString& mode)> connections;
};
StructureReportSource& gStructureReportSource();

// Writes the structure report (title, object tree, connections) into the document;
// false (document left empty) when there is no installation tree.
bool WriteStructureReport(QTextDocument& document, const QString& caption, double tabWidthMm,
                          const StructureNode& root, const StructureReportSource& source);

// The tab width a report type starts with, in millimetres.
double TabWidthForType(const QString& typ);

// Save As: the proposed file (project folder, base name, "-", type, ".qvt").
QString ProposedReportFile(const QString& projectFile, const QString& typeOrCaption);
// Writes the document as RTF when the name ends with "rtf" (any case), else as plain
// Windows-1252 text with CR LF line ends. Throws OrbelError when the file cannot be written.
void SaveReportDocument(const QTextDocument& document, const QString& path);
// The document's plain text with CR LF line ends.
QString ReportPlainText(const QTextDocument& document);

} // namespace orbel
