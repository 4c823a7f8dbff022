// The emulated programming units of the make's two-robot line: loading the made program into
// program trees, the description menus, and running the program on virtual time with the
// records it sends into the receive buffer.

#include "editors/Connections.h"
#include "emulator/EmulatedUnit.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/ProgramDecoder.h"
#include "generator/UnitOperands.h"
#include "link/BasketCommands.h"
#include "link/InstructionEffects.h"
#include "link/LinkFixture.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsPosition.h"
#include "platform/TextFile.h"
#include "records/Baskets.h"
#include "shell/Folders.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace orbel::test {
namespace {

QString FixturePath(const QString& name) {
    return QStringLiteral(ORBEL_FIXTURES "/") + name;
}
QString ReadFixture(const QString& name) {
    QString text;
    EXPECT_TRUE(TryReadTextFile(FixturePath(name), &text)) << name.toStdString();
    return text;
}
// A golden text: compared, or written when ORBEL_WRITE_GOLDEN is set (then checked by eye).
void ExpectGolden(const QString& name, const QString& actual) {
    const QString path = FixturePath(QStringLiteral("emulator/") + name);
    if (qEnvironmentVariableIsSet("ORBEL_WRITE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual.toUtf8());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()), actual) << name.toStdString();
}
// The records of a buffer, one a line, control characters shown as <STX>, <ESC>.
QString Readable(const QByteArray& buffer) {
    QString out;
    bool robotNumber = false;
    for (char ch : buffer) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 6 || c == 7) robotNumber = c == 6;
        if (c == 6 || c == 7 || c == 8 || robotNumber) continue;
        if (c == 2)
            out += QStringLiteral("<STX>");
        else if (c == 27)
            out += QStringLiteral("<ESC>");
        else if (c == 13)
            out += QStringLiteral("\n");
        else
            out += QChar::fromLatin1(ch);
    }
    return out;
}

class Emulators : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        BuildLine(2, 8);
        gConfigInputs = gConfigOutputs = 24;
        gConfigFlags = 48;
        file = ReadFixture(QStringLiteral("make/TwoRobotsTransfer.qve"));
        for (int r = 1; r <= 2; ++r) {
            units[r - 1] = std::make_unique<EmulatedUnit>(&Unit(r));
            gEmulators.Add(&Unit(r));
        }
        gReceiveBuffer().ClearBuffer();
        endRequested = 0;
        ending = EmulatedUnit::endSimulationRequested.Connect([this] { ++endRequested; });
    }
    void TearDown() override {
        EmulatedUnit::endSimulationRequested.Disconnect(ending);
        gEmulators.Clear();
        for (auto& u : units)
            u.reset();
        gReceiveBuffer().ClearBuffer();
        gInstructionInterval = 10;
        LinkFixture::TearDown();
    }
    EmulatedUnit& E(int r) { return *units[static_cast<std::size_t>(r) - 1]; }
    void Load(int r, const QString& block) { E(r).SetProgram(block); }
    void LoadMade(int r) { Load(r, RobotBlock(file, r)); }
    QString Records() {
        const QString r = Readable(gReceiveBuffer().Buffer());
        gReceiveBuffer().ClearBuffer();
        return r;
    }

    QString file;
    std::array<std::unique_ptr<EmulatedUnit>, 2> units;
    int endRequested = 0;
    EventConnection ending = 0;
};

TEST_F(Emulators, TheMadeProgramLoadsIntoTreesWithoutProblems) {
    for (int r = 1; r <= 2; ++r) {
        LoadMade(r);
        EXPECT_TRUE(E(r).Problems().empty()) << r;
        ExpectGolden(QStringLiteral("TwoRobotsTransfer-%1.tree").arg(r), E(r).Nodes().Dump());
        EXPECT_TRUE(Robot(r)->RunPrg65);
    }
    EXPECT_TRUE(product.prompter.shown.empty());
    // Robot A: 66 programs, 3 SUB, 2 SBX, 4 PRC, 1 SBR; messages 01 to 16, B's 17 to 29.
    const auto& roots = E(1).Nodes().Roots();
    ASSERT_EQ(roots.size(), 5u);
    std::vector<std::size_t> counts;
    for (const ProgramNode* section : roots)
        counts.push_back(section->children.size());
    EXPECT_EQ(counts, (std::vector<std::size_t>{66, 3, 2, 4, 1}));
    EXPECT_EQ(roots[2]->text, QStringLiteral("Indirect Subroutines"));
    EXPECT_EQ(E(1).Menus().messages.size(), 16);
    EXPECT_EQ(E(1).Message(14), QStringLiteral("[T0]Take from 01 Loading"));
    EXPECT_TRUE(E(1).Message(17).isEmpty());
    EXPECT_EQ(E(2).Menus().messages.value(0).left(5), QStringLiteral("17 = "));
    EXPECT_EQ(E(2).Menus().messages.size(), 13);
    EXPECT_EQ(E(1).Menus().procedures.value(0), QStringLiteral("01 = 01 Loading > 02 Tank"));
    // A remark line is bold blue.
    const ProgramNode* p66 = E(1).Nodes().Find(QStringLiteral("#66"));
    ASSERT_NE(p66, nullptr);
    EXPECT_EQ(p66->children[3]->tag, QStringLiteral("§"));
    EXPECT_TRUE(p66->children[3]->bold);
    EXPECT_EQ(p66->children[3]->foreColor, kRgbBlue);
    // An emptied "Use Prg 65" value clears the flag.
    QString block = RobotBlock(file, 1);
    block.replace(QStringLiteral("Use Prg 65 = -1"), QStringLiteral("Use Prg 65 = "));
    Load(1, block);
    EXPECT_FALSE(Robot(1)->RunPrg65);
}

// The messages are read in number order, each looked for after the line of the one before: a
// line moved behind a later number is found, the numbers it jumped over are not, and a mark
// without its STX or inside another message's text is no message line.
TEST_F(Emulators, MessagesAreReadInNumberOrderEachAfterTheOneBefore) {
    QString block = RobotBlock(file, 1);
    const QString third = QStringLiteral("\x02*03Waiting for minimum time in 04 Tank\r");
    ASSERT_TRUE(block.contains(third));
    block.remove(third);
    const QString fifth = QStringLiteral("\x02*05[P4]Put Basket on 05 Tank\r");
    ASSERT_TRUE(block.contains(fifth));
    block.replace(fifth, fifth + third);
    // A mark inside a message's text, and one after a CR without its STX.
    block.replace(QStringLiteral("\x02*06Waiting for minimum time in 03 Tank\r"),
                  QStringLiteral("\x02*06Waiting *07 \x02*7x\r*08Orphan\r"));
    Load(1, block);
    const struct {
        int n;
        QString text;
    } cases[] = {
        {1, QStringLiteral("Undefined Basket Code")},
        {2, QStringLiteral("Wait destination is free (05 Tank)")},
        {3, QStringLiteral("Waiting for minimum time in 04 Tank")},
        {4, QString()}, // before the third's line: passed over
        {5, QString()},
        {6, QStringLiteral("Waiting *07 \x02*7x")},
        {7, QStringLiteral("[T2]Take from 03 Tank")},
        {8, QStringLiteral("[P3]Put Basket on 04 Tank")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(E(1).Message(c.n), c.text) << c.n;
    EXPECT_EQ(E(1).Menus().messages.value(2), QStringLiteral("03 = Waiting for minimum time in 04 Tank"));
}

TEST_F(Emulators, UndecodableLinesAreReportedOnceWithRobotRoutineAndLine) {
    QString block = RobotBlock(file, 1);
    block.replace(QStringLiteral("\x02"
                                 "C02;Basket on Loading?\r"),
                  QStringLiteral("\x02"
                                 "Q9x;Broken\r"));
    block.replace(QStringLiteral("\x02"
                                 "*16;Waiting for basket\r"),
                  QStringLiteral("\x02"
                                 ";Only a remark\r"));
    product.prompter.ExpectBox(QStringLiteral("Problem decoding Q9x;Broken"));
    Load(1, block);
    ASSERT_EQ(E(1).Problems().size(), 1u);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    const QString shown = product.prompter.shown.front().text;
    EXPECT_EQ(product.prompter.shown.front().title, QStringLiteral("There were problems during decoding"));
    EXPECT_TRUE(shown.contains(Robot(1)->Text() + QStringLiteral(" <01"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(":  Problem decoding Q9x;Broken"))) << shown.toStdString();
    const ProgramNode* routine = E(1).Nodes().Find(QStringLiteral("<01"));
    EXPECT_TRUE(routine->bold);
    EXPECT_EQ(routine->foreColor, kRgbRed);
    // After the routine's header and its three tank checks.
    const ProgramNode* remark = E(1).Nodes().Find(QStringLiteral("<03"))->children[6];
    EXPECT_EQ(remark->text, QStringLiteral("   Only a remark"));

    product.prompter.shown.clear();
    block = RobotBlock(file, 1);
    for (int i = 3; i <= 14; ++i)
        block.replace(QStringLiteral("\x02#%1;Undefined").arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("\x02#%1;Undefined\r\x02"
                                     "9Z")
                          .arg(i, 2, 10, QLatin1Char('0')));
    product.prompter.ExpectBox(QStringLiteral("12 problems encountered!"));
    Load(1, block);
    EXPECT_EQ(E(1).Problems().size(), 12u);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_TRUE(product.prompter.shown.front().text == QStringLiteral("12 problems encountered!"));
}

// A hand-made block of one robot: the lines of its routines, then its messages.
QString Block(const QStringList& lines, const QStringList& messages = {}) {
    QString block = QStringLiteral("[\x1bUse Prg 65 = \r]\r\n{");
    for (const QString& line : lines)
        block += QStringLiteral("\x02") + line + QStringLiteral("\r");
    block += QStringLiteral("\\");
    for (const QString& m : messages)
        block += QStringLiteral("\x02") + m + QStringLiteral("\r");
    return block + QStringLiteral("}");
}

// A line shows its instruction in a column of fourteen and its comment after it: a comment
// of one character, none, or a line with nothing before its comment are set off by three more
// blanks, and a second semicolon stays in the comment.
TEST_F(Emulators, LinesShowTheirInstructionInItsColumnAndTheirComment) {
    struct Case {
        const char* line;
        const char* shown;
    };
    const Case cases[] = {
        {"O01;Pump on", "O01           Pump on"},
        {"  O02  ;x", "O02              x"},
        {"O03;", "O03              "},
        {";Only a remark", "   Only a remark"},
        {" ;y", "   y"},
        {"M05-00;a longer comment; with a second", "M05-00        a longer comment; with a second"},
    };
    QStringList lines{QStringLiteral("#01")};
    for (const Case& c : cases)
        lines << QString::fromLatin1(c.line);
    lines << QStringLiteral("J");
    Load(1, Block(lines));
    const ProgramNode* program = E(1).Nodes().Find(QStringLiteral("#01"));
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->children.size(), std::size(cases) + 2);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(program->children[i + 1]->text, QString::fromLatin1(cases[i].shown)) << cases[i].line;
    bool error = true;
    EXPECT_EQ(DecodeInstruction(QStringLiteral("O01;Pump on"), &error), QStringLiteral("O01           ;Pump on"));
    EXPECT_FALSE(error);
    EXPECT_EQ(DecodeInstruction(QStringLiteral("Q9x;Broken"), &error), QStringLiteral("Q9x;Broken"));
    EXPECT_TRUE(error);
}

TEST_F(Emulators, ImmediateInstructionsActOnCellsInputsAndTimers) {
    LoadMade(1);
    EmulatedUnit& u = E(1);
    u.SetHistoric(5, 12);
    u.ExecuteInstruction(QStringLiteral("M05-00"));
    EXPECT_EQ(u.Historic()[0], 12);
    EXPECT_EQ(u.Historic()[5], 12) << "a move into cell 0 keeps its source";
    u.ExecuteInstruction(QStringLiteral("M05-06"));
    EXPECT_EQ(u.Historic()[6], 12);
    EXPECT_EQ(u.Historic()[5], 0);

    u.LetCurrentProgram(7);
    u.LetNextProgram(3);
    u.ExecuteInstruction(QStringLiteral(":05"));
    EXPECT_EQ(u.NextProgram(), 7) << "0 gives the current program";
    u.LetNextProgram(3);
    u.SetHistoric(5, 65);
    u.ExecuteInstruction(QStringLiteral(":05"));
    EXPECT_EQ(u.NextProgram(), 3) << "65 leaves the next program";

    Records();
    u.IOs().SetInputs(1, true);
    u.IOs().SetInputs(3, true);
    u.ExecuteInstruction(QStringLiteral("L01-06"));
    EXPECT_EQ(u.Historic()[0], 5);
    EXPECT_EQ(u.Historic()[1], 5);
    EXPECT_EQ(Records(), QStringLiteral("<STX>L01-06\n<STX>|05\n"));
    u.IOs().SetInputs(1, false);
    u.ExecuteInstruction(QStringLiteral("l03-03"));
    EXPECT_EQ(u.Historic()[0], 4);
    EXPECT_EQ(Records(), QStringLiteral("<STX>l03-03\n<STX>|Lo\n"));
    u.ExecuteInstruction(QStringLiteral("e09'00\"05"));
    EXPECT_EQ(u.Historic()[0], 65);
    EXPECT_EQ(Records(), QStringLiteral("<STX>e09'00\"05\n")) << "no value for a stopped timer";

    // Out of range: an execution error, the unit stopped and the question asked.
    product.prompter.AnswerMessage(MsgResult::No);
    u.ExecuteInstruction(QStringLiteral("M70-01"));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Stop simulation Now?")));
    EXPECT_EQ(u.Status(), EmulatedUnit::STOP);
    EXPECT_EQ(endRequested, 0);
    for (const QString& bad : {QStringLiteral("c65'00\"01"), QStringLiteral("W00"), QStringLiteral("*99"),
                               QStringLiteral("O65"), QStringLiteral("*7x")}) {
        product.prompter.shown.clear();
        product.prompter.AnswerMessage(MsgResult::No);
        u.ExecuteInstruction(bad);
        EXPECT_EQ(product.prompter.Saw(QStringLiteral("Stop simulation Now?")),
                  bad != QStringLiteral("*99") && bad != QStringLiteral("*7x"))
            << bad.toStdString();
    }

    // PROGR with 65 asks first; No asks the number again; cancelling changes nothing.
    product.prompter.shown.clear();
    product.prompter.AnswerInput(QStringLiteral("65"));
    product.prompter.AnswerMessage(MsgResult::No);
    product.prompter.AnswerInput(QStringLiteral("4"));
    u.cmdBox_Click(EmulatedUnit::PROGR);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Are you sure you want to set Prg 65 as next program?")));
    EXPECT_EQ(u.NextProgram(), 4);
    EXPECT_EQ(E(2).NextProgram(), 4) << "every unit";
    product.prompter.AnswerInput(std::nullopt);
    u.cmdBox_Click(EmulatedUnit::PROGR);
    EXPECT_EQ(u.NextProgram(), 4);
    EXPECT_EQ(E(2).NextProgram(), 4);
}

// A wait for an input or flag in capitals waits for it on, in small letters for it off: a wait
// not yet over is reported once, one that is over every time. Letters beyond ASCII count as the
// text reads in capitals (the sharp s has no capital of its own).
TEST_F(Emulators, WaitsForInputsAndFlagsReadTheirCase) {
    LoadMade(1);
    EmulatedUnit& u = E(1);
    struct Case {
        const char16_t* text;
        bool on;   // the input or flag waited for
        bool over; // the wait is over
    };
    const Case cases[] = {
        {u"I05", true, true},         {u"I06", false, false},      {u"i07", true, false},
        {u"i08", false, true},        {u"U03", true, true},        {u"u04", true, false},
        {u"u05", false, true},        {u"I09x", true, false},      {u"I10-", true, true},
        {u"I11\u00e9", true, false},  {u"I12\u00c4", true, true},  {u"I13\u00df", true, false},
        {u"U06\u00c9", false, false}, {u"u07\u00e9", false, true},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const int n = text.mid(1, 2).toInt();
        if (text[0].toUpper() == QLatin1Char('I'))
            u.IOs().SetInputs(n, c.on);
        else
            u.IOs().SetFlags(n, c.on);
        Records();
        u.ExecuteInstruction(text);
        u.ExecuteInstruction(text);
        const QString once = QStringLiteral("<STX>") + text + QLatin1Char('\n');
        EXPECT_EQ(Records(), c.over ? once + once : once) << text.toStdString();
    }
}

// A pause counts down one record per simulated second and a timer wait ends within one
// simulated second of its time, whatever the factor.
TEST_F(Emulators, WaitsKeepSimulatedTimeAtEveryFactor) {
    gSimulation = kTrue;
    for (double factor : {1.0, 0.5, 0.1, 0.01}) {
        SCOPED_TRACE(factor);
        gSimFactor = factor;
        Load(1,
             Block({QStringLiteral("#01"), QStringLiteral("'01\"30"), QStringLiteral("c05'00\"10"),
                    QStringLiteral("W05"), QStringLiteral("*01"), QStringLiteral("!"), QStringLiteral("J")},
                   {QStringLiteral("*01Done")}));
        Records();
        E(1).cmdBox_Click(EmulatedUnit::START);
        QStringList pause;
        std::int64_t timerStarted = -1, waitEnded = -1;
        const int step = std::max(1, static_cast<int>(10 * factor));
        for (int i = 0; i < 200000 && waitEnded < 0; ++i) {
            product.scheduler.Advance(step);
            for (const QString& line : Records().split(QLatin1Char('\n'))) {
                const QString r = line.mid(line.indexOf(QStringLiteral("<STX>")) + 5);
                if (r.startsWith(QLatin1Char('\''))) pause << r;
                if (r.startsWith(QStringLiteral("c05"))) timerStarted = product.scheduler.NowMs();
                if (r == QStringLiteral("W05")) waitEnded = product.scheduler.NowMs();
            }
        }
        ASSERT_EQ(pause.size(), 91);
        EXPECT_EQ(pause.front(), QStringLiteral("'01\"30"));
        EXPECT_EQ(pause[1], QStringLiteral("'01\"29"));
        EXPECT_EQ(pause.back(), QStringLiteral("'00\"00"));
        ASSERT_GE(timerStarted, 0);
        ASSERT_GE(waitEnded, 0);
        const double simulated = (waitEnded - timerStarted) / 1000.0 / factor;
        EXPECT_GE(simulated, 10.0);
        EXPECT_LE(simulated, 11.0);
        E(1).cmdBox_Click(EmulatedUnit::STOP);
    }
}

TEST_F(Emulators, CaseRoutinesCallStackAndMissingPrograms) {
    gSimulation = kTrue;
    // "E05-02" with cell 5 naming a case routine: from the label of case 1 to the line after
    // the label of case 2, and at the label of case 3 on to the "R".
    Load(1,
         Block({QStringLiteral("#01"), QStringLiteral("E05-02"), QStringLiteral("!"), QStringLiteral("J"),
                QStringLiteral(">07"), QStringLiteral("_01"), QStringLiteral("O01"), QStringLiteral("_02"),
                QStringLiteral("O02"), QStringLiteral("_03"), QStringLiteral("O03"), QStringLiteral("R")}));
    E(1).SetHistoric(5, 7);
    Records();
    E(1).LetCurrentProgram(1);
    // No next program is given: the end of program 1 looks for program 00 and stops there.
    product.prompter.ExpectBox(QStringLiteral("Prg 00"));
    for (int i = 0; i < 10 && E(1).Status() != EmulatedUnit::STOP; ++i)
        E(1).cmdBox_Click(EmulatedUnit::STEP);
    EXPECT_EQ(Records().remove(QStringLiteral("<ESC>Gs\n")),
              QStringLiteral("<STX>#01\n<STX>E05-02\n<STX>>07\n<STX>O02\n<STX>R\n<ESC>G!\n<STX>!\n"));
    EXPECT_FALSE(E(1).IOs().Outputs(1));
    EXPECT_TRUE(E(1).IOs().Outputs(2));
    EXPECT_FALSE(E(1).IOs().Outputs(3));

    // Two subroutines calling each other: the 17th entry of the call stack ends the run.
    Load(1, Block({QStringLiteral("#01"), QStringLiteral("C05"), QStringLiteral("J"), QStringLiteral("<05"),
                   QStringLiteral("C06"), QStringLiteral("R"), QStringLiteral("<06"), QStringLiteral("C05"),
                   QStringLiteral("R")}));
    product.prompter.shown.clear();
    product.prompter.AnswerMessage(MsgResult::No);
    product.prompter.ExpectBox(QStringLiteral("Call stack exceeds 16!"));
    E(1).LetCurrentProgram(0);
    E(1).cmdBox_Click(EmulatedUnit::START);
    product.scheduler.Advance(2000);
    EXPECT_GE(endRequested, 1);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Call stack exceeds 16!")));
    QString calls;
    ASSERT_TRUE(TryReadTextFile(QDir(InstallationPath()).filePath(QStringLiteral("Calls.txt")), &calls));
    EXPECT_EQ(calls.split(QStringLiteral("\r\n")).size(), 17);
    EXPECT_FALSE(E(1).tmrInstruction.Enabled());
    EXPECT_FALSE(product.prompter.Saw(QStringLiteral("Stop simulation Now?")));

    // "J" towards a program that does not exist: "Not found!" and the question again.
    Load(1, Block({QStringLiteral("#01"), QStringLiteral("J")}));
    product.prompter.shown.clear();
    E(1).LetCurrentProgram(1);
    E(1).LetNextProgram(9);
    product.prompter.AnswerMessage(MsgResult::OK);
    product.prompter.AnswerInput(QStringLiteral("1"));
    product.prompter.ExpectBox(QStringLiteral("Prg 09"));
    E(1).cmdBox_Click(EmulatedUnit::STEP);
    E(1).cmdBox_Click(EmulatedUnit::STEP);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Not found!")));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Prg 09")));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Enter number for Next Program")));
    EXPECT_EQ(E(1).NextProgram(), 1);
    EXPECT_EQ(E(1).CurrentProgram(), 1);
}

// Robot A of the made program started on program 1: the records it sends in 120 simulated
// seconds, with input 1 on from its first wait until the basket is taken.
TEST_F(Emulators, TheMadeProgramSendsItsRecordStream) {
    gSimulation = kTrue;
    QString runs[2];
    for (QString& run : runs) {
        units[0].reset();
        units[0] = std::make_unique<EmulatedUnit>(&Unit(1));
        LoadMade(1);
        Records();
        E(1).LetCurrentProgram(0);
        E(1).LetNextProgram(0);
        E(1).cmdBox_Click(EmulatedUnit::START);
        QString all;
        for (int ms = 0; ms < 120000; ms += 10) {
            product.scheduler.Advance(10);
            const QString r = Records();
            if (r.isEmpty()) continue;
            all += r;
            if (r.contains(QStringLiteral("<STX>I01\n")) && !all.contains(QStringLiteral("*14[T0]")))
                E(1).IOs().SetInputs(1, true);
            if (r.contains(QStringLiteral("<STX>*14[T0]"))) E(1).IOs().SetInputs(1, false);
        }
        E(1).cmdBox_Click(EmulatedUnit::STOP);
        run = all;
    }
    EXPECT_TRUE(runs[0] == runs[1]) << runs[1].toStdString();
    ExpectGolden(QStringLiteral("TwoRobotsTransfer-A-start.stream"), runs[0]);
    const QString& s = runs[0];
    EXPECT_TRUE(s.contains(QStringLiteral("<STX>C01\n<STX><01\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("<STX>l01-01\n<STX>|Hi\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("<STX>l01-01\n<STX>|Lo\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("<STX>l00-00\n<STX>|01\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("<STX>E00-64\n<STX>>01\n")));
    EXPECT_FALSE(s.contains(QStringLiteral("_64")));
    EXPECT_LT(s.indexOf(QStringLiteral("*13[C0]")), s.indexOf(QStringLiteral("*14[T0]")));
    EXPECT_LT(s.indexOf(QStringLiteral("*14[T0]")), s.indexOf(QStringLiteral("*15[P1]")));
    EXPECT_GE(s.count(QStringLiteral("<STX>#01\n")), 2);
    EXPECT_FALSE(s.contains(QStringLiteral("<STX>J\n")));
}

// The one-robot line's block: its input descriptions become menu items and light the panel's
// cells; no flag description leaves the flag menu with its empty item; an undescribed output
// wired to two accessories shows their names.
TEST_F(Emulators, DescriptionsBecomeMenusAndPanelMarks) {
    clsPosition* tank = gLinePositions.At(2);
    std::vector<clsAccessory*> pumps;
    for (int i = 0; i < 2; ++i) {
        auto a = CreateObject<clsAccessory>(clsAccessory::kClassName);
        a->SetTyp(QStringLiteral("Pump"));
        pumps.push_back(AddObjectNode(tank, tvwChild, std::move(a)));
        ASSERT_NE(pumps.back(), nullptr);
        ASSERT_TRUE(Unit(1).Output(9)->ConnectTo(pumps.back(), false));
    }
    Load(1, RobotBlock(ReadFixture(QStringLiteral("make/OneRobotStraight.qve")), 1));
    const DescriptionMenus& m = E(1).Menus();
    EXPECT_EQ(m.items[DescriptionMenus::Inputs],
              (QStringList{QStringLiteral("01 = Detected Basket: 01 Loading"),
                           QStringLiteral("02 = Detected Basket: 06 Unloading")}));
    EXPECT_TRUE(m.items[DescriptionMenus::Flags].isEmpty());
    EXPECT_EQ(DescriptionMenus::EmptyItems()[DescriptionMenus::Flags],
              QStringLiteral("No Flag Descriptions found"));
    using Kind = UnitIOPanel::Kind;
    for (int n : {1, 2}) {
        const UnitIOPanel::Cell& cell = E(1).IOs().CellAt(Kind::Input, n);
        EXPECT_TRUE(cell.enabled) << n;
        EXPECT_EQ(cell.toolTip, m.items[DescriptionMenus::Inputs][n - 1].mid(5));
    }
    EXPECT_FALSE(E(1).IOs().CellAt(Kind::Input, 3).enabled);
    const UnitIOPanel::Cell& wired = E(1).IOs().CellAt(Kind::Output, 9);
    EXPECT_TRUE(wired.enabled);
    EXPECT_EQ(wired.toolTip, pumps[0]->Text() + QStringLiteral(" | ") + pumps[1]->Text());
    // The historic list: cell 0 and the described cells are used, with their descriptions.
    ASSERT_EQ(m.historic.size(), 66u);
    EXPECT_EQ(m.historic[0].description, QStringLiteral("Latest lecture"));
    EXPECT_EQ(m.historic[1].description, QStringLiteral("Code for Basket in 02 Tank"));
    EXPECT_TRUE(m.historic[64].used);
    EXPECT_FALSE(m.historic[10].used);
    EXPECT_EQ(m.historic[65].description, QStringLiteral("Waste basket cell"));
}

// With the tracker following robot A's records: the first "|Lo" of the loading's input puts a
// basket on 01 Loading, the coding message gives it code 01, and the basket taken from the
// loading is carried on: after 120 simulated seconds it stands on 03 Tank.
TEST_F(Emulators, TheTrackerFollowsTheEmulatedUnit) {
    // Robot A's input 1 is the loading's basket detector, as in the made line.
    clsInput* detector = Unit(1).Input(1);
    ASSERT_NE(detector, nullptr);
    detector->SetObject(gLinePositions.At(0));
    detector->Action = QStringLiteral("Detected Basket");
    IOSConnections(false, false, QString());
    InstructionEffects full;
    SetTrackerEffects(&full);
    gSimulation = kTrue;
    LoadMade(1);
    E(1).LetCurrentProgram(0);
    E(1).LetNextProgram(0);
    E(1).cmdBox_Click(EmulatedUnit::START);
    bool taken = false;
    QString seen;
    const auto placeOf = [](const clsBasket* basket) {
        return basket && basket->Position() ? basket->Position()->Text() : QString();
    };
    QString afterLow;     // where the first basket stands once the first "|Lo" is analysed
    int codeAfterC0 = -1; // its code once the coding message is analysed
    for (int ms = 0; ms < 120000; ms += 10) {
        product.scheduler.Advance(10);
        const QString r = Readable(gReceiveBuffer().Buffer());
        seen += r;
        const bool before = gBaskets().Count() == 0;
        const int codeBefore = before ? -1 : gBaskets().Item(1)->Code();
        gReceiveBuffer().AnalyzeReceiveBuffer();
        if (afterLow.isNull() && r.contains(QStringLiteral("<STX>|Lo\n"))) {
            EXPECT_TRUE(before) << "a basket before the loading's input went low";
            afterLow = gBaskets().Count() >= 1 ? placeOf(gBaskets().Item(1)) : QStringLiteral("(no basket)");
        }
        if (codeAfterC0 < 0 && r.contains(QStringLiteral("[C0]")) && gBaskets().Count() >= 1) {
            EXPECT_EQ(codeBefore, 0) << "coded before its coding message";
            codeAfterC0 = gBaskets().Item(1)->Code();
        }
        if (r.contains(QStringLiteral("<STX>I01\n")) && !taken) E(1).IOs().SetInputs(1, true);
        if (r.contains(QStringLiteral("[T0]"))) {
            taken = true;
            E(1).IOs().SetInputs(1, false);
        }
    }
    E(1).cmdBox_Click(EmulatedUnit::STOP);
    SetTrackerEffects(&effects);
    ASSERT_GE(gBaskets().Count(), 1) << seen.toStdString();
    clsBasket* basket = gBaskets().Item(1);
    QString where;
    for (clsPosition* p : gLinePositions.Objects())
        if (p->Baskets.Contains(basket)) where = p->Text();
    EXPECT_EQ(afterLow, QStringLiteral("01 Loading"));
    EXPECT_TRUE(seen.contains(QStringLiteral("<STX>*13[C0]")));
    EXPECT_EQ(codeAfterC0, 1);
    // Nothing else is loaded: the robot goes on with the basket to the hand-over tank.
    EXPECT_EQ(where, QStringLiteral("05 Tank"));
    gBaskets().Remove();
    gBaskets().ResetCounter();
}

// In a simulation the next program a robot's unit is sent goes to that robot's emulated unit
// only, as on the line it goes to that robot's port; the "9" authorisation of a take sends the
// authorization's code when the basket about to come in lets the line drain.
TEST_F(Emulators, NextProgramsAndTakeAuthorisationsReachTheEmulatedUnits) {
    LoadMade(1);
    LoadMade(2);
    const auto nextPrograms = [this] { return std::pair{E(1).NextProgram(), E(2).NextProgram()}; };
    E(1).LetNextProgram(0);
    E(2).LetNextProgram(0);
    gSimulation = kTrue;
    SendNextProgram(*Robot(1), QStringLiteral("07"));
    EXPECT_EQ(nextPrograms(), std::pair(7, 0));
    SendNextProgram(*Robot(2), QStringLiteral("05"));
    EXPECT_EQ(nextPrograms(), std::pair(7, 5));
    SendNextProgram(*Robot(1), QStringLiteral("00"));
    SendNextProgram(*Robot(1), QStringLiteral("x"));
    EXPECT_EQ(nextPrograms(), std::pair(7, 5)) << "0 or not a number sends nothing";

    clsPosition* tank = gLinePositions.Objects().at(2);
    const QString record = QStringLiteral("*05[9%1]Take authorised?").arg(tank->ID);
    TrackedUnit tracked{*Robot(1), Unit(1), 1};
    BasketCommandEffects effects;
    struct Case {
        int authorization;
        bool serviceMode, logger;
        int expected;
    };
    for (const Case& c : {Case{0, true, false, 7}, Case{63, true, true, 7}, Case{63, false, false, 7},
                          Case{63, true, false, 63}, Case{58, true, false, 58}}) {
        gIncludeBasketAuthorization = c.authorization;
        gOrbelMode = c.serviceMode ? kTrue : kFalse;
        gLoggerRunning = c.logger ? kTrue : kFalse;
        E(1).LetNextProgram(7);
        E(2).LetNextProgram(7);
        TrackBasketInstruction(effects, tracked, QLatin1Char('9'), record);
        EXPECT_EQ(nextPrograms(), std::pair(c.expected, 7)) << c.authorization << c.serviceMode << c.logger;
    }
    gIncludeBasketAuthorization = 0;
    gOrbelMode = gLoggerRunning = kFalse;
    gSimulation = kFalse;
}

// The historic menus follow every value a cell takes, whatever its number of digits, and a copy
// of the menus taken before keeps what it showed.
TEST_F(Emulators, HistoricMenusFollowEveryCellValue) {
    LoadMade(1);
    EmulatedUnit& u = E(1);
    ASSERT_TRUE(u.Menus().historic[64].used);
    ASSERT_FALSE(u.Menus().historic[10].used);
    struct Case {
        int cell, value;
        const char16_t* item;
        const char16_t* shown; // the row's value; an unused row shows none
        bool bold;
    };
    const Case cases[] = {
        {64, 7, u"64 = 07", u"07", true},      {64, 99, u"64 = 99", u"99", true},
        {64, 100, u"64 = 100", u"100", true},  {64, 5, u"64 = 05", u"05", true},
        {64, -3, u"64 = -3", u"-3", true},     {64, 64, u"64 = 64", u"64", false},
        {64, 0, u"64 = 00", u"00", false},     {0, 12, u"0 = 12", u"12", true},
        {0, 1234, u"0 = 1234", u"1234", true}, {0, 9, u"0 = 09", u"09", true},
        {10, 12, u"10 = 12", u"", false},      {65, 3, u"65 = 03", u"03", true},
    };
    for (const Case& c : cases) {
        const QStringList before = u.Menus().historicItems;
        u.SetHistoric(c.cell, c.value);
        const DescriptionMenus& m = u.Menus();
        const DescriptionMenus::Row& row = m.historic[static_cast<std::size_t>(c.cell)];
        EXPECT_EQ(m.historicItems[c.cell], QString::fromUtf16(c.item)) << c.cell << ' ' << c.value;
        EXPECT_EQ(row.value, QString::fromUtf16(c.shown)) << c.cell << ' ' << c.value;
        EXPECT_EQ(row.bold, c.bold) << c.cell << ' ' << c.value;
        EXPECT_NE(before[c.cell], m.historicItems[c.cell]) << "the copy keeps the old text";
    }
    EXPECT_EQ(u.Menus().historicItems[1], QStringLiteral("1 = 00")) << "other cells untouched";

    // Several changes between two looks show the last value, also across a new load of the
    // program; a cleared register shows zeros.
    u.SetHistoric(64, 7);
    u.SetHistoric(64, 123);
    u.SetHistoric(64, 8);
    u.SetHistoric(3, 41);
    EXPECT_EQ(u.Menus().historicItems[64], QStringLiteral("64 = 08"));
    EXPECT_EQ(u.Menus().historic[64].value, QStringLiteral("08"));
    EXPECT_EQ(u.Menus().historicItems[3], QStringLiteral("3 = 41"));
    u.SetHistoric(64, 123);
    LoadMade(1);
    u.SetHistoric(3, 5);
    EXPECT_EQ(u.Menus().historicItems[64], QStringLiteral("64 = 123"));
    EXPECT_EQ(u.Menus().historic[64].value, QStringLiteral("123"));
    EXPECT_EQ(u.Menus().historicItems[3], QStringLiteral("3 = 05"));
    u.ClearHistoric();
    const DescriptionMenus& cleared = u.Menus();
    for (std::size_t i = 0; i < cleared.historic.size(); ++i) {
        EXPECT_EQ(cleared.historicItems[static_cast<qsizetype>(i)],
                  QString::number(i) + QStringLiteral(" = 00"));
        EXPECT_EQ(cleared.historic[i].value, cleared.historic[i].used ? QStringLiteral("00") : QString())
            << i;
        EXPECT_FALSE(cleared.historic[i].bold) << i;
    }
}

// The unit stops at exactly the numbers the make refuses to write, and says of each what the
// make's check says: the two read one table of the unit.
TEST_F(Emulators, TheUnitStopsAtExactlyTheNumbersTheMakeRefuses) {
    LoadMade(1);
    EmulatedUnit& u = E(1);
    for (const char* instruction :
         {"c00'03\"00", "c64'00\"01", "W65", "e00'00\"10", "O65", "o00", "T70'00\"05,0", "g65", "B64", "q65'00\"01",
          "V65", "U65", "I65", "l01-65", "l01-01", "H66c01", "M01-66", "a05-66", "a05-65", "~66-01", "-66", ":66",
          "E66-02", "z03-66", "D66", "D05-03", "D05-02", "*99"}) {
        const QString i = QString::fromLatin1(instruction);
        const QString reason = OperandOutOfRange(i, gMaxCells, 2);
        product.prompter.shown.clear();
        product.prompter.AnswerMessage(MsgResult::No); // "Stop simulation Now?"
        u.ExecuteInstruction(i);
        product.prompter.messageAnswers.clear();
        EXPECT_EQ(product.prompter.Saw(QStringLiteral(" number out of range: ")), !reason.isEmpty()) << instruction;
        if (!reason.isEmpty()) {
            EXPECT_TRUE(product.prompter.Saw(i + QStringLiteral("\r\n") + reason + QStringLiteral("\r\n")))
                << instruction << " " << product.prompter.Texts().join('|').toStdString();
        }
    }
    EXPECT_EQ(endRequested, 0);
}

// Records leave in Windows-1252, each framed STX text CR with its value as STX "|" value CR,
// whether plain ASCII or not; a failed code to a unit not emulated stops the unit and asks.
TEST_F(Emulators, RecordsAreFramedInWindows1252) {
    LoadMade(1);
    EmulatedUnit& u = E(1);
    Records();
    struct Case {
        const char16_t* text;
        const char16_t* value; // null: none
        QString expected;
    };
    const Case cases[] = {
        {u"O05", nullptr, QStringLiteral("<STX>O05\n")},
        {u"l03-03", u"Lo", QStringLiteral("<STX>l03-03\n<STX>|Lo\n")},
        {u"", u"", QStringLiteral("<STX>\n<STX>|\n")},
        {u"*05Caf\u00e9", nullptr, QStringLiteral("<STX>*05Caf") + QChar(0xE9) + QStringLiteral("\n")},
        {u"d01", u"\u20ac5", QStringLiteral("<STX>d01\n<STX>|") + QChar(0x80) + QStringLiteral("5\n")},
        {u"\u00c4\u00d6", u"x",
         QStringLiteral("<STX>") + QChar(0xC4) + QChar(0xD6) + QStringLiteral("\n<STX>|x\n")},
    };
    for (const Case& c : cases) {
        const QString value = c.value ? QString::fromUtf16(c.value) : QString();
        u.SendFramedRecord(QString::fromUtf16(c.text), c.value ? &value : nullptr);
        EXPECT_EQ(Records(), c.expected) << QString::fromUtf16(c.text).toStdString();
    }

    // Two units are emulated: a code for unit 2 is given, one for unit 3 is an error.
    u.ExecuteInstruction(QStringLiteral("D01-02"));
    EXPECT_EQ(Records(), QStringLiteral("<STX>D01-02\n<STX>|00\n"));
    product.prompter.shown.clear();
    product.prompter.AnswerMessage(MsgResult::No);
    u.ExecuteInstruction(QStringLiteral("D01-03"));
    EXPECT_TRUE(product.prompter.Saw(
        QStringLiteral("D01-03\r\nUnit number out of range: 3\r\nStop simulation Now?")));
    EXPECT_EQ(u.Status(), EmulatedUnit::STOP);
    EXPECT_EQ(Records(), QStringLiteral("<ESC>G!\n")) << "only the stop";
    EXPECT_EQ(endRequested, 0);
    product.prompter.AnswerMessage(MsgResult::Yes);
    u.ExecuteInstruction(QStringLiteral("D01-03"));
    EXPECT_EQ(endRequested, 1);
}

// A conditional call to the routine in work goes back to its start without a new entry on the
// call stack, and the return finds the caller's routine again; a message is reported after its
// instruction in the same record, in Windows-1252.
TEST_F(Emulators, ConditionalCallsToTheRoutineInWorkLoopWithoutStacking) {
    gSimulation = kTrue;
    Load(1,
         Block({QStringLiteral("#01"), QStringLiteral("K01c05"), QStringLiteral("*01"), QStringLiteral("J"),
                QStringLiteral("<05"), QStringLiteral("-02"), QStringLiteral("H02c05"), QStringLiteral("R")},
               {QStringLiteral("*01Caf\u00e9 pr\u00eat")}));
    E(1).SetHistoric(2, 3);
    E(1).LetCurrentProgram(1);
    E(1).LetNextProgram(1);
    Records();
    std::size_t deepest = 0;
    for (int i = 0; i < 13; ++i) {
        E(1).cmdBox_Click(EmulatedUnit::STEP);
        deepest = std::max(deepest, E(1).CallStack().size());
    }
    const QString records = Records().remove(QStringLiteral("<ESC>Gs\n"));
    EXPECT_EQ(records,
              QStringLiteral("<STX>#01\n<STX>K01c05\n<STX><05\n<STX>-02\n<STX>H02c05\n<STX><05\n<STX>-02\n"
                             "<STX>H02c05\n<STX><05\n<STX>-02\n<STX>H02c05\n<STX>R\n<STX>*01Caf") +
                  QChar(0xE9) + QStringLiteral(" pr") + QChar(0xEA) +
                  QStringLiteral("t\n<STX>#01\n<STX>K01c05\n<STX><05\n<STX>-02\n"))
        << records.toStdString();
    EXPECT_EQ(deepest, 2u) << "the program and the first call only";
    EXPECT_EQ(E(1).CallStack().size(), 2u) << "the program's second round, in the routine again";
    EXPECT_EQ(E(1).Historic()[2], 0);
}

// Calls of every kind and their returns, stepped line by line: a call sends its record and its
// routine's header and waits on the stack (marked) until its routine returns to the line after
// it; an "H" or "K" call of the routine in work stacks nothing; a return from a nested call
// finds its caller's routine again; a call of a routine the program lacks is told and stops
// the unit on its line ("<ESC>G!").
TEST_F(Emulators, CallsOfEveryKindReturnToTheLineAfterTheirCall) {
    gSimulation = kTrue;
    Load(1, Block({QStringLiteral("#01"), QStringLiteral("C05"), QStringLiteral("P03"), QStringLiteral("s02"),
                   QStringLiteral("K04c05"), QStringLiteral("C09"), QStringLiteral("J"), QStringLiteral("<05"),
                   QStringLiteral("O01"), QStringLiteral("R"), QStringLiteral("=03"), QStringLiteral("-01"),
                   QStringLiteral("H01P03"), QStringLiteral("R"), QStringLiteral("?02"), QStringLiteral("O02"),
                   QStringLiteral("C05"), QStringLiteral("R")}));
    E(1).SetHistoric(1, 2);
    E(1).SetHistoric(4, 0);
    E(1).LetCurrentProgram(1);
    E(1).LetNextProgram(1);
    Records();
    product.prompter.ExpectBox(QStringLiteral("Did not find"));
    QStringList walked; // the line current after each step, and the depth of the call stack
    ProgramNode* nested = nullptr; // the call inside "?02"
    ProgramNode* caller = nullptr; // "s02", waiting for it
    for (int i = 0; i < 20; ++i) {
        E(1).cmdBox_Click(EmulatedUnit::STEP);
        const ProgramNode* current = E(1).CurrentNode();
        ASSERT_NE(current, nullptr);
        walked << current->tag + QLatin1Char('/') + QString::number(E(1).CallStack().size());
        if (i == 12) {
            ASSERT_EQ(E(1).CallStack().size(), 3u);
            caller = E(1).CallStack()[1];
            nested = E(1).CallStack()[2];
            EXPECT_EQ(caller->backColor, kRgbCyan);
            EXPECT_EQ(nested->backColor, kRgbCyan);
        }
    }
    EXPECT_EQ(walked, QStringList({"C05/1", "O01/2", "R/2", "P03/1", "-01/2", "H01P03/2", "-01/2", "H01P03/2",
                                   "R/2", "s02/1", "O02/2", "C05/2", "O01/3", "R/3", "R/2", "K04c05/1",
                                   "O01/2", "R/2", "C09/1", "C09/2"}))
        << walked.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Records().remove(QStringLiteral("<ESC>Gs\n")),
              QStringLiteral("<STX>#01\n<STX>C05\n<STX><05\n<STX>O01\n<STX>R\n<STX>P03\n<STX>=03\n<STX>-01\n"
                             "<STX>H01P03\n<STX>=03\n<STX>-01\n<STX>H01P03\n<STX>R\n<STX>s02\n<STX>?02\n"
                             "<STX>O02\n<STX>C05\n<STX><05\n<STX>O01\n<STX>R\n<STX>R\n<STX>K04c05\n<STX><05\n"
                             "<STX>O01\n<STX>R\n<ESC>G!\n"));
    ASSERT_NE(caller, nullptr);
    EXPECT_EQ(caller->tag, QStringLiteral("s02"));
    EXPECT_EQ(caller->backColor, kRgbWhite) << "returned to";
    EXPECT_EQ(nested->backColor, kRgbWhite);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Did not find <09")));
    EXPECT_TRUE(E(1).IOs().Outputs(1));
    EXPECT_TRUE(E(1).IOs().Outputs(2));
    EXPECT_EQ(E(1).Historic()[1], 0);
}

// Lines the unit only reports, cell tests that call nothing, speeds and plain messages run
// without their text being read again; stepped through, they send the records, set the speeds
// and move on exactly as the same texts executed as commands, and a test whose cell asks for
// the call still calls.
TEST_F(Emulators, LinesThatOnlyReportTestSetASpeedOrShowAMessageRunAsTheirTextsDo) {
    gSimulation = kTrue;
    // Lines the decoder cannot name still run (their records as the texts are).
    product.prompter.AllowBox(QStringLiteral("Problem decoding"));
    const QStringList lines = {QStringLiteral("X05"),    QStringLiteral("N12"), QStringLiteral("H03c05"),
                               QStringLiteral("K04c05"), QStringLiteral("S02"), QStringLiteral("S9"),
                               QStringLiteral("Sx"),     QStringLiteral("S 3"), QStringLiteral("m"),
                               QString(QChar(0x20AC)) + QStringLiteral("01"),  QStringLiteral("*01"),
                               QStringLiteral("*02"),    QStringLiteral("*03"), QStringLiteral("K03c05")};
    Load(1, Block(QStringList{QStringLiteral("#01")} + lines +
                      QStringList{QStringLiteral("J"), QStringLiteral("<05"), QStringLiteral("R")},
                  {QStringLiteral("*01Caf\u00e9"), QStringLiteral("*03[XX] with a bracket")}));
    E(1).SetHistoric(3, 0);
    E(1).SetHistoric(4, 7);
    E(1).LetCurrentProgram(1);
    E(1).LetNextProgram(1);
    clsRobot& robot = *E(1).Robot();
    E(1).cmdBox_Click(EmulatedUnit::STEP); // the program's header
    Records();
    std::vector<int> speeds;
    QStringList stepped;
    for (const QString& line : lines) {
        ASSERT_NE(E(1).CurrentNode(), nullptr);
        EXPECT_EQ(E(1).CurrentNode()->tag, line);
        E(1).cmdBox_Click(EmulatedUnit::STEP);
        speeds.push_back(robot.NominalSpeed);
        stepped << Records().remove(QStringLiteral("<ESC>Gs\n"));
    }
    EXPECT_EQ(speeds, (std::vector<int>{0, 0, 0, 0, 2, 4, 4, 3, 3, 3, 3, 3, 3, 3}))
        << "speeds until the call";
    EXPECT_EQ(stepped[10], QStringLiteral("<STX>*01Caf") + QChar(0xE9) + QStringLiteral("\n"));
    EXPECT_EQ(stepped[11], QStringLiteral("<STX>*02\n"));
    EXPECT_EQ(stepped[12], QStringLiteral("<STX>*03[XX] with a bracket\n"));
    // The last test calls its routine: the call's record, then the routine's header.
    EXPECT_EQ(stepped.takeLast(), QStringLiteral("<STX>K03c05\n<STX><05\n"));
    EXPECT_EQ(E(1).CurrentNode()->tag, QStringLiteral("R"));
    robot.NominalSpeed = 0;
    QStringList commanded;
    for (const QString& line : lines.mid(0, lines.size() - 1)) {
        E(1).ExecuteInstruction(line);
        commanded << Records();
    }
    EXPECT_EQ(stepped, commanded);
    EXPECT_EQ(robot.NominalSpeed, 3);
    EXPECT_EQ(E(1).Historic()[3], 0);
    EXPECT_EQ(E(1).Historic()[4], 7);
}

// Outputs, timed outputs, cell moves, waits for a timer that does not run, the program's end and
// header and jumps to a routine's end run from their decoded lines as their texts run: stepped
// through, they send the records and set the
// outputs and cells the same texts executed as commands do, and a jump goes to its routine's
// last line; a line naming a number the unit lacks stops the unit on itself with the question
// its text asks, and sends nothing of its own.
TEST_F(Emulators, OutputsMovesEndsAndJumpsRunAsTheirTextsDo) {
    gSimulation = kTrue;
    const QStringList lines = {QStringLiteral("O03"),    QStringLiteral("o03"),
                               QStringLiteral("T04'00\"05,00"), QStringLiteral("t05'00\"00,00"),
                               QStringLiteral("M01-02"), QStringLiteral("H03c00"),
                               QStringLiteral("W02")};
    Load(1, Block(QStringList{QStringLiteral("#01")} + lines +
                  QStringList{QStringLiteral("C05"), QStringLiteral("J"), QStringLiteral("<05"),
                              QStringLiteral("K03c00"), QStringLiteral("O06"), QStringLiteral("R")}));
    E(1).SetHistoric(1, 7);
    E(1).SetHistoric(3, 0);
    E(1).LetCurrentProgram(1);
    E(1).LetNextProgram(1);
    E(1).cmdBox_Click(EmulatedUnit::STEP); // the program's header
    Records();
    QStringList walked, stepped;
    for (int i = 0; i < 12; ++i) {
        E(1).cmdBox_Click(EmulatedUnit::STEP);
        ASSERT_NE(E(1).CurrentNode(), nullptr);
        walked << E(1).CurrentNode()->tag;
        stepped << Records().remove(QStringLiteral("<ESC>Gs\n"));
    }
    EXPECT_EQ(walked, QStringList({"o03", "T04'00\"05,00", "t05'00\"00,00", "M01-02", "H03c00", "W02", "C05",
                                   "K03c00", "R", "J", "O03", "o03"}))
        << walked.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(stepped, QStringList({"<STX>O03\n", "<STX>o03\n", "<STX>T04'00\"05,00\n", "<STX>t05'00\"00,00\n",
                                    "<STX>M01-02\n", "<STX>H03c00\n", "<STX>W02\n", "<STX>C05\n<STX><05\n",
                                    "<STX>K03c00\n", "<STX>R\n", "<STX>#01\n", "<STX>O03\n"}))
        << stepped.join(QLatin1Char('|')).toStdString();
    const auto state = [this] {
        return QList<int>{E(1).IOs().Outputs(3), E(1).IOs().Outputs(4), E(1).IOs().Outputs(5),
                          E(1).IOs().Outputs(6), E(1).Historic()[1], E(1).Historic()[2]};
    };
    EXPECT_EQ(state(), (QList<int>{1, 1, 1, 0, 0, 7})) << "the jump passes the routine's output";
    E(1).SetHistoric(1, 7);
    E(1).SetHistoric(2, 0);
    QStringList commanded;
    for (const QString& line : lines) {
        E(1).ExecuteInstruction(line);
        commanded << Records();
    }
    EXPECT_EQ(commanded, stepped.mid(0, lines.size()));
    EXPECT_EQ(state(), (QList<int>{0, 1, 1, 0, 0, 7})) << "the output of the last O03 off again";

    for (const char* instruction : {"M02-66", "O65", "T70'00\"05,00", "K66c00", "H66c00"}) {
        const QString line = QString::fromLatin1(instruction);
        Load(1, Block({QStringLiteral("#01"), line, QStringLiteral("J")}));
        E(1).LetCurrentProgram(1);
        E(1).cmdBox_Click(EmulatedUnit::STEP); // the program's header
        Records();
        product.prompter.shown.clear();
        product.prompter.AnswerMessage(MsgResult::No); // "Stop simulation Now?"
        E(1).cmdBox_Click(EmulatedUnit::STEP);
        product.prompter.messageAnswers.clear();
        EXPECT_TRUE(product.prompter.Saw(line + QStringLiteral("\r\n") + OperandOutOfRange(line, gMaxCells, 2) +
                                         QStringLiteral("\r\nStop simulation Now?")))
            << instruction << " " << product.prompter.Texts().join('|').toStdString();
        ASSERT_NE(E(1).CurrentNode(), nullptr);
        EXPECT_EQ(E(1).CurrentNode()->tag, line);
        EXPECT_EQ(Records(), QStringLiteral("<ESC>G!\n<ESC>Gs\n")) << instruction;
    }
    EXPECT_EQ(endRequested, 0);
}

// A message line's record carries the message the unit holds when the line runs: messages
// read again (the program's message part given anew) are sent from then on, plain ones and
// those with a bracket command, long or short, and the calls and returns around them keep
// their own records. A bracket command the unit acts on (a debug entry) is acted on, any
// other only sent.
TEST_F(Emulators, MessageLinesSendTheMessagesTheUnitHoldsNow) {
    gSimulation = kTrue;
    const QString longer(70, QLatin1Char('x'));
    Load(1, Block({QStringLiteral("#01"), QStringLiteral("*01"), QStringLiteral("C05"), QStringLiteral("*03"),
                   QStringLiteral("J"), QStringLiteral("<05"), QStringLiteral("*02"), QStringLiteral("R")},
                  {QStringLiteral("*01First"), QStringLiteral("*02[XX] first"),
                   QStringLiteral("*03") + longer}));
    E(1).LetCurrentProgram(1);
    E(1).LetNextProgram(1);
    // A call sends its routine's header with it; the end of the program sends nothing and
    // starts the program again.
    auto round = [this](int steps) {
        for (int i = 0; i < steps; ++i)
            E(1).cmdBox_Click(EmulatedUnit::STEP);
        return Records().remove(QStringLiteral("<ESC>Gs\n"));
    };
    Records();
    EXPECT_EQ(round(6),
              QStringLiteral("<STX>#01\n<STX>*01First\n<STX>C05\n<STX><05\n<STX>*02[XX] first\n<STX>R\n"
                             "<STX>*03") +
                  longer + QStringLiteral("\n"));
    EXPECT_TRUE(E(1).DebugLog.isEmpty());
    const QString stx(QChar(2));
    E(1).BuildMessageMenus(stx + QStringLiteral("*01Second\r") + stx + QStringLiteral("*02[HH] second\r") +
                           stx + QStringLiteral("*03\r"));
    EXPECT_EQ(E(1).Message(1), QStringLiteral("Second"));
    EXPECT_EQ(round(6), QStringLiteral("<STX>#01\n<STX>*01Second\n<STX>C05\n<STX><05\n<STX>*02[HH] second\n"
                                       "<STX>R\n<STX>*03\n"));
    EXPECT_TRUE(E(1).DebugLog.contains(QStringLiteral("01 02 03"))) << "the cells' debug entry";
}

// A line that reads an input, an output or a flag sends the value it reads now after its
// instruction, at every run, whichever value it read the run before: both values in turn, one
// value again and again, and lines that read the same cells.
TEST_F(Emulators, LinesThatReadSendTheValueTheyReadAtEveryRun) {
    gSimulation = kTrue;
    Load(1, Block({QStringLiteral("#01"), QStringLiteral("l01-01"), QStringLiteral("g03"), QStringLiteral("V04"),
                   QStringLiteral("l01-01"), QStringLiteral("l09-09"), QStringLiteral("J")}));
    E(1).LetCurrentProgram(1);
    E(1).LetNextProgram(1);
    E(1).cmdBox_Click(EmulatedUnit::STEP); // the program's header
    Records();
    const auto lh = [](bool on, bool two) { return on ? (two ? "Lo" : "L") : (two ? "Hi" : "H"); };
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const bool input = round % 2 == 1, output = (round / 2) % 2 == 1, flag = round % 3 == 0,
                   nine = round >= 4;
        E(1).IOs().SetInputs(1, input);
        E(1).IOs().SetOutputs(3, output);
        E(1).IOs().SetFlags(4, flag);
        E(1).IOs().SetInputs(9, nine);
        // The program's end starts it again at once: its header closes the round.
        for (int i = 0; i < 6; ++i)
            E(1).cmdBox_Click(EmulatedUnit::STEP);
        EXPECT_EQ(Records().remove(QStringLiteral("<ESC>Gs\n")),
                  QStringLiteral("<STX>l01-01\n<STX>|%1\n<STX>g03\n<STX>|%2\n<STX>V04\n<STX>|%3\n"
                                 "<STX>l01-01\n<STX>|%1\n<STX>l09-09\n<STX>|%4\n<STX>#01\n")
                      .arg(QString::fromLatin1(lh(input, true)), QString::fromLatin1(lh(output, false)),
                           QString::fromLatin1(lh(flag, false)), QString::fromLatin1(lh(nine, false))));
        EXPECT_EQ(E(1).Historic()[0], nine ? 65 : 0) << "the last read's value in cell 0";
    }
}

// The buttons' commands go out as their records the moment they are pressed, and the instruction
// timer keeps its rhythm from the press: a unit its program stopped and started again runs its
// next line one instruction interval after the start, as at the first start, however long it
// stood; a start while running starts the interval anew; a step runs one line at once (the end
// of the program sends nothing and starts it again).
TEST_F(Emulators, StartsStopsAndStepsSendTheirCommandsAndKeepTheInstructionRhythm) {
    gSimulation = kTrue;
    gInstructionInterval = 10;
    Load(1, Block({QStringLiteral("#01"), QStringLiteral("O01"), QStringLiteral("!"), QStringLiteral("O02"),
                   QStringLiteral("O03"), QStringLiteral("O04"), QStringLiteral("!"), QStringLiteral("J")}));
    E(1).LetNextProgram(1);
    Records();
    // What the unit sent at each virtual millisecond from the start, in the order sent.
    const std::int64_t start = product.scheduler.NowMs();
    QStringList sent;
    const auto run = [&](int ms) {
        for (int i = 0; i < ms; ++i) {
            product.scheduler.Advance(1);
            const QString r = Records();
            if (!r.isEmpty())
                sent << QString::number(product.scheduler.NowMs() - start) + QLatin1Char(' ') +
                            QString(r).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
        }
    };
    const auto press = [&](EmulatedUnit::Button button) {
        E(1).cmdBox_Click(button);
        const QString r = Records();
        sent << QString::number(product.scheduler.NowMs() - start) + QStringLiteral(" pressed ") +
                    QString(r).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
    };
    press(EmulatedUnit::START);
    run(100); // the program stops itself at its first "!"
    EXPECT_EQ(E(1).Status(), EmulatedUnit::STOP);
    press(EmulatedUnit::START);
    run(15);
    press(EmulatedUnit::START); // while running
    run(50);
    press(EmulatedUnit::STEP);
    press(EmulatedUnit::STOP);
    run(30);
    EXPECT_EQ(sent, (QStringList{QStringLiteral("0 pressed <ESC>GR"), QStringLiteral("10 <STX>#01"),
                                 QStringLiteral("20 <STX>O01"),
                                 QStringLiteral("30 <ESC>G! <STX>!"),
                                 QStringLiteral("100 pressed <ESC>GR"), QStringLiteral("110 <STX>O02"),
                                 QStringLiteral("115 pressed <ESC>GR"), QStringLiteral("125 <STX>O03"),
                                 QStringLiteral("135 <STX>O04"), QStringLiteral("145 <ESC>G! <STX>!"),
                                 QStringLiteral("165 pressed <STX>#01 <ESC>Gs"),
                                 QStringLiteral("165 pressed <ESC>G!")}));
    EXPECT_FALSE(E(1).tmrInstruction.Enabled());
}

// A routine is found by its key or by its section and number: a section sign and two digits
// (other scripts' digits read as their values); any other key is found only as itself.
TEST(ProgramTreeKeys, RoutinesAreFoundBySectionAndNumber) {
    ProgramTree tree;
    ProgramNode* root = tree.Add(nullptr, QStringLiteral("Programs"), QStringLiteral("Programs"));
    const char16_t* others[] = {u"X01", u"#1", u"#001", u"#0a", u"#a0", u" 01", u"#-1", u"#+1", u"#", u"01"};
    for (const char16_t* key : others) {
        const QString k = QString::fromUtf16(key);
        const ProgramNode* node = tree.Add(root, k, k, k);
        EXPECT_EQ(tree.Find(k), node) << k.toStdString();
    }
    for (const QChar section : QStringLiteral("#<>=?X ")) {
        for (int n = -1; n <= 100; ++n) {
            EXPECT_EQ(tree.Routine(section, n), nullptr) << n;
        }
    }
    struct Case {
        const char16_t* key;
        char16_t section;
        int n;
    };
    const Case routines[] = {{u"#01", u'#', 1},  {u"<99", u'<', 99}, {u">00", u'>', 0},
                             {u"=42", u'=', 42}, {u"?07", u'?', 7},  {u"#\u0661\u0662", u'#', 12}};
    for (const Case& c : routines) {
        const QString k = QString::fromUtf16(c.key);
        const ProgramNode* node = tree.Add(root, k, k, k);
        EXPECT_EQ(tree.Find(k), node) << k.toStdString();
        EXPECT_EQ(tree.Routine(QChar(c.section), c.n), node) << k.toStdString();
    }
    EXPECT_EQ(tree.Find(QStringLiteral("#12")), tree.Routine(QLatin1Char('#'), 12));
    EXPECT_EQ(tree.Program(1)->key, QStringLiteral("#01"));
    EXPECT_EQ(tree.Routine(QLatin1Char('#'), 100), nullptr);
    EXPECT_EQ(tree.Routine(QLatin1Char('<'), 98), nullptr);
}

// A robot's block of a program file opens with "[" and ESC and ends with "}": the n-th opening
// is found past escapes and brackets that open nothing, at the very start and at the end.
TEST(ProgramBlocks, EachRobotsBlockIsFoundPastEverythingThatOpensNoBlock) {
    const QString esc(QChar(27));
    const QString file = esc + QStringLiteral("[x") + esc + QStringLiteral("A}") + QStringLiteral("[") + esc +
                         QStringLiteral("B") + esc + QStringLiteral("b}[[") + esc + QStringLiteral("C}") +
                         QStringLiteral("[") + esc + QStringLiteral("D");
    struct Case {
        int n;
        QString block;
    };
    const Case cases[] = {{1, QStringLiteral("[") + esc + QStringLiteral("B") + esc + QStringLiteral("b}")},
                          {2, QStringLiteral("[") + esc + QStringLiteral("C}")},
                          {3, QStringLiteral("[") + esc + QStringLiteral("D")},
                          {4, QString()}};
    for (const Case& c : cases)
        EXPECT_EQ(RobotBlock(file, c.n), c.block) << c.n;
    EXPECT_EQ(RobotBlock(QStringLiteral("[") + esc, 1), QStringLiteral("[") + esc);
    EXPECT_EQ(RobotBlock(esc + esc + QStringLiteral("["), 1), QString());
    EXPECT_EQ(RobotBlock(QString(), 1), QString());
}

// What a node keeps of its tag for the run: whether passing it reports a routine's header, and
// the routine key a return to it as the caller makes, as the tag and the node's place give them,
// for hand-made lines of every form and for the made program.
TEST_F(Emulators, NodesKeepWhatARunReadsOfTheirTags) {
    const auto opens = [](const ProgramNode& node) {
        return node.tag.startsWith(QLatin1Char('=')) || node.tag.startsWith(QLatin1Char('<')) ||
               node.tag.startsWith(QLatin1Char('>')) || node.tag.startsWith(QLatin1Char('?'));
    };
    // The key as a return makes it from the caller's text: "" for none, "*" for cell 0's.
    const auto key = [](const ProgramNode& node) -> QString {
        const QString& tag = node.tag;
        if (node.IsRoutine() && tag.startsWith(QLatin1Char('#'))) return {};
        if (tag.size() == 3) {
            const QChar c = tag[0];
            const QChar section = c == QLatin1Char('C')   ? QLatin1Char('<')
                                  : c == QLatin1Char('P') ? QLatin1Char('=')
                                  : c == QLatin1Char('s') ? QLatin1Char('?')
                                  : c == QLatin1Char('E') ? QLatin1Char('>')
                                                          : c;
            return section + tag.mid(1, 2);
        }
        if (tag.startsWith(QLatin1Char('E'))) return QStringLiteral("*");
        if (tag.size() >= 6) return SectionOfKind(tag[3]).toString() + tag.mid(4, 2);
        return {};
    };
    const auto kept = [](const ProgramNode& node) -> QString {
        switch (node.returnKeyKind) {
        case ProgramNode::ReturnKey::Fixed:
            return QString(reinterpret_cast<const QChar*>(node.returnKey.data()), node.returnKeySize);
        case ProgramNode::ReturnKey::OfCell:
            return QStringLiteral("*");
        case ProgramNode::ReturnKey::Empty:
            break;
        }
        return {};
    };
    const auto check = [&](const ProgramTree& tree) {
        for (int i = 1; i <= static_cast<int>(tree.Count()); ++i) {
            const ProgramNode& node = *tree.AtIndex(i);
            EXPECT_EQ(node.opensRoutine, opens(node)) << node.tag.toStdString();
            EXPECT_EQ(kept(node), key(node)) << node.tag.toStdString();
            const bool more = node.following && ProgramNode::ReadsSecondLine(node.following->work);
            EXPECT_EQ(node.followingReadsMore, more) << node.tag.toStdString();
        }
    };
    ProgramTree tree;
    ProgramNode* programs = tree.Add(nullptr, QStringLiteral("Programs"), QStringLiteral("Programs"));
    ProgramNode* subroutines = tree.Add(nullptr, QStringLiteral("Subroutines"), QStringLiteral("Subroutines"));
    ProgramNode* program = tree.Add(programs, QStringLiteral("#01"), QStringLiteral("#01"), QStringLiteral("#01"));
    for (const char* line : {"#01", "C05", "P03", "s02", "E01", "E0105", "E01x", "H01c05", "K04P03", "H01S07",
                             "K02X09", "H01c0", "*07", "O01", "=03", "<05", "?02", ">04", "", "J"})
        tree.Add(program, {}, QString::fromLatin1(line), QString::fromLatin1(line));
    ProgramNode* routine = tree.Add(subroutines, QStringLiteral("<05"), QStringLiteral("<05"), QStringLiteral("<05"));
    for (const char* line : {"<05", "*01", "R"})
        tree.Add(routine, {}, QString::fromLatin1(line), QString::fromLatin1(line));
    check(tree);
    EXPECT_EQ(kept(*programs->children[0]), QString()) << "a program's own header";
    EXPECT_EQ(kept(*program->children[0]), QStringLiteral("#01")) << "a line that reads as one";
    LoadMade(1);
    check(E(1).Nodes());
}

// The line after each node, as the tree's structure gives it: for a routine the line after its
// header, for a line the next line of its routine, none for a section or the last line; for a
// hand-made tree with routines of none, one and several lines, and for the made program.
TEST_F(Emulators, EveryNodeIsFollowedByTheLineItsRoutineRunsNext) {
    const auto expected = [](const ProgramNode* node) -> ProgramNode* {
        if (!node->parent) return nullptr;
        if (!node->parent->parent) return node->children.size() > 1 ? node->children[1] : nullptr;
        const auto& lines = node->parent->children;
        const std::size_t next = static_cast<std::size_t>(node->index) + 1;
        return next < lines.size() ? lines[next] : nullptr;
    };
    ProgramTree tree;
    ProgramNode* programs = tree.Add(nullptr, QStringLiteral("Programs"), QStringLiteral("Programs"));
    ProgramNode* subroutines =
        tree.Add(nullptr, QStringLiteral("Subroutines"), QStringLiteral("Subroutines"));
    ProgramNode* empty =
        tree.Add(programs, QStringLiteral("#01"), QStringLiteral("#01"), QStringLiteral("#01"));
    ProgramNode* single =
        tree.Add(programs, QStringLiteral("#02"), QStringLiteral("#02"), QStringLiteral("#02"));
    tree.Add(single, {}, QStringLiteral("#02"), QStringLiteral("#02"));
    ProgramNode* longer =
        tree.Add(subroutines, QStringLiteral("<03"), QStringLiteral("<03"), QStringLiteral("<03"));
    for (const char* line : {"<03", "O01", "-02", "R"})
        tree.Add(longer, {}, QString::fromLatin1(line), QString::fromLatin1(line));
    tree.Add(single, {}, QStringLiteral("J"), QStringLiteral("J")); // a routine's lines added later too
    EXPECT_EQ(ProgramTree::Next(nullptr), nullptr);
    EXPECT_EQ(ProgramTree::Next(empty), nullptr);
    EXPECT_EQ(ProgramTree::Next(single)->tag, QStringLiteral("J"));
    EXPECT_EQ(ProgramTree::Next(longer)->tag, QStringLiteral("O01"));
    for (int i = 1; i <= static_cast<int>(tree.Count()); ++i) {
        const ProgramNode* node = tree.AtIndex(i);
        EXPECT_EQ(ProgramTree::Next(node), expected(node)) << node->text.toStdString();
    }
    LoadMade(1);
    const ProgramTree& made = E(1).Nodes();
    for (int i = 1; i <= static_cast<int>(made.Count()); ++i) {
        const ProgramNode* node = made.AtIndex(i);
        EXPECT_EQ(ProgramTree::Next(node), expected(node)) << i;
    }
}

} // namespace
} // namespace orbel::test
