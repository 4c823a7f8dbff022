/*
 * Asks the system for the host name and for the name of the process's effective user.
 */
#include "platform/SystemInfo.h"

#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace orbel {

QString ComputerName() {
    return QSysInfo::machineHostName();
}

QString UserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no fixed limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with found null when no entry matches.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    // A user without a password-database entry (some containers): the login variables.
    QString name = qEnvironmentVariable("USER");
    return name.isEmpty() ? qEnvironmentVariable("LOGNAME") : name;
}

} // namespace orbel
