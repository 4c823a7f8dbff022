// A simulated line with a basket-code reader at its loading, in the program as main starts it:
// a fixed reader reads when the unit pulses the output wired to its activator, a manual reader
// when the unit reports a "[RC]" message; in a validation run the unit's "[U" messages let the
// basket stacks arm the run's end, and a run past its time limit is ended by the units.

#include "MakeFixture.h"

#include "app/ValidationRuns.h"
#include "emulator/Simulation.h"
#include "emulator/ValidationTimeOut.h"
#include "emulator/windows/SimulationWiring.h"
#include "emulator/windows/frmProgrammer.h"
#include "emulator/windows/frmSimulation.h"
#include "generator/ValidationLog.h"
#include "model/objects/IOConnections.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsCleaningLine.h"
#include "model/queries/IOLookups.h"
#include "records/Baskets.h"

#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace orbel::test {
namespace {

class ReaderRun : public MakeTest {
protected:
    void TearDown() override {
        if (gSimulationWindow().MenuChecked()) program.Main().Click(QStringLiteral("mnuSimulate"));
        gValidationRunning = kFalse;
        gValidationLogPath.clear();
        gValidationRuns().tmrValidate.SetEnabled(false);
        MakeTest::TearDown();
    }
    // A made one-robot line whose loading holds a basket-code reader: a fixed one with its
    // activator (the default connections wire it to an output of the robot) or a manual one.
    // Basket codes stand at place 5 of the labels.
    clsBarCodeReader* MakeLine(bool manual, bool readOnTake = false) {
        BuildLine(1, 6);
        AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-03"));
        auto made = CreateObject<clsBarCodeReader>(clsBarCodeReader::kClassName);
        auto* reader = AddObjectNode(Pos(1), tvwChild, std::move(made));
        if (!reader) return nullptr;
        reader->SetManual(manual);
        if (!manual) reader->EnsureActivator();
        gCleaningLine->SetBasketCodePosition(5);
        WireAndSave();
        MakeFromMenu();
        if (!QFileInfo::exists(ProgramPath())) return nullptr;
        if (readOnTake) {
            // The program as the user edited it: the message of a take asks for a reading (the
            // messages follow the lines, whose comments repeat them).
            QString text = ReadTextFile(ProgramPath());
            static const QRegularExpression take(QStringLiteral("\\[T.\\](?=Take from)"));
            QRegularExpressionMatch last;
            for (QRegularExpressionMatchIterator it = take.globalMatch(text); it.hasNext();)
                last = it.next();
            if (!last.hasMatch()) return nullptr;
            text.replace(last.capturedStart(), last.capturedLength(), QStringLiteral("[RC]"));
            WriteTextFile(ProgramPath(), text);
        }
        answers.shown.clear();
        return reader;
    }
    // Simulation > "Simulate Program from PX 7001"; visits are not registered, the reader
    // without port is simulated anyway.
    bool Start() {
        answers.AnswerMessage(MsgResult::No);
        answers.AnswerMessage(MsgResult::Yes);
        answers.AnswerFile(ProgramPath());
        program.Main().Click(QStringLiteral("mnuSimulate"));
        QApplication::processEvents();
        answers.messageAnswers.clear();
        return gSimulation && simulation.Emulator(1);
    }
    // The robot's emulator window, opened from the simulation window.
    frmProgrammer* Programmer() {
        // The robot's status button opens its emulator window.
        if (QPushButton* b = SimulationWindow()->StatusButton(1)) b->click();
        return frmProgrammer::Existing(simulation.Emulator(1));
    }
    // An immediate instruction typed into the emulator window (Ctrl+G).
    void Immediate(frmProgrammer* window, const QString& text) {
        answers.AnswerInput(text);
        QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
    }
    // The first loading's stack through its menu item; a blank clears it.
    void SetStack(const QString& codes) {
        answers.AnswerInput(codes);
        SimulationWindow()->StacksMenu()->actions().front()->trigger();
    }
    // The number of the first message of the robot's unit that begins with the tag, -1 none.
    int MessageTagged(const QString& tag) const {
        for (int n = 0; n < 100; ++n)
            if (simulation.Emulator(1)->Message(n).startsWith(tag)) return n;
        return -1;
    }
    static QString Two(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }
    Simulation& simulation = gSimulationWindow();
};

// A pulse on the activator's output: the reader reads the stack's next code, or the unit's
// next program when the stacks have none; any other output reads nothing, nor does the
// activator's output when the reader is a manual one.
TEST_F(ReaderRun, AFixedReaderReadsWhenItsActivatorIsPulsed) {
    clsBarCodeReader* reader = MakeLine(false);
    ASSERT_NE(reader, nullptr) << answers.Texts().join('|').toStdString();
    clsRobot* robot = gRobots.Objects().front();
    const int activator = OutputNumberOfAction(reader->Activator(), io::Activation, robot);
    ASSERT_GT(activator, 0) << "the default connections wire the activator";
    int other = 0;
    for (clsOutput* o : robot->Programmer()->Outputs())
        if (o->Index != activator && o->ConnectedAccessories().empty()) {
            other = o->Index;
            break;
        }
    ASSERT_GT(other, 0);
    ASSERT_TRUE(Start()) << answers.Texts().join('|').toStdString();
    ASSERT_EQ(simulation.BarcodeReaders, std::vector<clsBarCodeReader*>{reader});
    frmProgrammer* window = Programmer();
    ASSERT_NE(window, nullptr);
    EmulatedUnit* unit = simulation.Emulator(1);

    struct Case {
        const char* what;
        const char* stack; // " " clears it
        int output;
        bool manual;
        int nextProgram;
        const char* read; // the code in the label, "" no reading
    };
    const Case cases[] = {
        {"the stack's next code", "3,1", activator, false, 2, "03"},
        {"the stack goes on only when a basket is taken", "3,1", activator, false, 2, "03"},
        {"an output not wired to the activator", "3,1", other, false, 2, ""},
        {"a manual reader is not activated", "3,1", activator, true, 2, ""},
        {"no stack: the unit's next program", " ", activator, false, 2, "02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reader->SetManual(c.manual);
        SetStack(QString::fromLatin1(c.stack));
        unit->LetNextProgram(c.nextProgram);
        reader->Label.clear();
        Immediate(window, QStringLiteral("T") + Two(c.output) + QStringLiteral("'00\"00,05"));
        EXPECT_TRUE(unit->IOs().Outputs(c.output)) << "the output is pulsed";
        const QString read = QString::fromLatin1(c.read);
        EXPECT_EQ(reader->Label.mid(4, 2), read) << reader->Label.toStdString();
        // A good reading gives the code to the units as their next program.
        EXPECT_EQ(unit->NextProgram(), read.isEmpty() ? c.nextProgram : read.toInt());
    }
    EXPECT_FALSE(answers.Saw(QStringLiteral("Problem decoding"))) << answers.Texts().join('|').toStdString();
}

// A "[RC]" message: the installation's manual reader reads the unit's next program; a fixed
// reader waits for its activator.
TEST_F(ReaderRun, AManualReaderReadsTheNextProgramOnTheRcMessage) {
    clsBarCodeReader* reader = MakeLine(true, true);
    ASSERT_NE(reader, nullptr) << answers.Texts().join('|').toStdString();
    ASSERT_TRUE(Start()) << answers.Texts().join('|').toStdString();
    frmProgrammer* window = Programmer();
    ASSERT_NE(window, nullptr);
    EmulatedUnit* unit = simulation.Emulator(1);
    const int message = MessageTagged(QStringLiteral("[RC]"));
    ASSERT_GE(message, 0);
    for (const bool manual : {true, false}) {
        SCOPED_TRACE(manual ? "manual" : "fixed");
        reader->SetManual(manual);
        unit->LetNextProgram(2);
        reader->Label.clear();
        Immediate(window, QStringLiteral("*") + Two(message));
        EXPECT_EQ(reader->Label.mid(4, 2), manual ? QStringLiteral("02") : QString())
            << reader->Label.toStdString();
    }
}

// A run ended while a stack was placing its basket: the next run offers its stacks all the same.
TEST_F(ReaderRun, ANewRunOffersItsStacksWhateverTheLastRunLeft) {
    ASSERT_NE(MakeLine(false), nullptr) << answers.Texts().join('|').toStdString();
    gDoingBasketStacks = true;
    ASSERT_TRUE(Start()) << answers.Texts().join('|').toStdString();
    gBaskets().Add(); // a basket in the line: the stacks are not placing one
    SetStack(QStringLiteral("1"));
    EXPECT_TRUE(answers.inputAnswers.empty()) << "the stack's question was asked";
    QMenu* stacks = SimulationWindow()->StacksMenu();
    EXPECT_TRUE(stacks->isEnabled());
    ASSERT_FALSE(stacks->actions().isEmpty());
    EXPECT_TRUE(stacks->actions().front()->isEnabled());
    SetStack(QStringLiteral(" "));
    EXPECT_TRUE(answers.inputAnswers.empty()) << "the stack's question was asked again";
}

// In a validation run a "[U" message arms the run's end when the stacks are used up with one
// basket in the line, and disarms it with two; outside a run it does nothing.
TEST_F(ReaderRun, UnloadMessagesArmTheValidationEndWithTheLastBasket) {
    ASSERT_NE(MakeLine(false), nullptr) << answers.Texts().join('|').toStdString();
    ASSERT_TRUE(Start()) << answers.Texts().join('|').toStdString();
    frmProgrammer* window = Programmer();
    ASSERT_NE(window, nullptr);
    const int message = MessageTagged(QStringLiteral("[U"));
    ASSERT_GE(message, 0) << "the made program reports its unloadings";
    Timer& ending = gValidationRuns().tmrValidate;
    SetStack(QStringLiteral(" "));
    struct Case {
        const char* what;
        bool running;
        const char* stack;
        int baskets;
        bool armedBefore, armedAfter;
    };
    const Case cases[] = {
        {"outside a run nothing", false, " ", 1, false, false},
        {"stacks used up, the last basket", true, " ", 1, false, true},
        {"two baskets disarm", true, " ", 2, true, false},
        {"codes still to place", true, "1", 1, false, false},
        {"no basket", true, " ", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gValidationRunning = kFalse;
        SetStack(QString::fromLatin1(c.stack));
        while (gBaskets().Count() > 0)
            gBaskets().RemoveItem(gBaskets().Item(1));
        for (int i = 0; i < c.baskets; ++i)
            gBaskets().Add();
        gValidationRunning = c.running ? kTrue : kFalse;
        if (c.armedBefore) gArmValidationEnd(true);
        EXPECT_EQ(ending.Enabled(), c.armedBefore);
        Immediate(window, QStringLiteral("*") + Two(message));
        EXPECT_EQ(ending.Enabled(), c.armedAfter);
        gValidationRuns().tmrValidate.SetEnabled(false);
        gArmValidationEnd(false);
    }
    // An end that another part asked for is not taken back by the stacks.
    gValidationRunning = kTrue;
    gEndValidationRun();
    Immediate(window, QStringLiteral("*") + Two(message));
    EXPECT_TRUE(ending.Enabled());
}

// A validation run past its limit: the first instruction step logs the time-out once, with the
// limit raised by 10 s, and switches the run's end on; while the end runs the units stand still.
TEST_F(ReaderRun, TheUnitsEndAValidationRunPastItsLimit) {
    ASSERT_NE(MakeLine(false), nullptr) << answers.Texts().join('|').toStdString();
    ASSERT_TRUE(Start()) << answers.Texts().join('|').toStdString();
    EmulatedUnit* unit = simulation.Emulator(1);
    const QString log = folder.filePath(QStringLiteral("Validation Log.txt"));
    gValidationLogPath = log;
    gValidationRunning = kTrue;
    gUnloadedBaskets = 4;
    gValidationTimeLimit = 120;
    gValidationStartTime = EmulatedUnit::NowSeconds();
    Timer& ending = gValidationRuns().tmrValidate;
    unit->LetNextProgram(1);
    SimulationWindow()->StartAll()->click();
    const auto advance = [this](int ms) {
        for (int t = 0; t < ms; t += 10)
            program.Product().scheduler.Advance(10);
    };
    advance(100000);
    ASSERT_FALSE(ending.Enabled()) << "within the limit";
    EXPECT_FALSE(QFileInfo::exists(log));
    advance(21000);
    ASSERT_TRUE(ending.Enabled()) << "past 120 simulated seconds";
    EXPECT_EQ(gValidationTimeLimit, 130);
    // The run's end is held off so that the units can be watched past the raised limit.
    ending.SetEnabled(false);
    ending.SetInterval(1000000);
    gEndValidationRun();
    advance(20000);
    unit->ExecuteInstruction(QStringLiteral("O23"));
    EXPECT_FALSE(unit->IOs().Outputs(23)) << "no instruction while the run ends";
    ending.SetEnabled(false);
    ending.SetInterval(ValidationRuns::kEndInterval);
    QString text;
    ASSERT_TRUE(TryReadTextFile(log, &text));
    static const QRegularExpression stamp(QStringLiteral("\r\n[^\t\r\n]*\t"));
    text.replace(stamp, QStringLiteral("\r\n<t>\t"));
    const QString bar(30, QLatin1Char('!'));
    EXPECT_EQ(text, QStringLiteral("\r\n<t>\t") + bar +
                        QStringLiteral("\r\n<t>\tValidation timed out because of too long time 2 minutes!"
                                       "\r\n<t>\tgUnloadedBaskets = 4\r\n\r\n\r\n<t>\t") +
                        bar);
    gUnloadedBaskets = 0;
}

} // namespace
} // namespace orbel::test
