#pragma once
// Queries over the installation that the program make asks: the lids of hot-air positions
// and the newest program file of a project.

#include <QString>
#include <vector>

namespace orbel {

class clsAccessory;

// The "Lid" and "Internal Lid" accessories of the "Hot Air" positions that are transfer
// positions or the first position of the model's sequence.
std::vector<clsAccessory*> GetHotAirLids();
// The newest (by modification time) program file (".qve") of the folder whose name contains
// the project name (without letter case); empty when there is none.
QString LatestToolFile(const QString& folder, const QString& projectName);

} // namespace orbel
