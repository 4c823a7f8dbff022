/*
 * Checks the line calculations on plain strings and lists, without a model tree or prompter. The
 * transfer tests pack IDs, robot count and sequences into one input, compute a flag set per
 * position and turn the flags back into a string of IDs. The remaining tests cover grouping
 * positions into chains and ovens, looking up a chain, and composing the denomination text.
 */
#include "model/queries/LineOrder.h"

#include <gtest/gtest.h>

using namespace orbel;

namespace {

// Marks only the last ID as an unloading position, wherever the sequences end. ids must not be
// empty, since back() needs an element.
LineForTransfers Line(const QString& ids, int robots, QStringList sequences, bool wide = false) {
    LineForTransfers line;
    line.ids = ids;
    line.unloading = QList<bool>(ids.size(), false);
    line.unloading.back() = true;
    line.robots = robots;
    line.sequences = std::move(sequences);
    line.wideRobots = wide;
    return line;
}

// Flags and IDs are matched by index, so ids needs at least as many characters as there are flags.
// The result keeps line order.
QString Marked(const QList<TransferFlags>& flags, const QString& ids, auto pick) {
    QString out;
    for (qsizetype k = 0; k < flags.size(); ++k)
        if (pick(flags[k])) out += ids[k];
    return out;
}

} // namespace

// Both sequences end on 4, but robot 2 is expected to unhook on 6: the unloading list decides
// that, not the end of a sequence.
TEST(LineOrder, TwoRobotsMarkTransferAndInterference) {
    const QString ids = QStringLiteral("0123456");
    const QStringList seqs{QStringLiteral("01-1234"), QStringLiteral("012-234")};
    for (bool wide : {false, true}) {
        const auto flags = ComputeTransferFlags(Line(ids, 2, seqs, wide));
        EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.transfer == 1; }), QStringLiteral("12"));
        EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.icp == 1; }), QStringLiteral("2"));
        EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.interference; }),
                  wide ? QStringLiteral("0123") : QStringLiteral("12"));
        // The last robot unloads; transfer positions keep their robot for unhooking.
        EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.unhookLeft == 2; }), QStringLiteral("6"));
        EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.unhookLeft == 1; }), QStringLiteral("12"));
    }
}

TEST(LineOrder, TransfersFromFifoGroupsAndLineOrderDecideStretch) {
    const QString ids = QStringLiteral("0123456789");
    // The group (23) stands on both sides of the dash, so each of its positions is a transfer
    // position. ICP leaves out the lowest one and keeps 3.
    auto flags = ComputeTransferFlags(Line(ids, 2, {QStringLiteral("01(23)-(23)45")}));
    EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.transfer == 1; }), QStringLiteral("23"));
    EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.icp == 1; }), QStringLiteral("3"));

    // Found in the order 7, 2, 5: the lowest and highest place decide.
    flags = ComputeTransferFlags(
        Line(ids, 2, {QStringLiteral("017-789"), QStringLiteral("012-289"), QStringLiteral("015-589")}));
    EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.transfer == 1; }), QStringLiteral("257"));
    EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.icp == 1; }), QStringLiteral("34567"));

    // A transfer ID that is no line position marks nothing and does not stretch the area.
    flags = ComputeTransferFlags(Line(ids, 2, {QStringLiteral("01X-X9"), QStringLiteral("015-59")}));
    EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.transfer || f.icp; }), QStringLiteral("5"));
}

TEST(LineOrder, SingleRobotAndNoTreatments) {
    const QString ids = QStringLiteral("0123");
    // A sequence without a dash has no transfer, so the only mark is robot 1 unhooking at the
    // unloading position.
    auto flags = ComputeTransferFlags(Line(ids, 1, {QStringLiteral("0123")}));
    EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.transfer || f.icp || f.interference; }), QString());
    EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.unhookLeft == 1; }), QStringLiteral("3"));

    // Without sequences even the unloading position gets no unhooking robot, although Line marks
    // it and there are three robots.
    flags = ComputeTransferFlags(Line(ids, 3, {}));
    for (const auto& f : flags)
        EXPECT_EQ(f, TransferFlags{});
}

// The group in "01-(12" never closes, so position 1 does not become a transfer position.
// "012-2345" still gives 2, and a single transfer position has no ICP area.
TEST(LineOrder, UnclosedGroupEndsOnlyThatRobotsStretch) {
    const QString ids = QStringLiteral("0123456");
    // In either order: the open group ends the stretch, not the reading of the others.
    for (const QStringList& sequences : {QStringList{QStringLiteral("012-2345"), QStringLiteral("01-(12")},
                                         QStringList{QStringLiteral("01-(12"), QStringLiteral("012-2345")}}) {
        // Names the order being tried, since both passes run the same expectations.
        SCOPED_TRACE(sequences.join(' ').toStdString());
        const auto flags = ComputeTransferFlags(Line(ids, 2, sequences));
        EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.transfer == 1; }), QStringLiteral("2"));
        EXPECT_EQ(Marked(flags, ids, [](auto& f) { return f.icp != 0; }), QString());
    }
}

// IDs and types are matched by index. The oven on C is listed separately without ending the chain,
// so A, B and D belong together; the tank on E ends it and F starts the second chain.
TEST(LineOrder, ChainsAndOvens) {
    const QString ids = QStringLiteral("ABCDEF");
    const QStringList types{QStringLiteral("Chain"), QStringLiteral("Chain"), QStringLiteral("Oven"),
                            QStringLiteral("Chain"), QStringLiteral("Tank"),  QStringLiteral("Chain")};
    const ChainsAndOvens c = IdentifyChains(ids, types);
    EXPECT_EQ(c.chains, (QStringList{QStringLiteral("ABD"), QStringLiteral("F")}));
    EXPECT_EQ(c.ovens, QStringList{QStringLiteral("C")});

    // The odd start value shows that a hit really writes the number. After a miss the number keeps
    // its former value, so callers have to look at the returned string to tell the two apart.
    int number = 99;
    EXPECT_EQ(ChainOfPosition(QStringLiteral("F"), c.chains, &number), QStringLiteral("F"));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(ChainOfPosition(QStringLiteral("E"), c.chains, &number), QString());
    EXPECT_EQ(number, 2);
}

// Equal robot types are counted together even when they are not neighbours: A, B, A gives "2 x A +
// B", in order of first appearance and without a count for a single robot. An untyped robot still
// adds the " + " with nothing behind it.
TEST(LineOrder, DenominationString) {
    EXPECT_EQ(DenominationString(QStringLiteral("CTTTJES"), {QStringLiteral("TQ52"), QStringLiteral("TQ52")}),
              QStringLiteral("CTTTJES + 2 x TQ52"));
    EXPECT_EQ(DenominationString(QStringLiteral("CS"), {QString()}), QStringLiteral("CS + "));
    EXPECT_EQ(DenominationString(QStringLiteral("CS"),
                                 {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}),
              QStringLiteral("CS + 2 x A + B"));
}
