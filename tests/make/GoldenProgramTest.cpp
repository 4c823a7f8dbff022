// Program files of six installations against golden files: the header's keyed fields
// exactly, everything from the first robot block to the end byte for byte, and the
// general information for its required lines only (it carries the date and the folder).
// Every instruction line must match the pattern of its key in the version's code table.
//
// ORBEL_UPDATE_GOLDEN=1 writes the golden files from the present make instead of comparing;
// a golden file is frozen only after it was read line by line against the generators.

#include "FixtureLines.h"
#include "MakeFixture.h"

#include "generator/ProgramText.h"
#include "generator/ProgrammerVersions.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace orbel::test {
namespace {

class Golden : public MakeTest, public ::testing::WithParamInterface<FixtureLine> {};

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
    const FixtureLine& c = GetParam();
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
    EXPECT_TRUE(made.info.contains(QChar(13) + QStringLiteral("[QVG = ") + gProjectFile +
                                   QStringLiteral("]") + QChar(13)));
    EXPECT_TRUE(made.info.contains(QChar(13) + QStringLiteral("Number of Robots = ") +
                                   QString::number(c.robots) + QChar(13)));
    EXPECT_TRUE(made.info.contains(QChar(13) + QStringLiteral("LOGIC SCHEME") + QChar(13)));
    EXPECT_TRUE(made.info.contains(QChar(13) + QStringLiteral("Installation Structure")));
    EXPECT_TRUE(made.keyed.startsWith(QChar(27) + QStringLiteral("Programmer Version = ") + version +
                                      QStringLiteral("\r\n")));

    // Every instruction matches its version's pattern.
    ReadCodesTableText(
        ReadTextFile(program.Product().Path(QStringLiteral("Codes/")) + QString::fromLatin1(c.version)));
    QStringList unmatched;
    for (const QString& instruction : InstructionLines(made.units))
        if (!MatchesProgrammerCodes(instruction) && !unmatched.contains(instruction))
            unmatched << instruction;
    EXPECT_TRUE(unmatched.isEmpty()) << unmatched.join(QStringLiteral("  ")).toStdString();
    ReadCodesTable();

    const QString golden =
        FixturePath(QStringLiteral("make/") + QString::fromLatin1(c.name) + QStringLiteral(".qve"));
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

INSTANTIATE_TEST_SUITE_P(Installations, Golden, ::testing::ValuesIn(FixtureLines()),
                         [](const ::testing::TestParamInfo<FixtureLine>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace orbel::test
