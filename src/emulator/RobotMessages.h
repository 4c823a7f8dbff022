#pragma once
// The text of the robot messages window: with one robot its message; with several, one line
// a robot in line order, its name, ": " and its message, joined by CR LF.

#include <QString>

namespace orbel {

QString RobotMessagesText();

} // namespace orbel
