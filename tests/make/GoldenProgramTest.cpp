// Program files of six installations against golden files: the header's keyed fields
// exactly, everything from the first robot block to the end byte for byte, and the
// general information for its required lines only (it carries the date and the folder).
// Every instruction line must match the pattern of its key in the version's code table.
//
// ORBEL_UPDATE_GOLDEN=1 writes the golden files from the present make instead of comparing;
// a golden file is frozen only after it was read line by line against the generators.

#include "MakeFixture.h"

#include "generator/ProgramText.h"
#include "generator/ProgrammerVersions.h"
#include "model/ModelTree.h"
#include "model/clsAccessory.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace orbel::test {
namespace {

struct GoldenCase {
    const char* name;
    const char* version;
    int robots;
    int positions;
    std::function<void()> build;
    std::function<void(ScriptedPrompter&)> answer;
};

ModelObject* AddAccessory(clsPosition* p, const QString& type) {
    auto o = CreateObjectOfClass(QStringLiteral("Accessory"));
    o->SetTyp(type);
    return AddObjectNode(p, tvwChild, o);
}

QString Seq(const QString& indexes) {
    QString out;
    for (QChar c : indexes)
        out += c.isDigit() ? gASSP.at(c.digitValue()) : c;
    return out;
}

clsMasterBasket* Treatment(const QString& indexes, const QString& codes) {
    clsMasterBasket* mb = AddMasterBasket(true);
    gLoadingInstallation = kTrue;
    mb->SetCodes(codes);
    gLoadingInstallation = kFalse;
    mb->SetSequence(Seq(indexes));
    mb->CalculatePseudos();
    RenumberAllSequencs();
    return mb;
}

const GoldenCase kCases[] = {
    {"OneRobotStraight", "Ver 12.01.qvs", 1, 6,
     [] { Treatment(QStringLiteral("012345"), QStringLiteral("01-03")); }, nullptr},
    {"TwoRobotsTransfer", "Ver 12.01.qvs", 2, 8,
     [] { Treatment(QStringLiteral("01234-4567"), QStringLiteral("01-02")); }, nullptr},
    {"ChainsAndOven", "Ver 12.01.qvs", 1, 9,
     [] {
         for (int i : {3, 4, 5})
             gLinePositions.At(i)->SetTyp(QStringLiteral("Chain"));
         clsPosition* oven = gLinePositions.At(6);
         oven->SetTyp(QStringLiteral("Oven"));
         oven->SetMaxBaskets(2);
         IdentifyChainsAndConveyors();
         Treatment(QStringLiteral("012345678"), QStringLiteral("01-01"));
     },
     nullptr},
    {"FifoAndMultipleLoading", "Ver 12.01.qvs", 1, 8,
     [] { Treatment(QStringLiteral("(01)2(34)567"), QStringLiteral("01-02")); }, nullptr},
    {"LidsSprayParticular", "Ver 11.04.qvs", 1, 6,
     [] {
         AddAccessory(gLinePositions.At(2), QStringLiteral("Lid"));
         AddAccessory(gLinePositions.At(3), QStringLiteral("Spray Ramp"));
         Treatment(QStringLiteral("012345"), QStringLiteral("01-01"));
         Treatment(QStringLiteral("01345"), QStringLiteral("02-02"));
     },
     [](ScriptedPrompter& answers) {
         // The particular positions: the lid's tank.
         answers.AnswerInput(TranslateSeq(Seq(QStringLiteral("2")), true));
     }},
    // The unit asks the Logger before it takes a basket from the loading position.
    {"BasketAuthorization", "Ver 12.01.qvs", 1, 6,
     [] {
         Treatment(QStringLiteral("012345"), QStringLiteral("01-03"));
         gCreateBasketAuthorization = true;
     },
     nullptr},
};

class Golden : public MakeTest, public ::testing::WithParamInterface<GoldenCase> {};

// The keyed header fields after "General Info", and the rest from the first unit block.
struct Parts {
    QString info, keyed, units;
};
Parts Split(const QString& text) {
    Parts p;
    const qsizetype keyed = text.indexOf(QChar(27) + QStringLiteral("Programmer Version = "));
    const qsizetype units = text.indexOf(QStringLiteral("\r\n[") + QChar(27));
    if (keyed < 0 || units < keyed) return p;
    p.info = text.left(keyed);
    p.keyed = text.mid(keyed, units - keyed);
    p.units = text.mid(units);
    return p;
}

// The instruction lines of the robots' programs (before each message table).
QStringList InstructionLines(const QString& units) {
    QStringList out;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = units.indexOf(QLatin1Char('{'), from);
        if (open < 0) break;
        const qsizetype close = units.indexOf(QLatin1Char('}'), open);
        if (close < 0) break;
        QString body = units.mid(open + 1, close - open - 1);
        const qsizetype table = body.indexOf(kMessageTableSeparator);
        if (table >= 0) body = body.left(table);
        for (const QString& line : body.split(kLineEnd, Qt::SkipEmptyParts)) {
            QString l = line;
            if (l.startsWith(kLineStart)) l.remove(0, 1);
            const QString instruction = StripComment(l);
            // "§" opens a remark line, which the unit does not execute.
            if (!instruction.isEmpty() && instruction != QStringLiteral("\u00A7")) out << instruction;
        }
        from = close + 1;
    }
    return out;
}

TEST_P(Golden, ProgramFileMatchesItsGoldenFile) {
    const GoldenCase& c = GetParam();
    BuildLine(c.robots, c.positions, QString::fromLatin1(c.version));
    c.build();
    WireAndSave();
    if (c.answer) c.answer(answers);
    MakeFromMenu();
    ASSERT_TRUE(QFileInfo::exists(ProgramPath())) << answers.Texts().join('|').toStdString();
    const QString text = Written();
    const Parts made = Split(text);
    ASSERT_FALSE(made.units.isEmpty());

    // General Info: the lines every file must carry.
    const QString version = QString::fromLatin1(c.version).chopped(4);
    EXPECT_TRUE(made.info.startsWith(QChar(27) + QStringLiteral("General Info = Program created by ")));
    EXPECT_TRUE(made.info.contains(QChar(13) + QStringLiteral("[QVG = ") + gProjectFile + QStringLiteral("]") + QChar(13)));
    EXPECT_TRUE(made.info.contains(QChar(13) + QStringLiteral("Number of Robots = ") + QString::number(c.robots) +
                                   QChar(13)));
    EXPECT_TRUE(made.info.contains(QChar(13) + QStringLiteral("LOGIC SCHEME") + QChar(13)));
    EXPECT_TRUE(made.info.contains(QChar(13) + QStringLiteral("Installation Structure")));
    EXPECT_TRUE(made.keyed.startsWith(QChar(27) + QStringLiteral("Programmer Version = ") + version + QStringLiteral("\r\n")));

    // Every instruction matches its version's pattern.
    ReadCodesTableText(ReadTextFile(program.Product().Path(QStringLiteral("Codes/")) + QString::fromLatin1(c.version)));
    QStringList unmatched;
    for (const QString& instruction : InstructionLines(made.units))
        if (!MatchesProgrammerCodes(instruction) && !unmatched.contains(instruction)) unmatched << instruction;
    EXPECT_TRUE(unmatched.isEmpty()) << unmatched.join(QStringLiteral("  ")).toStdString();
    ReadCodesTable();

    const QString golden = FixturePath(QStringLiteral("make/") + QString::fromLatin1(c.name) + QStringLiteral(".qve"));
    if (qEnvironmentVariableIsSet("ORBEL_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).absolutePath());
        WriteTextFile(golden, made.keyed + made.units);
        GTEST_SKIP() << "golden file written: " << golden.toStdString();
    }
    QString expected;
    ASSERT_TRUE(TryReadTextFile(golden, &expected)) << golden.toStdString();
    const qsizetype split = expected.indexOf(QStringLiteral("\r\n[") + QChar(27));
    ASSERT_GT(split, 0);
    EXPECT_EQ(made.keyed, expected.left(split));
    // Byte for byte from the first unit block; the first differing line is shown.
    if (made.units != expected.mid(split)) {
        const QStringList a = made.units.split(kLineEnd), b = expected.mid(split).split(kLineEnd);
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        ADD_FAILURE() << "line " << i << ": made [" << a.value(i).toStdString() << "] golden ["
                      << b.value(i).toStdString() << "]";
    }
}

INSTANTIATE_TEST_SUITE_P(Installations, Golden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace orbel::test
