#pragma once
// The computer and the user the program runs on (written into project file trailers).

#include <QString>

namespace orbel {

QString ComputerName(); // the host name; "" when unknown
QString UserName();     // the login name of the user running the program; "" when unknown

} // namespace orbel
