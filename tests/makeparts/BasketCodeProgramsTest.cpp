/*
 * Builds small lines, generates a robot's basket code programs and compares the text of each
 * program with lines written out by hand. The make writes into global tables (gPRG, gSBX, gSBR,
 * gMMM, gHCR, gCCC), and a routine or message gets its number there during the make, so the tests
 * look numbers up by key and build the expected text from them. Treatments, codes, wiring and
 * switches therefore have to be set before the make runs. The reading, loading and transfer
 * routines are asked for separately afterwards, on top of the tables the make has left.
 */
#include "MakeFixture.h"

#include "generator/ProgrammerVersions.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/queries/IOLookups.h"

using namespace orbel;

namespace {

// Each program line opens with character 2 and closes with a bare carriage return, without a line
// feed. Lines({"R"}) is thus three characters, and comparisons of whole programs depend on both
// marks.
const QChar kStx = QChar(2);
const QString kCr = QStringLiteral("\r");

// Program lines written out by hand: each item is one line's instruction and comment.
QString Lines(const QStringList& items) {
    QString out;
    for (const QString& item : items)
        out += kStx + item + kCr;
    return out;
}
// Numbers stand in the programs with at least two digits: 3 becomes "03" and 64 stays "64".
QString Two(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// One robot, codes 01 to 05 in one master basket, "Ver 12.01", authorization on.
class BasketCodeProgramsTest : public test::MakeFixture {
protected:
    void SetUp() override {
        BuildLine(1, 6);
        SelectProgrammerVersion(QStringLiteral("Ver 12.01.qvs"));
        master = AddTreatment(QStringLiteral("012345"), QStringLiteral("01-05"));
        // The default associations are global, so they are emptied before the cells are associated
        // anew; otherwise what an earlier test left there could move the cell numbers.
        gDefaultCellAssociations.clear();
        RecreateCellAssociations();
        gCreateBasketAuthorization = true;
    }
    void TearDown() override {
        // The selected version is global and one test changes it, so it is put back here for
        // whatever runs next.
        SelectProgrammerVersion(QStringLiteral("Ver 12.01.qvs"));
        MakeFixture::TearDown();
    }
    // Makes robot 1 only, in the order the programs need: the make and the robot are started
    // before resources are named, and the basket code programs come last. A test that changes the
    // line afterwards has to call this again, as the activator test does.
    void Generate() {
        StartMake();
        StartRobot(1);
        NameResources();
        CollectRevisitedPositions();
        MakeBasketCodePrograms();
    }
    // The treatment entered by SetUp, with codes 01-05; tests reach it here to read its text or
    // change its codes.
    clsMasterBasket* master = nullptr;
};

} // namespace

TEST_F(BasketCodeProgramsTest, UndefinedCodesShowTheirMessageAndStop) {
    Generate();
    const int mm = gMMM->PrgKeys.Value(QStringLiteral("Undefined Basket Code"));
    // An ASSERT, because this number goes into every text expected below; with 0 the loop would
    // report 59 misleading differences.
    ASSERT_NE(mm, 0);
    EXPECT_EQ(gMMM->Description(mm), QStringLiteral("Undefined Basket Code"));
    // The master basket takes 1 to 5, so 6 to 64 are undefined. Code 6, for example, begins with
    // "#06;Undefined Basket Code".
    for (int code = 6; code <= 64; ++code)
        EXPECT_EQ(gPRG->Description(code), Lines({"#" + Two(code) + ";Undefined Basket Code", "*" + Two(mm),
                                                  "!;Programmed Stop", "J"}))
            << code;
    // A defined code has the same body as an undefined one; only the comment in its first line
    // differs.
    EXPECT_EQ(gPRG->Description(1),
              Lines({"#01;" + master->Text(), "*" + Two(mm), "!;Programmed Stop", "J"}));
    // The code's indirect subroutine accepts the basket into the code cell.
    EXPECT_EQ(gSBX->Description(3),
              Lines({">03;All Codes: " + TranslateSeq(QStringLiteral("012345"), true) + " - Code = 03", "§;*",
                     "§;Start Select Case", "_64;Accepts a basket code", "M00-64", "R"}));
    // Code 6 is the first without a treatment and has no indirect subroutine. Not every free code
    // is empty, though: with authorization on, 63 has one.
    EXPECT_TRUE(gSBX->Description(6).isEmpty());
    // One sequence needs no flags: the SBR number is given back.
    EXPECT_TRUE(gSBR->Description(gSBR->PrgKeys.Value(QStringLiteral("Clear Flags used by Sbx"))).isEmpty());
}

TEST_F(BasketCodeProgramsTest, AuthorizationTakesTheNextToLastFreeCode) {
    Generate();
    // Codes 6 to 64 are free here, so the last free one is 64 and the next to last 63.
    EXPECT_EQ(gIncludeBasketAuthorization, 63);
    const int c1 = gAuthorizationCell1;
    const int c2 = gAuthorizationCell2;
    ASSERT_NE(c1, 0);
    ASSERT_NE(c2, 0);
    // Both cells carry the same description, so only their numbers tell them apart. The
    // authorization routine uses both in one pass and needs them distinct.
    EXPECT_NE(c1, c2);
    EXPECT_EQ(gHCR->Description(c1), QStringLiteral("Temporary Cell for Basket Code"));
    EXPECT_EQ(gHCR->Description(c2), QStringLiteral("Temporary Cell for Basket Code"));
    EXPECT_EQ(gSBX->Description(63), Lines({">63;Code for basket authorization", "_64",
                                            "M" + Two(c1) + "-64;Basket is authorized", "R"}));

    clsPosition* loading = gLinePositions.Objects().front();
    const QString call = MakeBasketCodeReading(loading);
    // Looked up after MakeBasketCodeReading has run, so that the routines and messages it enters
    // are already under their keys.
    const int read = gSBR->PrgKeys.Value(QStringLiteral("Read Next Program"));
    const int authorize = gSBR->PrgKeys.Value(QStringLiteral("Authorize take basket from") + loading->ID);
    const int current = gSBR->PrgKeys.Value(QStringLiteral("Restore Next Program from Current"));
    const int cell = gSBR->PrgKeys.Value(QStringLiteral("Restore Next Program from Cell64"));
    // Key and shown text differ: the key has "A0 " where the text has "[A0]". This is also another
    // message than the plain "Undefined Basket Code" used by the codes' own programs.
    const int undefined = gMMM->PrgKeys.Value(QStringLiteral("A0 Undefined Basket Code"));
    const int ask = gMMM->PrgKeys.Value(QStringLiteral("[9") + loading->ID +
                                        QStringLiteral("]Authorize take basket from"));
    const int refused = gMMM->PrgKeys.Value(QStringLiteral("[A0]The basket cannot be taken at his time"));
    for (int n : {read, authorize, current, cell, undefined, ask, refused})
        EXPECT_NE(n, 0);
    // The caller receives a single line. The work lies in a chain of subroutines: the reading
    // calls the authorization, which calls the two that restore the next program.
    EXPECT_EQ(call, Lines({"H00S" + Two(read) + ";Read Next Program"}));
    EXPECT_EQ(gSBR->Description(read),
              Lines({"?" + Two(read) + ";Read Next Program", "d00;Clear Code cell to read Next Program",
                     "l00-00;Read Next Program", "E00-64", "H64S" + Two(authorize), "H64c00",
                     "H" + Two(c1) + "c00", "*" + Two(undefined), "R"}));
    EXPECT_EQ(gMMM->Description(undefined), QStringLiteral("[A0]Undefined Basket Code"));
    // The comment names the position by its text, while the key above uses its ID.
    const QString comment = QStringLiteral("Authorize take basket from ") + loading->Text();
    EXPECT_EQ(gSBR->Description(authorize),
              Lines({"?" + Two(authorize) + ";" + comment, "M64-" + Two(c1), "*" + Two(ask),
                     "'00\"02;Wait for Logger to Authorize", "d00", "l00-00", "M00-" + Two(c2), "a00-00",
                     "E" + Two(c2) + "-64", "H" + Two(c1) + "S" + Two(current), "H64S" + Two(cell), "R"}));
    EXPECT_EQ(gMMM->Description(ask), QStringLiteral("[9") + loading->ID + QStringLiteral("]") + comment);
    EXPECT_EQ(gSBR->Description(current),
              Lines({"?" + Two(current) + ";Restore Next Program from Current",
                     "@00-00;Restore Next Program from Current", "*" + Two(refused), "R"}));
    // The key is written "Cell64" but the comment "Cell 64"; a lookup with the comment's spelling
    // would miss.
    EXPECT_EQ(gSBR->Description(cell),
              Lines({"?" + Two(cell) + ";Restore Next Program from Cell 64", ":64", "R"}));
    EXPECT_TRUE(product.prompter.shown.empty());
}

TEST_F(BasketCodeProgramsTest, AllCodesDefinedLeavesNoRoomForAuthorization) {
    // The flag is global and is raised only around the change of codes, so that the make below
    // runs in the normal state.
    gLoadingInstallation = kTrue;
    master->SetCodes(QStringLiteral("01-64"));
    gLoadingInstallation = kFalse;
    // Announced before Generate, since the box comes up during the make.
    product.prompter.ExpectBox(QStringLiteral("At least one free code required!"));
    Generate();
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("At least one free code required!")));
    EXPECT_EQ(gIncludeBasketAuthorization, 0);
    EXPECT_EQ(gAuthorizationCell1, 0);
    // With all 64 codes taken, 63 is an ordinary code of the treatment, and its first line names
    // the treatment instead of the authorization.
    EXPECT_TRUE(gSBX->Description(63).startsWith(kStx + QStringLiteral(">63;All Codes: ")));
}

TEST_F(BasketCodeProgramsTest, ActivatorWithoutOutputIsReported) {
    auto* reader = AddChild<clsBarCodeReader>(gCleaningLine, clsBarCodeReader::kClassName);
    ASSERT_NE(reader, nullptr);
    auto* activator = AddChild<clsAccessory>(reader, clsAccessory::kClassName, QStringLiteral("Activator"));
    reader->SetActivator(activator);
    reader->SetText(QStringLiteral("Reader 1"));
    Generate();
    // Boxes from the make are dropped, so that the one found below can only come from the reading.
    product.prompter.shown.clear();
    product.prompter.ExpectBox(QStringLiteral("Not connected: Activator Reader 1"));
    MakeBasketCodeReading(gLinePositions.Objects().front());
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Not connected: Activator Reader 1")));
    const int read = gSBR->PrgKeys.Value(QStringLiteral("Read Next Program"));
    // Besides the message, the pulse line itself has to be absent from the routine.
    EXPECT_FALSE(gSBR->Description(read).contains(QStringLiteral("'00\"00,05")));

    // Wired, the reader gets its pulse, and with a code position the predisposition of 64.
    OutputBase* out = OutputByNumber(12, Robot(1));
    // Output 12 reappears in the expected pulse line as "T12".
    out->Action = QStringLiteral("Activation");
    out->ConnectTo(activator, false);
    gCleaningLine->SetBasketCodePosition(1);
    // The programs made before the wiring do not know the output, so the make is run again.
    Generate();
    product.prompter.shown.clear();
    MakeBasketCodeReading(gLinePositions.Objects().front());
    EXPECT_TRUE(product.prompter.shown.empty());
    const int tt = gHCR->PrgKeys.Value(QStringLiteral("Temporary cell for code 64"));
    ASSERT_NE(tt, 0);
    // Only this stretch is compared, but as one unbroken text: the predisposition has to come
    // before the pulse, and the pulse before the code cell is cleared.
    EXPECT_TRUE(gSBR->Description(gSBR->PrgKeys.Value(QStringLiteral("Read Next Program")))
                    .contains(Lines({"a64-" + Two(tt), ":" + Two(tt) + ";Predispose Prg 64", "T12'00\"00,05",
                                     "'00\"01", "d00;Clear Code cell to read Next Program"})));
}

TEST_F(BasketCodeProgramsTest, LoadingReadAndTransferCheck) {
    gCreateBasketAuthorization = false;
    clsPosition* loading = gLinePositions.Objects().front();
    // Input 2 reports the basket at the loading, which is where "l02-02" in the expected lines
    // comes from.
    InputByNumber(2, Robot(1))->SetObject(loading);
    InputByNumber(2, Robot(1))->Action = QStringLiteral("Detected Basket");
    Generate();
    EXPECT_EQ(gIncludeBasketAuthorization, 0);
    const QString lines = MakeLoadingCodeRead(loading);
    const int read = gSBR->PrgKeys.Value(QStringLiteral("Read Next Program"));
    EXPECT_EQ(lines, Lines({"a00-64;Clear Cell", "l02-02", "H00S" + Two(read) + ";Read Next Program"}));
    // Without authorization the reading must not call a subroutine on cell 64.
    EXPECT_FALSE(gSBR->Description(read).contains(QStringLiteral("H64S")));

    clsPosition* tank = Pos('3');
    const QString call = MakeTransferPositionCheck(tank, QStringLiteral("H00S"));
    const int n = gSBR->PrgKeys.Value(QStringLiteral("Basket on transfer position ") + tank->Key());
    EXPECT_EQ(call, Lines({"H00S" + Two(n) + ";Basket on transfer position " + tank->Text()}));
    EXPECT_EQ(gSBR->Description(n), Lines({"?" + Two(n) + ";Basket on transfer position " + tank->Text(),
                                           "l00-00;Read Code cell", "M00-" + Two(tank->Cell), "R"}));
    // Asked again, the routine is only called.
    EXPECT_EQ(MakeTransferPositionCheck(tank, QStringLiteral("S")).left(4),
              kStx + QStringLiteral("S") + Two(n));
}

TEST_F(BasketCodeProgramsTest, TwoSequencesSetTheirFlagsInEachCode) {
    gCreateBasketAuthorization = false;
    AddTreatment(QStringLiteral("01245"), QStringLiteral("07-08"));
    Generate();
    ASSERT_EQ(gSequenceTexts.size(), 2);
    const int sbr = gSBR->PrgKeys.Value(QStringLiteral("Clear Flags used by Sbx"));
    const int f1 = gSequenceFlags.value(1);
    const int f2 = gSequenceFlags.value(2);
    // value() gives 0 where no flag is kept, so this also catches a sequence without one.
    ASSERT_TRUE(f1 && f2 && f1 != f2);
    EXPECT_EQ(gSBR->Description(sbr),
              Lines({"?" + Two(sbr) + ";Clear Flags used by Sbx", "b" + Two(f1), "b" + Two(f2), "R"}));
    // With two sequences the first line names the sequence's own codes, "07-08: ", where a single
    // one has "All Codes: ".
    const QString seq2 = QStringLiteral("07-08: ") + TranslateSeq(QStringLiteral("01245"), true);
    // Code 8 belongs to the second sequence, so it sets f2 and not f1. The flag is set before the
    // code is accepted.
    EXPECT_EQ(gSBX->Description(8), Lines({">08;" + seq2 + " - Code = 08", "§;*", "§;Start Select Case",
                                           "_63;Sets flag for sequence", "B" + Two(f2),
                                           "_64;Accepts a basket code", "M00-64", "R"}));
    EXPECT_EQ(gCCC->Description(63), QStringLiteral("Sets flag for sequence"));
}

TEST_F(BasketCodeProgramsTest, SecondRobotWithOneSequenceGetsNoIndirectSubroutines) {
    BuildLine(2, 8);
    AddTreatment(QStringLiteral("0123-3467"), QStringLiteral("01-02"));
    gCreateBasketAuthorization = false;
    // The steps are written out because Generate makes robot 1 only.
    StartMake();
    StartRobot(1);
    MakeBasketCodePrograms();
    StartRobot(2);
    // Taken after the robot is started and before its programs are made, so that the comparison
    // below covers just what those programs use.
    const int lastSbr = gLastSBR;
    MakeBasketCodePrograms();
    for (int code = 1; code <= 64; ++code)
        EXPECT_TRUE(gSBX->Description(code).isEmpty()) << code;
    const int clear = gSBR->PrgKeys.Value(QStringLiteral("Clear Flags used by Sbx"));
    EXPECT_TRUE(gSBR->Description(clear).isEmpty());
    EXPECT_EQ(gLastSBR, lastSbr); // the number was given back
    // A particular position of the robot brings them back.
    gParticularPositions = QStringLiteral("4");
    // The particular position is taken up by a fresh make, here for the second robot alone.
    StartMake();
    StartRobot(2);
    MakeBasketCodePrograms();
    EXPECT_FALSE(gSBX->Description(1).isEmpty());
}

TEST_F(BasketCodeProgramsTest, OlderVersionsSetTheFlagWithoutCases) {
    SelectProgrammerVersion(QStringLiteral("Ver 11.00.qvs"));
    gCreateBasketAuthorization = false;
    AddTreatment(QStringLiteral("01245"), QStringLiteral("07-08"));
    Generate();
    const int f1 = gSequenceFlags.value(1);
    ASSERT_NE(f1, 0);
    // Code 2 is in the first sequence and sets f1. The lines for the case selection and its two
    // cases are gone, while the flag and the accepting line remain in the same order.
    EXPECT_EQ(gSBX->Description(2),
              Lines({">02;01-05: " + TranslateSeq(QStringLiteral("012345"), true) + " - Code = 02",
                     "B" + Two(f1), "M00-64", "R"}));
}
