/*
 * Fills the maintenance report in two forms from the same rows: a list and a tabbed text.
 * AppendRichText is given no box, so gReportBox is pointed at this report during the fill and put
 * back afterwards. Each list row carries the weak id of its maintenance, from which
 * OpenReportedMaintenance finds the object again, shows it in its window and then runs the report
 * anew.
 */
#include "records/windows/MaintenancesReport.h"

#include "model/objects/ModelTree.h"
#include "model/objects/clsMaintenance.h"
#include "records/Maintenances.h"
#include "records/windows/frmMaintenance.h"
#include "shell/ProjectSettings.h"
#include "shell/ReportText.h"
#include "shell/SymbolImages.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/frmReport.h"

#include <QHeaderView>
#include <QTextEdit>
#include <QTreeWidget>

namespace orbel {

namespace {

// FillMaintenancesReport stores the id under this role in column 0, and OpenReportedMaintenance
// must read it from the same place.
constexpr int kMaintenanceRole = Qt::UserRole + 1;

void SetColumns(QTreeWidget& list) {
    static const char* const titles[] = {"Name",    "Object",  "Criteria",    "Value",
                                         "Prewarn", "Remains", "Latest Done", "Alarm"};
    // Shares of 75, which is their sum, one for each title. At a width of 600 a share of 15 gives
    // 120 pixels and a share of 5 gives 40.
    static const int widths[] = {15, 15, 15, 5, 5, 5, 10, 5};
    QStringList captions;
    for (const char* t : titles)
        captions << Translate(QString::fromLatin1(t));
    list.setColumnCount(static_cast<int>(captions.size()));
    list.setHeaderLabels(captions);
    const int width = std::max(list.viewport()->width(), 600);
    for (int c = 0; c < list.columnCount(); ++c) {
        list.setColumnWidth(c, width * widths[c] / 75);
        const Qt::Alignment align = c >= 3 && c <= 6 ? Qt::AlignRight : Qt::AlignLeft;
        list.headerItem()->setTextAlignment(c, align | Qt::AlignVCenter);
    }
    // The rows after the first of a maintenance belong below it, so the order of insertion has to
    // stay.
    list.setSortingEnabled(false);
}

} // namespace

void FillMaintenancesReport(frmReport& report) {
    if (!gNodes().Root()) return;
    QTextEdit& text = *report.txtBox;
    text.clear();
    QTreeWidget& list = *report.lstBox;
    list.clear();
    SetColumns(list);
    QTextEdit* previousBox = gReportBox;
    gReportBox = &text;
    QString heading = QStringLiteral("\r\n");
    for (const char* t : {"Object", "Criteria", "Value", "Prewarn", "Remains", "Latest Done", "Alarm"})
        heading += Translate(QString::fromLatin1(t)) + QLatin1Char('\t');
    AppendRichText(heading, 2, true, false, true);

    const std::vector<MaintenanceReportRow> rows = MaintenanceReportRows();
    clsMaintenance* current = nullptr;
    QString plain;
    int criteriaOnMaintenance = 0;
    // Plain text is collected and must be written out before the next coloured line, or the text
    // would come out of order.
    const auto flush = [&] {
        if (!plain.isEmpty()) AppendRichText(plain);
        plain.clear();
    };
    for (const MaintenanceReportRow& row : rows) {
        auto* item = new QTreeWidgetItem(&list, row.cells);
        // An id is stored instead of a pointer, since the maintenance may be gone by the time the
        // row is double-clicked.
        item->setData(0, kMaintenanceRole, QVariant::fromValue<qulonglong>(row.maintenance->WeakId()));
        for (int c = 3; c <= 6; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // Compares with the preceding row only, so the rows of one maintenance have to be
        // adjacent.
        const bool first = row.maintenance != current;
        if (first) {
            flush();
            current = row.maintenance;
            criteriaOnMaintenance = 0;
            item->setIcon(0, SymbolIcon(row.icon));
            item->setForeground(0, row.color);
            const int status = current->Status();
            AppendRichText(QStringLiteral("\r\n") + current->Text(), 2, status != 0, status != 0, status == 2,
                           row.color);
            plain += QStringLiteral("\r\n") + row.cells.at(1) + QLatin1Char('\t') + row.cells.at(6) +
                     QLatin1Char('\t');
        } else {
            item->setForeground(0, row.color);
        }
        if (!row.cells.at(2).isEmpty()) {
            // The first criterion continues the line of its object; each further one starts a new
            // line, indented by a tab.
            if (criteriaOnMaintenance > 0) plain += QStringLiteral("\r\n\t");
            ++criteriaOnMaintenance;
            for (int c = 2; c <= 5; ++c)
                plain += row.cells.at(c) + QLatin1Char('\t');
        } else if (!first) {
            // The message and the lines of the instructions.
            plain += QStringLiteral("\r\n") + row.cells.at(0);
        }
    }
    // No further change of maintenance follows the last one, so its text is written here.
    flush();
    SetTabStops(*text.document(), 5, 40);
    gReportBox = previousBox;
    if (gGenerateMaintenanceAlarms == 0)
        report.setWindowTitle(report.windowTitle() + QStringLiteral(" (") +
                              Translate(QStringLiteral("Project.ini = Not Generating Maintenance Alarms")) +
                              QStringLiteral(")"));
    if (!report.ListViewShown()) report.ShowListView(true);
    // The same window can be filled repeatedly. The property keeps the connection single;
    // otherwise one double click would open the maintenance several times.
    if (!list.property("maintenanceDoubleClick").toBool()) {
        list.setProperty("maintenanceDoubleClick", true);
        QObject::connect(&list, &QTreeWidget::itemDoubleClicked, &report, [&report] {
            if (report.Typ() == QLatin1String("Maintenances")) OpenReportedMaintenance(report);
        });
    }
}

void OpenReportedMaintenance(frmReport& report) {
    QTreeWidgetItem* item = report.lstBox->currentItem();
    if (!item) return;
    auto* m =
        dynamic_cast<clsMaintenance*>(WeakTarget::Lookup(item->data(0, kMaintenanceRole).toULongLong()));
    // Null when the id finds no living maintenance.
    if (!m) return;
    frmMaintenance window(&report);
    window.SetMaintenanceObject(m);
    window.exec();
    // Refilling clears the list, so item must not be used after this.
    report.Report();
}

} // namespace orbel
