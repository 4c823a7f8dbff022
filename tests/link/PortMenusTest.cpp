// The Ports menu of the running program: the users' items, the port dialog, the test of the
// defined ports on real lines and the closing of a robot's port while the Logger runs.
#include "PtyPair.h"
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "link/PortHost.h"
#include "link/windows/frmPorts.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "shell/CaptureService.h"
#include "shell/GlobalSettings.h"
#include "shell/MainMenuTree.h"
#include "shell/ShellGlobals.h"
#include "shell/windows/Capture.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <memory>
#include <functional>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// These cases drive the running program through its own menu: they click items, fill the modal
// port dialog and read back captions, port numbers and message boxes. A scripted prompter answers
// each box and records it in answers.shown, so a case queues its answers before the click that
// raises the boxes. PortMenus needs no real line, while PortLines adds a socat pair for the cases
// that open ports. The port host and the flags are globals that outlive a case, so TearDown puts
// them back for the next one.
class PortMenus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.OpenSample());
        program.EnterSupervisorMode();
        // The cases count and index the shown boxes from zero, so nothing recorded while the
        // sample was loading may stay in the list.
        answers.shown.clear();
    }
    void TearDown() override {
        gLoggerRunning = kFalse;
        gUseInstrumentsFile = kFalse;
        for (int i = 1; i <= PortHost::kPorts; ++i)
            gPortHost().PCC(i)->Close();
    }
    QStringList PortItems() {
        QStringList captions;
        // Stops at the first index without an item. Index 0 is skipped because it is the hidden
        // item of the array, so captions[0] belongs to user 1 and captions[1] to the second robot.
        for (int i = 1; QAction* a = program.Main().Item(MenuArrayId(QStringLiteral("mnuPort"), i)); ++i)
            captions << a->text();
        return captions;
    }
    // The port dialog as the user fills it: the typed numbers row by row, then OK.
    void DefinePorts(const QStringList& typed) {
        // Queued before the click because the dialog is modal: Click returns only once it has
        // closed, and the timer fires inside the dialog's own event loop. The lambda keeps its own
        // copy of the typed list.
        QTimer::singleShot(0, [typed] {
            auto* dialog = dynamic_cast<frmPorts*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (int i = 0; i < typed.size() && i < static_cast<int>(dialog->Rows().size()); ++i)
                dialog->Rows()[static_cast<std::size_t>(i)].box->setText(typed[i]);
            dialog->Accept();
            // If Accept leaves the dialog open, reject ends its event loop; otherwise Click would
            // never return and the test would hang.
            if (dialog->isVisible()) dialog->reject();
        });
        EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuDefinePorts")));
    }
    // Declared before the program, which takes a reference to it, so it is built first and
    // destroyed last.
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(PortMenus, EachUserHasAnItemAndTheDialogAssignsTheNumbers) {
    ASSERT_EQ(gRobots.Count(), 2);
    const std::vector<clsRobot*> robots = gRobots.Objects();
    const QString robotB = robots[1]->Text();
    program.Main().onPortMenus();
    EXPECT_EQ(PortItems(), QStringList({robots[0]->Text() + " = Unassigned", robotB + " = Unassigned",
                                        "Instruments Bus = Unassigned"}));
    EXPECT_FALSE(program.Main().Item(QStringLiteral("mnuPort(0)"))->isVisible());

    // Two rows of 3: both get it, the second row's user is named, "Try Again?" follows (No).
    answers.AnswerMessage(MsgResult::OK);
    answers.AnswerMessage(MsgResult::No);
    answers.ExpectBox(QStringLiteral("Port 3, Duplicate Assignment: ") + robotB);
    DefinePorts({"3", "3", "999"});
    ASSERT_GE(answers.shown.size(), 2u);
    EXPECT_EQ(answers.shown[0].text, "Port 3, Duplicate Assignment: " + robotB + "\r\n");
    EXPECT_EQ(answers.shown[0].title, "Error Assigning Ports");
    EXPECT_EQ(answers.shown[1].text, "Try Again?");
    EXPECT_EQ(robots[0]->Programmer()->PortNumber, 3);
    EXPECT_EQ(robots[1]->Programmer()->PortNumber, 3);
    EXPECT_TRUE(robots[1]->Programmer()->PortAssigned);
    EXPECT_EQ(PortItems()[1], robotB + " = 3");

    // 0, a word or 1000: no port.
    for (const char* typed : {"0", "word", "1000"}) {
        SCOPED_TRACE(typed);
        answers.shown.clear();
        DefinePorts({"5", QString::fromLatin1(typed), "999"});
        EXPECT_TRUE(answers.shown.empty()) << "no duplicate, no question";
        // 0, "word" and 1000 all end as 999, the number the third row holds too. Two rows of 999
        // raise no duplicate box, so unassigned users never clash.
        EXPECT_EQ(robots[1]->Programmer()->PortNumber, 999);
        EXPECT_FALSE(robots[1]->Programmer()->PortAssigned);
        EXPECT_EQ(PortItems()[1], robotB + " = Unassigned");
    }
    // With the instruments file in use the bus is no port user.
    gUseInstrumentsFile = kTrue;
    program.Main().onPortMenus();
    EXPECT_EQ(PortItems().size(), 2);
}

// The dialog's Tools menu captures the whole screen or the dialog itself, from its keys too.
TEST_F(PortMenus, TheDialogsToolsMenuCapturesTheDialog) {
    QStringList captions, keys;
    QString pending;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<frmPorts*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Tools()->title(), "Tools");
        for (QAction* a : dialog->Tools()->actions()) {
            captions << a->text();
            keys << a->shortcut().toString();
        }
        gSilentCapture = true;
        // Action 1 is the F9 entry for the active screen. It has to fire while the dialog is still
        // open, hence before the reject below.
        dialog->Tools()->actions().at(1)->trigger();
        pending = PendingCaptureName();
        dialog->reject();
    });
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuDefinePorts")));
    EXPECT_EQ(captions, QStringList({"Print/Save Whole Screen", "Print/Save Active Screen"}));
    EXPECT_EQ(keys, QStringList({"Ctrl+F9", "F9"}));
    EXPECT_EQ(pending, "Ports") << "the active screen is the dialog";
    // TearDown does not reset this flag, so the case does it itself.
    gSilentCapture = false;
}

// Adds a line with two ends: a is the path given to the program's port, b the one that far opens
// as the unit's side of the cable.
class PortLines : public PortMenus {
protected:
    void SetUp() override {
        PortMenus::SetUp();
        pair = std::make_unique<PtyPair>(dir, QStringLiteral("port"));
        ASSERT_TRUE(pair->ready) << "socat is installed by scripts/setup and makes both links";
        a = pair->a;
        b = pair->b;
    }
    void TearDown() override {
        // Both ends are closed before the pair is reset, because the reset terminates socat and
        // takes the line away.
        if (far.isOpen()) far.close();
        PortMenus::TearDown();
        pair.reset();
    }
    QTemporaryDir dir;
    std::unique_ptr<PtyPair> pair;
    QString a, b;
    QSerialPort far;
};

TEST_F(PortLines, CheckDefinedPortsOpensEachDefinedPort) {
    program.Main().onPortMenus();
    answers.ExpectBox(QStringLiteral("Define the port numbers under menu Ports"));
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuCheckAvailable")));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, "Define the port numbers under menu Ports");
    EXPECT_EQ(answers.shown[0].title, "Check Defined Ports");

    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 7"), a));
    // Each setting maps a port number to a device path. Port 7 leads to end A and port 8 to a path
    // that does not exist, so the check below lists 7 and 8 as defined but only 7 as available.
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 8"), dir.filePath(QStringLiteral("none"))));
    DefinePorts({"7", "8", "999"});
    answers.shown.clear();
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuCheckAvailable")));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, "Defined Ports: \r\n7, 8\r\nThe following Ports are available on the "
                                     "computer:\r\n7");
}

TEST_F(PortLines, ClosingARunningRobotsPortStopsItFirst) {
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 7"), a));
    DefinePorts({"7", "999", "999"});
    clsRobot* robot = gRobots.Objects().front();
    SerialPort* port = gPortHost().PortOfUnit(*robot->Programmer());
    ASSERT_EQ(port->PortNumber(), 7);
    ASSERT_TRUE(port->Open()) << port->ErrorText().toStdString();
    far.setPortName(b);
    ASSERT_TRUE(far.open(QIODevice::ReadWrite));
    gLoggerRunning = kTrue;
    program.Main().onPortMenus();
    // State 3 is the Run mode named in the first box; the stop brings it to 1.
    robot->SetBackcolor(3);
    QByteArray received;
    // The answers are used in the order of the boxes: Cancel refuses the closing, OK dismisses the
    // notice that the port was not closed.
    answers.AnswerMessage(MsgResult::Cancel);
    answers.AnswerMessage(MsgResult::OK);
    program.Main().EnableControls();
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuClosePort(1)")));
    ASSERT_TRUE(WaitFor([&] {
        received += far.readAll();
        return received.size() >= 3;
    }));
    EXPECT_EQ(received, QByteArray("\x01I\r"));
    EXPECT_EQ(robot->State(), 1);
    ASSERT_EQ(answers.shown.size(), 2u);
    EXPECT_TRUE(answers.shown[0].text.contains(
        QLatin1String("The robot was in Run mode and was stopped before closing the port.")));
    EXPECT_EQ(answers.shown[1].text,
              "The port was not closed\r\nDo not forget to restart the robot if needed!");
    // Cancelling keeps the port open, but the robot has already been stopped by then, which is why
    // the second box reminds the user to restart it.
    EXPECT_TRUE(port->IsOpen());
    EXPECT_FALSE(program.Main().Item(QStringLiteral("mnuClosePort(1)"))->isChecked());
}

} // namespace
} // namespace orbel::test
