// The port host: the ports shown, the change of a port's number and the send dialog.
#include "LinkFixture.h"

namespace orbel::test {
namespace {

using PortHostTest = LinkFixture;

// Walks the ports from 1 to kPorts, both included, so the result is in ascending order and can be
// compared with a plain ordered list.
std::vector<int> Shown(const PortHost& host) {
    std::vector<int> shown;
    for (int i = 1; i <= PortHost::kPorts; ++i)
        if (host.LabelOf(i).visible) shown.push_back(i);
    return shown;
}

// With three robots on the line, ports 3, 4 and 5 carry Robot A to Robot C, so robot n sits on
// port n + 2. Port 1 is shown as well, and port 2 stays hidden.
TEST_F(PortHostTest, RefreshShowsThePortsInUse) {
    BuildLine(3);
    host.RefreshControls();
    EXPECT_EQ(Shown(host), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(host.LabelOf(1).caption, "Instruments");
    EXPECT_EQ(host.LabelOf(5).caption, "Robot C");
    EXPECT_TRUE(host.LabelOf(3).toolTip.startsWith("Left click to send XON [Chr(17)] on the serial port - "));
    // The flag takes effect only at the next RefreshControls, which then drops port 1 and leaves
    // the robots' ports as they were.
    gUseInstrumentsFile = kTrue;
    host.RefreshControls();
    EXPECT_EQ(Shown(host), (std::vector<int>{3, 4, 5}));
}

// A robot's port takes the number its unit keeps with the project.
TEST_F(PortHostTest, RefreshGivesClosedPortsTheirUsersNumbers) {
    BuildLine(2);
    // Only the second unit gets a number, and it is set before the refresh that copies it. Port 4
    // therefore ends with 6, while port 3, whose unit has none, ends with kNoPort.
    Robot(2)->SetUnitPortNumber(6);
    host.RefreshControls();
    EXPECT_EQ(host.PCC(3)->PortNumber(), SerialPort::kNoPort);
    EXPECT_EQ(host.PCC(4)->PortNumber(), 6);
}

// Each row types one answer into the input dialog of a port that starts at 5. An answer of 0 is
// accepted and stored as 999, with PortAssigned false; 1000 is refused with an extra line, and
// retyping 5 counts as no change.
TEST_F(PortHostTest, ChangingAPortNumber) {
    BuildLine(1);
    struct Row {
        const char* answer; // nullptr: cancelled
        bool open;
        // The expected return value of scChangePortNumber.
        bool changed;
        int number; // afterwards
        // nullptr means that no box may follow the input dialog.
        const char* message;
        const char* title;
    } rows[] = {
        {"0", false, true, 999, nullptr, nullptr},
        {"5", false, false, 5, "The port number was not changed!", "Robot A = 5"},
        {"7", true, false, 5, "Operation not valid while port is open!", "Port Number 5 > 7"},
        {"abc", false, false, 5, "The port number was not changed!", "Robot A = 5"},
        {"-1", false, false, 5, "The port number was not changed!", "Robot A = 5"},
        {"1000", false, false, 5, "The port number was not changed!\r\nInvalid port number", "Robot A = 5"},
        {nullptr, false, false, 5, nullptr, nullptr},
        {"8", false, true, 8, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        MemorySerialPort& port = HostPort(PortHost::kFirstRobot);
        // Puts the number back to 5, since an accepted row such as "0" leaves another one behind.
        ASSERT_TRUE(port.SetPortNumber(5));
        if (r.open) {
            ASSERT_TRUE(port.Open());
        }
        // The checks below use the front, the back and the size of this list, so entries from the
        // previous row must go first.
        product.prompter.shown.clear();
        // Answers are queued before the call because the dialog takes them while
        // scChangePortNumber runs.
        product.prompter.AnswerInput(r.answer ? std::optional<QString>(QString::fromLatin1(r.answer))
                                              : std::nullopt);
        if (r.message) product.prompter.ExpectBox(QString::fromLatin1(r.message));
        EXPECT_EQ(host.scChangePortNumber(PortHost::kFirstRobot, QStringLiteral("Robot A = 5")), r.changed)
            << (r.answer ? r.answer : "cancel");
        // Row "7" leaves the port open, and the next row must start with it closed.
        port.Close();
        EXPECT_EQ(port.PortNumber(), r.number);
        const auto& shown = product.prompter.shown;
        ASSERT_GE(shown.size(), 1u);
        EXPECT_EQ(shown.front().text, "Change Port Number");
        EXPECT_EQ(shown.front().defaultText, "5");
        if (r.message) {
            ASSERT_EQ(shown.size(), 2u) << r.answer;
            EXPECT_EQ(shown.back().text, QString::fromLatin1(r.message));
            // The refusal on an open port has its own title with the old and the requested number,
            // "Port Number 5 > 7"; the other refusals repeat the caption passed in.
            EXPECT_EQ(shown.back().title, QString::fromLatin1(r.title));
        } else {
            EXPECT_EQ(shown.size(), 1u);
        }
        if (r.changed) {
            EXPECT_EQ(Unit(1).PortNumber, r.number) << "the unit keeps the number for the project";
            EXPECT_EQ(Unit(1).PortAssigned, r.number != 999);
        }
    }
}

// Names match in either case and spaces inside the brackets are accepted. A Chr that cannot be
// converted stays as typed without stopping later ones: "Chr(ab)Chr(7)" keeps its first part and
// ends in byte 7.
TEST(SendText, Conversion) {
    const std::pair<const char*, QString> rows[] = {
        {"Xon", QString(QChar(17))},
        {"XOFF", QString(QChar(19))},
        {"xonxon", QString(QChar(17)) + "xon"}, // the first only
        {"Chr(2)abc", QString(QChar(2)) + "abc"},
        {"a chr(13)b CHR( 10 )", "a \rb \n"},
        {"Chr(300)x", "Chr(300)x"},
        {"Chr(ab)Chr(7)", "Chr(ab)\a"},
        {"Chr(2", "Chr(2"},
        {"plain", "plain"},
    };
    for (const auto& [typed, sent] : rows)
        EXPECT_EQ(ConvertSendText(QString::fromLatin1(typed)), sent) << typed;
}

TEST_F(PortHostTest, TheSendDialogWritesTheConvertedText) {
    BuildLine(1);
    // This is the robot's end of the line: what the host port writes is read back from here.
    MemorySerialPort& unit = units[PortHost::kFirstRobot];
    ASSERT_TRUE(unit.Open());
    // The host port gets a number but is left closed, so the dialog has to open it itself.
    ASSERT_TRUE(HostPort(PortHost::kFirstRobot).SetPortNumber(4));
    // The literal is split after \x02 because a, b and c are hex digits and would otherwise be
    // read as part of the escape.
    const std::pair<const char*, QByteArray> rows[] = {{"Chr(2)abc", "\x02"
                                                                     "abc"},
                                                       {"Xon", "\x11"}};
    for (const auto& [typed, bytes] : rows) {
        unit.ReadAll();
        product.prompter.shown.clear();
        product.prompter.AnswerInput(QString::fromLatin1(typed));
        product.prompter.AnswerMessage(MsgResult::Yes);
        host.scSendCharacter(PortHost::kFirstRobot, QStringLiteral("Robot A"));
        EXPECT_EQ(unit.ReadAll(), bytes) << typed;
        EXPECT_FALSE(HostPort(PortHost::kFirstRobot).IsOpen()) << "closed again by the dialog that opened it";
        // The input, the question and the "Sent" notice, in that order.
        ASSERT_EQ(product.prompter.shown.size(), 3u);
        EXPECT_EQ(product.prompter.shown[0].defaultText, "Xon");
        EXPECT_TRUE(product.prompter.shown[1].text.startsWith("Send string '"));
        EXPECT_TRUE(product.prompter.shown[2].text.startsWith("Sent '"));
    }
    // No: nothing goes out.
    product.prompter.AnswerInput(QStringLiteral("Xon"));
    product.prompter.AnswerMessage(MsgResult::No);
    host.scSendCharacter(PortHost::kFirstRobot, QStringLiteral("Robot A"));
    EXPECT_TRUE(unit.ReadAll().isEmpty());
}

TEST_F(PortHostTest, TheSendDialogSaysWhyNothingWasSent) {
    // Robot A has no port number after this, so the dialog stops before it asks for any text and
    // no input answer is queued.
    BuildLine(1);
    // No number.
    product.prompter.ExpectBox(QStringLiteral("Unassigned Port\r\nCould not send XOn"));
    host.scSendCharacter(PortHost::kFirstRobot, QStringLiteral("Robot A"));
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text, "Unassigned Port\r\nCould not send XOn");
    // A device that cannot be opened.
    product.prompter.shown.clear();
    HostPort(PortHost::kFirstRobot).SetPortNumber(8);
    HostPort(PortHost::kFirstRobot).SetOpenFails(true);
    product.prompter.ExpectBox(QStringLiteral("Could not open port 8\r\nCould not send XOn"));
    host.scSendCharacter(PortHost::kFirstRobot, QStringLiteral("Robot A"));
    // A single box shows that the port is opened before the text is asked for.
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text, "Could not open port 8\r\nCould not send XOn");
}

// While the Logger runs the question warns, answers No by default and asks once more.
TEST_F(PortHostTest, WhileLoggingSendingIsConfirmedTwice) {
    BuildLine(1);
    gLoggerRunning = kTrue;
    MemorySerialPort& unit = units[PortHost::kFirstRobot];
    ASSERT_TRUE(unit.Open());
    ASSERT_TRUE(HostPort(PortHost::kFirstRobot).SetPortNumber(4));
    product.prompter.AnswerInput(QStringLiteral("Xon"));
    product.prompter.AnswerMessage(MsgResult::Yes);
    // The first question is answered Yes, so it is this Cancel alone that keeps the text from
    // going out.
    product.prompter.AnswerMessage(MsgResult::Cancel);
    host.scSendCharacter(PortHost::kFirstRobot, QStringLiteral("Robot A"));
    EXPECT_TRUE(unit.ReadAll().isEmpty());
    const auto& shown = product.prompter.shown;
    // Input, warning and confirmation; a fourth entry would be the "Sent" notice.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(
        shown[1].text.contains("Sending characters might interfere with the operation of the machine!"));
    EXPECT_TRUE(shown[2].text.startsWith("Please confirm!\r\n\r\nSend string"));
}

// Received bytes go to the buffer only while the Logger runs (or in Emulation Mode).
TEST_F(PortHostTest, ARobotsPortFeedsTheBufferWhileLogging) {
    BuildLine(2);
    MemorySerialPort& unit = units[PortHost::kFirstRobot + 1];
    ASSERT_TRUE(unit.Open());
    ASSERT_TRUE(HostPort(PortHost::kFirstRobot + 1).SetPortNumber(4));
    ASSERT_TRUE(HostPort(PortHost::kFirstRobot + 1).Open());
    // This record arrives before reading starts. It is not lost: it stays out of the buffer for
    // now and comes first in the block checked below.
    unit.Write("\x02J\r");
    EXPECT_TRUE(buffer.Buffer().isEmpty());
    StartReading();
    unit.Write("\x02#0");
    EXPECT_TRUE(buffer.Buffer().isEmpty()) << "the event waits for the record end";
    unit.Write("1\r");
    // Both records share one block: byte 6, the robot's number 2, byte 7, the data as received,
    // byte 8. The literal is split after \x06 because "\x062" would be a single character.
    EXPECT_EQ(buffer.Buffer(), QByteArray("\x06"
                                          "2\x07\x02J\r\x02#01\r\x08"));
    // The buffer is interpreted on the ticks; the records then come out under robot 2 without
    // their leading byte 2 and closing carriage return.
    Ticks(10);
    EXPECT_EQ(Interpreted(2), (QStringList{"J", "#01"}));
}

} // namespace
} // namespace orbel::test
