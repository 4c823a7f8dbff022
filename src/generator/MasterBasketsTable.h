#pragma once
// The table of the master baskets window: one row per treatment (its codes, the positions it
// visits with the transfers marked, their minimum and maximum process times, its
// description), and the tab-separated report "Basket Codes.qvt" made from it. Cells of
// several lines hold their lines separated by CR LF.

#include <QString>
#include <QStringList>
#include <vector>

namespace orbel {

class clsMasterBasket;

enum MasterBasketColumn { colCodes = 0, colTreatments = 1, colMinTime = 2, colMaxTime = 3, colDescription = 4 };

// The header texts, translated.
QStringList MasterBasketsHeader();
// The master baskets that are not templates, directly below the installation node, in
// tree order.
std::vector<clsMasterBasket*> MasterBasketsOfTable();
// The five cells of a master basket's row.
QStringList MasterBasketCells(const clsMasterBasket& masterBasket);

// The report text of the rows (the header row first): per row its cells' lines side by
// side, tab-separated, each line ended by CR LF, and an empty line after every row.
QString MasterBasketsReportText(const std::vector<QStringList>& rows);
// Beside the project file, or in the installation folder's "Reports" without one.
QString MasterBasketsReportPath();
// Writes the report whole and tells where, or why it could not; true when written.
bool SaveMasterBasketsReport(const std::vector<QStringList>& rows, const QString& windowCaption);

} // namespace orbel
