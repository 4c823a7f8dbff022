#pragma once
// The baskets analyzer's commands on the main window: Reports > "Quick Report Baskets" shows
// the basket quick report of the simulations, Reports > "Baskets Analyzer" opens the analyzer
// over the project's logging database.

namespace orbel {

class MainWindowHost;

void AttachAnalyzer(MainWindowHost& main);

} // namespace orbel
