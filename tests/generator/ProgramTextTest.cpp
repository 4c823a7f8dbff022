/*
 * Checks the text of a robot program, from single lines up to the assembled whole with its message
 * table. A line is STX, the instruction, an optional comment after a semicolon, and CR. The plain
 * tests call the builders and clean-up passes directly; the ProgramText tests fill the sections of
 * a made robot, call AssembleRobotProgram and compare gRobotPrograms. gTrapErrors matters
 * throughout, since repeated instructions are dropped only when it is set, and the replacement
 * table has to be read before messages are assembled.
 */
#include "GeneratorFixture.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

using namespace orbel;
using orbel::test::GeneratorFixture;

namespace {

// Builds the input and the expected text of most tests with the real line builder. The Builders
// test spells that builder's output out character by character, so a change of the line format
// shows there first.
QString L(const QString& instruction, const QString& comment = {}) {
    return MakePrgLine(instruction, comment);
}

class ProgramText : public GeneratorFixture {};

} // namespace

TEST(ProgramLines, Builders) {
    const QChar stx(2), cr(13);
    struct Case {
        QString got, expected;
    };
    // Comments are trimmed, a leading semicolon is not doubled, and a blank comment leaves no
    // semicolon. For a flag line, upper case sets and lower case resets, and a time turns B into
    // Q: 210 seconds become 3 minutes 30, with the hundredths left out. Rounding to even takes
    // 12.5 hundredths to 12 and 37.5 to 38. Flag 0 means no flag: reading it leaves just the text,
    // and waiting for it gives nothing at all.
    const Case cases[] = {
        {MakePrgLine("O05", "Pump on"), stx + QString("O05;Pump on") + cr},
        {MakePrgLine("O05", "  Pump on  "), stx + QString("O05;Pump on") + cr},
        {MakePrgLine("O05", ";Pump on"), stx + QString("O05;Pump on") + cr},
        {MakePrgLine("O05", ""), stx + QString("O05") + cr},
        {MakePrgLine("O05", "   "), stx + QString("O05") + cr},
        {ClearCellLine(5), stx + QString("a00-05;Clear Cell") + cr},
        {ReadFlagLine(7, "Busy"), stx + QString("V07;Busy") + cr},
        {ReadFlagLine(7, ""), stx + QString("V07") + cr},
        {ReadFlagLine(0, "no flag"), stx + QString("no flag") + cr},
        {FlagLine(3, false), stx + QString("b03") + cr},
        {FlagLine(3, true), stx + QString("B03") + cr},
        {FlagLine(3, true, TimeValueText(210)), stx + QString("Q03'03\"30") + cr},
        {FlagLine(3, false, TimeValueText(5)), stx + QString("q03'00\"05") + cr},
        {WaitFlagLine(0, true, 4, "x"), QString()},
        {WaitFlagLine(9, false, 0, "Wait"), stx + QString("u09;Wait") + cr},
        {WaitFlagLine(9, true, 12, "Wait"),
         stx + QString("*12") + cr + stx + QString("U09;Wait") + cr + stx + QString("*00") + cr},
        {TitleBlock("Lids"), stx + QString("§;====") + cr + stx + QString("§;Lids") + cr + stx +
                                 QString("§;====") + cr},
        {TimeValueText(210), QString("'03\"30,00")},
        {TimeValueText(62.125), QString("'01\"02,12")}, // half to even
        {TimeValueText(0.375), QString("'00\"00,38")},
        {TwoDigits(0), QString("00")},
        {TwoDigits(64), QString("64")},
        {StripComment("O05 ;Pump on"), QString("O05")},
        {StripComment(stx + QString("O05") + cr), stx + QString("O05") + cr},
        {JoinWithSpaces({"", "A", "B", ""}), QString("A B")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.expected.toStdString();

    // The first item is a heading and stays in front. The rest is sorted without regard to case,
    // so "b" stays before "B" only because it came first.
    std::vector<QString> items{"head", "b", "C", "a", "B"};
    SortArray(items);
    EXPECT_EQ(items, (std::vector<QString>{"head", "a", "b", "B", "C"})); // equal texts keep their order
}

TEST(ProgramLines, MessageClearsAndRepeatedInstructions) {
    const QString clear = L("*00"), msg = L("*12", "Wait"), other = L("O05");
    // A clear goes only when a message follows directly, and a run of clears goes with it. Before
    // any other instruction it has to stay.
    EXPECT_EQ(RemoveRedundantMessageClears(clear + msg), msg);
    EXPECT_EQ(RemoveRedundantMessageClears(clear + clear + msg), msg);
    EXPECT_EQ(RemoveRedundantMessageClears(clear + other), clear + other);

    struct Case {
        QString text, delivered;
    };
    const QString pump = L("O05", "Pump on"), bare = L("O05"), remark = L("§", "note");
    // Only neighbours are compared, and only their instruction part, so a remark between two equal
    // lines keeps both. Three equal lines shrink to one, which shows that the comparison goes on
    // after a line was dropped.
    const Case cases[] = {
        {pump + pump, pump},
        {bare + pump, bare + pump},     // instruction parts differ: "O05" + CR and "O05"
        {pump + L("O05", "x"), L("O05", "x")}, // the earlier of the two goes
        {bare + bare + bare, bare},
        {remark + remark, remark + remark}, // a remark is never the later of a dropped pair
        {pump + remark + pump, pump + remark + pump},
    };
    // A plain TEST has no fixture to restore the global. The loop uses EXPECT, so a failed row
    // still reaches the line that puts it back.
    const VBool saved = gTrapErrors;
    for (const Case& c : cases) {
        gTrapErrors = kTrue;
        EXPECT_EQ(RemoveRepeatedInstructions(c.text), c.delivered);
        gTrapErrors = kFalse; // a source run keeps the text as generated
        EXPECT_EQ(RemoveRepeatedInstructions(c.text), c.text);
    }
    gTrapErrors = saved;
}

TEST(ProgramLines, IndirectSubroutineCasesSorted) {
    const QString dash = L("§", QString(50, '-'));
    // The cases come in the order 07, 02, 05. A case is its "_" line and what follows up to the
    // next case, so the O line has to move along with it.
    const QString sbx = L(">03", "Select") + L("_07") + L("O07") + L("_02") + L("O02") + L("_05") + L("O05") + L("R");
    // The head stays first and R last; each case gets a dashed remark in front.
    EXPECT_EQ(SortSbxCases(sbx), L(">03", "Select") + dash + L("_02") + L("O02") + dash + L("_05") + L("O05") +
                                     dash + L("_07") + L("O07") + L("R"));
    // Nothing is returned for an empty or reserved text, for one without the closing R, or for a
    // head that does not begin with ">".
    for (const QString& gone : {QString(), kReserved, L(">03") + L("O01"), L("<03") + L("R")})
        EXPECT_TRUE(SortSbxCases(gone).isEmpty()) << gone.toStdString();
}

TEST(ProgramLines, ReplacementTableFromFile) {
    test::TestProduct product;
    const QString path = product.Path("Translation Files/Replacement Characters.qvx");
    // Lines before "[Start]" and lines without a tab, with an empty side or an allowed key
    // are passed over; the first line of a character wins.
    const QString table = QStringLiteral(
        "ü\tnot yet\r\n[Start] list\r\nü\tue\r\nÜ\tXX\r\na\tb\r\n\tz\r\né\t\r\nno tab\r\nß \t ss \r\n"
        "ø\tø\r\nñ\tn");
    WriteTextFile(path, table);
    ReadReplacementCharacters();
    // The characters 32 to 126, which makes 126 - 32 + 1 = 95.
    EXPECT_EQ(gAllowedCharacters.size(), 95);
    EXPECT_EQ(gAllowedCharacters.front(), QChar(32));
    EXPECT_EQ(gAllowedCharacters.back(), QChar(126));
    EXPECT_EQ(gReplacementCharacters.value(QChar(0xFC)), QStringLiteral("ue"));
    // This comes from the line for the small letter, which also fills the capital. The later line
    // with "XX" is therefore too late.
    EXPECT_EQ(gReplacementCharacters.value(QChar(0xDC)), QStringLiteral("UE"));
    EXPECT_EQ(gReplacementCharacters.value(QChar(0xDF)), QStringLiteral("SS"));
    EXPECT_FALSE(gReplacementCharacters.contains(QChar(0xE9))); // empty replacement
    EXPECT_FALSE(gReplacementCharacters.contains(QChar(0xF8))); // replacement the unit cannot show
    EXPECT_FALSE(gReplacementCharacters.contains(QChar(0xF1))); // no line end
    EXPECT_FALSE(gReplacementCharacters.contains('a'));

    struct Case {
        QString text, shown, note;
    };
    const QString forty(40, 'x');
    // 4 characters of tag and 46 of text make 50. The limit of 40 applies to the text after the
    // tag, so 44 remain.
    const QString tagged = QStringLiteral("[P1]") + QString(46, 'y');
    const Case cases[] = {
        {QString::fromUtf8("Grün Über"), "Gruen UEber", ""},
        {QString::fromUtf8("Temp 5°"), "Temp 5*", ""}, // no entry here
        {forty, forty, ""},
        {forty + "z", forty, forty + "  -  " + forty + "z"},
        {tagged, tagged.left(44), tagged.left(44) + "  -  " + tagged},
        // A tagged message keeps its tag and the character after it as they are.
        {QString::fromUtf8("[ä1]ü ü"), QString::fromUtf8("[ä1]ue ue"), ""},
    };
    for (const Case& c : cases) {
        // The function shortens and replaces in the string it is given and returns the note, which
        // is empty when nothing was cut. It therefore needs a copy of its own.
        QString text = c.text;
        EXPECT_EQ(NormalizeMessageText(text), c.note) << c.text.toStdString();
        EXPECT_EQ(text, c.shown) << c.text.toStdString();
    }

    // The shipped table replaces umlauts; a missing file leaves the table empty.
    QFile::remove(path);
    ReadReplacementCharacters();
    EXPECT_TRUE(gReplacementCharacters.isEmpty());
    // QFile::copy does not overwrite, so this works only because the earlier table was removed.
    QFile::copy(test::StagedProduct() + "/Translation Files/Replacement Characters.qvx", path);
    ReadReplacementCharacters();
    EXPECT_EQ(gReplacementCharacters.value(QChar(0xC4)), QStringLiteral("AE"));
    EXPECT_EQ(gReplacementCharacters.value(QChar(0x20AC)), QStringLiteral("EUR"));
}

TEST_F(ProgramText, AssemblyOrderAndMessageTable) {
    BuildLine(1, 4);
    StartMake();
    MakeRobot(1);
    ReadReplacementCharacters();
    // Program 2 is filled before program 1, to show that the output goes by number and not by the
    // order of writing.
    gPRG->SetDescription(2, L("#02", "Code 2") + L("J"));
    gPRG->SetDescription(1, L("#01", "Code 1") + L("J"));
    // The clear directly before message 3 is redundant and is missing from the expected text.
    gSUB->SetDescription(1, L("<01") + L("*00") + L("*03") + L("R"));
    // Routines that are only reserved, here and in SBX and PRC, leave no trace in the output and
    // raise no message.
    gSUB->SetDescription(2, kReserved);
    gSBX->SetDescription(1, kReserved);
    gPRC->SetDescription(4, kReserved); // no movement owns it
    gPRC->SetDescription(5, L("=05") + L("R"));
    gSBR->SetDescription(1, L("?01") + L("O01", "a") + L("O01", "a") + L("R"));
    gMMM->SetDescription(3, QStringLiteral("Wait"));
    gPRN->SetDescription(5, QStringLiteral("A to B"));
    gTrapErrors = kTrue;
    AssembleRobotProgram();
    // The sections follow in the order PRG, SUB, PRC, SBR. A backslash, character 92, then
    // separates the program from the table of messages and procedure names. The second O01 is gone
    // because gTrapErrors is set.
    const QString expected = L("#01", "Code 1") + L("J") + L("#02", "Code 2") + L("J") + L("<01") + L("*03") +
                             L("R") + L("=05") + L("R") + L("?01") + L("O01", "a") + L("R") + QChar(92) +
                             QChar(2) + "*03Wait" + QChar(13) + QChar(2) + "P05A to B" + QChar(13);
    // The list is indexed by robot number, so a single robot needs two entries.
    ASSERT_EQ(gRobotPrograms.size(), 2u);
    EXPECT_EQ(gRobotPrograms[1], expected);
    EXPECT_EQ(Messages(), 0);
}

TEST_F(ProgramText, CommentsFromDescriptionsAndReservedCharacters) {
    BuildLine(1, 4);
    StartMake();
    MakeRobot(1);
    gOOO->SetDescription(5, QStringLiteral("Pump Tank 2"));
    gIII->SetDescription(3, QStringLiteral("Lid {open}"));
    gHCR->SetDescription(7, QStringLiteral("Counter"));
    gSUB->SetDescription(9, L("<09", "Lids") + L("R"));
    gSBR->SetDescription(4, L("?04") + L("R"));
    gFFF->SetDescription(2, QStringLiteral("Busy"));
    // Holds the same reserved characters as the program lines, to show that the message table is
    // left as it is.
    gMMM->SetDescription(1, QStringLiteral("Back\\slash {x}"));
    // A backslash inside the program never passes for the message table's separator.
    gPRG->SetDescription(1, L("O05") + L("O05", "manual") + L("O05", "   ") + L("o06") + L("I03") + L("H07c09") +
                                L("K07S04") + L("H07c00") + L("D07-00") + L("Q02'00\"10") + L("§", "a\\b {c}"));
    gTrapErrors = kFalse; // keeps the repeated O05 lines
    ReadReplacementCharacters();
    AssembleRobotProgram();
    // Works on the assembled text, so it has to come after the assembly.
    CheckInstructionCharacters();
    // A line without a comment, or with a blank one, takes the description of what it addresses,
    // while "manual" stays. H07c09 takes the title of subroutine 9 rather than the text of cell 7,
    // and H07c00 stays bare. Braces become parentheses and the backslash a slash, but only in
    // front of the separator.
    const QString expected = L("O05", "Pump Tank 2") + L("O05", "manual") + L("O05", "Pump Tank 2") + L("o06") +
                             L("I03", "Lid (open)") + L("H07c09", "Lids") + L("K07S04") + L("H07c00") +
                             L("D07-00", "Counter") + L("Q02'00\"10", "Busy") + L("§", "a/b (c)") +
                             L("<09", "Lids") + L("R") + L("?04") + L("R") + QChar(92) + QChar(2) +
                             "*01Back\\slash {x}" + QChar(13);
    EXPECT_EQ(gRobotPrograms[1], expected);
}

TEST_F(ProgramText, TruncatedMessagesReport) {
    BuildLine(1, 4);
    StartMake();
    Robot(1)->SetText(QStringLiteral("Robot A/B"));
    MakeRobot(1);
    ReadReplacementCharacters();
    QDir().mkpath(product.Path("Project"));
    // Only the folder of this path is used; the project file itself is never created here.
    gProjectFile = product.Path("Project/Line.qvg");
    const QString tagged = QStringLiteral("[P1]") + QString(46, 'y');
    gMMM->SetDescription(2, tagged);
    // Exactly 40 characters fit, so this message is not cut and the report counts 1.
    gMMM->SetDescription(3, QString(40, 'x'));
    gTrapErrors = kTrue;
    AssembleRobotProgram();
    // The report is named after the robot, made a file name of the project's folder.
    const QString path = product.Path("Project/Robot A B Truncated Messages.txt");
    ASSERT_TRUE(QFileInfo::exists(path));
    const QString report = ReadTextFile(path);
    EXPECT_EQ(report, "Truncated message to 40 characters: 1\r\nSaved for reference: " + path + "\r\n\r\n\r\n" +
                          tagged.left(44) + "  -  " + tagged);
    ASSERT_EQ(Messages(), 1);
    EXPECT_EQ(product.prompter.shown[0].text,
              "Truncated message to 40 characters: 1\r\nSaved for reference: " + path);
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Robot A B Truncated Messages"));
    // The program carries the shortened text; the full one survives only in the report.
    EXPECT_TRUE(gRobotPrograms[1].contains(QChar(2) + QString("*02") + tagged.left(44) + QChar(13)));
    EXPECT_TRUE(gRobotPrograms[1].contains(QChar(2) + QString("*03") + QString(40, 'x') + QChar(13)));

    // Without a project file the report goes to the installation's "Reports" folder; a
    // validation run shows nothing.
    gProjectFile.clear();
    // The second assembly still writes its report, but the count of boxes stays at the 1 of the
    // first run.
    gValidationRunning = kTrue;
    AssembleRobotProgram();
    EXPECT_TRUE(QFileInfo::exists(product.InstallFolder() + "/Reports/Robot A B Truncated Messages.txt"));
    EXPECT_EQ(Messages(), 1);
}
