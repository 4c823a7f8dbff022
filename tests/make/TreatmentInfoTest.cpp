// The treatment movements information and the Special Program, in the running program.

#include "MakeFixture.h"

#include "app/FileCommands.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/TreatmentInfo.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsProgrammer.h"
#include "shell/windows/frmDesc.h"

#include <QFontDatabase>
#include <QTextEdit>

#include <QFile>
#include <QFileInfo>
#include <map>

namespace orbel::test {
namespace {

// With no treatment added there is nothing to report, so the result is an empty text without the
// "LOGIC SCHEME" heading that opens a filled report. The comparison with QString() accepts a null
// string as well as an empty one.
TEST_F(MakeTest, TreatmentInfoWithoutMasterBasketsIsEmpty) {
    BuildLine(1, 5);
    EXPECT_EQ(MakeTreatmentInfo(), QString());
}

TEST_F(MakeTest, TreatmentInfoShowsAFifoTakeWithQuestionMarkAndItsMark) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("0(12)345")), QStringLiteral("01-01"));
    const QString info = MakeTreatmentInfo();
    // The expected labels are built from the same digits as the sequence, so the test does not
    // spell out how positions are written in the report.
    const QString fifo = TranslateSeq(Seq(QStringLiteral("12")), true);
    const QString next = TranslateSeq(Seq(QStringLiteral("3")), true);
    // The take from the FIFO starts at "?" in the step columns, and its marks name the group.
    EXPECT_TRUE(info.contains(QStringLiteral("?") + next + QLatin1Char(' '))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("FT=") + fifo)) << info.toStdString();
    // This is the legend of the mark, with words after the equals sign; the check before it looks
    // for the mark in use, with the group's places there.
    EXPECT_TRUE(info.contains(QStringLiteral("  FT=FIFO Take")));
    EXPECT_TRUE(info.contains(QStringLiteral("Movement details")));
    EXPECT_TRUE(info.startsWith(QStringLiteral("LOGIC SCHEME\r\n")));
    // The two blanks after "Cod" are the column padding, so this holds only while no field of that
    // column is longer than three characters.
    EXPECT_TRUE(info.contains(QStringLiteral("DESTINATIONS TABLE\r\nCod  ")));
}

// The dash divides the sequence between two robots, with position 4 on both sides of it. Without
// brackets or asterisks no movement carries a mark, so the words that introduce the marks must not
// appear.
TEST_F(MakeTest, TreatmentInfoWithoutMarksDropsTheMovementDetailsWords) {
    BuildLine(2, 8);
    AddTreatment(Seq(QStringLiteral("01234-4567")), QStringLiteral("01-02"));
    const QString info = MakeTreatmentInfo();
    EXPECT_FALSE(info.contains(QStringLiteral("Movement details"))) << info.toStdString();
    // Both robots have their section with the step numbers and the movement listing.
    EXPECT_EQ(info.count(QStringLiteral("Treatment Index for Unique Robot Sequence")), 2);
    EXPECT_EQ(info.count(QStringLiteral("Movement: Prc {Sequence Indexes} and Heading [Codes]")), 2);
    EXPECT_TRUE(info.contains(QStringLiteral("01 02 03")));
}

TEST_F(MakeTest, TreatmentInfoKeepsTheAuthorizationCodeOfTheMake) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-05"));
    // Set after the treatment is added, so that only the report runs between this line and the
    // check: a report that left its own value in the global would fail here.
    gIncludeBasketAuthorization = 63;
    MakeTreatmentInfo();
    EXPECT_EQ(gIncludeBasketAuthorization, 63);
}

// Tabs separate the fields of the input and CR LF its rows; the aligned text has blanks in place
// of the tabs.
struct AlignCase {
    const char* text;
    const char* aligned;
};

class Align : public ::testing::TestWithParam<AlignCase> {};

TEST_P(Align, PadsEveryColumnToItsWidestFieldAndTwoBlanks) {
    EXPECT_EQ(AlignColumns(QString::fromLatin1(GetParam().text)), QString::fromLatin1(GetParam().aligned));
}

// In the first case "Cod" makes column one 3 + 2 = 5 wide, so "01" gets three blanks; the other
// two columns are 2 + 2 = 4 wide, and the empty last field still fills its four. The second case
// shows that a last row without a line end gets one, the third that an empty text stays empty
// instead of becoming a blank row.
INSTANTIATE_TEST_SUITE_P(
    Tables, Align,
    ::testing::Values(AlignCase{"Cod\tA\tBC\r\n01\tBC\t\r\n", "Cod  A   BC  \r\n01   BC      \r\n"},
                      AlignCase{"a\r\nlonger", "a       \r\nlonger  \r\n"}, AlignCase{"", ""},
                      AlignCase{"x\ty", "x  y  \r\n"}));

TEST(PadRightText, FillsWithBlanksUpToTheWidthOnly) {
    EXPECT_EQ(PadRight(QStringLiteral("ab"), 5), QStringLiteral("ab   "));
    // A text longer than the width is returned whole: six characters at width 3 are not cut.
    EXPECT_EQ(PadRight(QStringLiteral("abcdef"), 3), QStringLiteral("abcdef"));
}

// The procedure, subroutine and reserved-subroutine numbers of each robot by key.
std::map<QString, int> RoutineNumbers(const PrgItemCollection& items) {
    std::map<QString, int> out;
    for (const char* code : {"PRC", "SUB", "SBR"}) {
        const std::shared_ptr<clsPrgItem>* section = items.Find(QString::fromLatin1(code));
        // A robot without one of these sections simply adds no entries.
        if (!section || !*section) continue;
        // The section code goes before the key, so that a procedure and a subroutine with the same
        // key stay two entries.
        for (const auto& [key, number] : (*section)->PrgKeys)
            out[QString::fromLatin1(code) + QLatin1Char(':') + key] = number;
    }
    return out;
}

TEST_F(MakeTest, SpecialProgramKeepsTheRoutineNumbersOfEqualKeys) {
    BuildLine(1, 8);
    AddTreatment(Seq(QStringLiteral("0123457")), QStringLiteral("01-01"));
    WireAndSave();
    const QString primary = folder.filePath(QStringLiteral("Primary.qvg"));
    gProjectFile = primary;
    ASSERT_TRUE(SaveEquipment(false, false));
    // The primary's own numbering.
    gTakeSnapshot = true;
    // Both flags are global and are cleared after this make, so the later checks see what the
    // special make leaves behind.
    gSpecialFirstMake = true;
    ASSERT_NE(MakeAutomaticProgram(folder.filePath(QStringLiteral("Primary.qve"))), 0);
    gTakeSnapshot = false;
    gSpecialFirstMake = false;
    // Checked before the entry is indexed, as indexing a missing one would create it empty.
    ASSERT_EQ(gSectionSnapshots.count(1), 1u);
    // The numbers are copied out now because the same entry is read again after the special make.
    const std::map<QString, int> before = RoutineNumbers(gSectionSnapshots[1]);
    // With no numbers the comparison loops below would pass without checking anything.
    ASSERT_FALSE(before.empty());
    // The current installation treats one more basket code another way.
    AddTreatment(Seq(QStringLiteral("0162357")), QStringLiteral("02-02"));
    const QString current = folder.filePath(QStringLiteral("Current.qvg"));
    // The project file changes before the save, so the primary on disk keeps its single treatment.
    gProjectFile = current;
    ASSERT_TRUE(SaveEquipment(false, false));
    const QString output = folder.filePath(QStringLiteral("Current.qve"));
    answers.shown.clear();
    // The second treatment goes back from 6 to 2: the make warns of it and goes on.
    answers.ExpectBox(QStringLiteral("The following sequences contain backwards movements:"));
    ASSERT_NE(MakeSpecialProgram(primary, current, output), 0) << answers.Texts().join('|').toStdString();
    // No question to save the primary, changed by its make, over its file.
    EXPECT_FALSE(answers.Saw(QStringLiteral("Save Changes?")));
    EXPECT_TRUE(QFileInfo::exists(output));
    EXPECT_FALSE(QFileInfo::exists(output + QStringLiteral("temp")));
    EXPECT_EQ(gProjectFile, current);
    EXPECT_FALSE(gKeepNumbering);
    EXPECT_FALSE(gTakeSnapshot);
    ASSERT_EQ(gSectionSnapshots.count(1), 1u);
    const std::map<QString, int> after = RoutineNumbers(gSectionSnapshots[1]);
    // Compared one way only: the second treatment may add keys, but each key of the primary must
    // still exist with its old number.
    for (const auto& [key, number] : before) {
        auto it = after.find(key);
        ASSERT_NE(it, after.end()) << key.toStdString();
        EXPECT_EQ(it->second, number) << key.toStdString();
    }
    // Every procedure the primary numbered is a routine of the program written.
    const QString program = ReadTextFile(output);
    for (const auto& [key, number] : before)
        if (key.startsWith(QStringLiteral("PRC:")) && number > 0) {
            // A routine is looked for as the character of code 2, an equals sign and the two-digit
            // number, so number 7 is sought as "=07". Only procedures above zero are sought in the
            // text; subroutines are compared by number alone.
            EXPECT_TRUE(program.contains(QChar(2) + QStringLiteral("=") + TwoDigits(number))) << key.toStdString();
        }
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

TEST_F(MakeTest, TreatmentMovementsInfoCommandShowsTheReportInAFixedFont) {
    BuildLine(1, 6);
    AddTreatment(Seq(QStringLiteral("0(12)345")), QStringLiteral("01-01"));
    QString shown;
    bool fixed = false;
    QTimer reader;
    reader.setInterval(5);
    // The click below does not return while the modal window is open, so this timer reads the
    // window from inside its event loop and then closes it. Ticks before it opens find no frmDesc
    // and do nothing.
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (auto* d = dynamic_cast<frmDesc*>(QApplication::activeModalWidget())) {
            shown = d->txtBox->toPlainText();
            fixed = d->txtBox->font().family() == QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
            d->reject();
        }
    });
    // Stopped before the click, so that the window is left to the reader.
    acceptor.Stop();
    reader.start();
    program.EnterServiceMode(); // the item is shown in service mode only
    program.Main().Click(QStringLiteral("mnuTreatmentInfo"));
    reader.stop();
    // If the window never opened, the text is still empty and this check fails.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("LOGIC SCHEME"))) << shown.left(200).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("FT=")));
    EXPECT_TRUE(fixed);
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

TEST_F(MakeTest, SpecialProgramFromTheMenuAsksItsQuestionsAndWritesTheChosenFile) {
    BuildLine(1, 8);
    AddTreatment(Seq(QStringLiteral("0123457")), QStringLiteral("01-01"));
    WireAndSave();
    const QString primary = folder.filePath(QStringLiteral("Primary.qvg"));
    gProjectFile = primary;
    ASSERT_TRUE(SaveEquipment(false, false));
    AddTreatment(Seq(QStringLiteral("0162357")), QStringLiteral("02-02"));
    const QString current = folder.filePath(QStringLiteral("Current.qvg"));
    gProjectFile = current;
    ASSERT_TRUE(SaveEquipment(false, false));
    const QString output = folder.filePath(QStringLiteral("Special.qve"));
    answers.shown.clear();
    // Answers are queued in the order the command asks: go ahead, primary file, output file, then
    // the confirmation of the files.
    answers.AnswerMessage(MsgResult::Yes); // "Proceed?"
    answers.AnswerFile(primary);
    answers.AnswerFile(output);
    answers.AnswerMessage(MsgResult::Yes); // the three files
    // The second treatment goes back from 6 to 2: the make warns of it and goes on.
    answers.ExpectBox(QStringLiteral("The following sequences contain backwards movements:"));
    program.Main().Click(QStringLiteral("mnuMakeSpecial"));
    ASSERT_TRUE(QFileInfo::exists(output)) << answers.Texts().join('|').toStdString();
    // Two requests must exist before they are indexed below.
    ASSERT_GE(answers.fileRequests.size(), 2u);
    EXPECT_EQ(answers.fileRequests[0].title, QStringLiteral("Primary File"));
    // The proposed name is the current project's with the program's extension, although the test
    // answers with another file.
    EXPECT_EQ(answers.fileRequests[1].fileName, QStringLiteral("Current.qve"));
    EXPECT_TRUE(answers.Saw(QStringLiteral("Primary File: ") + primary));
    EXPECT_EQ(gProjectFile, current);
    // The tool is absent: the desktop opens the written file.
    ASSERT_FALSE(opener.opened.isEmpty());
    EXPECT_EQ(opener.opened.back(), output);
}

TEST_F(MakeTest, SpecialProgramAnsweredNoDoesNothing) {
    BuildLine(1, 6);
    answers.AnswerMessage(MsgResult::No);
    program.Main().Click(QStringLiteral("mnuMakeSpecial"));
    EXPECT_TRUE(answers.fileRequests.empty());
    // Shows that the question was really put, so the empty list of file requests comes from the No
    // and not from a command that never ran.
    EXPECT_TRUE(answers.Saw(QStringLiteral("This message is not translated.")));
}

} // namespace
} // namespace orbel::test
