/*
 * Keeps guarded pointers to the windows of a run, so they can be listed or closed together even if
 * some were deleted meanwhile.
 */
#include "emulator/windows/SimulationWindows.h"

#include <QList>
#include <utility>

namespace orbel {

namespace {
QList<QPointer<QWidget>>& Kept() {
    static QList<QPointer<QWidget>> kept;
    return kept;
}
} // namespace

void OpenedBySimulation(QWidget* window) {
    if (!window) return;
    QList<QPointer<QWidget>>& kept = Kept();
    kept.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    for (const QPointer<QWidget>& w : kept)
        if (w == window) return;
    kept.append(window);
}

void CloseSimulationWindows() {
    // Closing one window may delete another (a window that owns a panel window).
    const QList<QPointer<QWidget>> windows = std::exchange(Kept(), {});
    // The list was emptied beforehand, so a window registered during closing is not lost or
    // deleted here. Pointers to windows already deleted read as null.
    for (const QPointer<QWidget>& w : windows)
        if (w) w->close();
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
}

QList<QWidget*> SimulationWindows() {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : Kept())
        if (w) out.append(w.data());
    return out;
}

} // namespace orbel
