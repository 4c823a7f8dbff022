/*
 * Writes the robots' coordinates and six of the coordinate bases as tab-delimited text and reads
 * such text back into the model. Export builds the text, stores it beside the project file and
 * offers to open it. Import first collects the changes in a ParsedTable and touches the bases and
 * coordinates only after the whole text has been accepted. Writer and reader share the summary
 * line, the section markers and the axis letters, and both walk gRobots in the same order with X
 * before Y, so a change to the layout has to be made on both sides.
 */
#include "generator/CoordinateExchange.h"

#include "generator/CoordinateScale.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "platform/TextFile.h"
#include "shell/OpenWithShell.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <optional>
#include <vector>

namespace orbel {

namespace {

const QString kTab = QStringLiteral("\t");

QString Rule() {
    return QString(50, QLatin1Char('='));
}
// The reader looks for this exact text, so a table is accepted only while these translations match
// the ones it was written with.
QString SummaryLine() {
    return Translate(QStringLiteral("Summary of Coordinates")) + QStringLiteral(" (* = ") +
           Translate(QStringLiteral("user defined")) + QStringLiteral(")");
}
QString AxisLetter(int axis) {
    return axis == 0 ? QStringLiteral("X") : QStringLiteral("Y");
}
// A robot key K gives [KX] for the X section and [KY] for the Y section; the reader finds a
// section by this text.
QString SectionMarker(const clsRobot* r, int axis) {
    return QStringLiteral("[") + r->Key() + AxisLetter(axis) + QStringLiteral("]");
}
// The minus sign takes one of the width places: with width 5, 42 gives 00042 and -42 gives -0042.
// Longer numbers are not cut.
QString Padded(long v, int width) {
    return v < 0 ? QStringLiteral("-") + QStringLiteral("%1").arg(-v, width - 1, 10, QLatin1Char('0'))
                 : QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}
QString BaseText(int i) {
    return QString::number(gCoordinateBases[static_cast<std::size_t>(i)]);
}

// The leading number of a field ("28 = Low" gives 28); nullopt without one.
std::optional<double> LeadingNumber(const QString& field) {
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d+(?:\\.\\d+)?)"));
    const auto m = number.match(field);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toDouble();
}

// One accepted row, held back until the rest of the table has been read, so that a later problem
// leaves the model untouched.
struct RowUpdate {
    clsRobot* robot = nullptr;
    int axis = 0;
    int index = 0;
    // Stays null when the row names no position in brackets; the import then clears the
    // coordinate's position.
    ModelObject* position = nullptr;
    int type = 0;
    double loc = 0;
    std::int32_t graph = 0;
    QString description;
};

struct ParsedTable {
    // Indexed 1 to 6 like gCoordinateBases, with index 0 unused. An empty entry means that no
    // number could be read, and the import keeps the current base.
    std::array<std::optional<double>, 7> bases{};
    std::vector<RowUpdate> rows;
};

// Interprets the whole table; nullopt at the first problem.
std::optional<ParsedTable> Parse(QString text) {
    // Exported text has no final line break. With this one, a base line at the very end still has
    // the line feed that the loop below searches for.
    text += kCrLf;
    if (!text.contains(SummaryLine())) return std::nullopt;
    ParsedTable out;
    qsizetype at = 0;
    for (int i = 1; i <= 6; ++i) {
        // Each search starts where the previous base's line ended, so the markers [1] to [6] must
        // appear in ascending order.
        const qsizetype marker = text.indexOf(QStringLiteral("[%1]").arg(i), at);
        if (marker < 0) return std::nullopt;
        const qsizetype end = text.indexOf(QLatin1Char('\n'), marker);
        if (end < 0) return std::nullopt;
        const QString line = text.mid(marker, end - marker);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) return std::nullopt;
        bool ok = false;
        // Trimming drops the carriage return left before the line feed. A value that is not a
        // number does not refuse the table; the base just stays unset.
        const double v = line.mid(eq + 1).trimmed().toDouble(&ok);
        if (ok) out.bases[static_cast<std::size_t>(i)] = v;
        at = end;
    }
    const QStringList lines = text.mid(at).split(kCrLf);
    // Moves only forward through all sections, which is why they must stand in the order of
    // gRobots.
    qsizetype place = 0; // line number in lines
    for (clsRobot* r : gRobots.Objects())
        for (int axis = 0; axis < 2; ++axis) {
            const QString marker = SectionMarker(r, axis);
            const QString letter = AxisLetter(axis);
            // Lines ahead of the marker are passed over whatever they hold, but a robot of the
            // model without its marker refuses the table.
            while (place < lines.size() && !lines[place].contains(marker))
                ++place;
            if (place >= lines.size()) return std::nullopt;
            ++place;
            while (place < lines.size() && !lines[place].trimmed().startsWith(letter))
                ++place;
            while (place < lines.size() && lines[place].trimmed().startsWith(letter)) {
                const QString line = lines[place].trimmed();
                bool ok = false;
                // Takes exactly the two characters after the axis letter, so "X07*" gives 7. The
                // asterisk is ignored, since the type comes from its own field.
                const int index = line.mid(1, 2).toInt(&ok);
                if (!ok || index < 1 || index > CoordinateTable::kSize) return std::nullopt;
                const QStringList fields = line.split(kTab);
                if (fields.size() < 6) return std::nullopt;
                RowUpdate row;
                row.robot = r;
                row.axis = axis;
                row.index = index;
                const QString pos = fields[1];
                if (pos.startsWith(QLatin1Char('['))) {
                    const qsizetype close = pos.indexOf(QLatin1Char(']'));
                    if (close < 0) return std::nullopt;
                    // Only the key between the brackets counts; the position's text after it is
                    // there for the human reader.
                    row.position = gNodes().FindByKey(pos.mid(1, close - 1));
                }
                const auto type = LeadingNumber(fields[2]);
                const auto loc = LeadingNumber(fields[3]);
                const auto graph = LeadingNumber(fields[4]);
                // One bad number refuses the whole table, not just its row. The type's range is
                // checked here, before the value is cast to int.
                if (!type || *type < 0 || *type > clsCoordinate::kUser || !loc || !graph) return std::nullopt;
                row.type = static_cast<int>(*type);
                row.loc = *loc;
                row.graph = static_cast<std::int32_t>(RoundHalfEven(*graph));
                // A description containing tabs was split into several fields; joining from the
                // sixth field on restores it.
                row.description = fields.mid(5).join(kTab).trimmed();
                out.rows.push_back(row);
                ++place;
            }
        }
    return out;
}

void ShowProblem(const QString& path, const QString& title) {
    MsgBox(Translate(QStringLiteral("Problems interpreting")) + kCrLf + path, MsgButtons::OK, MsgIcon::Exclamation,
           title);
}

// The hook may be unset; an empty std::function tests false and nothing happens.
void RefreshTrees() {
    if (auto& refresh = gCoordinateScaleHooks().refreshTrees) refresh();
}

} // namespace

QString CoordinateBaseLabel(int base) {
    // The empty first entry lets the base number serve directly as the index.
    static const char* const names[] = {"",
                                        "Unhook Offset",
                                        "Distance between First and Last X-coordinate",
                                        "Slowdown Offset",
                                        "Low",
                                        "Basket Height",
                                        "Y Offset to Loading/Unloading"};
    if (base < 1 || base > 6) return {};
    return Translate(QLatin1String(names[base])) + QStringLiteral(" (cm)");
}

QString CoordinatesTableText() {
    QStringList lines;
    lines << Rule() << SummaryLine() << QString()
          << QStringLiteral("Defined with the following bases") + QStringLiteral(":");
    for (int i = 1; i <= 6; ++i)
        lines << QStringLiteral("[%1] ").arg(i) + CoordinateBaseLabel(i) + QStringLiteral(" = ") + BaseText(i);
    lines << Rule();
    for (clsRobot* r : gRobots.Objects())
        for (int axis = 0; axis < 2; ++axis) {
            lines << QString()
                  << SectionMarker(r, axis) + r->Text() + QStringLiteral(" - ") + AxisLetter(axis) +
                         QStringLiteral(" coordinates")
                  << QStringList{"Index", "Position", "Type", "Phys (mm)", "Graph (twip)", "Desc"}.join(kTab)
                  << QString();
            for (int i = 1; i <= CoordinateTable::kSize; ++i) {
                clsCoordinate* c = r->Coord(axis, i);
                // Unused coordinates get no row, and the import changes only coordinates that have
                // one, so these cells keep their values when the table is read back.
                if (c->Typ() == 0) continue;
                ModelObject* p = c->Position.get();
                // The reader takes the fields by position, so their order is fixed. The physical
                // value is written in whole millimetres, as 0 where there is none, and the
                // description comes last because it may contain tabs.
                QStringList row;
                row << AxisLetter(axis) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) +
                           (c->Typ() == clsCoordinate::kUser ? QStringLiteral("*") : QString())
                    << (p ? QStringLiteral("[") + p->Key() + QStringLiteral("] ") + p->Text() : QStringLiteral("-"))
                    << QString::number(c->Typ()) + QStringLiteral(" = ") + Translate(CoordinateTypeName(c->Typ()))
                    << Padded(static_cast<long>(RoundHalfEven(c->Loc.value_or(0))), 5) << Padded(c->Graph, 5)
                    << c->Tag();
                lines << row.join(kTab);
            }
        }
    return lines.join(kCrLf);
}

// Only the last extension is dropped: a project "a.b.c" gives "a.b-" followed by the translated
// word. Without a project file the path is empty, which the callers test.
QString CoordinatesTablePath() {
    if (gProjectFile.isEmpty()) return {};
    const QFileInfo info(gProjectFile);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('-') +
           TranslateMake(QStringLiteral("Coordinates")) + QStringLiteral(".xls");
}

QString CoordinatesTable(const QString& title) {
    const QString path = CoordinatesTablePath();
    if (path.isEmpty()) return {};
    const QString text = CoordinatesTableText();
    // A failed write is reported with the path as caption and returns the same empty text as a
    // project without a file.
    try {
        WriteTextFile(path, text);
    } catch (const std::exception& e) {
        MsgBox(QString::fromStdString(e.what()), MsgButtons::OK, MsgIcon::Exclamation, path);
        return {};
    }
    if (MsgBox(Translate(QStringLiteral("Saved table")) + kCrLf + path + kCrLf + kCrLf +
                   Translate(QStringLiteral("Open now?")),
               MsgButtons::YesNo, MsgIcon::Question, title) == MsgResult::Yes)
        OpenWithShell(QStringLiteral("open"), path);
    return text;
}

bool ImportCoordinatesTableFile(const QString& path, const QString& title) {
    QString text;
    if (!TryReadTextFile(path, &text) || text.isEmpty()) {
        MsgBox(Translate(QStringLiteral("The file was empty!")) + kCrLf + path, MsgButtons::OK, MsgIcon::Exclamation,
               title);
        RefreshTrees();
        return false;
    }
    const std::optional<ParsedTable> table = Parse(text);
    if (!table) {
        ShowProblem(path, title);
        return false;
    }
    // Bases without a readable number are skipped here and keep their current value.
    for (int i = 1; i <= 6; ++i)
        if (const auto& v = table->bases[static_cast<std::size_t>(i)]) gCoordinateBases[static_cast<std::size_t>(i)] = *v;
    // The graphic values are taken from the table as they stand; no recalculation follows from the
    // new bases or locations.
    for (const RowUpdate& row : table->rows) {
        clsCoordinate* c = row.robot->Coord(row.axis, row.index);
        c->Position = row.position;
        c->SetTyp(row.type);
        c->Loc = row.loc;
        c->Graph = row.graph;
        c->SetTag(row.description);
    }
    RefreshTrees();
    return true;
}

void ImportCoordinatesTable(const QString& title) {
    // The project must have a name and also exist on disk, because the dialog starts in its
    // folder.
    if (gProjectFile.isEmpty() || !QFileInfo::exists(gProjectFile)) {
        RefreshTrees();
        return;
    }
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = title;
    request.filter = Translate(QStringLiteral("Tab delimited File")) + QStringLiteral(" *.xls|*.xls|") +
                     Translate(QStringLiteral("All Files")) + QStringLiteral(" *.*|*.*");
    request.filterIndex = 1;
    request.initialDir = QFileInfo(gProjectFile).absolutePath();
    const QString table = CoordinatesTablePath();
    // The default table is suggested only when it exists, and without its extension.
    if (QFileInfo::exists(table)) request.fileName = QFileInfo(table).completeBaseName();
    const QString path = gPrompter().FileDialog(request);
    // An empty path means that no file was chosen; the trees are still refreshed, as on the other
    // early exit.
    if (path.isEmpty()) {
        RefreshTrees();
        return;
    }
    ImportCoordinatesTableFile(path, title);
}

} // namespace orbel
