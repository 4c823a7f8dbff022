/*
 * Filters the recorded hook states into name lists, in the order they were added and with
 * duplicates kept.
 */
#include "shell/HookStatus.h"

namespace orbel {

QStringList HookList::Unset() const {
    QStringList out;
    for (const HookState& h : items_)
        if (!h.set) out << h.name;
    return out;
}

QStringList HookList::Names() const {
    QStringList out;
    for (const HookState& h : items_)
        out << h.name;
    return out;
}

// An event lacking two expected subsystems yields two entries; plain hooks are skipped.
QStringList HookList::MissingListeners() const {
    QStringList out;
    for (const HookState& h : items_)
        if (h.event)
            for (const QString& who : h.expected)
                if (!h.listeners.contains(who)) out << h.name + QStringLiteral(": ") + who;
    return out;
}

} // namespace orbel
