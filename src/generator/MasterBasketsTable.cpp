/*
 * Turns master baskets into table rows and rows into a tab-separated report file. A basket's
 * sequence is first walked into a list of visits, and the names, minimum times and maximum times
 * are filled from that one list, so that the same line of those three cells speaks of the same
 * position. The report does not go back to the model: it is laid out from the rows the caller
 * passes in, so it shows what the table held. The baskets come from the global installation and
 * the positions from the global line positions, so both have to be filled before the cells are
 * asked for.
 */
#include "generator/MasterBasketsTable.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/TextFile.h"
#include "shell/DateTimeText.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFileInfo>

namespace orbel {

namespace {

// The flags and the type are both asked, so one of them is enough to make the position count as a
// loading or unloading place.
bool IsLoadingOrUnloading(const clsPosition& p) {
    const QString type = p.Typ();
    return p.Loading || p.Unloading || type == QLatin1String("Loading") || type == QLatin1String("Unloading");
}

// A process time as minutes and seconds; minutes go on counting past the hour, so a long
// time is never shown as a short one.
QString ProcessTime(const clsPosition& p, bool maximum) {
    // Whatever times are stored at a loading or unloading position, the table shows zero for both
    // columns.
    if (IsLoadingOrUnloading(p)) return QStringLiteral("00:00");
    return ResidenceText(maximum ? p.MaxProcess() : p.MinProcess());
}

// The positions a sequence visits, in order, each once: the position after a hyphen is the
// transfer position, already listed as the last one of the robot before.
struct Visit {
    clsPosition* position;
    bool transfer = false;
};
// With A, B, C and D as known positions, "AB-BCD" gives A, B marked as transfer, C and D: the
// hyphen marks the last visit, and the B after it is dropped.
std::vector<Visit> Visits(const QString& sequence) {
    std::vector<Visit> out;
    bool afterHyphen = false;
    for (QChar c : sequence) {
        if (c == QLatin1Char('-')) {
            if (!out.empty()) out.back().transfer = true;
            afterHyphen = true;
            continue;
        }
        // Skipped characters leave afterHyphen set, so a mark between the hyphen and the repeated
        // position does not use up the skip.
        if (!gASSP.contains(c)) continue;
        clsPosition* p = gLinePositions.Item(QString(c));
        if (!p) continue;
        if (afterHyphen) {
            afterHyphen = false;
            continue;
        }
        out.push_back({p});
    }
    return out;
}

QString PositionName(const clsPosition& p) {
    return p.Text().section(QLatin1Char('\t'), 0, 0).trimmed();
}

} // namespace

QStringList MasterBasketsHeader() {
    return {Translate(QStringLiteral("Codes")), Translate(QStringLiteral("Treatments")),
            Translate(QStringLiteral("Min Residence alarm")), Translate(QStringLiteral("Max Residence alarm")),
            Translate(QStringLiteral("Treatment Description"))};
}

std::vector<clsMasterBasket*> MasterBasketsOfTable() {
    std::vector<clsMasterBasket*> out;
    // Without an installation the table is simply empty.
    if (!gInstallation) return out;
    for (ModelObject* child : gInstallation->Children())
        if (auto* mb = dynamic_cast<clsMasterBasket*>(child); mb && !mb->Template) out.push_back(mb);
    return out;
}

QStringList MasterBasketCells(const clsMasterBasket& mb) {
    QString codes = mb.Codes();
    if (mb.Unique)
        codes += kCrLf + QStringLiteral(" (") + TranslateMake(QStringLiteral("Unique")) + QLatin1Char(')');
    // The three lists must grow together, one entry per visit, or the times would stand beside the
    // wrong position.
    QStringList names, minimum, maximum;
    for (const Visit& v : Visits(mb.Sequence())) {
        QString name = PositionName(*v.position);
        if (v.transfer) name += QStringLiteral(" (") + Translate(QStringLiteral("Transfer")) + QLatin1Char(')');
        names << name;
        minimum << ProcessTime(*v.position, false);
        maximum << ProcessTime(*v.position, true);
    }
    QString description = mb.Description();
    if (description.isEmpty())
        description = Translate(QStringLiteral("This is the description for codes")) + QLatin1Char(' ') + mb.Codes() +
                      kCrLf +
                      Translate(QStringLiteral("The project designer should enter a description for each Master Basket"));
    // The order has to match MasterBasketColumn, because the report picks out the codes cell by
    // its index.
    return {codes, names.join(kCrLf), minimum.join(kCrLf), maximum.join(kCrLf), description};
}

QString MasterBasketsReportText(const std::vector<QStringList>& rows) {
    const QString to = QLatin1Char(' ') + Translate(QStringLiteral("to")) + QLatin1Char(' ');
    QString text;
    for (const QStringList& row : rows) {
        std::vector<QStringList> cellLines;
        // Starting at one gives even a row of empty cells its own line in the report.
        qsizetype height = 1;
        for (qsizetype c = 0; c < row.size(); ++c) {
            QString cell = row[c];
            // Only the codes column is changed: "1-3" becomes "1 to 3" with an untranslated "to",
            // while hyphens in names and descriptions stay.
            if (c == colCodes) cell.replace(QLatin1Char('-'), to);
            QStringList lines = cell.isEmpty() ? QStringList() : SplitLines(cell);
            for (QString& line : lines)
                line = line.trimmed();
            height = std::max(height, lines.size());
            cellLines.push_back(lines);
        }
        for (qsizetype line = 0; line < height; ++line) {
            QStringList fields;
            // Past a cell's last line, value() yields an empty string, so shorter cells still fill
            // their column and the tabs stay aligned.
            for (const QStringList& lines : cellLines)
                fields << lines.value(line);
            text += fields.join(QLatin1Char('\t')) + kCrLf;
        }
        text += kCrLf;
    }
    return text;
}

QString MasterBasketsReportPath() {
    const QString name = QStringLiteral("Basket Codes.qvt");
    if (!gProjectFile.isEmpty()) return QFileInfo(gProjectFile).absolutePath() + QLatin1Char('/') + name;
    return InstallationPath() + QStringLiteral("/Reports/") + name;
}

bool SaveMasterBasketsReport(const std::vector<QStringList>& rows, const QString& windowCaption) {
    const QString path = MasterBasketsReportPath();
    const QString title = windowCaption + QLatin1Char(' ') + Translate(QStringLiteral("Report"));
    try {
        // A product without a "Reports" folder gets one rather than a failed save.
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteTextFile(path, MasterBasketsReportText(rows));
    } catch (const std::exception& e) {
        MsgBox(Translate(QStringLiteral("Could not save report")) + QLatin1Char(' ') + path + kCrLf +
                   QString::fromStdString(e.what()),
               MsgButtons::OK, MsgIcon::Exclamation, title);
        return false;
    }
    MsgBox(Translate(QStringLiteral("Saved in")) + QLatin1Char(' ') + path + kCrLf +
               Translate(QStringLiteral("Open the report in Excel to edit and print")),
           MsgButtons::OK, MsgIcon::Information, title);
    return true;
}

} // namespace orbel
