/*
 * Checks how settings for particular positions are filed by basket code, and how accessory
 * subroutines are made and called. MakeParticularSettings merges the given lines into the gSBX
 * program of the codes concerned, under a case label for the position, and returns just the call
 * that leads there. Label and call must carry the same case number, and the call must name the
 * cell that holds the basket's code. MakeAccessorySubroutine stores its body in gSBR and, on a
 * particular position, reaches gSBX by the same kind of call.
 */
#include "AccessoryLinesFixture.h"

#include "model/objects/clsPrgItem.h"
#include "model/queries/InstallationServices.h"

using namespace orbel;

namespace {

class ParticularSettingsTest : public test::AccessoryLinesFixture {
protected:
    // Movement '1' to '2' with codes 1 and 2, where '2' and '3' are the particular positions. Cell
    // 5 of the source is the number that "E05-" shows in the calls.
    void SetUpParticular() {
        StartLine(6);
        gVer1104 = true;
        gParticularPositions = QStringLiteral("23");
        StartRobotMake();
        Pos('1')->Cell = 5;
        movement.Movement = QStringLiteral("12");
        movement.Index = 4;
        movement.AccCodes = {1, 2};
        gMakeMovement = &movement;
    }
    // One less than the line index. The same number appears in the case label, after the dash of
    // the call and as the index into gCCC, so a change here must hold for all three.
    static int CaseOf(QChar id) { return LineIndexOfId(id) - 1; }
    static QString CaseLine(QChar id) {
        return QStringLiteral("_") + TwoDigits(CaseOf(id)) + QStringLiteral(";Particular settings in ") + Pos(id)->Text();
    }
    static QStringList Marker() { return {QStringLiteral("§;*"), QStringLiteral("§;Start Select Case")}; }
    QString Settings(const QString& lines, QChar at, clsPosition* source) {
        // A string of its own, so the caller's text stays as it was whatever the merge does with
        // this one.
        QString text = lines;
        return MakeParticularSettings(text, source, Pos(at), {}, nullptr, false);
    }

    clsMovement movement;
};

QString L(const char* instruction) {
    return MakePrgLine(QString::fromUtf8(instruction));
}

} // namespace

TEST_F(ParticularSettingsTest, LinesGoIntoOneCaseBlockPerPositionOfEveryCode) {
    SetUpParticular();
    const QString call = Settings(L("O07") + L("T08'01\"00,00"), '2', Pos('1'));
    // The lines themselves do not come back. What the robot program gets is one call: cell 5, then
    // the case number of '2'.
    EXPECT_EQ(Lines(call), QStringList{QStringLiteral("E05-") + TwoDigits(CaseOf('2')) +
                                       QStringLiteral(";Call Sbx for particular settings in ") + Pos('2')->Text()});
    for (int code : {1, 2}) {
        SCOPED_TRACE(code);
        const QStringList expected = QStringList{QStringLiteral(">") + TwoDigits(code)} + Marker() +
                                     QStringList{CaseLine('2'), "O07", "T08'01\"00,00", "R"};
        EXPECT_EQ(Lines(gSBX->Description(code)), expected);
    }
    EXPECT_EQ(gCCC->Description(CaseOf('2')), QStringLiteral("Particular settings in ") + Pos('2')->Text());

    // A second position: its own block before the end, the first block untouched.
    Settings(L("O09"), '3', Pos('1'));
    // The first position again with one known and one new line: only the new one is added.
    Settings(L("O07") + L("o11"), '2', Pos('1'));
    // The block of '2' had O07 and T08. The later O07 and o11 add just o11, at the end of that
    // block and before the label of '3', so lines merged late do not slip into another position's
    // case.
    const QStringList merged = QStringList{">01"} + Marker() +
                               QStringList{CaseLine('2'), "O07", "T08'01\"00,00", "o11", CaseLine('3'), "O09", "R"};
    EXPECT_EQ(Lines(gSBX->Description(1)), merged);
    EXPECT_TRUE(gSBX->Description(3).isEmpty()); // a code of no movement
}

TEST_F(ParticularSettingsTest, AProgramWrittenBeforeLosesItsClosingNAndGetsTheMarker) {
    SetUpParticular();
    movement.AccCodes = {3};
    // A program without the marker, ended by N and R. The merge must drop N, since the marker and
    // the case blocks now follow M00-64, and keep R as the last line.
    gSBX->SetDescription(3, L(">03") + L("M00-64") + L("N") + L("R"));
    Settings(L("O07"), '2', Pos('1'));
    const QStringList expected = QStringList{">03", "M00-64"} + Marker() + QStringList{CaseLine('2'), "O07", "R"};
    EXPECT_EQ(Lines(gSBX->Description(3)), expected);
    // Merged again: the marker is not repeated.
    Settings(L("O07"), '2', Pos('1'));
    // The marker shows that the program has its case part already; a second one would start the
    // selection twice.
    EXPECT_EQ(Lines(gSBX->Description(3)).count(QStringLiteral("§;*")), 1);
}

// The case call reads the basket's code where it is when the robot puts the basket down: in
// the source's cell, in the last cell for a source without one, and in the last cell too for a
// basket taken from a chain's end (the take stepped the chain: the end's cell holds the next
// basket's code, or none), the one beside it when that chain loads the line. A chain
// position's own settings, during a chain step, read its cell.
TEST_F(ParticularSettingsTest, TheCaseCallReadsTheCellThatHoldsTheBasketsCode) {
    // The first two rows differ in the source's cell alone: 5 is read directly, 0 falls back to
    // cell 64. A chain as source gives 64 although it has cell 5, unless the settings are its own.
    const struct {
        int sourceCell;
        const char* sourceType;
        bool settingsOfTheSource;
        bool chainLoadsTheLine;
        const char* call;
    } cases[] = {{5, "Tank", false, false, "E05-"},
                 {0, "Tank", false, false, "E64-"},
                 {5, "Chain", false, false, "E64-"},
                 {5, "Chain", false, true, "E63-"},
                 {5, "Chain", true, false, "E05-"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.call + std::string(" from a ") + k.sourceType + (k.chainLoadsTheLine ? " loading" : ""));
        SetUpParticular();
        Pos('1')->Cell = k.sourceCell;
        Pos('1')->SetTyp(QString::fromLatin1(k.sourceType));
        // In this row both '0' and '1' are chains, and '0' is the first position of the line. That
        // turns cell 64 into its neighbour 63.
        if (k.chainLoadsTheLine) {
            Pos('0')->SetTyp(QStringLiteral("Chain"));
            IdentifyChainsAndConveyors();
            gASSP = QStringLiteral("012345");
        }
        const QChar at = k.settingsOfTheSource ? QLatin1Char('1') : QLatin1Char('2');
        // Just the start is compared, because the case number after the dash differs between '1'
        // and '2'.
        EXPECT_TRUE(Settings(L("O07"), at, Pos('1')).startsWith(kLineStart + QString::fromLatin1(k.call)));
        TearDown();
    }
}

TEST_F(ParticularSettingsTest, CodesComeFromTheLegsParentOrFromEveryCodeDuringAChainStep) {
    SetUpParticular();
    clsMovement parent;
    parent.AccCodes = {4};
    // The movement still has its own codes 1 and 2, but with index 0 the parent's code 4 counts.
    // The empty program 1 proves that the own codes were passed over.
    movement.Index = 0; // a leg
    gNoDepositParent = &parent;
    gDefinedCodes = {5, 6};
    Settings(L("O07"), '2', Pos('1'));
    EXPECT_FALSE(gSBX->Description(4).isEmpty());
    EXPECT_TRUE(gSBX->Description(1).isEmpty());
    // The parent is still set here, so this also shows that a chain step takes precedence and
    // writes to the defined codes 5 and 6.
    gChainStepBusy = true;
    Settings(L("O07"), '2', Pos('1'));
    EXPECT_FALSE(gSBX->Description(5).isEmpty());
    EXPECT_FALSE(gSBX->Description(6).isEmpty());
    // The parent is a local object; the global must not point to it after the test.
    gNoDepositParent = nullptr;
}

TEST_F(ParticularSettingsTest, AccessorySubroutinesAreCalledByBasketPresence) {
    StartLine(6);
    clsAccessory* pump = Accessory(Pos('2'), QStringLiteral("Pump"));
    Wire(5, QStringLiteral("Activation"), pump);
    StartRobotMake();
    Pos('2')->Cell = 7;
    const int place = LineIndexOfId('2');

    const QString on = MakeAccessorySubroutine(place, {}, QStringLiteral("'01\"00"));
    const QStringList onLines = Lines(on);
    ASSERT_EQ(onLines.size(), 1);
    EXPECT_TRUE(onLines[0].startsWith(QStringLiteral("H07S")));
    EXPECT_EQ(onLines[0].section(';', 1), QStringLiteral("Activate Accessories in ") + Pos('2')->Text());
    // In "H07SNN" the subroutine number stands at characters 4 and 5, after the cell of the
    // position and the S.
    const int sbr = onLines[0].mid(4, 2).toInt();
    EXPECT_EQ(Instructions(gSBR->Description(sbr)),
              (QStringList{QStringLiteral("?") + TwoDigits(sbr), "T05'01\"00,00", "R"}));
    // The same request again must return the same call and thus the same number, instead of using
    // up another subroutine.
    EXPECT_EQ(MakeAccessorySubroutine(place, {}, QStringLiteral("'01\"00")), on); // made once

    // An empty time asks for inactivation: the call begins with K instead of H, and the body has
    // o05 in place of the timed T05. Naming a type puts "Pump" into the text where an empty one
    // gives "Accessories".
    const QStringList off = Lines(MakeAccessorySubroutine(place, QStringLiteral("Pump"), {}));
    ASSERT_EQ(off.size(), 1);
    EXPECT_TRUE(off[0].startsWith(QStringLiteral("K07S")));
    EXPECT_EQ(off[0].section(';', 1), QStringLiteral("Inactivate Pump in ") + Pos('2')->Text());
    EXPECT_EQ(Instructions(gSBR->Description(off[0].mid(4, 2).toInt())).mid(1), (QStringList{"o05", "R"}));

    // On a particular position the activation goes through the basket-code programs.
    gVer1104 = true;
    gParticularPositions = QStringLiteral("2");
    gDefinedCodes = {1};
    const QStringList particular = Lines(MakeAccessorySubroutine(place, QStringLiteral("Pump"), QStringLiteral("'01\"00")));
    ASSERT_EQ(particular.size(), 1);
    const QStringList body = Instructions(gSBR->Description(particular[0].mid(4, 2).toInt()));
    // Header, call and R: the T05 line has left the subroutine and stands in the program of code
    // 1, the one defined code.
    ASSERT_EQ(body.size(), 3);
    EXPECT_EQ(body[1], QStringLiteral("E07-") + TwoDigits(place - 1));
    EXPECT_TRUE(Instructions(gSBX->Description(1)).contains(QStringLiteral("T05'01\"00,00")));
}

TEST_F(ParticularSettingsTest, SubroutinesWithTheirOwnDescriptionsStayApart) {
    StartLine(6);
    clsAccessory* pump = Accessory(Pos('2'), QStringLiteral("Pump"));
    Wire(5, QStringLiteral("Activation"), pump);
    StartRobotMake();
    const int place = LineIndexOfId('2');
    const QString one = MakeAccessorySubroutine(place, {}, QStringLiteral("'01\"00"), QStringLiteral("Start pumps"));
    const QString two = MakeAccessorySubroutine(place, {}, QStringLiteral("'01\"00"), QStringLiteral("Restart pumps"));
    // Instructions leaves the descriptions out, so this compares the calls themselves. Both bodies
    // are alike, and the numbers differ solely because the descriptions do.
    EXPECT_NE(Instructions(one), Instructions(two));
    EXPECT_TRUE(one.contains(QStringLiteral(";Start pumps")));
    EXPECT_TRUE(two.contains(QStringLiteral(";Restart pumps")));
}
