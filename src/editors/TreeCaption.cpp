/*
 * Builds the tree window's title by testing the node's class: position first, then robot, then any
 * node without a parent. Any other node leaves the detail empty and gets the bare title.
 */
#include "editors/TreeCaption.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "shell/Translate.h"

namespace orbel {

QString TreeCaptionText(const ModelObject* node) {
    QString caption = Translate(QStringLiteral("Installation Tree"));
    if (!node) return caption;
    QString detail;
    if (const auto* position = dynamic_cast<const clsPosition*>(node)) {
        // Only the first character of the ID is looked up. An empty ID gives a null character,
        // which leads to index -1.
        const QChar id = position->ID.isEmpty() ? QChar() : position->ID.at(0);
        const QChar shown = gPositionIdDictionaries.Shown(id);
        // The place of the ID in the line sequence, counted from 0 (-1 when it is not there).
        const qsizetype place = id.isNull() ? -1 : gASSP.indexOf(id);
        detail = Translate(QStringLiteral("Position Index")) + QStringLiteral(" = ") +
                 QString::number(place) + QStringLiteral(", ID = ") +
                 (shown.isNull() ? QString() : QString(shown));
    } else if (const auto* robot = dynamic_cast<const clsRobot*>(node)) {
        detail = robot->Text() + QStringLiteral("  ") + robot->Typ() + ' ' + Translate(robot->Grip());
    } else if (!node->Parent()) {
        // Being without a parent is what marks the root; the count covers the nodes of the whole
        // tree.
        detail = QString::number(gNodes().Count()) + ' ' + Translate(QStringLiteral("Objects"));
    }
    return detail.isEmpty() ? caption : caption + QStringLiteral(" - ") + detail;
}

} // namespace orbel
