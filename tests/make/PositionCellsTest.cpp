// Positions without a cell: associations kept from before the tanks came leave them at 0.
// Recreating the associations gives every tank a cell, and no minimum time waits on timer 00;
// declining stops the make, which names the positions and writes nothing.

#include "MakeFixture.h"

#include "generator/ProgramCheck.h"
#include "model/installation/GeneratorOptions.h"
#include "shell/Translate.h"

#include <QFileInfo>

namespace orbel::test {
namespace {

class PositionCells : public MakeTest {
protected:
    // Six positions; associations that know the loading only, as a project saved before its
    // tanks were added holds them.
    void BuildWithStaleAssociations() {
        BuildLine(1, 6);
        AddTreatment(Seq(QStringLiteral("012345")), QStringLiteral("01-02"));
        WireAndSave();
        for (clsPosition* p : gLinePositions.Objects())
            p->Cell = 0;
        gDefaultCellAssociations = Pos(1)->ID + QStringLiteral(":") + QChar(27);
    }
    static QString Lacking(int lineIndex) {
        return Pos(lineIndex)->Text() + QStringLiteral(" (") + TranslateSeq(Pos(lineIndex)->ID, true) +
               QStringLiteral(") ") + Translate(QStringLiteral("has no cell"));
    }
};

TEST_F(PositionCells, DeclinedRecreationStopsTheMakeNamingEveryTankWithoutACell) {
    BuildWithStaleAssociations();
    answers.AnswerMessage(MsgResult::No); // "Recreate Position cell associations?"
    answers.ExpectBox(QStringLiteral("The program cannot be made:"));
    answers.ExpectBox(QStringLiteral("The project could not be created."));
    MakeFromMenu();
    ASSERT_TRUE(answers.Saw(Translate(QStringLiteral("Recreate Position cell associations?"))));
    EXPECT_FALSE(QFileInfo::exists(ProgramPath()));
    QString told;
    for (const auto& s : answers.shown)
        if (s.text.startsWith(Translate(QStringLiteral("The program cannot be made:")))) told = s.text;
    ASSERT_FALSE(told.isEmpty()) << answers.Texts().join('|').toStdString();
    for (int i = 2; i <= 5; ++i)
        EXPECT_TRUE(told.contains(Lacking(i))) << told.toStdString();
    EXPECT_FALSE(told.contains(Pos(1)->Text() + QStringLiteral(" (")))
        << "the loading needs no cell: " << told.toStdString();
    EXPECT_FALSE(told.contains(Pos(6)->Text() + QStringLiteral(" (")))
        << "the unloading needs no cell: " << told.toStdString();
    EXPECT_TRUE(told.endsWith(Translate(QStringLiteral("The program was not written.")))) << told.toStdString();
    // The command's failure follows, as for any make that writes nothing; no success.
    EXPECT_TRUE(answers.Saw(Translate(QStringLiteral("The project could not be created."))));
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(PositionCells, RecreationGivesEveryTankACellAndNoTimerIs00) {
    BuildWithStaleAssociations();
    answers.AnswerMessage(MsgResult::Yes);
    MakeFromMenu();
    const QString text = Written();
    ASSERT_FALSE(text.isEmpty()) << answers.Texts().join('|').toStdString();
    for (int i = 2; i <= 5; ++i)
        EXPECT_GT(Pos(i)->Cell, 0) << i;
    EXPECT_TRUE(gDefaultCellAssociations.contains(Pos(2)->ID + QStringLiteral(":1") + QChar(27)))
        << gDefaultCellAssociations.toStdString();
    EXPECT_TRUE(OutOfRangeProgramLines(text, gMaxCells, 1).empty());
    int timed = 0;
    for (const ProgramBlock& block : ReadProgramBlocks(text))
        for (const ProgramRoutine& routine : block.routines)
            for (const ProgramLine& line : routine.lines) {
                const QString& i = line.instruction;
                if (i.startsWith(QLatin1Char('c')) || i.startsWith(QLatin1Char('W'))) ++timed;
                EXPECT_FALSE(i.startsWith(QStringLiteral("c00")) || i == QStringLiteral("W00")) << i.toStdString();
            }
    EXPECT_GT(timed, 0) << "the tanks' minimum times are timed";
    EXPECT_FALSE(answers.Saw(Translate(QStringLiteral("has no cell"))));
}

} // namespace
} // namespace orbel::test
