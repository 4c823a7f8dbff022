// What the make checks before it calls itself done: numbers taken in the order the routines
// ask for them, every written line against its version's pattern, the lines it cannot
// write (an oven's missing input, a liftout without coordinate), routines left as 00 by a
// shortage, and minimum times too long for the unit.

#include "FixtureLines.h"
#include "MakeFixture.h"

#include "generator/ProgramCheck.h"
#include "generator/ProgramText.h"
#include "generator/ProgrammerVersions.h"
#include "generator/UnitOperands.h"
#include "generator/ValidationLog.h"
#include "model/objects/clsAccessory.h"
#include "model/queries/IOLookups.h"
#include "model/wiring/DefaultWiring.h"
#include "shell/Translate.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <vector>

namespace orbel::test {
namespace {

// The number of the message whose text ends with ending, from a unit's message table; 0
// when there is none.
int MessageNumber(const QString& program, const QString& ending) {
    const qsizetype table = program.indexOf(kMessageTableSeparator);
    for (const QString& line : program.mid(table + 1).split(kLineEnd)) {
        const QString l = line.startsWith(kLineStart) ? line.mid(1) : line;
        if (l.startsWith(QLatin1Char('*')) && l.endsWith(ending)) return l.mid(1, 2).toInt();
    }
    return 0;
}

// The number of the routine whose header comment starts with title; 0 when there is none.
int RoutineNumber(const ProgramBlock& block, QChar header, const QString& title) {
    for (const ProgramRoutine& r : block.routines)
        if (r.header.startsWith(header) && r.header.mid(4).startsWith(title))
            return r.header.mid(1, 2).toInt();
    return 0;
}

const ProgramRoutine* Routine(const ProgramBlock& block, const QString& header) {
    for (const ProgramRoutine& r : block.routines)
        if (StripComment(r.header) == header) return &r;
    return nullptr;
}

void AddAccessory(clsPosition* p, const char* type) {
    auto o = CreateObjectOfClass(QStringLiteral("Accessory"));
    o->SetTyp(QString::fromLatin1(type));
    AddObjectNode(p, tvwChild, o);
}

// The written program's calls of a routine numbered 00.
int CallsOfZero(const QString& text) {
    int calls = 0;
    for (const ProgramBlock& block : ReadProgramBlocks(text))
        for (const ProgramRoutine& routine : block.routines)
            for (const ProgramLine& line : routine.lines)
                calls += CallsRoutineZero(line.instruction) ? 1 : 0;
    return calls;
}

QStringList Instructions(const ProgramRoutine* routine) {
    QStringList out;
    if (routine)
        for (const ProgramLine& l : routine->lines)
            out << l.instruction;
    return out;
}

TEST_F(MakeTest, BasketOnLoadingReadsTheCodeAndAsksTheLoggerBeforeItChoosesTheTake) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-03"));
    gCreateBasketAuthorization = true;
    WireAndSave();
    MakeFromMenu();
    const QString text = Written();
    ASSERT_FALSE(text.isEmpty()) << answers.Texts().join('|').toStdString();
    const std::vector<ProgramBlock> blocks = ReadProgramBlocks(text);
    ASSERT_EQ(blocks.size(), 1u);
    const ProgramBlock& a = blocks.front();
    EXPECT_EQ(a.unit, QStringLiteral("A"));

    // The subroutines, numbered as they are asked for: the code read, its authorization, the
    // two restores in their order.
    const int read = RoutineNumber(a, QLatin1Char('?'), QStringLiteral("Read Next Program"));
    const int authorize = RoutineNumber(a, QLatin1Char('?'), QStringLiteral("Authorize take basket from"));
    const int current =
        RoutineNumber(a, QLatin1Char('?'), QStringLiteral("Restore Next Program from Current"));
    const int cell = RoutineNumber(a, QLatin1Char('?'), QStringLiteral("Restore Next Program from Cell"));
    EXPECT_GT(read, 0);
    EXPECT_EQ(authorize, read + 1);
    EXPECT_EQ(current, authorize + 1);
    EXPECT_EQ(cell, current + 1);

    // The messages likewise: the authorization's, the refusal's and the unknown code's come
    // before those of the loading movement's procedure.
    const qsizetype program = text.indexOf(QStringLiteral("]\r\n{"));
    const QString unit = text.mid(program, text.indexOf(QStringLiteral("\r}"), program) - program);
    const int asking = MessageNumber(unit, QStringLiteral("Authorize take basket from ") + Pos(1)->Text());
    const int refused = MessageNumber(unit, QStringLiteral("[A0]The basket cannot be taken at his time"));
    const int unknown = MessageNumber(unit, QStringLiteral("[A0]Undefined Basket Code"));
    const int assign = MessageNumber(unit, QStringLiteral("Assign Basket Code"));
    const int take = MessageNumber(unit, QStringLiteral("Take from ") + Pos(1)->Text());
    EXPECT_GT(asking, 0);
    EXPECT_EQ(refused, asking + 1);
    EXPECT_EQ(unknown, refused + 1);
    EXPECT_EQ(assign, unknown + 1);
    EXPECT_EQ(take, assign + 1);

    // "Basket on Loading?": the code is read and authorized before the take.
    const int loading = RoutineNumber(a, QLatin1Char('<'), QStringLiteral("Basket on Loading?"));
    const QStringList body = Instructions(Routine(a, QStringLiteral("<") + TwoDigits(loading)));
    const qsizetype readCall = body.indexOf(QStringLiteral("H00S") + TwoDigits(read));
    ASSERT_GE(readCall, 0) << body.join(' ').toStdString();
    EXPECT_LT(readCall, body.size() - 1);
    EXPECT_TRUE(body.at(readCall + 1).startsWith(QStringLiteral("H64P"))) << body.join(' ').toStdString();
    // The authorization calls the restore from the current program, then from the cell; the
    // restore's line carries its text as a comment, as the unit's syntax wants.
    const QStringList asks = Instructions(Routine(a, QStringLiteral("?") + TwoDigits(authorize)));
    ASSERT_GE(asks.size(), 3);
    EXPECT_TRUE(asks.at(asks.size() - 3).endsWith(QStringLiteral("S") + TwoDigits(current)))
        << asks.join(' ').toStdString();
    EXPECT_EQ(asks.at(asks.size() - 2), QStringLiteral("H64S") + TwoDigits(cell));
    EXPECT_TRUE(text.contains(QStringLiteral("\x02@00-00;Restore Next Program from Current\r")));
}

TEST(ProgramLinesCheck, NamesTheUnitTheRoutineAndTheLineItsVersionRefuses) {
    const auto codes =
        CodesTableOfText(QStringLiteral("\r\n[Codes]\r\n--------------------<##\r\n"
                                        "--------------------Y##\r\n--------------------l##-##\r\n"
                                        "--------------------R\r\n"));
    const QString header = QStringLiteral("\r\n[") + QChar(27) + QStringLiteral("Port = 0\r") + QChar(27) +
                           QStringLiteral("Name =  B\r]\r\n{");
    const QString body =
        QStringLiteral("\x02<01;Main Routine\r\x02Y05;Low\r\x02Y?\?\r\x02l?\?-?\?;Conveyor End\r"
                       "\x02\u00A7;remark\r\x02R\r\\\x02*01{message}\r}\r\n");
    const std::vector<RefusedLine> refused =
        RefusedProgramLines(QStringLiteral("{header}") + header + body, codes);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].unit, QStringLiteral("B"));
    EXPECT_EQ(refused[0].routine, QStringLiteral("<01;Main Routine"));
    EXPECT_EQ(refused[0].line, QStringLiteral("Y?\?"));
    EXPECT_EQ(refused[1].line, QStringLiteral("l?\?-?\?;Conveyor End"));
    // The message table and the file's own braces are no program lines.
    EXPECT_TRUE(RefusedProgramLines(QStringLiteral("{header}") + header +
                                        QStringLiteral("\x02<01;Main\r\x02R\r\\\x02*01{x}\r}\r\n"),
                                    codes)
                    .empty());
}

TEST_F(MakeTest, RefusedLinesGoToTheValidationLogInOneEntryWithoutABox) {
    BuildLine(1, 6); // version 12.01
    const QString log = folder.filePath(QStringLiteral("validation.log"));
    gValidationLogPath = log;
    gValidationRunning = kTrue;
    const QString text = QStringLiteral("\r\n[") + QChar(27) + QStringLiteral("Name =  A\r]\r\n{") +
                         QStringLiteral("\x02<01;Main Routine\r\x02Y?\?\r\x02R\r\\\x02*01x\r}\r\n");
    const bool passed = CheckProgramLines(text);
    gValidationRunning = kFalse;
    gValidationLogPath.clear();
    EXPECT_FALSE(passed);
    EXPECT_TRUE(answers.shown.empty()); // a validation run shows no box
    QString written;
    ASSERT_TRUE(TryReadTextFile(log, &written));
    EXPECT_EQ(written.count(Translate(QStringLiteral("The unit would refuse these lines:"))), 1);
    EXPECT_TRUE(written.contains(QStringLiteral("A, <01;Main Routine: Y?\?"))) << written.toStdString();
}

TEST(ProgramLinesCheck, KnowsACallOfRoutineZeroFromALeave) {
    for (const char* call : {"C00", "s00", "H00S00", "K12S00", "H05P00", "K64P00"})
        EXPECT_TRUE(CallsRoutineZero(QString::fromLatin1(call))) << call;
    for (const char* other : {"H05c00", "K00c00", "C01", "s10", "H00S01", "*00", "a00-00"})
        EXPECT_FALSE(CallsRoutineZero(QString::fromLatin1(other))) << other;
}

// Each operand against the unit's table it names, read as the unit reads it: 64 cells (0 to
// 65), timers 1 to 64, inputs, outputs and flags 0 to 64, messages 0 to 99, coordinates 1 to
// 63, two units to send codes to.
TEST(ProgramLinesCheck, NumbersTheUnitDoesNotHaveAreNamedAsTheUnitSaysThem) {
    const struct {
        const char* instruction;
        const char* reason; // empty: every number is there
    } cases[] = {
        {"c00'03\"00", "Timer number out of range: 0"},
        {"c64'03\"00", ""},
        {"W00", "Timer number out of range: 0"},
        {"w65", "Timer number out of range: 65"},
        {"e00'00\"10", "Timer number out of range: 0"},
        {"O00", ""},
        {"O65", "Output number out of range: 65"},
        {"T70'00\"05,0", "Output number out of range: 70"},
        {"g65", "Output number out of range: 65"},
        {"B64", ""},
        {"q65'00\"01", "Flag number out of range: 65"},
        {"U99", "Flag number out of range: 99"},
        {"V65", "Flag number out of range: 65"},
        {"I65", "Input number out of range: 65"},
        {"l01-65", "Input number out of range: 65"},
        {"@00-00", ""},
        {"H65c01", ""},
        {"H66c01", "Cell number out of range: 66"},
        {"K66S03", "Cell number out of range: 66"},
        {"M01-66", "Cell number out of range: 66"},
        {"a66-05", ""},
        {"a05-66", "Cell number out of range: 66"},
        {"~66-01", "Cell number out of range: 66"},
        {"-66", "Cell number out of range: 66"},
        {":66", "Cell number out of range: 66"},
        {"E66-02", "Cell number out of range: 66"},
        {"z03-66", "Cell number out of range: 66"},
        {"D05-02", ""},
        {"D05-03", "Unit number out of range: 3"},
        {"D66", "Cell number out of range: 66"},
        {"*99", ""},
        {"X00", "Coordinate number out of range: 0"},
        {"Y64", "Coordinate number out of range: 64"},
        {"v150Y00", "Coordinate number out of range: 0"},
        {"S05", ""},
        {"C00", ""}, // a routine, no table: a shortage's call is told otherwise
        {"J", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OperandOutOfRange(QString::fromLatin1(c.instruction), 64, 2), QString::fromLatin1(c.reason))
            << c.instruction;
    // The unit's own count of cells moves the last one.
    EXPECT_EQ(OperandOutOfRange(QStringLiteral("H31c01"), 30, 2), QString());
    EXPECT_EQ(OperandOutOfRange(QStringLiteral("H32c01"), 30, 2), QStringLiteral("Cell number out of range: 32"));
}

TEST_F(MakeTest, ATimer00IsNamedWithItsLineAndNothingIsWritten) {
    BuildLine(1, 6); // version 12.01, 64 cells
    const QString text = QStringLiteral("\r\n[") + QChar(27) + QStringLiteral("Name =  A\r]\r\n{") +
                         QStringLiteral("\x02=05;Tank\r\x02" "c00'03\"00;Minimum Time\r\x02W00\r\x02R\r\\\x02*01x\r}\r\n");
    const std::vector<RefusedLine> refused = OutOfRangeProgramLines(text, gMaxCells, 1);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].routine, QStringLiteral("=05;Tank"));
    EXPECT_EQ(refused[0].line, QStringLiteral("c00'03\"00;Minimum Time"));
    EXPECT_EQ(refused[1].reason, QStringLiteral("Timer number out of range: 0"));
    answers.ExpectBox(QStringLiteral("These lines name numbers the unit does not have:"));
    EXPECT_FALSE(CheckProgramLines(text));
    ASSERT_EQ(answers.shown.size(), 1u);
    const QString& told = answers.shown[0].text;
    EXPECT_TRUE(told.contains(Translate(QStringLiteral("These lines name numbers the unit does not have:")) +
                              QStringLiteral("\r\nA, =05;Tank: c00'03\"00;Minimum Time (Timer number out of range: 0)\r\n"
                                             "A, =05;Tank: W00 (Timer number out of range: 0)")))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(Translate(QStringLiteral("The program was not written."))));
    EXPECT_EQ(answers.shown[0].icon, MsgIcon::Critical);
}

TEST_F(MakeTest, AnOvenWithoutItsConveyorEndInputIsRefusedWithTheMissingConnection) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-02"));
    WireAndSave();
    // Made an oven once the wiring existed: nothing tells the unit that its conveyor end is full.
    Pos(4)->SetTyp(QStringLiteral("Oven"));
    IdentifyChainsAndConveyors();
    gSavedProjectText = GetInstallationString(false);
    answers.ExpectBox(QStringLiteral("Not connected: Detected Basket Conveyor End"));
    answers.ExpectBox(QStringLiteral("The project could not be created."));
    MakeFromMenu();
    EXPECT_FALSE(QFileInfo::exists(ProgramPath()));
    const QString expected = TranslateMake(QStringLiteral("Not connected")) + QStringLiteral(": ") +
                             TranslateMake(QStringLiteral("Detected Basket Conveyor End")) +
                             QLatin1Char(' ') + Pos(4)->Text();
    EXPECT_TRUE(answers.Saw(expected)) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(answers.Saw(Translate(QStringLiteral("The program was not written."))));
    EXPECT_FALSE(answers.Saw(Translate(QStringLiteral("The unit would refuse these lines:"))));
}

// The make's refusal of robot A's program for a connection its unit lacks.
QString NotConnected(const char* action, const ModelObject* object, const clsPosition* position) {
    return QStringLiteral("A: ") + TranslateMake(QStringLiteral("Not connected")) + QStringLiteral(": ") +
           TranslateMake(QString::fromLatin1(action)) + QLatin1Char(' ') + object->Text() + QStringLiteral(" (") +
           position->Text() + QLatin1Char(')');
}

// A lid put on a tank once the wiring existed: the robot could never see it open or closed.
TEST_F(MakeTest, ALidWithoutItsInputsIsRefusedWithTheMissingConnections) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-02"));
    WireAndSave();
    const ModelObject* lid = fixture::AddAccessory(Pos(3), QStringLiteral("Lid"));
    gSavedProjectText = GetInstallationString(false);
    answers.ExpectBox(QStringLiteral("Not connected: Opened"));
    answers.ExpectBox(QStringLiteral("The project could not be created."));
    MakeFromMenu();
    EXPECT_FALSE(QFileInfo::exists(ProgramPath()));
    EXPECT_TRUE(answers.Saw(NotConnected("Opened", lid, Pos(3)))) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(answers.Saw(NotConnected("Closed", lid, Pos(3)))) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(answers.Saw(Translate(QStringLiteral("The program was not written."))));
}

// A lid whose outputs the wiring ran out of (it reaches them last on a long line): the robot
// would drive output 00 and wait for good for the lid to open.
TEST_F(MakeTest, ALidWithoutItsOutputsIsRefusedWithTheMissingConnections) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-02"));
    auto* lid = dynamic_cast<clsAccessory*>(fixture::AddAccessory(Pos(3), QStringLiteral("Lid")));
    ASSERT_NE(lid, nullptr);
    WireAndSave();
    for (const char* action : {"Opening", "Closing"}) {
        OutputBase* output = FindOutputOfAction(lid, QString::fromLatin1(action));
        ASSERT_NE(output, nullptr) << action;
        output->RemoveConnectionTo(lid);
    }
    gSavedProjectText = GetInstallationString(false);
    answers.ExpectBox(QStringLiteral("Not connected: Opening"));
    answers.ExpectBox(QStringLiteral("The project could not be created."));
    MakeFromMenu();
    EXPECT_FALSE(QFileInfo::exists(ProgramPath()));
    for (const char* action : {"Opening", "Closing"})
        EXPECT_TRUE(answers.Saw(NotConnected(action, lid, Pos(3))))
            << action << ": " << answers.Texts().join('|').toStdString();
}

// An external liftout put on a tank once the wiring existed: the put would wait for a cycle
// end the unit never reads, and the robot would stand there for good.
TEST_F(MakeTest, AnExternalLiftoutWithoutItsConnectionsIsRefusedWithTheMissingConnections) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-02"));
    WireAndSave();
    const ModelObject* liftout = fixture::AddAccessory(Pos(3), QStringLiteral("External Liftout"));
    gSavedProjectText = GetInstallationString(false);
    answers.ExpectBox(QStringLiteral("Not connected: Cycle Ended"));
    answers.ExpectBox(QStringLiteral("The project could not be created."));
    MakeFromMenu();
    EXPECT_FALSE(QFileInfo::exists(ProgramPath()));
    for (const char* action : {"Cycle Ended", "Downstroke", "Upstroke"})
        EXPECT_TRUE(answers.Saw(NotConnected(action, liftout, Pos(3))))
            << action << ": " << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(answers.Saw(Translate(QStringLiteral("The program was not written."))));
}

TEST_F(MakeTest, ARobotLiftoutLeftWithoutCoordinatesIsRefused) {
    // Thirty positions for one robot: its 63 coordinates run out before the liftout's.
    BuildLine(1, 30);
    AddTreatment(gASSP, QStringLiteral("01-01"));
    const QString liftout = gASSP.at(27);
    AddTreatment(gASSP.left(27) + QLatin1Char('[') + liftout + QLatin1Char(']') + gASSP.right(2),
                 QStringLiteral("02-02"));
    WireAndSave();
    answers.ExpectBox(QStringLiteral("No ending coordinate for Robot Liftout found!"));
    answers.ExpectBox(QStringLiteral("The project could not be created."));
    MakeFromMenu();
    EXPECT_FALSE(QFileInfo::exists(ProgramPath()));
    EXPECT_TRUE(answers.Saw(QStringLiteral("Run of coordinates")));
    EXPECT_TRUE(answers.Saw(QStringLiteral("A: ") +
                            TranslateMake(QStringLiteral("No ending coordinate for Robot Liftout found!")) +
                            QLatin1Char(' ') + Pos(28)->Text()))
        << answers.Texts().join('|').toStdString();
    EXPECT_FALSE(answers.Saw(Translate(QStringLiteral("The unit would refuse these lines:"))));
}

TEST_F(MakeTest, CoordinatesRunningOutOnlyForTheCoordinatesProgramLeaveTheProgramRunning) {
    // Thirty-one positions for one robot with an unhooking grip, the first three of them a
    // chain: a centre and an unhook offset for each position the robot stops at take its X
    // coordinates, and the coordinates program finds none left for the chain's middle, where
    // no procedure goes.
    BuildLine(1, 31);
    gLoadingInstallation = kTrue;
    gRobots.Objects().front()->SetTyp(QStringLiteral("LM30CJ"));
    gRobots.Objects().front()->SetGrip(QStringLiteral("Unhook"));
    gLoadingInstallation = kFalse;
    for (int i : {1, 2, 3})
        Pos(i)->SetTyp(QStringLiteral("Chain"));
    fixture::AddAccessory(Pos(3), QStringLiteral("Chain Motor"));
    IdentifyChainsAndConveyors();
    AddTreatment(gASSP, QStringLiteral("01-01"));
    WireAndSave();
    const LineRunReport run = line.MakeAndRun(QStringLiteral("1,1,1"), 2 * 3600, ProgramPath());
    // Told in the plain box, and nothing else: every line the program runs has its numbers.
    const auto told = std::find_if(answers.shown.begin(), answers.shown.end(), [](const auto& s) {
        return s.text == QStringLiteral("Run of coordinates");
    });
    ASSERT_NE(told, answers.shown.end()) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(told->title, kAppTitle);
    EXPECT_EQ(told->buttons, MsgButtons::OK);
    EXPECT_EQ(told->icon, MsgIcon::None);
    EXPECT_FALSE(answers.Saw(Translate(QStringLiteral("The program cannot run as written:"))));
    EXPECT_TRUE(run.AllThrough()) << run.Describe();
}

// The make's last word when a shortage left routines without numbers.
class Shortages;
struct Shortage {
    const char* name;
    const char* runOut; // the section's box
    std::function<void(Shortages&)> build;
    // The boxes of other shortages the crowded line brings along.
    std::vector<const char*> alsoRunOut;
};

class Shortages : public MakeTest, public ::testing::WithParamInterface<Shortage> {
public:
    using MakeTest::AddTreatment;
    using MakeTest::BuildLine;
    using MakeTest::Pos;
};

TEST_P(Shortages, LeaveCallsOf00AndTheMakeSaysLastThatTheProgramCannotRun) {
    GetParam().build(*this);
    const QString runOut = TranslateMake(QStringLiteral("Run out of")) + QLatin1Char(' ') +
                           TranslateMake(QString::fromLatin1(GetParam().runOut));
    answers.ExpectBox(runOut);
    for (const char* other : GetParam().alsoRunOut)
        answers.ExpectBox(QString::fromLatin1(other));
    answers.ExpectBox(QStringLiteral("The program cannot run as written:"));
    WireAndSave();
    MakeFromMenu();
    EXPECT_TRUE(answers.Saw(runOut));
    // The program is written as the Part makes it, with its calls of 00 ...
    const QString text = Written();
    ASSERT_FALSE(text.isEmpty()) << answers.Texts().join('|').toStdString();
    const int calls = CallsOfZero(text);
    EXPECT_GT(calls, 0);
    // ... and the last word names the shortage and counts them.
    ASSERT_FALSE(answers.shown.empty());
    const QString last = answers.shown.back().text;
    EXPECT_TRUE(last.startsWith(Translate(QStringLiteral("The program cannot run as written:"))))
        << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("A: ") + runOut)) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("A: ") + QString::number(calls) + QLatin1Char(' ') +
                              Translate(QStringLiteral("calls of a routine numbered 00"))))
        << last.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Make, Shortages,
    ::testing::Values(
        // Twelve treatments over thirty positions, each stepping further: more than 64 moves.
        Shortage{"Procedures", "Procedures",
                 [](Shortages& t) {
                     t.BuildLine(1, 30);
                     for (int step = 1; step <= 12; ++step) {
                         QString sequence;
                         for (int i = 0; i < 29; i += step)
                             sequence += gASSP.at(i);
                         sequence += gASSP.at(29);
                         t.AddTreatment(sequence, QStringLiteral("%1-%1").arg(step, 2, 10, QLatin1Char('0')));
                     }
                 },
                 {}},
        // Sixteen tanks with four checked accessories each: a failed-test routine for each.
        Shortage{"Subroutines", "Reserved Subroutines",
                 [](Shortages& t) {
                     t.BuildLine(1, 18);
                     for (int i = 2; i < 18; ++i)
                         for (const char* type : {"Skim Ramp", "Spray Ramp", "Infrared"})
                             AddAccessory(t.Pos(i), type);
                     t.AddTreatment(gASSP, QStringLiteral("01-01"));
                     gCheckUSandIR = 1;
                 },
                 // Forty-eight accessories: their outputs and their failure messages overflow too.
                 {"Run out of IOS", "Run out of Messages"}}),
    [](const ::testing::TestParamInfo<Shortage>& info) { return std::string(info.param.name); });

TEST_F(MakeTest, AnOvenTimeLongerThanTheUnitHoldsIsToldOnceWithWhatWasWritten) {
    BuildLine(1, 6);
    clsPosition* oven = Pos(4);
    oven->SetTyp(QStringLiteral("Oven"));
    oven->SetMaxBaskets(4);
    AddAccessory(oven, "Infrared"); // switched on for the oven's whole time
    gLoadingInstallation = kTrue;
    oven->SetMinTime(30 * 60); // 4 baskets of 30 minutes: 120 minutes
    gLoadingInstallation = kFalse;
    IdentifyChainsAndConveyors();
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-02"));
    WireAndSave();
    answers.ExpectBox(QStringLiteral("Minimum times longer than the unit can hold were cut:"));
    MakeFromMenu();
    const QString text = Written();
    ASSERT_FALSE(text.isEmpty()) << answers.Texts().join('|').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("'99\"59")));
    const QString head = Translate(QStringLiteral("Minimum times longer than the unit can hold were cut:"));
    QStringList told;
    for (const auto& s : answers.shown)
        if (s.text.startsWith(head)) told << s.text;
    ASSERT_EQ(told.size(), 1) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(told.front(), head + QStringLiteral("\r\nA: ") + oven->Text() + QStringLiteral(", ") +
                                Translate(QStringLiteral("All Codes")) + QStringLiteral(": 120:00 ") +
                                Translate(QStringLiteral("written as")) + QStringLiteral(" '99\"59"));
}

} // namespace
} // namespace orbel::test
