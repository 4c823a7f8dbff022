#include "support/UnprivilegedRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orbel::test {

namespace {
bool HandOver(const QString& folder, uid_t uid, gid_t gid) {
    bool ok = ::lchown(QFile::encodeName(folder).constData(), uid, gid) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ok = ::lchown(QFile::encodeName(path).constData(), uid, gid) == 0 && ok;
    }
    return ok;
}

// The first folder above one of folders that the user may not pass through, or empty.
QString Unreachable(const QStringList& folders, uid_t uid) {
    for (const QString& folder : folders) {
        for (QDir up = QFileInfo(folder).absoluteDir(); !up.isRoot(); up.cdUp()) {
            struct stat st {};
            if (::stat(QFile::encodeName(up.absolutePath()).constData(), &st) != 0) return up.absolutePath();
            if (st.st_uid != uid && (st.st_mode & S_IXOTH) == 0) return up.absolutePath();
        }
    }
    return {};
}

[[noreturn]] void EndChild(bool ok) noexcept {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(ok && !::testing::Test::HasFailure() ? 0 : 1);
}

// The child runs prepare (false: it failed, said by a failure of its own), then body, and ends;
// the parent waits for it. False when no child could be started.
bool RunChild(const std::function<bool()>& prepare, const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // Whatever the child meets, it ends here: an exception let out would be caught by the
        // test framework of this copy of the program, which would then run the rest of the
        // tests a second time.
        bool ok = false;
        try {
            if (prepare()) {
                body();
                ok = true;
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the child process threw: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "the child process threw an exception of an unknown type";
        }
        EndChild(ok);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child process of the test failed (its failures are printed above); status " << status;
    return true;
}
} // namespace

bool RunInChildProcess(const std::function<void()>& body) {
    return RunChild([] { return true; }, body);
}

UnprivilegedRun RunAsUnprivilegedUser(const QStringList& folders, const std::function<void()>& body) {
    UnprivilegedRun run;
    if (::geteuid() != 0) {
        run.ran = RunInChildProcess(body);
        if (!run.ran) run.skipped = QStringLiteral("no child process could be started");
        return run;
    }
    const passwd* user = ::getpwnam("nobody");
    if (!user || user->pw_uid == 0) {
        run.skipped = QStringLiteral("the tests run as the superuser and there is no user \"nobody\" to be");
        return run;
    }
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    if (const QString closed = Unreachable(folders, uid); !closed.isEmpty()) {
        run.skipped = QStringLiteral("user \"nobody\" may not pass through ") + closed;
        return run;
    }
    run.ran = RunChild(
        [&] {
            bool handed = true;
            for (const QString& folder : folders)
                handed = HandOver(folder, uid, gid) && handed;
            const bool dropped =
                handed && ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
            // Dropped for good: the superuser could not be had back.
            if (dropped && ::geteuid() == uid && ::setuid(0) != 0) return true;
            ADD_FAILURE() << "the child could not become user \"nobody\"";
            return false;
        },
        body);
    if (!run.ran) run.skipped = QStringLiteral("no child process could be started");
    return run;
}

} // namespace orbel::test
