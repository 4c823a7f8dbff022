#include "generator/TreatmentInfo.h"

namespace orbel {

QString MakeTreatmentInfo() { return {}; }
QString MovementListing() { return {}; }
QString AlignColumns(const QString& text) { return text; }
QString PadRight(const QString& text, int) { return text; }
QString mnuMakeSpecial_Click() { return {}; }
int MakeSpecialProgram(const QString&, const QString&, const QString&) { return 0; }

} // namespace orbel
