// The port host on real lines: a pseudo-terminal pair from socat stands for a unit's cable.
#include "LinkFixture.h"

#include "shell/GlobalSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace orbel::test {
namespace {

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

class SerialLine : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        ASSERT_FALSE(socat.isEmpty()) << "socat is installed by scripts/setup";
        // Names of this run only: a serial port's lock file is named after the link.
        const QString tag = QString::number(QCoreApplication::applicationPid());
        a = dir.filePath(QStringLiteral("unitA") + tag);
        b = dir.filePath(QStringLiteral("unitB") + tag);
        process.start(
            socat, {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(WaitFor([this] { return QFile::exists(a) && QFile::exists(b); }))
            << "socat made no links";
    }
    void TearDown() override {
        if (unitEnd.isOpen()) unitEnd.close();
        for (int i = 1; i <= PortHost::kPorts; ++i)
            lines.PCC(i)->Close();
        // socat ends by its own process id.
        process.terminate();
        process.waitForFinished(3000);
        LinkFixture::TearDown();
    }

    QTemporaryDir dir;
    QString a, b;
    QProcess process;
    QSerialPort unitEnd;
    // Ports that are lines of the computer, feeding a receive buffer of their own.
    ReceiveBuffer lineBuffer{&lines};
    PortHost lines{{}, &lineBuffer};
};

TEST_F(SerialLine, BytesOfAUnitArriveFramedAndTheSendDialogReachesIt) {
    BuildLine(1);
    Robot(1)->SetUnitPortNumber(7);
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 7"), a));
    lines.RefreshControls();
    SerialPort* port = lines.PCC(PortHost::kFirstRobot);
    ASSERT_EQ(port->PortNumber(), 7);
    ASSERT_TRUE(port->Open()) << port->ErrorText().toStdString();
    unitEnd.setPortName(b);
    ASSERT_TRUE(unitEnd.open(QIODevice::ReadWrite)) << unitEnd.errorString().toStdString();

    // With the Logger flag set the unit's records reach robot 1's tracker.
    gLoggerRunning = kTrue;
    lineBuffer.Load();
    lineBuffer.tmrRead.SetEnabled(true);
    unitEnd.write("\x02J\r\x1bGR\r\x02#0");
    unitEnd.write("1\r");
    unitEnd.flush();
    ASSERT_TRUE(WaitFor([this] { return lineBuffer.Buffer().count('\r') >= 3; }))
        << lineBuffer.Buffer().toStdString();
    Ticks(10);
    EXPECT_EQ(Interpreted(1), (QStringList{"J", "#01"}));
    EXPECT_EQ(Robot(1)->State(), 3);

    // The send dialog opens the closed port, writes and closes it again.
    port->Close();
    const std::pair<const char*, QByteArray> sends[] = {{"Chr(2)abc", "\x02"
                                                                      "abc"},
                                                        {"Xon", "\x11"}};
    for (const auto& [typed, bytes] : sends) {
        product.prompter.AnswerInput(QString::fromLatin1(typed));
        product.prompter.AnswerMessage(MsgResult::Yes);
        product.prompter.AnswerMessage(MsgResult::OK); // the Logger runs: "Please confirm!"
        lines.scSendCharacter(PortHost::kFirstRobot, QStringLiteral("Robot A"));
        QByteArray got;
        EXPECT_TRUE(WaitFor([&] {
            got += unitEnd.readAll();
            return got.size() >= bytes.size();
        })) << typed;
        EXPECT_EQ(got, bytes) << typed;
        EXPECT_FALSE(port->IsOpen());
    }

    // A port whose device is missing.
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 8"), dir.filePath(QStringLiteral("missing"))));
    ASSERT_TRUE(lines.PCC(PortHost::kFirstRobot + 1)->SetPortNumber(8));
    product.prompter.shown.clear();
    lines.scSendCharacter(PortHost::kFirstRobot + 1, QStringLiteral("Robot B"));
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text, "Could not open port 8\r\nCould not send XOn");
}

} // namespace
} // namespace orbel::test
