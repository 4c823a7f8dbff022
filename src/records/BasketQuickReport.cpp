/*
 * Collects text while a simulation runs and appends it as one block to a text file. Calls to
 * MakeBasketQuickReport feed one shared ReportState with notes, file details and basket lines; a
 * call with write set hands over to WriteReport, which adds the baskets still in gBaskets, has
 * ReportText build the block and then empties most of the state. BasketReportLine and ReportText
 * must agree on the column widths, since the heading and the lines are built separately.
 * ResetBasketQuickReport clears what a written block leaves behind.
 */
#include "records/BasketQuickReport.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsPosition.h"
#include "platform/ErrorGuard.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "platform/Scheduler.h"
#include "platform/TextFile.h"
#include "records/Baskets.h"
#include "shell/DateTimeText.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace orbel {

namespace {

struct ReportState {
    QString header;
    QString fileInformation;
    QString notes;
    QString lines;
    // Goes up together with each line added to lines, so the total in the heading matches the
    // lines below it.
    int count = 0;
};

ReportState& State() {
    static ReportState state;
    return state;
}

bool IsOven(const clsPosition* p) {
    return p && p->Typ() == QStringLiteral("Oven");
}

QString Now() {
    return DateAndTimeText(CurrentDateTime());
}

QString FileDates(const QFileInfo& info) {
    // Some file systems keep no creation time; birthTime is then invalid and the last change
    // stands in for it.
    QDateTime created = info.birthTime();
    if (!created.isValid()) created = info.lastModified();
    return QStringLiteral("Created:       ") + DateAndTimeText(created) + kCrLf +
           QStringLiteral("Last modifed:  ") + DateAndTimeText(info.lastModified()) + kCrLf;
}

// The types of the accessories and then of the instruments below node, separated by ", ".
QString Equipment(ModelObject* node, bool allDepths) {
    QStringList types;
    for (ModelObject* o : GetObjectsOfClass(QStringLiteral("Accessory"), node, allDepths))
        if (o != node) types << o->Typ();
    for (ModelObject* o : GetObjectsOfClass(QStringLiteral("Instrument"), node, allDepths))
        if (o != node) types << o->Typ();
    return types.join(QStringLiteral(", "));
}

// An empty ID is looked up as a null character, because at(0) on an empty string is not allowed.
QString PositionLabel(clsPosition* p) {
    QString label = QString(gPositionIdDictionaries.Shown(p->ID.isEmpty() ? QChar() : p->ID.at(0))) +
                    QStringLiteral(" = ") + p->Text();
    if (p->Typ() == QStringLiteral("Tank"))
        if (ModelObject* liquid = FindNodeOfClass(p, QStringLiteral("Liquid")))
            label += QStringLiteral(", ") + liquid->Text();
    return label;
}

QString Repeat(QChar c, int n) {
    return QString(std::max(0, n), c);
}

// The width sets only the length of the rules; the columns get theirs from the fixed cell texts.
QString ReportText(int width) {
    ReportState& s = State();
    QString text = s.header + kCrLf + s.fileInformation + kCrLf + QStringLiteral("Report saved:  ") + Now() +
                   QStringLiteral(" totally ") + QString::number(s.count) + QStringLiteral(" Baskets") +
                   kCrLf + Repeat('=', width);
    const std::vector<clsPosition*> positions = gLinePositions.Objects();
    const QString installationName = gInstallation ? gInstallation->Text() : QString();
    int nameWidth = int(installationName.size());
    for (clsPosition* p : positions)
        nameWidth = std::max(nameWidth, int(PositionLabel(p).size()));
    // Both kinds of row reach the bar at the same column: 8 blanks plus nameWidth + 7 here, 4
    // blanks plus nameWidth + 11 for the positions, so nameWidth + 15 each.
    text += kCrLf + Repeat(' ', 8) + installationName.leftJustified(nameWidth + 7) + QStringLiteral("| ") +
            (gInstallation ? Equipment(gInstallation, false) : QString());
    for (clsPosition* p : positions)
        text += kCrLf + Repeat(' ', 4) + PositionLabel(p).leftJustified(nameWidth + 7 + 4) +
                QStringLiteral("| ") + Equipment(p, true);
    text +=
        kCrLf + kCrLf + Translate(QStringLiteral("Basket residence time in Positions (seconds).")) + kCrLf +
        Translate(
            QStringLiteral("Total time in line (seconds), time = 0 for baskets that have not finished.")) +
        kCrLf + s.notes + kCrLf + Repeat('=', width);
    text += kCrLf + QStringLiteral("Nr Cod");
    // With a one-character id an oven's heading takes 6 characters and another position's 4, the
    // same as the cells in BasketReportLine. Change both together.
    for (clsPosition* p : positions) {
        const QString id(gPositionIdDictionaries.Shown(p->ID.isEmpty() ? QChar() : p->ID.at(0)));
        text +=
            IsOven(p) ? QStringLiteral("|  ") + id + QStringLiteral("  ") : QStringLiteral("| ") + id + ' ';
    }
    text += QStringLiteral("| Time| Max | Min |Entered") + kCrLf + Repeat('-', width);
    text += s.lines;
    return text;
}

void WriteReport(const QString& path, int width) {
    ReportState& s = State();
    for (clsBasket* b : gBaskets().Objects()) {
        // A basket that visited nothing has no line, so a run without visits writes nothing.
        if (b->Visits().Count() == 0) continue;
        s.count += 1;
        s.lines += BasketReportLine(*b, kCrLf);
    }
    // Notes alone do not cause a block; without basket lines they are dropped below.
    if (!s.lines.isEmpty()) {
        try {
            AppendTextFile(path, ReportText(width));
        } catch (const OrbelError&) {
            // A block that cannot be appended is lost; the run goes on.
        }
    }
    // Emptied also when nothing was written or the append failed. The file information stays, so a
    // later block of the same run shows it again, while the empty header makes the next call stamp
    // a new opening time.
    s.header.clear();
    s.notes.clear();
    s.lines.clear();
    s.count = 0;
}

} // namespace

QString BasketQuickReportPath() {
    return QDir(InstallationPath()).filePath(QStringLiteral("Basket Quick Report.txt"));
}

// Cells are created in the order of gLinePositions but filled by the index of the ID's first
// character in gASSP, so both must list the positions in the same order.
QString BasketReportLine(clsBasket& basket, const QString& lineStart) {
    const std::vector<clsPosition*> positions = gLinePositions.Objects();
    QStringList cells;
    for (clsPosition* p : positions)
        cells << (IsOven(p) ? QStringLiteral("|     ") : QStringLiteral("|   "));
    double longest = 0;
    // Empty until the first visit, so that a real stay of 0 seconds is not taken for "no value
    // yet".
    std::optional<double> shortest;
    clsVisits& visits = basket.Visits();
    for (int n = 1; n <= visits.Count(); ++n) {
        clsVisit* v = visits.Item(n);
        clsPosition* p = v->Post();
        const double seconds = double(std::llround(v->Residence()));
        // Min counts each visit, even one whose position is gone; Max leaves those and the ovens
        // out.
        shortest = shortest ? std::min(*shortest, seconds) : seconds;
        if (p && !IsOven(p)) longest = std::max(longest, seconds);
        if (!p || p->ID.isEmpty()) continue;
        const int place = int(gASSP.indexOf(p->ID.at(0)));
        if (place < 0 || place >= cells.size()) continue;
        const int cellWidth = IsOven(p) ? 5 : 3;
        // A later visit to the same position replaces the earlier one. In a normal cell 95 seconds
        // become "| 95"; cutting to the cell width keeps the columns in line.
        cells[place] = '|' + QString::number(qint64(seconds)).rightJustified(cellWidth, ' ', true);
    }
    // Done after the visits, so the X replaces the seconds of a stay at the loading position.
    if (clsPosition* loading = basket.Loading.get(); loading && !loading->ID.isEmpty()) {
        const int place = int(gASSP.indexOf(loading->ID.at(0)));
        if (place >= 0 && place < cells.size()) cells[place] = QStringLiteral("| X ");
    }
    long long inLine = TimeToSeconds(basket.TimeInLine);
    // A basket without a time in line gets the seconds from its entry until now; without a valid
    // entry it stays at 0.
    if (inLine == 0 && basket.Entered.isValid()) inLine = basket.Entered.secsTo(CurrentDateTime());
    // rightJustified pads but does not cut here, so the cap keeps the column at five digits:
    // 120000 is shown as 99999.
    inLine = std::min<long long>(inLine, 99999);
    // Number 12 with code 3 gives " 12| 3", six characters like the heading "Nr Cod".
    QString line = lineStart + QString::number(qint64(Val(basket.Caption()))).rightJustified(3) + '|' +
                   QString::number(basket.Code()).rightJustified(2) + cells.join(QString());
    line += '|' + QString::number(inLine).rightJustified(5);
    line += '|' + QString::number(qint64(longest)).rightJustified(5);
    line += '|' + QString::number(qint64(shortest.value_or(0))).rightJustified(5);
    line += '|' + (basket.Entered.isValid() ? DateAndTimeText(basket.Entered) : QString());
    if (basket.Remark()) line += QStringLiteral("|Remark");
    return line;
}

void MakeBasketQuickReport(clsBasket* basket, bool write, const QString& stackText,
                           const QString& abortedText, const QString& programFile) {
    if (!gSimulation) return;
    ReportState& s = State();
    // Four characters for each position and 40 for the other columns: 20 positions give 120.
    const int width = 4 * int(gASSP.size()) + 40;
    const QString path = BasketQuickReportPath();
    if (!FileExists(path)) {
        try {
            WriteTextFile(path, QString());
        } catch (const OrbelError&) {
        }
    }
    if (s.header.isEmpty())
        s.header =
            Translate(QStringLiteral("Quick Report Baskets")) + QStringLiteral("    Opened:  ") + Now();
    // One call does one thing: the first branch that applies wins, so write has no effect beside a
    // stack text, an aborted text or an existing program file.
    if (!stackText.isEmpty()) {
        s.notes += kCrLf + Now() + QStringLiteral(" Baskets on ") + stackText;
    } else if (!abortedText.isEmpty()) {
        s.notes += kCrLf + Now() + QStringLiteral(" Aborted from previous Sequence: ") + abortedText;
    } else if (!programFile.isEmpty() && FileExists(programFile)) {
        // Assigned, not added: the block names only the program file given last.
        s.fileInformation = kCrLf + QStringLiteral("PX 7000 file:  ") + programFile + kCrLf +
                            FileDates(QFileInfo(programFile)) + kCrLf + QStringLiteral("Project file:  ") +
                            gProjectFile + kCrLf + FileDates(QFileInfo(gProjectFile));
    } else if (write) {
        WriteReport(path, width);
    } else if (basket && basket->Visits().Count() > 0) {
        // WriteReport goes through gBaskets again, so a basket added here must leave that list or
        // lose its visits before then, or it gets a second line.
        s.count += 1;
        s.lines += BasketReportLine(*basket, kCrLf);
    }
}

void ResetBasketQuickReport() {
    // Unlike the clearing in WriteReport, this also drops the file information, and it writes
    // nothing.
    State() = ReportState{};
}

} // namespace orbel
