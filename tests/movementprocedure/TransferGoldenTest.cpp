// The two procedures of a hand-over between two robots, compared whole with golden files.
//
// The line: 0 loading, 1 tank, 2 transfer tank, 3 tank with a lid and an ultrasound,
// 4 unloading. Robot A serves 0-1-2, robot B 2-3-4; the robots are a position wide, so they
// share a zone around the transfer position guarded by stop lights. Robot B takes the basket
// handed over at 2 and puts it into the lidded tank 3; robot A puts it on the transfer
// position.
//
// A golden file is the procedure's text, one instruction line each (without the line start
// and end characters), in blocks headed by "## " and the step of the take or the put (or of
// the procedure's frame) that writes the block. Each block was checked by hand against what
// that step must write for this line.

#include "ProcedureFixture.h"

#include "platform/TextFile.h"

using namespace orbel;

namespace {

struct Block {
    QString step;
    QStringList lines;
};

// The blocks of a golden file; a line before the first heading belongs to a block without a
// step (reported by the test).
std::vector<Block> ReadBlocks(const QString& text) {
    std::vector<Block> blocks;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("## "))) {
            blocks.push_back({line.mid(3), {}});
            continue;
        }
        if (blocks.empty()) blocks.push_back({});
        blocks.back().lines << line;
    }
    return blocks;
}

struct GoldenCase {
    const char* name;     // golden file under procedures/
    int robot;            // the robot whose procedure it is
    const char* movement; // source and destination IDs
    const char* version;  // programmer version file chosen, or ""
};

const GoldenCase kCases[] = {
    {"hand-over-take-into-lid-tank", 2, "23", ""},
    {"hand-over-put", 1, "12", "Ver 11.04.qvs"},
};

class TransferGolden : public test::ProcedureFixture, public ::testing::WithParamInterface<GoldenCase> {
protected:
    void BuildHandOverLine() {
        BuildLine(2, 5);
        gLoadingInstallation = kTrue;
        for (clsRobot* r : gRobots.Objects())
            r->SetGrip(QStringLiteral("Tong"));
        Pos('2')->SetMinTime(40);
        Pos('3')->SetMinTime(90);
        gLoadingInstallation = kFalse;
        AddTreatment(QStringLiteral("012-234"), QStringLiteral("01-01"));
        gConfigFlags = 20;
        gRobotsWidth = 1;

        // Robot B's unit drives the lid (open 11, close 12; opened 7, closed 8) and the
        // ultrasound (13) of tank 3.
        clsAccessory* lid = Accessory(Pos('3'), QStringLiteral("Lid"));
        Drive(11, QStringLiteral("Opening"), lid);
        Drive(12, QStringLiteral("Closing"), lid);
        Sense(7, QStringLiteral("Opened"), lid);
        Sense(8, QStringLiteral("Closed"), lid);
        Drive(13, io::Activation, Accessory(Pos('3'), QStringLiteral("Ultrasound")));
    }
    void Drive(int output, const QString& action, clsAccessory* a) {
        Out(output, 2)->Action = action;
        Out(output, 2)->ConnectTo(a, false);
    }
    void Sense(int input, const QString& action, clsAccessory* a) {
        In(input, 2)->SetObject(a);
        In(input, 2)->Action = action;
    }
};

TEST_P(TransferGolden, ProcedureTextEqualsTheCheckedGoldenFile) {
    const GoldenCase& c = GetParam();
    BuildHandOverLine();
    PrepareRobot(c.robot);
    gSelectedProgrammerVersion = QString::fromLatin1(c.version);
    clsMovement* m = MovementOf(QString::fromLatin1(c.movement));
    ASSERT_TRUE(m);
    ASSERT_TRUE(c.robot == 2 ? m->TransferTake : m->TransferPut);
    MakeMovementProcedureCall(m, {}, QStringLiteral("H"));
    const QString made = Procedure(m);

    const QString path = test::FixturePath(QStringLiteral("procedures/") + QString::fromLatin1(c.name) + QStringLiteral(".txt"));
    QString golden;
    ASSERT_TRUE(TryReadTextFile(path, &golden)) << path.toStdString();
    const std::vector<Block> blocks = ReadBlocks(golden);
    ASSERT_FALSE(blocks.empty());

    // Every line is in a block named by its step; the text is the lines, each between the
    // line start and end characters.
    QString expected;
    std::vector<const Block*> blockOfLine;
    for (const Block& b : blocks) {
        EXPECT_FALSE(b.step.isEmpty()) << "lines without a step: " << b.lines.join(' ').toStdString();
        EXPECT_FALSE(b.lines.isEmpty()) << "empty block: " << b.step.toStdString();
        for (const QString& line : b.lines) {
            expected += QChar(2) + line + QChar(13);
            blockOfLine.push_back(&b);
        }
    }
    if (made == expected) return;

    // The first differing line, with the step it should come from, and the whole made text.
    const QStringList a = Lines(made);
    QStringList goldenLines;
    for (const Block& b : blocks)
        goldenLines << b.lines;
    qsizetype i = 0;
    while (i < a.size() && i < goldenLines.size() && a[i] == goldenLines[i])
        ++i;
    const QString step =
        i < static_cast<qsizetype>(blockOfLine.size()) ? blockOfLine[static_cast<std::size_t>(i)]->step : QStringLiteral("(after the end)");
    ADD_FAILURE() << "line " << i + 1 << " (" << step.toStdString() << "): made [" << a.value(i).toStdString()
                  << "] golden [" << goldenLines.value(i).toStdString() << "]\nmade:\n"
                  << a.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(HandOver, TransferGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
