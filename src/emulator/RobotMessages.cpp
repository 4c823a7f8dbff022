/*
 * Builds the text afresh from the current robot list at each call; with no robots the joined list
 * is empty and so is the text.
 */
#include "emulator/RobotMessages.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/clsRobot.h"

#include <QStringList>

namespace orbel {

QString RobotMessagesText() {
    const std::vector<clsRobot*> robots = gRobots.Objects();
    if (robots.size() == 1) return robots.front()->Message;
    QStringList lines;
    for (const clsRobot* r : robots)
        lines << r->Text() + QStringLiteral(": ") + r->Message;
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace orbel
