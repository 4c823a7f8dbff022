#include "MakeFixture.h"

using namespace orbel;

namespace {

// A basket record on a position, as the blocking test reads it.
class CodedBasket : public ModelObject, public BasketCodeCarrier {
public:
    explicit CodedBasket(int code) : ModelObject(QStringLiteral("Basket")), code_(code) {}
    int BasketCode() const override { return code_; }

private:
    int code_;
};

class DestinationsTest : public test::MakeFixture {
protected:
    // Line 0 (loading) 1 2 3 4 5 (unloading); the table is written by hand as a program file
    // ends.
    void SetUp() override {
        BuildLine(1, 6);
        const QString file = QStringLiteral("...}\r\n\r\n[Destinations Table]\r\n"
                                            "Cod\t0\t1\t2\t3\t4\r\n"
                                            "01\t1\t2\t3\t4\t5\r\n"
                                            "02\t1\t|23\t\t\t5\r\n"
                                            "03\t1\t/2\t\t\t\r\n"
                                            "[Destinations Table]END");
        EXPECT_TRUE(ReadDestinationsTable(file).isEmpty());
        gOrbelMode = kTrue;
    }
    void Put(QChar id, int code) {
        baskets.push_back(std::make_unique<CodedBasket>(code));
        Pos(id)->Baskets.Add(baskets.back().get());
    }
    std::vector<std::unique_ptr<CodedBasket>> baskets;
};

} // namespace

TEST_F(DestinationsTest, ReadsTheCellsOfAHandWrittenTable) {
    EXPECT_EQ(gDestinations.Cell(LineIndexOfId('1'), 2), QStringLiteral("|23"));
    EXPECT_EQ(gDestinations.Cell(LineIndexOfId('4'), 1), QStringLiteral("5"));
    EXPECT_EQ(gDestinations.Cell(LineIndexOfId('2'), 2), QString());
    EXPECT_EQ(gDestinations.Cell(LineIndexOfId('3'), 0), QStringLiteral("3")); // header IDs at code 0
    // Lines it cannot place are reported, not put elsewhere.
    const QStringList unplaced = ReadDestinationsTable(QStringLiteral(
        "\r\n[Destinations Table]\r\nCod\t1\t#\r\n77\t2\t\r\n01\t2\t9\r\n[Destinations Table]END"));
    EXPECT_EQ(unplaced, (QStringList{"Cod\t#", "77\t2\t", "01\t9"}));
    EXPECT_EQ(gDestinations.Cell(LineIndexOfId('1'), 1), QStringLiteral("2"));
    // Without the closing tag nothing is read.
    ReadDestinationsTable(QStringLiteral("\r\n[Destinations Table]\r\nCod\t1\r\n01\t2\r\n"));
    EXPECT_TRUE(gDestinations.Empty());
}

TEST_F(DestinationsTest, BlockingTestCases) {
    struct Case {
        const char* name;
        std::vector<std::pair<char, int>> baskets;
        int code;
        std::optional<bool> result;
    } cases[] = {
        {"one basket in the first tank, the rest empty", {{'1', 1}}, 1, true},
        {"the new basket's code has no cell", {{'0', 9}}, 9, true},
        {"a destination held by a basket that cannot move", {{'2', 1}, {'3', 2}}, 1, false},
        {"a multiple take moves nothing", {{'1', 3}}, 1, false},
        {"a full line drains from its end", {{'1', 1}, {'2', 1}, {'3', 1}, {'4', 1}}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (clsPosition* p : gLinePositions.Objects())
            p->Baskets.Clear();
        baskets.clear();
        for (const auto& [id, code] : c.baskets)
            Put(QChar::fromLatin1(id), code);
        EXPECT_EQ(CheckBlocking(Pos('0'), c.code), c.result);
        for (clsPosition* p : gLinePositions.Objects())
            EXPECT_TRUE(p->TestBaskets.isEmpty());
    }
}

// The robots put on a chain's first position and take from its end: the table has no cell for
// the places between, where the chain carries its baskets on, one place a step.
TEST_F(DestinationsTest, AChainCarriesItsBasketsOnToItsEnd) {
    for (QChar id : {u'2', u'3', u'4'})
        Pos(id)->SetTyp(QStringLiteral("Chain"));
    IdentifyChainsAndConveyors();
    EXPECT_TRUE(ReadDestinationsTable(QStringLiteral("...}\r\n\r\n[Destinations Table]\r\n"
                                                     "Cod\t0\t1\t4\r\n"
                                                     "01\t1\t2\t5\r\n"
                                                     "[Destinations Table]END"))
                    .isEmpty());
    Put('2', 1);
    Put('3', 1);
    EXPECT_EQ(CheckBlocking(Pos('0'), 1), true) << "the chain drains through its end";

    Pos('2')->TestBaskets = {1};
    Pos('3')->TestBaskets = {1};
    EXPECT_FALSE(MoveTestBaskets(Pos('2'), 0)) << "the next place on the chain holds a basket";
    EXPECT_TRUE(MoveTestBaskets(Pos('3'), 0));
    EXPECT_EQ(Pos('4')->TestBaskets, (QList<int>{1}));
    EXPECT_TRUE(MoveTestBaskets(Pos('2'), 0));
    EXPECT_EQ(Pos('3')->TestBaskets, (QList<int>{1}));
    // Off a chain an empty cell still moves nothing.
    Pos('1')->TestBaskets = {2};
    EXPECT_TRUE(MoveTestBaskets(Pos('1'), 0));
    EXPECT_EQ(Pos('1')->TestBaskets, (QList<int>{2}));
    for (clsPosition* p : gLinePositions.Objects())
        p->TestBaskets.clear();
}

TEST_F(DestinationsTest, NoAnswerOutsideServiceModeOrWhileLogging) {
    Put('1', 1);
    gOrbelMode = kFalse;
    EXPECT_EQ(CheckBlocking(Pos('0'), 1), std::nullopt);
    gOrbelMode = kTrue;
    gLoggerRunning = kTrue;
    EXPECT_EQ(CheckBlocking(Pos('0'), 1), std::nullopt);
}

TEST_F(DestinationsTest, AlternativesAllTakenMoveIntoTheLast) {
    Pos('1')->TestBaskets = {2};
    Pos('2')->TestBaskets = {1};
    Pos('3')->TestBaskets = {1};
    EXPECT_TRUE(MoveTestBaskets(Pos('1'), 0));
    EXPECT_TRUE(Pos('1')->TestBaskets.isEmpty());
    EXPECT_EQ(Pos('3')->TestBaskets, (QList<int>{1, 2}));
    // A free alternative is taken first.
    Pos('1')->TestBaskets = {2};
    Pos('2')->TestBaskets.clear();
    EXPECT_TRUE(MoveTestBaskets(Pos('1'), 0));
    EXPECT_EQ(Pos('2')->TestBaskets, (QList<int>{2}));
    // Into the unloading station baskets leave the line.
    Pos('4')->TestBaskets = {1};
    EXPECT_TRUE(MoveTestBaskets(Pos('4'), 0));
    EXPECT_TRUE(Pos('5')->TestBaskets.isEmpty());
}

TEST_F(DestinationsTest, FifoLineTableIsWrittenAndReadBackEqual) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("0(12)3*45"), QStringLiteral("01-02"));
    AddTreatment(QStringLiteral("0235"), QStringLiteral("04-04"));
    StartMake();
    StartRobot(1);
    AnalyseMovements();
    const QString section = DestinationsTableSection(gAllMovements);
    EXPECT_EQ(section, QStringLiteral("\r\n[Destinations Table]\r\n"
                                      "Cod\t0\t1\t2\t3\t4\r\n"
                                      "01\t|12\t34\t34\t\t5\r\n"
                                      "02\t|12\t34\t34\t\t5\r\n"
                                      "04\t2\t\t3\t5\t\r\n"
                                      "[Destinations Table]END"));
    const DestinationsTable made = gDestinations;
    gDestinations = {};
    EXPECT_TRUE(ReadDestinationsTable(QStringLiteral("head}") + section).isEmpty());
    for (int line = 1; line <= static_cast<int>(gASSP.size()); ++line)
        for (int code = 1; code <= 64; ++code)
            EXPECT_EQ(gDestinations.Cell(line, code), made.Cell(line, code)) << line << " " << code;
}

TEST_F(DestinationsTest, TakesFromARevisitedPositionAreMarkedAsMultiple) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("012135"), QStringLiteral("03-03"));
    StartMake();
    StartRobot(1);
    AnalyseMovements();
    EXPECT_EQ(MakeDestinationsTable(gAllMovements), QStringLiteral("Cod\t0\t1\t2\t3\r\n03\t1\t/23\t1\t5"));
    // A basket waiting on such a take is not moved by the test.
    Pos('1')->TestBaskets = {3};
    EXPECT_FALSE(MoveTestBaskets(Pos('1'), 0));
    EXPECT_EQ(Pos('1')->TestBaskets, (QList<int>{3}));
}

// A basket dipped twice in a row into one tank: the dip back into the tank carries it nowhere,
// and the test moves it on to the place after the second dip (a free place of a multiple
// unloading, where it leaves the line; through a dip without deposit, the unloading after that
// dip, the dipped tank free). With the places after it taken, a basket for the next tank waits,
// and so does one whose way dips into a taken tank; one for a multiple unloading goes into its
// last place.
TEST_F(DestinationsTest, ABasketDippedTwiceInARowMovesOnToThePlaceAfter) {
    struct Case {
        const char* sequence;
        const char* table;
        char reaches;           // where the basket is moved to ('5': it leaves the line)
        bool movesPastTakenOnes; // with baskets on 4 and 5 it still moves
    } cases[] = {
        {"0123345", "Cod\t0\t1\t2\t3\t4\r\n03\t1\t2\t3\t/34\t5", '4', false},
        {"01233(45)", "Cod\t0\t1\t2\t3\r\n03\t1\t2\t3\t|345", '5', true},
        {"012334*5", "Cod\t0\t1\t2\t3\r\n03\t1\t2\t3\t/345", '5', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        BuildLine(1, 6);
        AddTreatment(QString::fromLatin1(c.sequence), QStringLiteral("03-03"));
        StartMake();
        StartRobot(1);
        AnalyseMovements();
        EXPECT_EQ(MakeDestinationsTable(gAllMovements), QString::fromLatin1(c.table));
        Pos('3')->TestBaskets = {3};
        EXPECT_TRUE(MoveTestBaskets(Pos('3'), 0));
        EXPECT_TRUE(Pos('3')->TestBaskets.isEmpty());
        EXPECT_EQ(Pos('4')->TestBaskets, c.reaches == '4' ? QList<int>{3} : QList<int>{});
        Pos('3')->TestBaskets = {3};
        Pos('4')->TestBaskets = {1};
        Pos('5')->TestBaskets = {1};
        EXPECT_EQ(MoveTestBaskets(Pos('3'), 0), c.movesPastTakenOnes);
        EXPECT_EQ(Pos('3')->TestBaskets.isEmpty(), c.movesPastTakenOnes);
        for (clsPosition* p : gLinePositions.Objects())
            p->TestBaskets.clear();
    }
}

// With basket authorization, a line whose treatment dips a basket twice in a row into one tank
// and then, on its way on, into another without deposit: the blocking test lets each new basket
// in on an empty line, and holds one back while the tank dipped into on the way is taken.
TEST_F(DestinationsTest, ABasketDippedTwiceInARowThenWithoutDepositIsLetIn) {
    BuildLine(1, 6);
    AddTreatment(QStringLiteral("012334*5"), QStringLiteral("03-03"));
    StartMake();
    StartRobot(1);
    AnalyseMovements();
    MakeDestinationsTable(gAllMovements);
    EXPECT_EQ(CheckBlocking(Pos('0'), 3), true);
    Put('3', 3);
    EXPECT_EQ(CheckBlocking(Pos('0'), 3), true) << "the basket in the tank goes on through the dip";
    Put('4', 9);
    EXPECT_EQ(CheckBlocking(Pos('0'), 3), false) << "the tank dipped into holds a basket that cannot move";
}
