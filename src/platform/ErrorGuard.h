#pragma once
// Every entry point (menu command, timer tick, serial event) runs through Guard. Routines
// throw; in a delivered run the guard passes the error over and the program goes on, in
// a source run it shows it. Errors always go to standard error.

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>

namespace orbel {

class OrbelError : public std::runtime_error {
public:
    explicit OrbelError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The error mode the guard follows: non-zero in a delivered run, 0 in a source run. The
// running state knows it as gTrapErrors (shell/ShellGlobals.h), which is this very value, so
// whoever sets the mode there sets it here too.
inline std::int16_t gGuardTrapErrors = -1;

// Delivered run (true): pass errors over. Source run (false): show them.
bool TrapErrors();

// Runs f; returns false when it threw.
bool Guard(const char* where, const std::function<void()>& f);

// Reports a caught error as the guard does.
void ReportError(const char* where, const QString& message);

// Guard written out at the caller: for an entry point run many times a second (a timer's
// tick), where the call into the guard showed in the profile.
template <class F> bool GuardHere(const char* where, const F& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ReportError(where, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportError(where, QStringLiteral("unknown error"));
    }
    return false;
}

} // namespace orbel
