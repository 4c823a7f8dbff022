/*
 * Runs the current test a second time in a fresh process by fork and exec, and passes
 * newline-ended UTF-8 lines between the two sides over a pipe.
 */
#include "support/ThisTestAgain.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace orbel::test {

pid_t StartThisTestAgain(const QByteArray& name, const QByteArray& value, bool quiet,
                         std::initializer_list<int> closeInChild) {
    // Everything the child needs is made before the fork; it only starts the test program.
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!self) return -1;
    const QByteArray testProgram = QFile::encodeName(QCoreApplication::applicationFilePath());
    // Test Stop of suite Line gives --gtest_filter=Line.Stop, so the child runs that test alone.
    const QByteArray filter = QByteArray("--gtest_filter=") + self->test_suite_name() + '.' + self->name();
    const QByteArray role = name + '=' + value;
    std::vector<char*> environment;
    for (char** e = environ; *e; ++e)
        environment.push_back(*e);
    // The array holds bare pointers into role and environ, so role must live until execve.
    environment.push_back(const_cast<char*>(role.constData()));
    environment.push_back(nullptr);
    char* const arguments[] = {const_cast<char*>(testProgram.constData()), const_cast<char*>(filter.constData()),
                               nullptr};
    // Text buffered here comes out ahead of what the child prints.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child != 0) return child;
    for (const int fd : closeInChild)
        ::close(fd);
    if (quiet) {
        const int nowhere = ::open("/dev/null", O_WRONLY);
        if (nowhere >= 0) ::dup2(nowhere, STDOUT_FILENO);
    }
    ::execve(testProgram.constData(), arguments, environment.data());
    ::_exit(127);
}

void Tell(int fd, const QString& text) {
    const QByteArray line = text.toUtf8() + '\n';
    (void)!::write(fd, line.constData(), static_cast<size_t>(line.size()));
}

QString Heard(int fd, int ms) {
    QByteArray line;
    // One byte per read leaves the following line in the pipe for the next call.
    for (char c = 0; c != '\n';) {
        pollfd wait{fd, POLLIN, 0};
        // The ms count anew for each byte; a timeout, error or closed pipe drops the part already
        // read.
        if (::poll(&wait, 1, ms) != 1 || ::read(fd, &c, 1) != 1) return {};
        if (c != '\n') line += c;
    }
    return QString::fromUtf8(line);
}

} // namespace orbel::test
