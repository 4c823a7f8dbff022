#pragma once
// While the sequence window is open, clicks on positions in the tree window or on the
// main graphic insert that position's shown ID into the sequence being edited. The views
// only know this seam, which sits with them; the sequence window (a window of the generator,
// which stands on the editors) installs the insertion when it opens.

#include <QString>
#include <functional>

namespace orbel {

// Set while the sequence window is open.
extern bool gSequenceEditing;

// Inserts a position's shown ID at the caret of the sequence being edited. Does nothing
// when no sequence window has installed an insertion.
void InsertPosition(const QString& shownId);
void SetInsertPositionHandler(std::function<void(const QString& shownId)> handler);

} // namespace orbel
