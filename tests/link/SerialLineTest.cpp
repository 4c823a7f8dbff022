// The port host on real lines: a pseudo-terminal pair from socat stands for a unit's cable.
#include "LinkFixture.h"
#include "PtyPair.h"

#include "shell/GlobalSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace orbel::test {
namespace {

class SerialLine : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        pair = std::make_unique<PtyPair>(dir, QStringLiteral("unit"));
        ASSERT_TRUE(pair->ready) << "socat is installed by scripts/setup and makes both links";
        a = pair->a;
        b = pair->b;
    }
    void TearDown() override {
        if (unitEnd.isOpen()) unitEnd.close();
        for (int i = 1; i <= PortHost::kPorts; ++i)
            lines.PCC(i)->Close();
        pair.reset();
        LinkFixture::TearDown();
    }

    QTemporaryDir dir;
    std::unique_ptr<PtyPair> pair;
    QString a, b;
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
    product.prompter.ExpectBox(QStringLiteral("Could not open port 8\r\nCould not send XOn"));
    lines.scSendCharacter(PortHost::kFirstRobot + 1, QStringLiteral("Robot B"));
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text, "Could not open port 8\r\nCould not send XOn");
}

} // namespace
} // namespace orbel::test
