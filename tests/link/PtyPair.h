#pragma once
// Lines of the computer in tests: a pseudo-terminal pair from socat, end A for the program's
// port and end B for the device or unit at the far end of the cable.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace orbel::test {

// Runs the event loop until done() holds or the time is up.
template <class Done> bool WaitFor(Done done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

class PtyPair {
public:
    // The links are named after this run only: a serial port's lock file is named after its link.
    PtyPair(const QTemporaryDir& dir, const QString& name) {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        const QString tag = QString::number(QCoreApplication::applicationPid());
        a = dir.filePath(name + QStringLiteral("A") + tag);
        b = dir.filePath(name + QStringLiteral("B") + tag);
        if (socat.isEmpty()) return;
        process.start(
            socat, {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
        ready = process.waitForStarted() && WaitFor([this] { return QFile::exists(a) && QFile::exists(b); });
    }
    ~PtyPair() {
        // socat ends by its own process id.
        process.terminate();
        process.waitForFinished(3000);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    QString a, b;
    QProcess process;
    bool ready = false; // socat runs and both links exist
};

} // namespace orbel::test
