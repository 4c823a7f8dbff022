/*
 * Flattens the object tree to text and compares it with one stored snapshot, so a kind changed and
 * changed back is not pending.
 */
#include "model/wiring/PendingConnections.h"

#include "model/objects/ModelTree.h"

namespace orbel {

namespace {
// Empty until TakeConnectionsAsCurrent first runs; until then, a tree that yields a line is
// pending.
QString& Baseline() {
    static QString text;
    return text;
}
} // namespace

// Without a root the text is empty, equal to a baseline not yet taken.
QString WiredItemsText() {
    QString text;
    ModelObject* root = gNodes().Root();
    if (!root) return text;
    root->Walk([&text](ModelObject* o) {
        const QString& className = o->ClassName();
        if (className == QLatin1String("IO Module")) return;
        const ModelObject* parent = o->Parent();
        text += o->Key() + QLatin1Char('\t') + className + QLatin1Char('\t') +
                (className == QLatin1String("Robot") ? QString() : o->Typ()) + QLatin1Char('\t') +
                (parent ? parent->Key() : QString()) + QLatin1Char('\n');
    });
    return text;
}

void TakeConnectionsAsCurrent() {
    Baseline() = WiredItemsText();
}

bool ConnectionsPending() {
    return WiredItemsText() != Baseline();
}

} // namespace orbel
