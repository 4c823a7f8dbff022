/*
 * Checks how a robot's part of a treatment sequence is turned into movements, and how these are
 * merged, numbered and given headings. The movement tests add treatments to a fresh line, run
 * StartMake, StartRobot and AnalyseMovements in that order, and then read gRobotMovements.
 * StartRobot empties the robot's movements, so each analysis begins without those of an earlier
 * one. The last two tests call single steps and text helpers directly.
 */
#include "MakeFixture.h"

using namespace orbel;

namespace {

class SequenceAnalysisTest : public test::MakeFixture {};

// The fields of a movement that differ from a new record, in a fixed order.
QString Fields(const clsMovement& m) {
    // The two positions and the operation number always come first; anything else is added only
    // when it is set. A field that is set unexpectedly therefore makes the comparison fail too.
    // Heading, Index, SeqIndexes and AccCodes are not part of the text and are checked separately.
    QStringList out{m.Movement, QStringLiteral("op") + QString::number(m.Operation)};
    auto text = [&](const char* name, const QString& v) {
        if (!v.isEmpty()) out << QString::fromLatin1(name) + QLatin1Char('=') + v;
    };
    auto flag = [&](const char* name, bool v) {
        if (v) out << QString::fromLatin1(name);
    };
    // Writes a list as name=1,2 and leaves an empty list out.
    auto numbers = [&](const char* name, const QList<int>& v) {
        QStringList n;
        for (int x : v)
            n << QString::number(x);
        if (!n.isEmpty()) out << QString::fromLatin1(name) + QLatin1Char('=') + n.join(QLatin1Char(','));
    };
    flag("Loading", m.Loading);
    flag("Unloading", m.Unloading);
    flag("TransferTake", m.TransferTake);
    flag("TransferPut", m.TransferPut);
    text("FIFOp", m.FIFOp);
    text("FIFOt", m.FIFOt);
    text("MultipleL", m.MultipleL);
    text("MultipleU", m.MultipleU);
    text("Intermediate", m.Intermediate);
    flag("NoDeposit", m.NoDeposit);
    text("RobotLiftout", m.RobotLiftout);
    text("DepInRobLift", m.DepInRobLift);
    text("ChainPut", m.ChainPut);
    text("ChainTake", m.ChainTake);
    if (m.MultipleTakes) out << QStringLiteral("MultipleTakes=") + QString::number(m.MultipleTakes);
    numbers("Set", m.SetFlags);
    numbers("Unset", m.UnsetFlags);
    numbers("Check", m.CheckFlags);
    return out.join(QLatin1Char(' '));
}

} // namespace

// One robot (the first and the last), one master basket per case. Keys keep their exact
// spacing: two fields stand without a blank between them and the flag numbers follow the
// last field directly.
TEST_F(SequenceAnalysisTest, RobotPartsGiveTheirMovementsAndKeys) {
    // The sequence is written in stored IDs. A star marks a position passed without deposit,
    // square brackets a deposit in the robot's liftout, and parentheses a choice of places:
    // multiple loading at the start, multiple unloading at the end, a FIFO in between.
    struct Case {
        QString sequence;
        QStringList fields;
        QStringList keys;
    };
    // In AXBXC the robot takes from X twice. The first take, XB, sets flag 1, the last take, XC,
    // resets it, and AX checks it before the first put. MultipleTakes holds the operation number
    // of the take, 2 and 4 here. In a key, the second digit after the codes stands for Loading and
    // the third for Unloading, so ABC gives 0 1 0 for AB and 0 0 1 for BC. Flag numbers are run
    // together at the end: XX both sets and checks flag 1 and ends in 011.
    const Case cases[] = {
        {"ABC",
         {"AB op1 Loading", "BC op2 Unloading"},
         {"AB 0 0       All Codes   0 1 0  0", "BC 0 0       All Codes   0 0 1  0"}},
        {"AB*C",
         {"AC op1 Loading Unloading Intermediate=B NoDeposit"},
         {"AC 0 0     B  All Codes   0 1 1  0"}},
        {"A[B]C",
         {"AB op1 Loading DepInRobLift=B", "BC op2 Unloading RobotLiftout=B"},
         {"AB 0 0       All Codes   0 1 0 B 0", "BC 0 0      B All Codes   0 0 1  0"}},
        {"A(BC)D",
         {"AB op1 Loading FIFOp=BC", "AC op1 Loading FIFOp=BC", "BD op2 Unloading FIFOt=BC",
          "CD op2 Unloading FIFOt=BC"},
         {"AB 0 0 BC      All Codes   0 1 0  0", "AC 0 0 BC      All Codes   0 1 0  0",
          "BD 0 0  BC     All Codes   0 0 1  0", "CD 0 0  BC     All Codes   0 0 1  0"}},
        {"(AB)C",
         {"AC op2 Loading Unloading MultipleL=AB", "BC op2 Loading Unloading MultipleL=AB"},
         {"AC 0 0   AB    All Codes   0 1 1  0", "BC 0 0   AB    All Codes   0 1 1  0"}},
        {"AB(CD)",
         {"AB op1 Loading", "BC op2 Unloading MultipleU=CD", "BD op2 Unloading MultipleU=CD"},
         {"AB 0 0       All Codes   0 1 0  0", "BC 0 0    CD   All Codes   0 0 1  0",
          "BD 0 0    CD   All Codes   0 0 1  0"}},
        {"AXBXC",
         {"AX op1 Loading Check=1", "XB op2 MultipleTakes=2 Set=1", "BX op3",
          "XC op4 Unloading MultipleTakes=4 Unset=1"},
         {"AX 0 0       All Codes   0 1 0  01", "XB 0 0       All Codes   0 0 0  01",
          "BX 0 0       All Codes   0 0 0  0", "XC 0 0       All Codes   0 0 1  01"}},
        // Dipped twice in a row, then unloaded into a multiple unloading: the takes into it are
        // the last take of X, and reset its flag.
        {"AXX(CD)",
         {"AX op1 Loading Check=1", "XX op2 MultipleTakes=2 Set=1 Check=1",
          "XC op3 Unloading MultipleU=CD MultipleTakes=3 Unset=1", "XD op3 Unloading MultipleU=CD MultipleTakes=3 Unset=1"},
         {"AX 0 0       All Codes   0 1 0  01", "XX 0 0       All Codes   0 0 0  011",
          "XC 0 0    CD   All Codes   0 0 1  01", "XD 0 0    CD   All Codes   0 0 1  01"}},
        // Into a FIFO and back: the takes into the FIFO are the first take of X.
        {"AX(BC)XD",
         {"AX op1 Loading Check=1", "XB op2 FIFOp=BC MultipleTakes=2 Set=1", "XC op2 FIFOp=BC MultipleTakes=2 Set=1",
          "BX op3 FIFOt=BC", "CX op3 FIFOt=BC", "XD op4 Unloading MultipleTakes=4 Unset=1"},
         {"AX 0 0       All Codes   0 1 0  01", "XB 0 0 BC      All Codes   0 0 0  01",
          "XC 0 0 BC      All Codes   0 0 0  01", "BX 0 0  BC     All Codes   0 0 0  0",
          "CX 0 0  BC     All Codes   0 0 0  0", "XD 0 0       All Codes   0 0 1  01"}},
        {"AKLMB",
         {"AK op1 Loading ChainPut=KLM", "MB op2 Unloading ChainTake=KLM"},
         {"AK 0 0    KLM   All Codes   0 1 0  0", "MB 0 0     KLM  All Codes   0 0 1  0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence.toStdString());
        // The IDs run 0-9 and then A-Z, so X is the 34th position and needs a line this long. A is
        // not the loading station, yet AB counts as Loading because A begins the sequence.
        BuildLine(1, 40);
        for (QChar id : QStringLiteral("KLM"))
            Pos(id)->SetTyp(QStringLiteral("Chain"));
        // K, L and M are a chain in every case, though only the last one uses them. The robot puts
        // on K and takes from M; no movement is expected between the chain's own places.
        IdentifyChainsAndConveyors();
        gConfigFlags = 0;
        ASSERT_NE(AddTreatment(c.sequence), nullptr);
        StartMake();
        StartRobot(1);
        AnalyseMovements();

        QStringList fields, keys;
        for (const clsMovement* m : gRobotMovements) {
            fields << Fields(*m);
            keys << m->Key();
        }
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(keys, c.keys);
        // Every kept movement has a procedure of its own, named after its two positions.
        QList<int> procedures;
        // Alternatives such as BC and BD share an operation number but still need different
        // procedures.
        for (const clsMovement* m : gRobotMovements) {
            EXPECT_GT(m->Index, 0);
            EXPECT_FALSE(procedures.contains(m->Index));
            procedures << m->Index;
            EXPECT_EQ(gPRN->Description(m->Index),
                      Pos(m->Source())->Text() + QStringLiteral(" > ") + Pos(m->Destination())->Text());
        }
    }
}

// The two treatments give four movements, AB, BC, AB and BD. The equal AB movements become one
// that carries both sequence indexes and the codes of both baskets, 1, 2 and 7.
TEST_F(SequenceAnalysisTest, EqualMovementsOfTwoMasterBasketsShareOneProcedure) {
    BuildLine(1, 16);
    AddTreatment(QStringLiteral("ABC"), QStringLiteral("01-02"));
    AddTreatment(QStringLiteral("ABD"), QStringLiteral("07-07"));
    StartMake();
    StartRobot(1);
    AnalyseMovements();

    // The sizes are asserted because the entries are then read by index.
    ASSERT_EQ(gUniqueRobotSequences.Count(), 2);
    ASSERT_EQ(gRobotMovements.size(), 3u);
    const clsMovement* ab = gRobotMovements[0];
    EXPECT_EQ(ab->Movement, QStringLiteral("AB"));
    EXPECT_EQ(ab->SeqIndexes, (QList<int>{1, 2}));
    EXPECT_EQ(ab->AccCodes, (QList<int>{1, 2, 7}));
    EXPECT_EQ(gRobotMovements[1]->Movement, QStringLiteral("BC"));
    EXPECT_EQ(gRobotMovements[2]->Movement, QStringLiteral("BD"));
    EXPECT_EQ(gRobotMovements[2]->SeqIndexes, (QList<int>{2}));
    // The merged movement keeps no procedure; the three kept ones have one each.
    EXPECT_EQ(gPRC->PrgKeys.Count(), 3);
    // At this point the procedure has only been reserved, not written.
    EXPECT_EQ(gPRC->Description(ab->Index), kReserved);
    // Headings: the codes against the defined codes.
    const QString title = Pos('A')->Text() + QStringLiteral(" > ") + Pos('B')->Text();
    // AB serves all three defined codes, so its heading says All Codes; BC serves only 1 and 2 and
    // names them as a range.
    EXPECT_EQ(ab->Heading, title + QStringLiteral(" [All Codes]"));
    EXPECT_EQ(gRobotMovements[1]->Heading,
              Pos('B')->Text() + QStringLiteral(" > ") + Pos('C')->Text() + QStringLiteral(" [01-02]"));
    EXPECT_EQ(gAllMovements.size(), 3u);

    // A procedure already written gets the heading as the comment of its first line.
    gPRC->SetDescription(ab->Index, QStringLiteral("\x02=05;old\r\x02R\r"));
    // The second run finds a written procedure instead of a reserved one. It replaces the text
    // between the semicolon and the end of the first line, and leaves the number before it and the
    // lines after it as they were.
    MakeMovementDescriptions();
    EXPECT_EQ(gPRC->Description(ab->Index),
              QStringLiteral("\x02=05;") + ab->Heading + QStringLiteral("\r\x02R\r"));
}

// Robot 2's part is (23)4*5: it takes from either place of the transfer FIFO, passes 4 without
// deposit and unloads at 5. That gives two movements, 25 and 35, and the first is examined.
TEST_F(SequenceAnalysisTest, HeadingNamesTransferFifoAndNoDeposit) {
    BuildLine(2, 10);
    AddTreatment(QStringLiteral("1(23)-(23)4*5"), QStringLiteral("01-01"));
    StartMake();
    StartRobot(2);
    AnalyseMovements();
    ASSERT_EQ(gRobotMovements.size(), 2u);
    const clsMovement* m = gRobotMovements[0];
    EXPECT_EQ(Fields(*m), QStringLiteral("25 op2 Unloading TransferTake FIFOt=23 Intermediate=4 NoDeposit"));
    // Code 1 is the only one defined here, and the heading still writes it as 01-01 instead of All
    // Codes. The wording for position 4 comes from TranslateSeq itself, so this test does not fix
    // it.
    EXPECT_EQ(m->Heading,
              Pos('2')->Text() + QStringLiteral(" > ") + Pos('5')->Text() +
                  QStringLiteral(" [01-01] (Take from Transfer position), Take from FIFO 23, No Deposit ") +
                  TranslateSeq(QStringLiteral("4"), true));
}

TEST_F(SequenceAnalysisTest, SequenceIndexesTextAndBackwardParts) {
    BuildLine(1, 10);
    AddTreatment(QStringLiteral("0129"));
    // Index 1 covers every master basket at this point, but a single index is still written as a
    // number and not as All Sequences.
    EXPECT_EQ(SequenceIndexesText({1}), QStringLiteral("01"));
    for (int k = 0; k < 5; ++k)
        AddTreatment(QStringLiteral("0129"));
    ASSERT_EQ(GetAllMasterBaskets().size(), 6u);
    // The indexes may come in any order: 5, 1, 2, 3 are sorted, the run from 1 to 3 becomes a
    // range and 5 stands alone.
    EXPECT_EQ(SequenceIndexesText({5, 1, 2, 3}), QStringLiteral("01-03, 05"));
    EXPECT_EQ(SequenceIndexesText({1, 2, 3, 4, 5, 6}), QStringLiteral("All Sequences"));
    EXPECT_EQ(SequenceIndexesText({6, 4}), QStringLiteral("04, 06"));

    // A part is backward when a position where the basket is deposited lies before the previous
    // one on the line, as 1 after 2 in 0219. Starred positions do not count: 03*29 is judged as 0,
    // 2, 9 and runs forward, while 0329 without the star does not.
    struct Case {
        const char* part;
        bool backward;
    } cases[] = {{"0129", false}, {"0219", true},  {"03*29", false}, {"023*1*9", false},
                 {"0329", true},  {"0?19", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsBackwardSequence(QString::fromLatin1(c.part)), c.backward) << c.part;
}

TEST_F(SequenceAnalysisTest, CodeOwnersAndRepresentatives) {
    BuildLine(1, 10);
    clsMasterBasket* first = AddTreatment(QStringLiteral("0129"), QStringLiteral("01-03"));
    AddTreatment(QStringLiteral("0129"), QStringLiteral("04-04"));
    clsMasterBasket* unique = AddTreatment(QStringLiteral("0129"), QStringLiteral("05-05"));
    // Set before the sequences are collected, since it keeps this basket from being merged with
    // the other two although its sequence is the same.
    unique->Unique = true;
    StartMake();
    StartRobot(1);
    // The result maps each code to the master basket that owns it; code 2 lies in 01-03 and so
    // belongs to the first.
    const auto owners = CollectCodeMasterBaskets();
    EXPECT_EQ(owners.size(), 5u);
    EXPECT_EQ(owners.at(2), first);
    EXPECT_EQ(gDefinedCodes, (QList<int>{1, 2, 3, 4, 5}));
    CollectUniqueRobotSequences();
    ASSERT_EQ(gUniqueRobotSequences.Count(), 2);
    EXPECT_EQ(gUniqueRobotSequences.KeyAt(1), QStringLiteral("0129 Unique"));
    // The first basket stands for the second as well, so it holds both indexes, and its own codes
    // 1 to 3 are joined by code 4.
    EXPECT_EQ(first->SeqIndexes, (QList<int>{1, 2}));
    EXPECT_EQ(first->AccCodes, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(RepresentativeOfSequence(2), first);
    EXPECT_EQ(RepresentativeOfSequence(3), unique);
    // An index for which no master basket exists gives null, which callers have to expect.
    EXPECT_EQ(RepresentativeOfSequence(9), nullptr);
}
