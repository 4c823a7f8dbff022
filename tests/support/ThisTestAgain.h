#pragma once
// A test whose program side must run in a process of its own (one the test kills, or one whose
// memory must not survive): the test program started afresh on this very test, with one more
// variable in its environment that tells it which side it plays. A process forked from this one
// would inherit the state of the Qt threads of the tests run before; a new one does not.

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <sys/types.h>

namespace orbel::test {

// Starts the test program on the running test alone, with name=value added to its environment;
// quiet sends its standard output nowhere (its report is the test's business); the descriptors
// named (this side's ends of the pipes) are closed in it. The process id, or -1 when it could not
// be started.
pid_t StartThisTestAgain(const QByteArray& name, const QByteArray& value, bool quiet,
                         std::initializer_list<int> closeInChild);

// A line of text from one process to the other, through a pipe.
void Tell(int fd, const QString& text);
// The next line from the pipe; empty when no whole line came within ms.
QString Heard(int fd, int ms);

} // namespace orbel::test
