/*
 * Forwards a shown ID to the single installed handler; installing another replaces it, and
 * installing an empty one switches insertion off.
 */
#include "editors/SequenceEditing.h"

namespace orbel {

bool gSequenceEditing = false;

namespace {
std::function<void(const QString&)>& Handler() {
    static std::function<void(const QString&)> handler;
    return handler;
}
} // namespace

void InsertPosition(const QString& shownId) {
    if (Handler()) Handler()(shownId);
}

void SetInsertPositionHandler(std::function<void(const QString& shownId)> handler) {
    Handler() = std::move(handler);
}

} // namespace orbel
