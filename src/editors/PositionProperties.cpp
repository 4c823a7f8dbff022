/*
 * Turns line positions into a property table, writes that table as a tab-separated report, and
 * carries out the edit behind a click on a cell. Row numbers are the link between the parts: the
 * label, the cell content and the edit are chosen by separate switches on the same number, so a
 * row must be added or moved in all of them together. The report takes its texts from the same
 * cell function as the grid and drops colours and bold. Edits either change the position directly
 * or go through hooks supplied by the caller, which may be empty.
 */
#include "editors/PositionProperties.h"

#include "editors/PositionTimes.h"
#include "model/installation/DisplayOptions.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/PositionIds.h"
#include "model/objects/ProgrammerVersionChoice.h"
#include "model/objects/clsPosition.h"
#include "platform/ErrorGuard.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"
#include "shell/NumericInput.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace orbel {

namespace {

// The phrase is read as Latin-1, so literals passed here must not hold UTF-8 characters.
QString T(const char* phrase) {
    return Translate(QString::fromLatin1(phrase));
}

// The menu captions the time rows carry, with their unit.
QString SecondsLabel(const char* caption) {
    return T(caption) + QStringLiteral(" [") + T("seconds").toLower() + ']';
}

// Off is an empty cell, not "0", so that set properties stand out.
QString Flag(bool on) {
    return on ? QStringLiteral("1") : QString();
}

// Under the default rounding mode halves go to the even number: 2.5 shows as 2 and 3.5 as 4. The
// edit of rows 18 to 21 rounds the same way, so its prompt starts from the number seen in the
// grid.
QString Whole(float twips) {
    return QString::number(static_cast<long long>(std::nearbyint(twips)));
}

// An unset time counts as 0 seconds, and the integer division drops fractions of a second.
int DefaultResidenceSeconds() {
    return gDefaultResidenceTime.isValid() ? gDefaultResidenceTime.msecsSinceStartOfDay() / 1000 : 0;
}

// The order must match rows 18 to 21 and the values array in EditPositionGridCell, since all are
// indexed by row - 18.
const char* const kSizeNames[] = {"Left", "Top", "Width", "Height"};

} // namespace

// Hiding works by cutting the table after row 11, so the graphical rows must stay together at the
// end.
int PositionGridRowCount(bool hideGraphics) {
    return hideGraphics ? 12 : 22;
}

QString PositionGridLabel(int row) {
    switch (row) {
    case 0:
        return T("Property") + QStringLiteral("  /  ") + QStringLiteral("ID");
    case 1:
        return T("Type");
    case 2:
        return T("Name");
    case 3:
        return T("Loading") + QStringLiteral(" / ") + T("Unloading") + QStringLiteral(" / ") + T("Common");
    case 4:
        return SecondsLabel("Default Min Residence time");
    case 5:
        return SecondsLabel("Default Max Residence time to respect");
    case 6:
        return SecondsLabel("Default Min Residence alarm");
    case 7:
        return SecondsLabel("Default Max Residence alarm");
    case 8:
        return T("Maximum Baskets");
    case 9:
        return T("Description");
    case 10:
        return T("Register Visit");
    case 11:
        return T("Cell in PU");
    case 12:
        return T("Visible") + ' ';
    case 13:
        return T("Transparent") + ' ';
    case 14:
        return T("Border") + ' ';
    case 15:
        return T("Fixed") + ' ';
    case 16:
        return T("Color") + ' ';
    case 17:
        return T("Image") + ' ';
    case 18:
    case 19:
    case 20:
    case 21:
        return T(kSizeNames[row - 18]) + ' ';
    default:
        return {};
    }
}

// Control() may be null, so the rows that read it test it first and then stay empty. Row 16 sets
// only a background and therefore is blank in the report.
GridCell PositionGridCell(int row, const clsPosition& p) {
    GridCell cell;
    const GraphicControl* c = p.Control();
    switch (row) {
    case 0: {
        // Only the first character of the ID is looked up, and the empty test protects front(). A
        // null result falls back to the ID itself.
        const QChar shown = p.ID.isEmpty() ? QChar() : gPositionIdDictionaries.Shown(p.ID.front());
        cell.text = shown.isNull() ? p.ID : QString(shown);
        break;
    }
    case 1:
        cell.text = Translate(p.Typ());
        break;
    case 2:
        cell.text = p.Text();
        break;
    case 3:
        // The first flag set wins, so a position with both Loading and Unloading shows as Loading.
        cell.text = p.Loading     ? T("Loading")
                    : p.Unloading ? T("Unloading")
                    : p.Transfer  ? T("Common")
                                  : QString();
        break;
    case 4: {
        cell.text = QString::number(p.MinTime());
        // An oven's expected time grows with its capacity: with a default of 60 seconds and 3
        // baskets it is 180, so an oven set to 60 is marked as differing.
        const int expected = DefaultResidenceSeconds() * (p.Typ() == QLatin1String("Oven") ? p.MaxBaskets() : 1);
        const bool differs = p.MinTime() != expected;
        if (differs) cell.back = kGridPink;
        // Green replaces the pink set just above, so here bold takes over the job of showing a
        // time that differs from the default.
        if (!GetFIFOorOvenTimeSettingString(p).isEmpty()) {
            cell.bold = differs;
            cell.back = kGridLightGreen;
        }
        break;
    }
    case 5:
        cell.text = QString::number(p.RespectMax());
        if (p.RespectMax() != 0 && gVer1104) cell.back = kGridPink;
        break;
    case 6:
    case 7:
        cell.text = QString::number(row == 6 ? p.MinProcess() : p.MaxProcess());
        // A maximum of 0 is left out of the comparison. Minimum 30 with maximum 20 colours both
        // rows yellow; minimum 30 with maximum 0 colours neither.
        if (p.MaxProcess() != 0 && p.MaxProcess() < p.MinProcess()) cell.back = kGridLightYellow;
        break;
    case 8:
        cell.text = QString::number(p.MaxBaskets());
        break;
    case 9:
        cell.text = p.Description();
        break;
    case 10:
        cell.text = p.RegisterVisit ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case 11:
        cell.text = QString::number(p.Cell);
        break;
    case 12:
        cell.text = Flag(p.Visible());
        break;
    case 13:
        cell.text = Flag(c && c->BackStyle == 0);
        break;
    case 14:
        cell.text = Flag(c && c->BorderStyle != 0);
        break;
    case 15:
        cell.text = Flag(p.Fixed());
        break;
    case 16:
        cell.back = p.Color();
        break;
    case 17:
        cell.text = Flag(!p.Image().isEmpty());
        break;
    case 18:
        cell.text = c ? Whole(c->label.Left) : QString();
        break;
    case 19:
        cell.text = c ? Whole(c->label.Top) : QString();
        break;
    case 20:
        cell.text = c ? Whole(c->label.Width) : QString();
        break;
    case 21:
        cell.text = c ? Whole(c->label.Height) : QString();
        break;
    default:
        break;
    }
    return cell;
}

std::vector<std::vector<QString>> PositionGridTexts(const std::vector<clsPosition*>& positions,
                                                   bool hideGraphics) {
    std::vector<std::vector<QString>> rows;
    for (int r = 0; r < PositionGridRowCount(hideGraphics); ++r) {
        std::vector<QString> row{PositionGridLabel(r)};
        for (const clsPosition* p : positions)
            row.push_back(PositionGridCell(r, *p).text);
        rows.push_back(row);
    }
    return rows;
}

// The report lies beside the project file, and only the last suffix is dropped: "line.a.prj" gives
// "line.a-" plus the translated name. Without a project it goes to the Reports folder of the
// installation.
QString PositionReportFile() {
    const QString name = Translate(QStringLiteral("Basket Position Properties"));
    if (!gProjectFile.isEmpty()) {
        const QFileInfo project(gProjectFile);
        return project.absolutePath() + '/' + project.completeBaseName() + '-' + name + QStringLiteral(".qvt");
    }
    return InstallationPath() + QStringLiteral("/Reports/") + name + QStringLiteral(".qvt");
}

QString PositionReportText(const std::vector<std::vector<QString>>& rows) {
    // The pair must come first in the pattern, otherwise a CR LF would match twice and give two
    // separators instead of one.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString out;
    for (const auto& row : rows) {
        QStringList cells;
        // A tab inside a cell (descriptions may hold one) would shift every later column.
        for (const QString& cell : row)
            cells << QString(cell).replace(lineBreak, QStringLiteral(" - ")).replace('\t', ' ');
        out += cells.join('\t') + kCrLf;
    }
    return out;
}

// Any standard exception while the folder is made or the text is written ends in a message and
// false; true is returned only after the success message.
bool SavePositionReport(const std::vector<std::vector<QString>>& rows, const QString& windowCaption) {
    const QString file = PositionReportFile();
    const QString title = windowCaption + ' ' + T("Report");
    try {
        QDir().mkpath(QFileInfo(file).absolutePath());
        WriteTextFile(file, PositionReportText(rows));
    } catch (const std::exception& e) {
        MsgBox(T("Could not save report") + ' ' + file + kCrLf + QString::fromLocal8Bit(e.what()), MsgButtons::OK,
               MsgIcon::Exclamation, title);
        return false;
    }
    MsgBox(T("Saved in") + ' ' + file + kCrLf + T("Open the report in Excel to edit and print"), MsgButtons::OK,
           MsgIcon::Information, title);
    return true;
}

// Every entry ends with ESC, the last one too: cells 3 and 0 of positions A and B give A:3, ESC,
// B:0, ESC. The stored ID is used, not the character shown in the grid.
QString DefaultCellAssociationsText() {
    QString out;
    for (const clsPosition* p : gLinePositions.Objects())
        out += p->ID + ':' + QString::number(p->Cell) + QChar(27);
    return out;
}

void EditPositionCell(clsPosition& position) {
    const QString answer =
        InputBox(T("Cell for") + ' ' + position.Text(), position.Text(), QString::number(position.Cell)).trimmed();
    const std::optional<double> number = ReadWholeNumber(answer);
    // An answer that gives no number leaves the cell and the associations untouched.
    if (!number) return;
    const double value = *number;
    // The cells that resource naming hands out; anything else would name a cell the
    // generated program uses for something else.
    const int highest = gMaxCells - 2;
    // 0 is let through separately. With gMaxCells at 100, 0 to 98 pass while -1 and 99 are
    // refused. The test runs on the double, so a huge entry is turned away before the cast to int.
    if (value != 0 && (value < 1 || value > highest)) {
        MsgBox(T("Value out of range") + QStringLiteral(": ") + answer + kCrLf + T("Minimum value") +
                   QStringLiteral(" = 0") + kCrLf + T("Maximum value") + QStringLiteral(" = ") +
                   QString::number(highest),
               MsgButtons::OK, MsgIcon::Exclamation, position.Text());
        return;
    }
    if (static_cast<int>(value) == position.Cell) return;
    position.Cell = static_cast<int>(value);
    // Must follow the assignment, because the text is rebuilt from the Cell of every line
    // position.
    gDefaultCellAssociations = DefaultCellAssociationsText();
}

// Menu commands receive only their id, not the position, so the caller must have selected this
// same position beforehand. Rows without a case, such as ID, type and loading, ignore the click.
void EditPositionGridCell(int row, clsPosition& position, const PositionGridActions& a) {
    auto command = [&](const char* id) {
        if (a.mainCommand) a.mainCommand(QString::fromLatin1(id));
    };
    switch (row) {
    case 2:
        if (a.rename) a.rename();
        break;
    case 4:
        command("mnuMinTime");
        break;
    case 5:
        if (gVer1104)
            command("mnuRespect");
        else
            MsgBox(T("Available only for Version 11.01 and later"), MsgButtons::OK, MsgIcon::Information,
                   PositionGridLabel(row));
        break;
    case 6:
        command("mnuMinRes");
        break;
    case 7:
        command("mnuMaxRes");
        break;
    case 8:
        // An oven may hold several baskets without the option. For other types a missing hook
        // counts as the option being off.
        if (position.Typ() == QLatin1String("Oven") || (a.acceptMoreThanOneBasket && a.acceptMoreThanOneBasket()))
            command("mnuMaxBaskets");
        else
            MsgBox(T("More than one basket on a position needs the option 'Accept More than one Basket' of the "
                     "Program menu: check it first."),
                   MsgButtons::OK, MsgIcon::Information, PositionGridLabel(row));
        break;
    case 9:
        if (a.describe) a.describe();
        break;
    case 10:
        position.RegisterVisit = !position.RegisterVisit;
        break;
    case 11:
        EditPositionCell(position);
        break;
    case 12:
        command("mnuVisible");
        break;
    case 13:
        command("mnuTransp");
        break;
    case 14:
        command("mnuBorder");
        break;
    case 15:
        command("mnuFixed");
        break;
    case 16:
        command("mnuColor");
        break;
    case 17:
        command("mnuImage");
        break;
    case 18:
    case 19:
    case 20:
    case 21: {
        GraphicControl* c = position.Control();
        if (!c) break;
        const int maximum = row == 18 ? (a.mainInnerWidth ? a.mainInnerWidth() : 0)
                                      : (a.mainInnerHeight ? a.mainInnerHeight() : 0);
        // All four values are copied because Move takes the whole rectangle; the three not edited
        // go back unrounded.
        float values[4] = {c->label.Left, c->label.Top, c->label.Width, c->label.Height};
        const int present = static_cast<int>(std::nearbyint(values[row - 18]));
        const int v = InputNumericValue(T("Size and position for") + ' ' + position.Text(), 0, maximum, present,
                                        T("Enter new value (in pixels) for property") + ' ' +
                                            T(kSizeNames[row - 18]),
                                        1);
        // A negative result means no change, while 0 is a valid entry.
        if (v < 0) break;
        values[row - 18] = static_cast<float>(v);
        // Computed after the new value is stored, so a changed width counts. In right-to-left
        // drawing, Left 1000 with Width changed from 500 to 800 passes 1800; left-to-right passes
        // 1000.
        const float x = values[0] + (gRightToLeft ? values[2] : 0.0f);
        position.Move(x, values[1], values[2], values[3]);
        break;
    }
    default:
        break;
    }
}

} // namespace orbel
