#pragma once
// A part of a test run in a process of its own, as a user without privileges: what a user's
// machine meets (a file mode that refuses writing) that the superuser, who may write every
// file, never sees.

#include <QString>
#include <QStringList>
#include <functional>

namespace orbel::test {

struct UnprivilegedRun {
    bool ran = false;
    QString skipped; // why no user without privileges could be had
};

// Runs body in a child process: this process's user when it is not the superuser, else the
// user "nobody", the folders given (and all in them) handed to that user first. The child's
// failures are printed as it meets them and fail the test; an exception body lets out is one
// of them. The child always ends after body (no destructor of the test runs there, and no
// other test): open databases are closed before and opened in body.
UnprivilegedRun RunAsUnprivilegedUser(const QStringList& folders, const std::function<void()>& body);
// Runs body in a child process of this user (a limit set there, such as the size a file may
// grow to, stays there). False when no child could be started.
bool RunInChildProcess(const std::function<void()>& body);

} // namespace orbel::test
