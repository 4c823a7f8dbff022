#pragma once
// The maintenances report in the shared report window: every maintenance of the
// installation, checked, with its criteria, in the list view and in the text view.

namespace orbel {

class frmReport;

// Fills the report window (caption note when maintenance alarms are not generated).
void FillMaintenancesReport(frmReport& report);
// The selected row's maintenance in the shared maintenance window, modal; the report runs
// again when it closes.
void OpenReportedMaintenance(frmReport& report);

} // namespace orbel
