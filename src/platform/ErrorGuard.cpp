/*
 * ReportError, where GuardHere's catch paths end, prints each error in the local 8-bit encoding
 * and adds a critical message box only while gGuardTrapErrors is 0.
 */
#include "platform/ErrorGuard.h"

#include "platform/Prompter.h"

#include <cstdio>

namespace orbel {

bool TrapErrors() {
    return gGuardTrapErrors != 0;
}

void ReportError(const char* where, const QString& message) {
    std::fprintf(stderr, "error in %s: %s\n", where, message.toLocal8Bit().constData());
    if (!TrapErrors())
        MsgBox(QString::fromUtf8(where) + ": " + message, MsgButtons::OK, MsgIcon::Critical, "Error");
}

bool Guard(const char* where, const std::function<void()>& f) {
    return GuardHere(where, f);
}

} // namespace orbel
