/*
 * Runs the handling of programmer versions from the files in a folder, through the choice of one
 * and the reading of its codes, to the check of single instructions, and then the link to the
 * programming tool. The chosen version, its four flags, the code table and the tool link are
 * globals that the calls pass to each other. A table must therefore be read before instructions
 * are checked against it. The tests that choose a version or fill the table share a fixture that
 * resets this state, while the folder and pattern tests need only their own input.
 */
#include "support/TestProduct.h"

#include "generator/ProgramText.h"
#include "generator/ProgrammerVersions.h"
#include "generator/ProgrammingToolLink.h"
#include "generator/ValidationLog.h"
#include "model/installation/GeneratorOptions.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orbel;

namespace {

// Drops the folder part, which differs on each run with the temporary folder, and keeps the order,
// so that a list comparison also checks the sorting.
QStringList Names(const QStringList& paths) {
    QStringList names;
    for (const QString& p : paths)
        names << QFileInfo(p).fileName();
    return names;
}

// Teardown runs after a failed assertion too, so a test that stops early does not hand its version
// or table to the next one.
struct VersionState : ::testing::Test {
    void TearDown() override {
        gSelectedProgrammerVersion.clear();
        // The flags are separate variables: clearing the chosen name above leaves them as they
        // were.
        gVer1104 = gVer1106 = gVer1200 = gVer1201 = false;
        gProgrammerCodes.Clear();
        ResetProgrammingToolLink();
    }
};

} // namespace

TEST(ProgrammerVersions, CodesFolderNewestFirst) {
    QTemporaryDir dir;
    // Each file holds its own name as its text, so its content still tells where it came from
    // after a rename or copy.
    for (const char* name : {"Ver 9.05.qvs", "Ver 11.00.qvs", "Ver 11.04.qvs", "Ver 11.06.qvs", "Ver 12.01.qvs",
                             "Ver 12.00.QVS.txt", "VersionInfo.txt"})
        WriteTextFile(dir.filePath(QString::fromLatin1(name)), QString::fromLatin1(name));
    // An older copy of the widened name is replaced by the short file's text.
    WriteTextFile(dir.filePath("Ver 09.05.qvs"), "old");
    // Both spellings of 9.05 must exist before this call, because the reading itself brings the
    // short name to the wide one.
    const CodesFiles found = ReadCodesFiles(dir.path());
    EXPECT_FALSE(found.folderEmpty);
    // Of the qvs files, 9.05 and 11.00 are not listed. "Ver 12.00.QVS.txt" is passed over as well:
    // its real ending is txt, although QVS occurs in the name.
    EXPECT_EQ(Names(found.files), (QStringList{"Ver 12.01.qvs", "Ver 11.06.qvs", "Ver 11.04.qvs"}));
    // The text "Ver 9.05.qvs" under the wide name proves that "old" was overwritten. As plain text
    // "9.05" sorts after "12.01", while "09.05" sorts before it.
    EXPECT_EQ(ReadTextFile(dir.filePath("Ver 09.05.qvs")), "Ver 9.05.qvs");

    QTemporaryDir empty;
    EXPECT_TRUE(ReadCodesFiles(empty.path()).folderEmpty);
    EXPECT_TRUE(ReadCodesFiles(empty.path()).files.isEmpty());
}

// The flags add up: each one means "this version or a later one". 12.00 thus sets the flags of
// 11.04, 11.06 and 12.00, but not that of 12.01.
TEST_F(VersionState, ChosenFileSetsItsVersionFlags) {
    struct Case {
        const char* file;
        bool v1104, v1106, v1200, v1201;
    };
    // The order of the cases matters. 10.03 follows 12.01, which leaves all four flags true, so
    // the last case passes only if a choice also clears flags.
    const Case cases[] = {{"Ver 11.04.qvs", true, false, false, false},
                          {"Ver 11.06.qvs", true, true, false, false},
                          {"Ver 12.00.qvs", true, true, true, false},
                          {"Ver 12.01.qvs", true, true, true, true},
                          {"Ver 10.03.qvs", false, false, false, false}};
    for (const Case& c : cases) {
        ChooseProgrammerVersion(QString::fromLatin1(c.file));
        EXPECT_EQ(gVer1104, c.v1104) << c.file;
        EXPECT_EQ(gVer1106, c.v1106) << c.file;
        EXPECT_EQ(gVer1200, c.v1200) << c.file;
        EXPECT_EQ(gVer1201, c.v1201) << c.file;
    }
    // Still the choice made by the last round of the loop; the text is the file name without its
    // ending.
    EXPECT_EQ(ChosenVersionText(), "Ver 10.03");
}

// The key is the instruction without its digits, so H12c07 becomes Hc. Two forms differ: a closing
// c00 stays whole, giving Kc00, while the single zero of H05c0 is dropped; and S0100 gives SY,
// where S01 gives S.
TEST(ProgrammerVersions, InstructionPatternKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"K05c00", "Kc00"}, {"H12S07", "HS"}, {"H12c07", "Hc"}, {"K01P03", "KP"}, {"H05c0", "Hc"},
        {"S01", "S"},       {"S0100", "SY"},  {"E05", "E"},     {"E05-02", "E-"}, {"O05", "O"},
        {"*12", "*"},       {"", ""}};
    for (const auto& [text, key] : cases)
        EXPECT_EQ(InstructionPatternKey(QString::fromLatin1(text)), QString::fromLatin1(key)) << text;
}

TEST_F(VersionState, CodesTableFromAVersionFile) {
    // Lines before "[Codes]" are not entries; the rest of a dashed line is the pattern;
    // waits and messages take any ending; leading wildcard characters stand for themselves.
    const QString dashes(20, '-');
    // The last line, J, has no line break after it, and the line before it has dashes but no
    // pattern.
    const QString text = "[Programmer Version]\r\n" + dashes + "X##\r\n[Codes]\r\n" + dashes + "O##\r\nOutput on\r\n" +
                         dashes + "O#\r\n" + dashes + "W##\r\n" + dashes + "*##\r\n" + dashes + "?##\r\n" + dashes +
                         "H##c00\r\n" + dashes + "\r\n" + dashes + "J";
    ReadCodesTableText(text);
    // X## stands before the section, "Output on" has no dashes and the bare dashed line has no
    // pattern, so none of them makes a key. The key "|" has no line in the text; the reading adds
    // it.
    EXPECT_EQ(gProgrammerCodes.Keys(), (QStringList{"O", "W", "*", "?", "Hc00", "J", "|"}));
    EXPECT_EQ(gProgrammerCodes.Value("O"), "O##"); // the first entry of a key counts
    // The added star lets text follow the two digits, as in "*00Wait" for the star key.
    EXPECT_EQ(gProgrammerCodes.Value("W"), "W##*");
    // Without the brackets the first star would match any run of characters, and the entry would
    // accept every instruction ending in two digits.
    EXPECT_EQ(gProgrammerCodes.Value("*"), "[*]##*");
    EXPECT_EQ(gProgrammerCodes.Value("?"), "[?]##");
    EXPECT_EQ(gProgrammerCodes.Value("|"), "|*");

    // A text without the section leaves the table empty, even though the call before had filled
    // it: a reading replaces the entries and does not add to them.
    ReadCodesTableText("[Programmer Version]\r\nVer 12.01\r\n" + dashes + "O##\r\n");
    EXPECT_TRUE(gProgrammerCodes.IsEmpty());
}

TEST_F(VersionState, ShippedCodesKnowEveryGeneratedForm) {
    test::TestProduct product;
    ReadCodesTable();
    // Stops here if the table was not filled; with an empty one the rejected forms further down
    // would prove nothing.
    ASSERT_GT(gProgrammerCodes.Count(), 50);
    // Taken from the program's own formatter, so the forms below carry times as it writes them. T,
    // t, Q and q use the first six characters, c05 the whole text.
    const QString time = TimeValueText(90);
    const QStringList good = {
        "#05",    "J",      "R",      "_07",    "C12",    "P03",    "s09",    "E05",       "E05-02",
        "H07c09", "H07c00", "K07S04", "H00P02", "=05",    "<09",    ">03",    "?04",       "O05",
        "o05",    "T05" + time.left(6) + ",00", "t05" + time.left(6) + ",00",         "m05-06",    "g05",
        "B03",    "b03",    "Q03" + time.left(6),         "q03" + time.left(6),         "U03",
        "u03'01\"30",       "V03",    "I05",    "i05",    "l05-05", "L01-06",    "@01-06",
        "c05" + time,       "e05'00\"01",       "W05",    "w05",    "'00\"30", "a00-05",    "M05-06",
        "-05",    ":05",    "~01-05", "D05-00", "D05",    "d12",    "z01-05", "X12",       "Y63",
        "v250Y12", "S04",   "F01",    "f02",    "A",      "N",      "*12",    "*00Wait",   "!",
        "&",      "|x"};
    for (const QString& instruction : good)
        EXPECT_TRUE(MatchesProgrammerCodes(instruction)) << instruction.toStdString();
    const QStringList bad = {"", "O5", "O055", "Y??", "v100Y??", "H07x09", "h05", "a00-5", "Ü"};
    for (const QString& instruction : bad)
        EXPECT_FALSE(MatchesProgrammerCodes(instruction)) << instruction.toStdString();
}

TEST(ProgrammerVersions, PatternMatching) {
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    };
    // "#" takes one digit, "?" exactly one character and "*" any run, even an empty one. So "a"
    // fits "a*", but "xa" fails "*a?" because nothing is left after the a. Brackets make a
    // wildcard literal.
    const Case cases[] = {{"O05", "O##", true},       {"O5", "O##", false},     {"abc", "a*", true},
                          {"a", "a*", true},          {"xay", "*a?", true},     {"xa", "*a?", false},
                          {"*12", "[*]##*", true},    {"x12", "[*]##*", false}, {"ab-cd", "a*-*d", true},
                          {"#05", "[#]##", true},     {"", "*", true},          {"", "?", false}};
    for (const Case& c : cases)
        EXPECT_EQ(MatchesInstructionPattern(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern)), c.match)
            << c.text << " / " << c.pattern;
}

TEST(ProgrammerVersions, CompiledPatternMatchesAsTheTextPattern) {
    // Every text against every pattern: the pattern read once must decide as the text form.
    const QStringList patterns = {"O##",  "a*",     "*a?", "[*]##*", "a*-*d",         "[#]##",   "*",     "?",
                                  "",     "[ab]x",  "[]x", "[ab",    "x[a",           "]#",      "**a",   "a**",
                                  "H##c00", "[?]##", "|*", "N*",     "T##'##\"##,##", "v###Y##", "c##'##\"##*"};
    // U+00B2 and U+0663 are numeric characters in Unicode but lie outside 0 to 9. Both ways of
    // matching must give the same answer for them.
    const QStringList texts = {"",       "O05",          "O5",   "O055",  "abc",   "a",      "xay",
                               "xa",     "*12",          "x12",  "ab-cd", "ab-c",  "#05",    "ax",
                               "bx",     "cx",           "x",    "]5",    "aaa",   "ba",     "H07c00",
                               "H07c09", "T01'02\"03,04", "v250Y12", "v25Y12", "?04", "|x", "N",
                               "c05'00\"01x", "O\u00B25", "[ab", QString(QChar(0x0663)) + "5"};
    // Stars only at the end, patterns longer than a dozen steps, a broken set after a star.
    const QStringList longer = {
        "a?*", "[ab]#**", "a*b*", "ABCDEFGHIJKLM#", "ABCDEFGHIJKLM*", "ABCDEFGHIJKL*M", "[*]##*["};
    const QStringList longerTexts = {"*12 hello",
                                     "*1",
                                     "b5",
                                     "a5xyz",
                                     "acb",
                                     "ab",
                                     "ABCDEFGHIJKLM5",
                                     "ABCDEFGHIJKLMx",
                                     "ABCDEFGHIJKL",
                                     "ABCDEFGHIJKLxyzM",
                                     "*12["};
    for (const QString& pattern : patterns + longer) {
        // One compiled pattern serves all the texts, so a match must leave nothing behind that
        // changes the next one.
        const CompiledPattern compiled(pattern);
        for (const QString& text : texts + longerTexts) {
            EXPECT_EQ(compiled.Matches(text), MatchesInstructionPattern(text, pattern))
                << text.toStdString() << " / " << pattern.toStdString();
        }
    }
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    };
    // The comparison above would also pass if both ways were wrong alike, so these results are
    // fixed. A set that is not closed matches nothing, not even "a" for "[ab"; a "]" outside a set
    // stands for itself; an empty pattern fits the empty text.
    const Case cases[] = {{"ax", "[ab]x", true}, {"cx", "[ab]x", false}, {"x", "[]x", false},
                          {"a", "[ab", false},   {"x", "x[a", false},    {"]5", "]#", true},
                          {"ba", "**a", true},   {"a", "a**", true},     {"", "", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CompiledPattern(QString::fromLatin1(c.pattern)).Matches(QString::fromLatin1(c.text)), c.match)
            << c.text << " / " << c.pattern;
    }
}

TEST_F(VersionState, ProgramFileAgainstProjectVersion) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Line.qve");
    // Each entry starts with the escape character, code 27. The version has a space before its
    // line break, which must not reach the message.
    WriteTextFile(file, QString(QChar(27)) + "General Info = x\r\n" + QChar(27) +
                            "Programmer Version = Ver 11.04 \r\n" + QChar(27) + "ConfigFlags = 48\r\n");
    gSelectedProgrammerVersion = "Ver 11.06.qvs";
    QString messages;
    // Negative, since the file's 11.04 is lower than the project's 11.06.
    EXPECT_EQ(CompareProgrammerVersions(file, messages), -2);
    EXPECT_EQ(messages, "Project-file programmer version = 11.06\r\nPX7000-file programmer version = 11.04");

    messages.clear();
    // -1000 reports that one side could not be read, whichever it is; the message tells which.
    EXPECT_EQ(CompareProgrammerVersions(dir.filePath("missing.qve"), messages), -1000);
    EXPECT_EQ(messages, "Could not resolve the PX 7000-file programmer version");

    messages.clear();
    gSelectedProgrammerVersion.clear();
    EXPECT_EQ(CompareProgrammerVersions(file, messages), -1000);
    // The line break that parts the two messages is there even though the file's version was found
    // and the first part is empty.
    EXPECT_EQ(messages, "\r\nCould not resolve the Project-file programmer version");
}

// The tool does not exist here: its absence is no error box, only one entry in the
// validation log of the run, with the help text on registering it.
TEST_F(VersionState, WithoutTheToolTheLinkFailsOnceAndQuietly) {
    test::TestProduct product;
    QDir().mkpath(product.InstallFolder() + "/Help");
    WriteTextFile(product.InstallFolder() + "/Help/REGSERVER.TXT", "Run the tool once as administrator.");
    QTemporaryDir dir;
    // Set before the first attempt, since that is the one that writes the entry.
    gValidationLogPath = dir.filePath("Validation Log.txt");
    EXPECT_FALSE(LinkProgrammingTool());
    // The second attempt must fail as well, but the count below allows no further entry.
    EXPECT_FALSE(LinkProgrammingTool());
    // The path is global and the fixture does not reset it; left set, it would point into a folder
    // that is deleted when the test ends.
    gValidationLogPath.clear();
    EXPECT_TRUE(product.prompter.shown.empty());
    QString log;
    ASSERT_TRUE(TryReadTextFile(dir.filePath("Validation Log.txt"), &log));
    EXPECT_EQ(log.count("Could not establish ActiveX link to PX7000.exe"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("Could not establish ActiveX link to PX7000.exe\r\n" + product.ProductFolder() +
                             "/Orbel PX/PX7000.exe\r\n\r\nRun the tool once as administrator.\r\n\r\nRead the file: "))
        << log.toStdString();
    // What the tool would tell comes from the project.
    gSelectedProgrammerVersion = "Ver 12.01.qvs";
    EXPECT_EQ(ProgrammingToolVersion(), "Ver 12.01");
}

namespace {

// A linked tool that records the end request, or refuses it as a dead link does.
class EndingTool : public ProgrammingTool {
public:
    // The count belongs to the test and is held by reference, because the tool is destroyed before
    // the count is read.
    EndingTool(int& ends, bool fails) : ends_(ends), fails_(fails) {}
    void SetVisible(bool) override {}
    void SetWindowState(int) override {}
    void SetFocus() override {}
    int OpenNodeCount() override { return 0; }
    QString VersionTag() override { return {}; }
    void OpenFile(const QString&) override {}
    QString GetPath() override { return {}; }
    bool FileDirty() override { return false; }
    void CloseFile() override {}
    void EndApplication() override {
        // Counted before the throw, so that a refused request is still seen as made.
        ++ends_;
        if (fails_) throw std::runtime_error("no server");
    }
    int MaxCells() override { return 64; }
    QString DecodeInstruction(const QString&) override { return {}; }

private:
    int& ends_;
    bool fails_;
};

} // namespace

// A fatal stop of the start asks the tool to end and drops the link; a refused request is
// passed over.
TEST(ProgrammerVersions, EndingTheToolAsksItToEndAndDropsTheLink) {
    for (const bool fails : {false, true}) {
        int ends = 0;
        // Made anew in each round, as ending the tool destroys it.
        gProgrammingTool = std::make_unique<EndingTool>(ends, fails);
        // In the second round the tool throws; an exception leaving this call would fail the test.
        EndProgrammingTool();
        EXPECT_EQ(ends, 1) << fails;
        EXPECT_EQ(gProgrammingTool, nullptr) << fails;
    }
    EndProgrammingTool(); // without a link: nothing
    EXPECT_EQ(gProgrammingTool, nullptr);
}
