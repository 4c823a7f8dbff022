// The Logger started and stopped from the main window's "Start" panel, with the robots'
// units at the far ends of socat pseudo-terminal pairs.
#include "support/BasketLabels.h"
#include "support/RunningProgram.h"

#include "LinkFixture.h"
#include "PtyPair.h"
#include "app/windows/frmMain.h"
#include "emulator/EmulatedUnit.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/Simulation.h"
#include "emulator/windows/frmProgrammer.h"
#include "emulator/windows/frmRobotSplash.h"
#include "link/PortHost.h"
#include "link/ReceiveBuffer.h"
#include "link/windows/frmI2C_USB.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "records/Baskets.h"
#include "records/windows/AlarmWindows.h"
#include "shell/GlobalSettings.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class LoggerStart : public ::testing::Test {
protected:
    void TearDown() override {
        gLoggerRunning = kFalse;
        gTrapErrors = kTrue;
        gSupervisorMode = kFalse;
        gEmulatorMode = kFalse;
        gDebugMode = kFalse;
    }
    // Robot A's unit at the far end of pair A (port 3); robot B's at pair B's (port 4) when
    // given, else without a port.
    static void AssignPorts(const PtyPair& a, const PtyPair* b) {
        ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 3"), a.a));
        gRobots.Objects()[0]->SetUnitPortNumber(3);
        if (b) {
            ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 4"), b->a));
            gRobots.Objects()[1]->SetUnitPortNumber(4);
        }
        gPortHost().RefreshControls();
    }
    // The sample's program file beside the project, which the emulator windows load.
    static QString ProgramFile() {
        const QString file = QFileInfo(gProjectFile).absolutePath() + QStringLiteral("/Sample Line.qve");
        if (!QFileInfo::exists(file))
            QFile::copy(QStringLiteral(ORBEL_FIXTURES "/make/TwoRobotsTransfer.qve"), file);
        return file;
    }
    // The records the unit's far end writes, read and analysed on virtual time until they
    // took effect (false when they did not within five seconds).
    template <class Done> bool Send(QSerialPort& unit, const QByteArray& records, Done done) {
        unit.write(records);
        unit.flush();
        return WaitFor([&] {
            program.Product().scheduler.Advance(10);
            return done();
        });
    }
    // A user's click on the "Start" panel.
    void ClickStart() { program.ClickPanel(QStringLiteral("Start")); }
    // The sample's instruments bus has no port: each start of the Logger says so.
    void ExpectTheBusWithoutPort() { answers.ExpectBox(QStringLiteral("Instruments Bus")); }
    // The bytes that reach the unit's end within ms.
    static QByteArray Received(QSerialPort& unit, int ms = 1000) {
        QByteArray got;
        WaitFor(
            [&] {
                got += unit.readAll();
                return !got.isEmpty();
            },
            ms);
        return got;
    }
    // What the unit received until it ends with tail, or the time passed: a line delivers a
    // message in as many pieces as a busy machine lets it.
    static QByteArray ReceivedUntil(QSerialPort& unit, const QByteArray& tail, int ms = 10000) {
        QByteArray got;
        WaitFor(
            [&] {
                got += unit.readAll();
                return got.endsWith(tail);
            },
            ms);
        return got;
    }
    // The sample opened, robot A's unit at the far end of pair A and robot B's of pair B.
    void SampleOnPairs(const PtyPair& pairA, const PtyPair& pairB) {
        ASSERT_TRUE(pairA.ready && pairB.ready) << "socat is installed by scripts/setup";
        ASSERT_TRUE(program.OpenSample());
        ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 3"), pairA.a));
        ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 4"), pairB.a));
        gRobots.Objects()[0]->SetUnitPortNumber(3);
        gRobots.Objects()[1]->SetUnitPortNumber(4);
        gPortHost().RefreshControls();
    }
    // Records of the unit at the far end, each read by the receive buffer's timer.
    void Send(QSerialPort& unit, const QStringList& records) {
        for (const QString& record : records) {
            unit.write(QByteArray("\x02") + record.toLatin1() + "\r");
            ASSERT_TRUE(unit.waitForBytesWritten(1000));
            WaitFor([] { return false; }, 100);
            program.Product().scheduler.Advance(5000);
        }
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
    QTemporaryDir dir;
};

TEST_F(LoggerStart, StartAndStopWriteXonToTheUnits) {
    ASSERT_TRUE(program.Started());
    PtyPair pairA(dir, QStringLiteral("unitA"));
    PtyPair pairB(dir, QStringLiteral("unitB"));
    ASSERT_TRUE(pairA.ready && pairB.ready) << "socat is installed by scripts/setup";
    ASSERT_TRUE(program.OpenSample());
    ASSERT_EQ(gRobots.Count(), 2);
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 3"), pairA.a));
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 4"), pairB.a));
    clsRobot* robotA = gRobots.Objects()[0];
    clsRobot* robotB = gRobots.Objects()[1];
    robotA->SetUnitPortNumber(3);
    gPortHost().RefreshControls();
    SerialPort* portA = gPortHost().PortOfUnit(*robotA->Programmer());
    SerialPort* portB = gPortHost().PortOfUnit(*robotB->Programmer());
    QSerialPort unitA, unitB;
    unitA.setPortName(pairA.b);
    unitB.setPortName(pairB.b);
    ASSERT_TRUE(unitA.open(QIODevice::ReadWrite) && unitB.open(QIODevice::ReadWrite));

    // Robot B has no port: the start stops at it and leaves robot A's port closed.
    answers.shown.clear();
    ExpectTheBusWithoutPort();
    answers.ExpectBox(robotB->Text());
    ClickStart();
    EXPECT_FALSE(gLoggerRunning);
    bool warned = false;
    for (const auto& s : answers.shown)
        if (s.text == QStringLiteral("Port Unassigned") && s.title == robotB->Text()) warned = true;
    EXPECT_TRUE(warned) << answers.Texts().join('|').toStdString();
    EXPECT_FALSE(portA->IsOpen());
    EXPECT_FALSE(portB->IsOpen());
    EXPECT_EQ(Received(unitA), QByteArray("\x11")) << "robot A had its XON before B stopped the start";

    // Both assigned: both units get XON and the panel says "Stop Logger". The alarm list of
    // before goes, and the mode the program was left in is forgotten.
    robotB->SetUnitPortNumber(4);
    gPortHost().RefreshControls();
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuAlerts")));
    ASSERT_NE(SessionAlarmWindow(), nullptr);
    SaveSetting(QStringLiteral("Options"), QStringLiteral("Mode"), QStringLiteral("Simulation"));
    ClickStart();
    ASSERT_TRUE(gLoggerRunning) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(SessionAlarmWindow(), nullptr) << "the start closes the alarm list";
    EXPECT_EQ(GetSetting(QStringLiteral("Options"), QStringLiteral("Mode"), QStringLiteral("left")), QString());
    EXPECT_EQ(Received(unitA), QByteArray("\x11"));
    EXPECT_EQ(Received(unitB), QByteArray("\x11"));
    EXPECT_EQ(program.Main().Panel(QStringLiteral("Start"))->text(), QStringLiteral("Stop Logger"));
    EXPECT_EQ(program.Main().Panel(QStringLiteral("Start"))->frameShadow(), QFrame::Sunken);

    // Logger Debug Mode: the debug button loads the program file into the simulation window
    // without a Simulation, stops the units and asks each for its state record.
    QPushButton* debug = program.Main().DebugButton();
    ASSERT_NE(debug, nullptr);
    EXPECT_FALSE(debug->isVisible()) << "no debug marker";
    gDebugMode = kTrue;
    const QString file = QFileInfo(gProjectFile).absolutePath() + QStringLiteral("/Sample Line.qve");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBEL_FIXTURES "/make/TwoRobotsTransfer.qve"), file));
    answers.AnswerFile(file);
    answers.shown.clear();
    debug->click();
    EXPECT_TRUE(gDebugActive) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(debug->text(), QStringLiteral("STOP DEBUG"));
    EXPECT_FALSE(gSimulation);
    EXPECT_EQ(gSimulationWindow().EmulatorCount(), 2);
    EXPECT_TRUE(answers.Saw(QStringLiteral("Logger will attempt to synchronize")));
    // Each unit is stopped (also by the window's "Stop all Robots") before the state request.
    for (QSerialPort* unit : {&unitA, &unitB}) {
        const QByteArray got = ReceivedUntil(*unit, QByteArray("\x01I\r\x1b"
                                                               "B\r"));
        EXPECT_TRUE(got.startsWith("\x01I\r")) << got.toHex(' ').toStdString();
        EXPECT_TRUE(got.endsWith("\x01I\r\x1b"
                                 "B\r"))
            << got.toHex(' ').toStdString();
    }
    EXPECT_FALSE(robotA->Programmer()->Synchronized);
    // What the unit reads back reaches its emulator window: input 3 read on, then off, then the
    // code of inputs 1 to 3, then a code of 0, each into cell 0.
    EmulatedUnit* emulatorA = EmulatedUnit::Of(robotA->Programmer());
    ASSERT_NE(emulatorA, nullptr);
    frmProgrammer* windowA = frmProgrammer::Of(*emulatorA);
    const struct {
        const char* records;
        int cell0;
    } reads[] = {{"\x02l03-03\r\x02|Lo\r", 65},
                 {"\x02l03-03\r\x02|Hi\r", 0},
                 {"\x02l01-03\r\x02|05\r", 5},
                 {"\x02l01-03\r\x02|00\r", 0}};
    for (const auto& read : reads) {
        SCOPED_TRACE(read.records);
        emulatorA->UpdateHistoricCell(0, 99);
        unitA.write(read.records);
        unitA.flush();
        EXPECT_TRUE(WaitFor([&] {
            program.Product().scheduler.Advance(10);
            return emulatorA->Historic()[0] != 99;
        }));
        EXPECT_EQ(emulatorA->Historic()[0], read.cell0);
        EXPECT_EQ(windowA->List()->topLevelItem(0)->text(1),
                  QString::number(read.cell0).rightJustified(2, QLatin1Char('0')));
    }
    debug->click();
    EXPECT_FALSE(gDebugActive);
    EXPECT_EQ(debug->text(), QStringLiteral("START DEBUG"));
    EXPECT_EQ(gSimulationWindow().EmulatorCount(), 0);
    EXPECT_TRUE(gLoggerRunning);
    gDebugMode = kFalse;

    // During a run a Simulation cannot start (outside the service mode).
    program.Main().RunCommand(QStringLiteral("mnuSimulate"));
    EXPECT_FALSE(gSimulation);

    // Stop, in a delivered run: the operator's password, XON again, 500 ms, the ports closed;
    // the alarm list closed and the tree showing each object's own symbol again.
    gTrapErrors = kTrue;
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuAlerts")));
    ASSERT_NE(SessionAlarmWindow(), nullptr);
    robotA->SetNodeImage(QStringLiteral("RobotRunBask"));
    SaveSetting(QStringLiteral("Options"), QStringLiteral("Mode"), QStringLiteral("Logger"));
    answers.AnswerInput(QStringLiteral("Demo-2026"));
    const std::uint32_t before = program.Product().scheduler.Now();
    ClickStart();
    EXPECT_GE(program.Product().scheduler.Now() - before, 1000u) << "500 ms after each unit's XON";
    EXPECT_FALSE(gLoggerRunning) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(SessionAlarmWindow(), nullptr) << "the stop closes the alarm list";
    EXPECT_EQ(robotA->NodeImage(), robotA->ClassName());
    EXPECT_EQ(GetSetting(QStringLiteral("Options"), QStringLiteral("Mode"), QStringLiteral("left")), QString());
    EXPECT_EQ(Received(unitA), QByteArray("\x11"));
    EXPECT_EQ(Received(unitB), QByteArray("\x11"));
    EXPECT_FALSE(portA->IsOpen());
    EXPECT_FALSE(portB->IsOpen());
    EXPECT_EQ(program.Main().Panel(QStringLiteral("Start"))->text(), QStringLiteral("Start Logger"));

    // Supervisor Mode of a delivered run: the panel only recomputes the menus.
    program.EnterSupervisorMode();
    ClickStart();
    EXPECT_FALSE(gLoggerRunning);
    EXPECT_FALSE(portA->IsOpen());
    EXPECT_TRUE(Received(unitA, 200).isEmpty());

    // During a Simulation the panel only recomputes the menus too.
    gTrapErrors = kFalse;
    gSimulation = kTrue;
    ClickStart();
    gSimulation = kFalse;
    EXPECT_FALSE(gLoggerRunning);
    EXPECT_FALSE(portA->IsOpen());
    EXPECT_TRUE(Received(unitA, 200).isEmpty());
}

// The maker's service with the buffer marker: the Logger's start shows the receive buffer's
// window and the robot messages window (ticked), its stop unloads both.
TEST_F(LoggerStart, TheServiceSeesTheBufferAndTheRobotMessagesWhileTheLoggerRuns) {
    ASSERT_TRUE(program.Started());
    PtyPair pairA(dir, QStringLiteral("unitA"));
    PtyPair pairB(dir, QStringLiteral("unitB"));
    SampleOnPairs(pairA, pairB);
    if (HasFatalFailure()) return;
    // A source run: the stop asks no operator's password.
    gTrapErrors = kFalse;
    QAction* messages = program.Main().Item(QStringLiteral("mnuShowMessages"));
    ASSERT_NE(messages, nullptr);
    if (!messages->isChecked()) program.Main().Click(QStringLiteral("mnuShowMessages"));
    ASSERT_TRUE(messages->isChecked());
    struct Case {
        bool service, marker, shown;
    };
    ExpectTheBusWithoutPort();
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "service " << c.service << ", marker " << c.marker);
        gOrbelMode = ToVBool(c.service);
        gBufferMode = ToVBool(c.marker);
        ClickStart();
        ASSERT_TRUE(gLoggerRunning) << answers.Texts().join('|').toStdString();
        EXPECT_EQ(BufferWindow() != nullptr && BufferWindow()->isVisible(), c.shown);
        ASSERT_NE(RobotSplash(), nullptr) << "the robot messages open with the Logger";
        EXPECT_TRUE(RobotSplash()->isVisible());
        ClickStart();
        ASSERT_FALSE(gLoggerRunning) << answers.Texts().join('|').toStdString();
        EXPECT_EQ(BufferWindow(), nullptr) << "the buffer window goes with the Logger";
        EXPECT_EQ(RobotSplash(), nullptr) << "the robot messages close with the Logger";
        EXPECT_TRUE(messages->isChecked()) << "closed with the Logger, the option stays";
    }
    gOrbelMode = kFalse;
    gBufferMode = kFalse;
}

// A unit's unloading that keeps the basket in the line as an empty carrier ("u") closes the
// window the operator opened on that basket with a right click on its label.
TEST_F(LoggerStart, AnUnloadingThatKeepsTheBasketClosesItsWindow) {
    ASSERT_TRUE(program.Started());
    PtyPair pairA(dir, QStringLiteral("unitA"));
    PtyPair pairB(dir, QStringLiteral("unitB"));
    SampleOnPairs(pairA, pairB);
    if (HasFatalFailure()) return;
    QSerialPort unit;
    unit.setPortName(pairA.b);
    ASSERT_TRUE(unit.open(QIODevice::ReadWrite));
    ExpectTheBusWithoutPort();
    ClickStart();
    ASSERT_TRUE(gLoggerRunning) << answers.Texts().join('|').toStdString();

    const std::vector<clsPosition*> line = gLinePositions.Objects();
    const std::size_t last = line.size() - 1;
    const auto id = [](std::size_t k) { return gASSP.at(static_cast<qsizetype>(k)); };
    // The unit knows the code of the basket it takes.
    clsProgrammer* programmer = gRobots.Objects()[0]->Programmer();
    programmer->CodeNumber = 2;
    programmer->CodeKnown = true;
    Send(unit, {QStringLiteral("*17[T%1]Take from %2").arg(id(0)).arg(line[0]->Text()),
                QStringLiteral("*15[P%1]Put Basket on %2").arg(id(last)).arg(line[last]->Text())});
    ASSERT_TRUE(WaitFor([&] {
        program.Product().scheduler.Advance(1000);
        return BasketsOn(line[last]).size() == 1;
    }))
        << "the basket stands on the unloading; " << answers.Texts().join('|').toStdString();
    clsBasket* basket = BasketsOn(line[last]).front();
    ASSERT_EQ(basket->Code(), 2);
    QGraphicsItem* label = LabelItem(*basket, false);
    ASSERT_NE(label, nullptr);
    Press(label, Qt::RightButton);
    ASSERT_EQ(BasketWindows().size(), 1u);

    Send(unit, {QStringLiteral("*16[u%1]Unload").arg(id(last))});
    EXPECT_TRUE(WaitFor([&] {
        program.Product().scheduler.Advance(1000);
        return BasketWindows().empty();
    })) << "the window on the unloaded basket closes";
    ASSERT_EQ(gBaskets().Count(), 1) << "the basket stays in the line";
    EXPECT_EQ(gBaskets().Objects().front(), basket);
    EXPECT_EQ(basket->Code(), 0) << "as an empty carrier";
    EXPECT_TRUE(BasketsOn(line[last]).empty());

    answers.AnswerInput(QStringLiteral("Demo-2026")); // the operator's password
    answers.AnswerMessage(MsgResult::Yes);            // a basket still in the line: stop anyway
    ClickStart();
    EXPECT_FALSE(gLoggerRunning) << answers.Texts().join('|').toStdString();
}

// Emulation Mode: each robot's real port is opened for the run and given XON, a port that
// does not open is said; the unit's records go out on it. At the end the ports close, the
// next program is kept for the next run and the debug log is written beside the project.
TEST_F(LoggerStart, EmulationModeOpensTheUnitsPortsForTheRun) {
    ASSERT_TRUE(program.Started());
    PtyPair pairA(dir, QStringLiteral("emulatedA"));
    ASSERT_TRUE(pairA.ready) << "socat is installed by scripts/setup";
    ASSERT_TRUE(program.OpenSample());
    // Robot A's unit at the far end of the pair, robot B without a port.
    clsRobot* robotA = gRobots.Objects()[0];
    clsRobot* robotB = gRobots.Objects()[1];
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 3"), pairA.a));
    robotA->SetUnitPortNumber(3);
    gPortHost().RefreshControls();
    QSerialPort unitA;
    unitA.setPortName(pairA.b);
    ASSERT_TRUE(unitA.open(QIODevice::ReadWrite));
    SerialPort* portA = gPortHost().PortOfUnit(*robotA->Programmer());
    SerialPort* portB = gPortHost().PortOfUnit(*robotB->Programmer());
    const QString file = QFileInfo(gProjectFile).absolutePath() + QStringLiteral("/Sample Line.qve");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBEL_FIXTURES "/make/TwoRobotsTransfer.qve"), file));

    program.EnterSupervisorMode();
    gEmulatorMode = kTrue;
    answers.shown.clear();
    answers.AnswerMessage(MsgResult::No); // the loading and unloading register visits: start anyway
    answers.AnswerFile(file);
    answers.ExpectBox(robotB->Text() + QStringLiteral("\r\nCould not open port"));
    program.Main().Click(QStringLiteral("mnuSimulate"));
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(portA->IsOpen());
    EXPECT_FALSE(portB->IsOpen());
    // XON first, then the stop of the run's start, which the unit's records carry out too.
    EXPECT_TRUE(Received(unitA).startsWith("\x11"));
    bool said = false;
    for (const auto& shown : answers.shown)
        if (shown.title == QStringLiteral("Emulation Mode") && shown.icon == MsgIcon::Exclamation &&
            shown.text == robotB->Text() + QStringLiteral("\r\nCould not open port ") +
                              QString::number(portB->PortNumber()))
            said = true;
    EXPECT_TRUE(said) << answers.Texts().join('|').toStdString();

    EmulatedUnit* emulator = gSimulationWindow().Emulator(1);
    ASSERT_NE(emulator, nullptr);
    emulator->SetStatus(EmulatedUnit::STOP);
    EXPECT_TRUE(Received(unitA).contains("\x1b"
                                         "G!\r"))
        << "the unit's records go out on its port too";
    EmulatedUnit::SetNextProgram(7);
    emulator->DebugLog = QStringLiteral("\r\n\r\nWait for basket\r\n01 \r\n05 ");

    answers.shown.clear();
    answers.AnswerMessage(MsgResult::No); // "Open now?"
    program.Main().Click(QStringLiteral("mnuSimulate"));
    EXPECT_FALSE(gSimulation);
    EXPECT_FALSE(portA->IsOpen());
    EXPECT_EQ(GetSetting(QStringLiteral("Programmer"), QStringLiteral("Next Program")), QStringLiteral("7"));
    const QString debugLog = QFileInfo(gProjectFile).absolutePath() + QStringLiteral("/Sample Line SimulationDebug.txt");
    QString written;
    ASSERT_TRUE(TryReadTextFile(debugLog, &written));
    EXPECT_EQ(written, QStringLiteral("\r\n\r\nWait for basket\r\n01 \r\n05 "));
    EXPECT_TRUE(answers.Saw(QStringLiteral("Saved ") + debugLog + QStringLiteral("\r\nOpen now?")))
        << answers.Texts().join('|').toStdString();
    gEmulatorMode = kFalse;
}

// Emulation Mode: a remote logger at the far end of robot A's line drives the emulated unit
// with its unit commands as the unit's own buttons would: "H" starts it (it runs and its
// records reach the remote end), "I" stops it (it executes nothing more), "G" sets it
// stepping, "F" in edit mode; the robot takes the colour of each.
TEST_F(LoggerStart, ARemoteLoggerStartsAndStopsTheEmulatedUnit) {
    ASSERT_TRUE(program.Started());
    PtyPair pairA(dir, QStringLiteral("remoteA"));
    ASSERT_TRUE(pairA.ready) << "socat is installed by scripts/setup";
    ASSERT_TRUE(program.OpenSample());
    AssignPorts(pairA, nullptr);
    clsRobot* robotA = gRobots.Objects()[0];
    QSerialPort remote;
    remote.setPortName(pairA.b);
    ASSERT_TRUE(remote.open(QIODevice::ReadWrite));
    program.EnterSupervisorMode();
    gEmulatorMode = kTrue;
    answers.AnswerMessage(MsgResult::No); // the loading and unloading register visits: start anyway
    answers.AnswerFile(ProgramFile());
    answers.ExpectBox(gRobots.Objects()[1]->Text() + QStringLiteral("\r\nCould not open port"));
    program.Main().Click(QStringLiteral("mnuSimulate"));
    ASSERT_TRUE(gSimulation) << answers.Texts().join('|').toStdString();
    EmulatedUnit* emulator = gSimulationWindow().Emulator(1);
    ASSERT_NE(emulator, nullptr);
    EmulatedUnit::SetNextProgram(1);
    emulator->LetCurrentProgram(1);
    Received(remote); // XON and what the start wrote

    // Instructions the unit executes: the records reaching the remote end within a while of
    // virtual time.
    const auto executed = [&] {
        QByteArray got;
        for (int i = 0; i < 40; ++i) {
            WaitFor([] { return false; }, 10);
            program.Product().scheduler.Advance(250);
            got += remote.readAll();
        }
        return got.count('\x02');
    };
    EXPECT_EQ(executed(), 0) << "not started";
    // Each command, the run state it gives the unit and the colour it gives the robot.
    const auto command = [&](const QByteArray& record, int status, int state) {
        EXPECT_TRUE(Send(remote, record, [&] { return emulator->Status() == status; }));
        EXPECT_EQ(robotA->State(), state);
    };
    command("\x01H\r", EmulatedUnit::START, 3);
    EXPECT_GT(executed(), 0) << "started by the remote logger, the unit runs";
    command("\x01I\r", EmulatedUnit::STOP, 1);
    ProgramNode* stoppedAt = emulator->CurrentNode();
    EXPECT_EQ(executed(), 0) << "stopped by the remote logger, the unit executes nothing";
    EXPECT_EQ(emulator->CurrentNode(), stoppedAt);
    command("\x01G\r", EmulatedUnit::STEP, 2);
    EXPECT_FALSE(emulator->tmrInstruction.Enabled());
    command("\x01"
            "F\r",
            EmulatedUnit::EDIT, 2);
    EXPECT_TRUE(emulator->RefreshEnabled());
    command("\x01H\r", EmulatedUnit::START, 3);
    EXPECT_TRUE(emulator->tmrInstruction.Enabled()) << "running again";

    answers.AnswerMessage(MsgResult::Yes); // baskets in the line: leave anyway
    program.Main().Click(QStringLiteral("mnuSimulate"));
    EXPECT_FALSE(gSimulation);
}

// Logger Debug Mode: the real unit's run reports set its emulator window's run state; "{E"
// (ready for editing) steps the window, which passes the step on to the unit, and says so;
// closing the debug view removes the baskets the view left on the robots.
TEST_F(LoggerStart, DebugModeFollowsTheUnitsRunStateAndItsReadiness) {
    ASSERT_TRUE(program.Started());
    PtyPair pairA(dir, QStringLiteral("unitA"));
    PtyPair pairB(dir, QStringLiteral("unitB"));
    ASSERT_TRUE(pairA.ready && pairB.ready) << "socat is installed by scripts/setup";
    ASSERT_TRUE(program.OpenSample());
    AssignPorts(pairA, &pairB);
    clsRobot* robotA = gRobots.Objects()[0];
    QSerialPort unitA, unitB;
    unitA.setPortName(pairA.b);
    unitB.setPortName(pairB.b);
    ASSERT_TRUE(unitA.open(QIODevice::ReadWrite) && unitB.open(QIODevice::ReadWrite));
    gTrapErrors = kFalse; // a source run: the stop asks no password
    ExpectTheBusWithoutPort();
    ClickStart();
    ASSERT_TRUE(gLoggerRunning) << answers.Texts().join('|').toStdString();
    // Robot A takes a basket from the loading.
    const QString take = QStringLiteral("*17[T%1]Take").arg(gASSP.at(0));
    const QByteArray record = QByteArray("\x02") + take.toLatin1() + "\r";
    EXPECT_TRUE(Send(unitA, record, [&] { return !BasketsOf(robotA).empty(); }));
    const std::vector<clsBasket*> carried = BasketsOf(robotA);
    ASSERT_EQ(carried.size(), 1u) << answers.Texts().join('|').toStdString();

    gDebugMode = kTrue;
    QPushButton* debug = program.Main().DebugButton();
    answers.AnswerFile(ProgramFile());
    debug->click();
    ASSERT_TRUE(gDebugActive) << answers.Texts().join('|').toStdString();
    EmulatedUnit* emulator = EmulatedUnit::Of(robotA->Programmer());
    ASSERT_NE(emulator, nullptr);
    // The start of the debug view stops the unit and asks for its state record.
    QByteArray start;
    WaitFor([&] {
        start += unitA.readAll();
        return start.endsWith("\x1b"
                              "B\r");
    });
    const struct {
        const char* report;
        int status;
    } reports[] = {{"\x1bGR\r", EmulatedUnit::START}, {"\x1bG!\r", EmulatedUnit::STOP},
                   {"\x1bGs\r", EmulatedUnit::STEP}, {"\x1bGR\r", EmulatedUnit::START}};
    for (const auto& r : reports) {
        SCOPED_TRACE(r.report + 1);
        EXPECT_TRUE(Send(unitA, r.report, [&] { return emulator->Status() == r.status; }));
    }

    const QString ready = robotA->Text() + QStringLiteral(" ready for editing");
    answers.shown.clear();
    EXPECT_TRUE(Send(unitA, "\x1b{E\r", [&] { return answers.Saw(ready); }));
    EXPECT_EQ(robotA->State(), 2);
    EXPECT_EQ(emulator->Status(), EmulatedUnit::STEP);
    bool said = false;
    for (const auto& shown : answers.shown)
        if (shown.text == ready && shown.title == ready && shown.icon == MsgIcon::Information) said = true;
    EXPECT_TRUE(said) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(Received(unitA), QByteArray("\x01G\r")) << "the step goes on to the real unit";

    debug->click();
    EXPECT_FALSE(gDebugActive);
    EXPECT_TRUE(BasketsOf(robotA).empty()) << "the robot carries no basket";
    EXPECT_EQ(carried.front()->Robot(), nullptr);
    EXPECT_FALSE(carried.front()->Label.loaded) << "its label is gone";
    gDebugMode = kFalse;
    ClickStart();
    EXPECT_FALSE(gLoggerRunning) << answers.Texts().join('|').toStdString();
}

// A barcode reader of the line set to use label associations: the Logger starts only with the
// program that writes them and its settings in the project's folder.
TEST_F(LoggerStart, AssociationsNeedTheirFilesBeforeTheLoggerStarts) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    auto made = CreateObjectOfClass(QStringLiteral("Bar Code Reader"));
    auto* reader = dynamic_cast<clsBarCodeReader*>(AddObjectNode(gLinePositions.At(0), tvwChild, made));
    ASSERT_NE(reader, nullptr);
    reader->UseAssociations = true;
    const QString folder = QFileInfo(gProjectFile).absolutePath();
    const QString writer = folder + QStringLiteral("/BarcodeLabelAssociationsWriter.exe");
    const QString settings = folder + QStringLiteral("/BarcodeLabelAssociations.ini");
    for (const QString& missing : {writer, settings}) {
        answers.shown.clear();
        answers.ExpectBox(QStringLiteral("File not Found\r\n") + missing);
        ClickStart();
        EXPECT_FALSE(gLoggerRunning);
        ASSERT_FALSE(answers.shown.empty());
        EXPECT_EQ(answers.shown.front().title, QStringLiteral("Logger will not start"));
        EXPECT_EQ(answers.shown.front().icon, MsgIcon::Critical);
        EXPECT_EQ(answers.shown.front().text,
                  QStringLiteral("A barcode reader is set to use associations.\r\nFile not Found\r\n") + missing);
        QFile f(missing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Both present: the start goes on to the ports (the sample's robots have none).
    answers.shown.clear();
    ExpectTheBusWithoutPort();
    answers.ExpectBox(QStringLiteral("Unassigned Port ") + reader->Text());
    answers.ExpectBox(gRobots.Objects()[0]->Text());
    ClickStart();
    EXPECT_FALSE(answers.Saw(QStringLiteral("Logger will not start")));
    EXPECT_TRUE(answers.Saw(QStringLiteral("Unassigned"))) << answers.Texts().join('|').toStdString();
}

} // namespace
} // namespace orbel::test
