// Faults a made program file must never carry, on small lines that once had them: an input
// or output given to two objects by the default connections, a call of a routine the file
// does not hold, and a treatment left out of the program without a word.

#include "LineChecks.h"
#include "MakeFixture.h"

#include "generator/ProgramText.h"
#include "model/objects/clsAccessory.h"
#include "model/queries/IOLookups.h"
#include "model/wiring/DefaultWiring.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

namespace orbel::test {
namespace {

clsAccessory* Add(clsPosition* p, const QString& type) {
    auto o = CreateObjectOfClass(QStringLiteral("Accessory"));
    o->SetTyp(type);
    auto* a = dynamic_cast<clsAccessory*>(AddObjectNode(p, tvwChild, o));
    if (a) a->SetText(type + QStringLiteral(", ") + p->Text());
    return a;
}

void SetRobot(clsRobot* robot, const QString& model, const QString& grip) {
    gLoadingInstallation = kTrue;
    robot->SetTyp(model);
    robot->SetGrip(grip);
    gLoadingInstallation = kFalse;
}

void SetRobots(const QString& model, const QString& grip) {
    for (clsRobot* r : gRobots.Objects())
        SetRobot(r, model, grip);
}

// A treatment of line indexes typed as digits ("012345-5" the first six positions).
void Treatment(const QString& indexes, const QString& codes) {
    clsMasterBasket* mb = AddMasterBasket(true);
    ASSERT_TRUE(mb);
    gLoadingInstallation = kTrue;
    mb->SetCodes(codes);
    gLoadingInstallation = kFalse;
    QString sequence;
    for (QChar c : indexes)
        sequence += c.isDigit() ? gASSP.at(c.digitValue()) : c;
    mb->SetSequence(sequence);
    mb->CalculatePseudos();
    RenumberAllSequencs();
}

clsAccessory* First(clsPosition* p, const QString& type) {
    const auto found = ObjectsOfClass<clsAccessory>(QStringLiteral("Accessory"), p, true, type);
    return found.empty() ? nullptr : found.front();
}

class LineChecks : public MakeTest {
protected:
    void TearDown() override {
        gCheckUSandIR = 0;
        MakeTest::TearDown();
    }
    // The robot's program (between its braces) in a program file.
    static QString ProgramOf(const QString& file, const QString& robotName) {
        const qsizetype block =
            file.indexOf(QChar(27) + QStringLiteral("Name = ") + robotName + QStringLiteral("\r"));
        const qsizetype open = file.indexOf(QLatin1Char('{'), block);
        const qsizetype close = file.indexOf(QLatin1Char('}'), open);
        return block < 0 || open < 0 || close < 0 ? QString() : file.mid(open + 1, close - open - 1);
    }
};

// -- default connections --------------------------------------------------------------------

struct WiringCase {
    const char* name;
    int robots, positions;
    std::function<void()> build;
    std::function<void()> expect; // after the default connections
};

// One robot: an oven whose chain step and conveyor end are wired from the line's inputs
// (IO modules) while the robot's own inputs are nearly used up; the agitation after it and
// the oven's "not empty" then reach IO-module inputs too.
void OvenLine(bool doorAtLoading) {
    SetRobots(QStringLiteral("LM30CJ"), QStringLiteral("Unhook"));
    gCheckUSandIR = 1;
    Add(gLinePositions.At(0), QStringLiteral("Conveyor Motor"));
    if (doorAtLoading) Add(gLinePositions.At(0), QStringLiteral("Door"));
    gLinePositions.At(1)->SetTyp(QStringLiteral("Oven")); // with its chain motor
    Add(gLinePositions.At(1), QStringLiteral("Vertical Door before"));
    Add(gLinePositions.At(1), QStringLiteral("Lid"));
    gLinePositions.At(2)->SetTyp(QStringLiteral("Hot Air"));
    Add(gLinePositions.At(3), QStringLiteral("Agitation"));
    Add(gLinePositions.At(3), QStringLiteral("Internal Lid"));
    Add(gLinePositions.At(4), QStringLiteral("Vertical Door after"));
    Add(gLinePositions.At(4), QStringLiteral("Spray Ramp"));
    IdentifyChainsAndConveyors();
    Treatment(QStringLiteral("012345"), QStringLiteral("06-20"));
}

void OvenKeepsItsInputs() {
    clsPosition* oven = gLinePositions.At(1);
    clsAccessory* motor = First(oven, QStringLiteral("Chain Motor"));
    ASSERT_TRUE(motor);
    EXPECT_NE(InputNumberOfAction(oven, io::DetectedBasketConveyorEnd), 0);
    EXPECT_NE(InputNumberOfAction(oven, io::OvenNotEmpty), 0);
    EXPECT_NE(InputNumberOfAction(motor, io::StepNotReached), 0);
    EXPECT_NE(
        InputNumberOfAction(First(gLinePositions.At(3), QStringLiteral("Agitation")), io::StoppedPosition),
        0);
}

void PrintTo(const WiringCase& c, std::ostream* os) {
    *os << c.name;
}

const WiringCase kWiringCases[] = {
    {"OvenInputs", 1, 6, [] { OvenLine(false); }, OvenKeepsItsInputs},
    {"OvenInputsWithADoorAtTheLoading", 1, 6, [] { OvenLine(true); }, OvenKeepsItsInputs},
    // Two robots: the first robot's chain motor takes the first IO-module output from its own
    // counter, the hand-over tank's ultrasound the next from the line's.
    {"ChainMotorAndHandOverUltrasound", 2, 10,
     [] {
         SetRobots(QStringLiteral("LM80V"), QStringLiteral("Stackmover"));
         Add(gLinePositions.At(3), QStringLiteral("External Liftout"));
         for (int i : {5, 6, 7}) {
             gLinePositions.At(i)->SetTyp(QStringLiteral("Chain")); // with its infrared
             Add(gLinePositions.At(i), QStringLiteral("Lid"));
         }
         Add(gLinePositions.At(7), QStringLiteral("Chain Motor"));
         Add(gLinePositions.At(7), QStringLiteral("Infrared"));
         IdentifyChainsAndConveyors();
         Treatment(QStringLiteral("012345678-89"), QStringLiteral("23-34"));
     },
     [] {
         OutputBase* motor =
             FindOutputOfAction(First(gLinePositions.At(7), QStringLiteral("Chain Motor")), io::ChainMotor);
         OutputBase* ultrasound =
             FindOutputOfAction(First(gLinePositions.At(8), QStringLiteral("Ultrasound")), io::Activation);
         ASSERT_TRUE(motor && ultrasound);
         EXPECT_NE(motor, ultrasound);
         EXPECT_EQ(motor->ConnectionCount(), 1);
         EXPECT_EQ(ultrasound->ConnectionCount(), 1);
     }},
};

class Wiring : public LineChecks, public ::testing::WithParamInterface<WiringCase> {};

TEST_P(Wiring, EveryInputAndOutputGoesToOneObjectAndTheMakeReadsThemAll) {
    const WiringCase& c = GetParam();
    BuildLine(c.robots, c.positions, QStringLiteral("Ver 12.00.qvs"));
    c.build();
    WireAndSave();
    EXPECT_EQ(IOsConnectedTwice(), QStringList());
    c.expect();

    MakeFromMenu();
    ASSERT_TRUE(QFileInfo::exists(ProgramPath())) << answers.Texts().join('|').toStdString();
    const QString file = Written();
    // An input the make cannot find is written with question marks.
    EXPECT_FALSE(file.contains(QStringLiteral("l?") + QStringLiteral("?-")));
    EXPECT_EQ(CallsWithoutRoutine(file), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Lines, Wiring, ::testing::ValuesIn(kWiringCases),
                         [](const ::testing::TestParamInfo<WiringCase>& info) {
                             return std::string(info.param.name);
                         });

// Robot A fills every output of its unit and of the six IO modules; robot B's unit runs out
// after its 16th output: its next outputs are taken by A, so it gets the run-out message and
// none of them twice.
TEST_F(LineChecks, FullUnitsAndModulesGiveTheRunOutMessageAndNoOutputTwice) {
    BuildLine(2, 10);
    // Twenty outputs on each of robot A's four tanks: 80, more than its unit and the six IO
    // modules hold.
    for (int i : {1, 2, 3, 4})
        for (int k = 0; k < 10; ++k) {
            Add(gLinePositions.At(i), QStringLiteral("Electrovalve"));
            if (k > 0) Add(gLinePositions.At(i), QStringLiteral("Ultrasound"));
        }
    // Twenty-three on robot B's tanks: seven more than its unit.
    for (int i : {6, 7})
        for (int k = 0; k < 10; ++k)
            Add(gLinePositions.At(i), QStringLiteral("Electrovalve"));
    AddTreatment(Seq(QStringLiteral("012345-56789")), QStringLiteral("01-01"));
    answers.ExpectBox(QStringLiteral("Run out of IOS"));
    WireAndSave();
    EXPECT_TRUE(answers.Saw(QStringLiteral("Run out of IOS"))) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(IOsConnectedTwice(), QStringList());
}

// -- every call names a routine of its own program ------------------------------------------

// A take from the chain's end makes the chain-step subroutine while the procedure is made;
// that procedure is made late, when the program is assembled.
class ChainTake : public LineChecks, public ::testing::WithParamInterface<const char*> {};

TEST_P(ChainTake, TheSecondRobotsProgramHoldsTheChainStepItCalls) {
    BuildLine(2, 6);
    // Robot A hands its baskets over and robot B leaves them on the chain: both grips let them go.
    SetRobots(QStringLiteral("LM20KBE"), QStringLiteral("Rotating with Unhook"));
    SetRobot(gRobots.Objects().front(), QStringLiteral("LM30KQ"), QStringLiteral("Rotating Tong"));
    for (int i : {4, 5})
        Pos(i)->SetTyp(QStringLiteral("Chain"));
    Add(Pos(5), QStringLiteral("Chain Motor"));
    IdentifyChainsAndConveyors();
    AddTreatment(Seq(QString::fromLatin1(GetParam())), QStringLiteral("52-62"));
    WireAndSave();
    // Both sequences go back to the line's start for the second robot.
    answers.ExpectBox(QStringLiteral("The following sequences contain backwards movements:"));
    MakeFromMenu();
    const QString file = Written();
    ASSERT_FALSE(file.isEmpty()) << answers.Texts().join('|').toStdString();
    const QString b = ProgramOf(file, gRobots.Objects().at(1)->Text());
    const QRegularExpressionMatch call =
        QRegularExpression(QStringLiteral("\\x02H\\d\\dc(\\d\\d);Move Chain one step")).match(b);
    ASSERT_TRUE(call.hasMatch()) << b.toStdString();
    EXPECT_TRUE(b.contains(kLineStart + QStringLiteral("<") + call.captured(1) +
                           QStringLiteral(";Move Chain one step")));
    EXPECT_EQ(CallsWithoutRoutine(file), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Sequences, ChainTake, ::testing::Values("5(12)-(12)340", "0(12)-(12)340"));

TEST(CallsWithoutRoutine, NamesEachCallWhoseRoutineTheSameRobotLacks) {
    auto unit = [](const QString& name, const QStringList& lines) {
        QString text =
            QStringLiteral("[") + QChar(27) + QStringLiteral("Name = ") + name + QStringLiteral("\r\n]\r\n{");
        for (const QString& l : lines)
            text += kLineStart + l + kLineEnd;
        return text + kMessageTableSeparator + kLineStart + QStringLiteral("P09Not a call") + kLineEnd +
               QStringLiteral("}\r\n");
    };
    const QString file =
        unit(QStringLiteral("A"),
             {QStringLiteral("#01"), QStringLiteral("C01;Main"), QStringLiteral("H03c07;Step"),
              QStringLiteral("K03c00;Leave"), QStringLiteral("H00P02"), QStringLiteral("s04"),
              QStringLiteral("K00S05"), QStringLiteral("S05;Speed"), QStringLiteral("J"),
              QStringLiteral("<01;Main"), QStringLiteral("R"), QStringLiteral("=02"), QStringLiteral("R"),
              QStringLiteral("?04"), QStringLiteral("R")}) +
        unit(QStringLiteral("B"),
             {QStringLiteral("#01"), QStringLiteral("P02"), QStringLiteral("C01"), QStringLiteral("J")});
    EXPECT_EQ(
        CallsWithoutRoutine(file),
        (QStringList{QStringLiteral("A: H03c07 calls SUB 07"), QStringLiteral("A: K00S05 calls SBR 05"),
                     QStringLiteral("B: P02 calls procedure 02"), QStringLiteral("B: C01 calls SUB 01")}));
}

// -- treatments left out ------------------------------------------------------------------

struct NotationCase {
    const char* sequence;
    const char* fault;
};

void PrintTo(const NotationCase& c, std::ostream* os) {
    *os << c.sequence;
}

class Notation : public LineChecks, public ::testing::WithParamInterface<NotationCase> {};

TEST_P(Notation, TheMakesLastWordNamesTheLeftOutBasketAndItsFaultOnce) {
    BuildLine(1, 5);
    AddTreatment(Seq(QStringLiteral("01234")), QStringLiteral("01-01"));
    // The fault is told when the sequence is typed (where the entry knows it) and in the
    // make's last word.
    answers.ExpectBox(QString::fromLatin1(GetParam().fault));
    AddTreatment(Seq(QString::fromLatin1(GetParam().sequence)), QStringLiteral("02-02"));
    WireAndSave();
    answers.shown.clear();
    answers.ExpectBox(QStringLiteral("These master baskets take no part in the program:"));
    MakeFromMenu();
    ASSERT_TRUE(QFileInfo::exists(ProgramPath())) << answers.Texts().join('|').toStdString();
    const QString fault = QString::fromLatin1(GetParam().fault);
    ASSERT_FALSE(answers.shown.empty());
    const auto& last = answers.shown.back();
    EXPECT_TRUE(last.text.contains(QStringLiteral("02-02: ") +
                                   TranslateSeq(Seq(QString::fromLatin1(GetParam().sequence)), true) +
                                   QStringLiteral(" - ") + fault))
        << last.text.toStdString();
    EXPECT_EQ(last.icon, MsgIcon::Exclamation);
    int shown = 0;
    for (const auto& s : answers.shown)
        if (s.text.contains(fault)) ++shown;
    EXPECT_EQ(shown, 1) << answers.Texts().join('|').toStdString();
    EXPECT_FALSE(answers.Saw(QStringLiteral("A robot must serve at least 2 positions.")));
    // Its code is programmed as undefined, as the message says.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("\\x02#02;[^\\r]*\\r\\x02\\*\\d\\d;Undefined Basket Code\\r\\x02!"))
            .match(Written())
            .hasMatch());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Notation,
    ::testing::Values(NotationCase{"0(1)234", "FIFO does not make sense for one position."},
                      NotationCase{"012)34", "Unmatched parenthesis!"},
                      NotationCase{"0(1*2)34", "The Robot must always deposit on a FIFO."}),
    [](const ::testing::TestParamInfo<NotationCase>& info) { return std::to_string(info.index); });

} // namespace
} // namespace orbel::test
