// The basket position properties grid on the sample line, opened from the Reports menu:
// its colours, its edits by click and its report.
#include "ProgramFixture.h"

#include "editors/GraphicShapes.h"
#include "editors/PositionProperties.h"
#include "editors/TreeEditing.h"
#include "editors/windows/frmPositionProperties.h"
#include "model/installation/GeneratorOptions.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>

using namespace orbel;
using orbel::test::ProgramTest;

namespace {

// Opens the basket position grid over the sample line and checks both directions: model values
// appear as texts, colours and a report, and clicks on cells change the model. A grid test
// prepares positions and settings, then hands its checks to WithGrid, which runs them while the
// modal window is up. Answers for the prompter are queued before the click that asks for them.
// Cells are addressed by a fixed row number and a position ID, which Column turns into a table
// column. The final test needs no window and calls the report's text function directly.
class PositionGrid : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Set after the program has started, so the colour rules work from a known default: three
        // minutes, the 180 seconds the tests below count from.
        gDefaultResidenceTime = QTime(0, 3, 0);
    }
    // Opens the grid from the Reports menu and runs check while it is shown.
    void WithGrid(const std::function<void(frmPositionProperties&)>& check) {
        // Shows that the check really ran. If the grid did not open, the test fails and prints
        // what WhileModal saw instead.
        bool ran = false;
        const QStringList seen = WhileModal([&] { main->Click(QStringLiteral("mnuPositionPropeties")); },
                                            [&](QWidget* w) {
                                                auto* grid = qobject_cast<frmPositionProperties*>(w);
                                                ASSERT_NE(grid, nullptr);
                                                ran = true;
                                                check(*grid);
                                            });
        EXPECT_TRUE(ran) << seen.join(',').toStdString();
    }
    // Positions are numbered from 0, but column 0 of the table is not a position, so the position
    // at index 0 is in column 1. An unknown ID gives -1, for which the table has no item, so Back
    // and Text need an ID that is in the line.
    static int Column(const QString& id) {
        for (int i = 0; i < gLinePositions.Count(); ++i)
            if (gLinePositions.KeyAt(i) == id) return i + 1;
        return -1;
    }
    static QColor Back(frmPositionProperties& g, int row, const QString& id) {
        return g.flxBox->item(row, Column(id))->background().color();
    }
    static QString Text(frmPositionProperties& g, int row, const QString& id) {
        return g.flxBox->item(row, Column(id))->text();
    }
};

// Taken from the grid's own constant, so it follows a change there. The three colours below are
// fixed values that must be changed by hand.
const QColor kDefault = ColorOfCode(kGridDefaultBack);
const QColor kPink(255, 200, 200);
const QColor kGreen(150, 255, 150);
const QColor kYellow(255, 255, 200);

// All values are set before the grid opens, and each position stands for one rule. Pink marks a
// tank off its default, green an oven, bold an oven off its own default, and yellow a minimum
// above its maximum.
TEST_F(PositionGrid, TimeRowsAreColouredByTheirRules) {
    Position("1")->SetMinTime(180);                  // the default
    Position("2")->SetMinTime(90);                   // departs from it
    Position("4")->SetTyp(QStringLiteral("Oven"));   // 10 baskets
    // With a default of 180 seconds and 10 baskets, an oven's default is 10 x 180 = 1800.
    Position("4")->SetMinTime(1800);                 // 10 x the default: an oven's own default
    Position("5")->SetTyp(QStringLiteral("Oven"));
    // The same 180 that is normal for position 1 is a departure here, because an oven is measured
    // against 1800.
    Position("5")->SetMinTime(180);                  // departs from the oven's default
    Position("3")->SetMinProcess(60);
    Position("3")->SetMaxProcess(30);                // contradiction
    Position("8")->SetMinProcess(60);
    Position("8")->SetMaxProcess(0);                 // no maximum: never coloured
    WithGrid([&](frmPositionProperties& g) {
        EXPECT_EQ(g.flxBox->rowCount(), 12);
        // One leading column and the ten positions of the sample line.
        EXPECT_EQ(g.flxBox->columnCount(), 11);
        EXPECT_EQ(Back(g, 4, "1"), kDefault);
        EXPECT_EQ(Back(g, 4, "2"), kPink);
        EXPECT_EQ(Back(g, 4, "4"), kGreen);
        EXPECT_FALSE(g.flxBox->item(4, Column("4"))->font().bold());
        EXPECT_EQ(Back(g, 4, "5"), kGreen);
        EXPECT_TRUE(g.flxBox->item(4, Column("5"))->font().bold());
        // A contradiction colours both cells, the minimum in row 6 and the maximum in row 7.
        EXPECT_EQ(Back(g, 6, "3"), kYellow);
        EXPECT_EQ(Back(g, 7, "3"), kYellow);
        EXPECT_EQ(Back(g, 6, "8"), kDefault);
        EXPECT_EQ(Back(g, 7, "8"), kDefault);
        EXPECT_EQ(Text(g, 1, "4"), QStringLiteral("Oven"));
        EXPECT_EQ(Text(g, 8, "4"), QStringLiteral("10"));
        EXPECT_EQ(Text(g, 3, "0"), QStringLiteral("Loading"));
        EXPECT_EQ(Text(g, 3, "9"), QStringLiteral("Unloading"));
    });
}

TEST_F(PositionGrid, CellInUnitTakesOnlyTheCellsTheNamingHandsOut) {
    // With 64 cells the highest number accepted is 62: the cases below store 62 and refuse 63.
    gMaxCells = 64;
    // The cases run in order on one position, and each starts from the cell the one before left.
    // So "abc" and the empty answer keep the 5 stored by "5.0", and the refused "-1" keeps 62.
    struct Case {
        const char* answer;
        int cell;       // stored afterwards
        bool refused;   // a message says why
    } cases[] = {
        {"5.0", 5, false}, {"abc", 5, false}, {"99", 5, true}, {"", 5, false},
        {"62", 62, false}, {"63", 62, true},  {"-1", 62, true}, {"0", 0, false},
    };
    WithGrid([&](frmPositionProperties& g) {
        ASSERT_FALSE(g.flxBox->isRowHidden(kCellRow));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.answer);
            // Emptied for each case, because the checks below look at the first message and count
            // them all.
            product.prompter.shown.clear();
            product.prompter.AnswerInput(QString::fromLatin1(c.answer));
            // The refusal box is announced before the click, since it appears while ClickCell is
            // still running.
            if (c.refused) product.prompter.ExpectBox(QStringLiteral("Value out of range: ") + QString::fromLatin1(c.answer));
            g.ClickCell(kCellRow, Column("2"));
            EXPECT_EQ(Position("2")->Cell, c.cell);
            EXPECT_EQ(Text(g, kCellRow, "2"), QString::number(c.cell));
            ASSERT_FALSE(product.prompter.shown.empty());
            EXPECT_EQ(product.prompter.shown.front().text, QStringLiteral("Cell for ") + Position("2")->Text());
            // The question itself counts as one message, and a refusal adds the second.
            EXPECT_EQ(product.prompter.shown.size(), c.refused ? 2u : 1u);
        }
        // The associations follow every stored cell, in line order.
        EXPECT_TRUE(gDefaultCellAssociations.startsWith(QStringLiteral("0:0\x1b" "1:1\x1b" "2:0\x1b" "3:3\x1b")))
            << gDefaultCellAssociations.toStdString();
        // Each association ends with character 27, so ten of them stand for ten positions.
        // Position 2 is listed with cell 0, the answer of the last case.
        EXPECT_EQ(gDefaultCellAssociations.count(QChar(27)), 10);
    });
    // Without associations the row is hidden and cannot be clicked.
    gDefaultCellAssociations.clear();
    // The grid is opened anew after the associations were cleared, and the click must not even ask
    // for a value.
    WithGrid([&](frmPositionProperties& g) {
        EXPECT_TRUE(g.flxBox->isRowHidden(kCellRow));
        product.prompter.shown.clear();
        g.ClickCell(kCellRow, Column("2"));
        EXPECT_TRUE(product.prompter.shown.empty());
    });
}

TEST_F(PositionGrid, ClicksEditOnlyInSupervisorMode) {
    WithGrid([&](frmPositionProperties& g) {
        clsPosition* tank = Position("2");
        // Remembered so that the test holds whichever way the flag starts.
        const bool visit = tank->RegisterVisit;
        g.ClickCell(10, Column("2"));
        EXPECT_EQ(tank->RegisterVisit, !visit);
        // A click on a cell also selects its position in the tree.
        EXPECT_EQ(SelectedNode(), tank);
        // A tank's maximum baskets needs the Program menu's option first.
        product.prompter.shown.clear();
        g.ClickCell(8, Column("2"));
        // The maximum stays at 1 and a message names the option that is needed.
        EXPECT_EQ(tank->MaxBaskets(), 1);
        ASSERT_EQ(product.prompter.shown.size(), 1u);
        EXPECT_TRUE(product.prompter.shown.front().text.contains(QStringLiteral("Accept More than one Basket")));
        // The minimum time row runs the Edit menu's command (the grid is open already).
        product.prompter.AnswerInput(QStringLiteral("77"));
        g.ClickCell(4, Column("2"));
        EXPECT_EQ(tank->MinTime(), 77);
        EXPECT_EQ(Text(g, 4, "2"), QStringLiteral("77"));
        // Switched off while the grid is open: the same click that toggled the flag above must now
        // leave it as it is.
        gSupervisorMode = kFalse;
        g.ClickCell(10, Column("2"));
        EXPECT_EQ(tank->RegisterVisit, !visit);
    });
}

// The name row renames as the tree does: with the tree's Show Position IDs on, the name offered
// and the name kept are the position's own, and the tree shows the ID in front of it again.
TEST_F(PositionGrid, TheNameRowRenamesWithoutTheIdTheTreeShows) {
    clsPosition* tank = Position("2");
    SetShowPositionIds(true); // the tree's Options > Show Position IDs
    // The prefix the tree puts before a name, the shown ID followed by a colon and a space. It is
    // cut off below to get the position's own name.
    const QString id = ShownIdOf(tank) + QStringLiteral(": ");
    ASSERT_TRUE(tank->Text().startsWith(id)) << tank->Text().toStdString();
    const QString name = tank->Text().mid(id.size());
    WithGrid([&](frmPositionProperties& g) {
        product.prompter.AnswerInput(QStringLiteral("Rinse bath"));
        g.ClickCell(2, Column("2"));
    });
    ASSERT_FALSE(product.prompter.shown.empty());
    // The last message is the rename question. Its suggested text must be the bare name, or the ID
    // would be taken into the name and shown twice.
    EXPECT_EQ(product.prompter.shown.back().defaultText, name) << "the name offered";
    EXPECT_EQ(tank->Text(), id + QStringLiteral("Rinse bath"));
    EXPECT_TRUE(tank->Renamed);
    SetShowPositionIds(false);
    // With the IDs off the plain new name is left, so the prefix never became part of it.
    EXPECT_EQ(tank->Text(), QStringLiteral("Rinse bath"));
}

TEST_F(PositionGrid, SizeRowsMoveThePositionInTwips) {
    // Saved before the grid opens. With the graphics not hidden the grid has 22 rows, against 12
    // in the colour test, and the size rows 18 and 20 used below are among the added ones.
    SaveSetting(QStringLiteral("Menus"), QStringLiteral("mnuHideGraphics"), QStringLiteral("0"));
    WithGrid([&](frmPositionProperties& g) {
        ASSERT_EQ(g.flxBox->rowCount(), 22);
        clsPosition* tank = Position("3");
        EXPECT_EQ(Text(g, 18, "3"), QString::number(tank->Control()->label.Left));
        product.prompter.AnswerInput(QStringLiteral("1200"));
        g.ClickCell(20, Column("3"));
        // 1200 is exact as a float, so a plain comparison is enough.
        EXPECT_EQ(tank->Control()->label.Width, 1200.0f);
        EXPECT_EQ(Text(g, 20, "3"), QStringLiteral("1200"));
        // The largest value is the main window's inner height in twips.
        EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Enter new value (in pixels) for property Width")));
    });
}

TEST_F(PositionGrid, ReportIsTheGridAsTabDelimitedWindowsText) {
    // The texts are picked for the report's special cases: a line break inside a cell here, and a
    // letter outside ASCII in the name of position 3.
    Position("2")->SetDescription(QStringLiteral("Two lines\r\nof text"));
    Position("3")->SetMinProcess(60);
    Position("3")->SetMaxProcess(120);
    Position("3")->SetText(QStringLiteral("Spülung"));
    const QString file = QFileInfo(Sample()).absolutePath() + QStringLiteral("/Sample Line-Basket Position Properties.qvt");
    // An old report is removed first, so that the file found afterwards was written by this run.
    QFile::remove(file);
    WithGrid([&](frmPositionProperties& g) { g.mnuSave->trigger(); });
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Saved in ") + file));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Open the report in Excel to edit and print")));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    const QString golden = test::FixturePath(QStringLiteral("Sample Line-Basket Position Properties.qvt"));
    // With this variable set, the expected file is rewritten from the report just made, so the
    // comparison below then holds by itself. The block closes the file before it is opened again
    // for reading.
    if (qEnvironmentVariableIsSet("ORBEL_WRITE_FIXTURES")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QFile expected(golden);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes, expected.readAll());
    // The letter ü is the single byte FC here, where UTF-8 would use two.
    EXPECT_TRUE(bytes.contains("Sp\xfclung"));           // Windows-1252
    EXPECT_TRUE(bytes.contains("Two lines - of text")); // a line break in a cell
    EXPECT_TRUE(bytes.contains("\tBuffer before unloading\t")); // a tab in a cell
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.isEmpty()) {
            // Eleven columns need ten tabs in each line, so a tab left inside a cell would show up
            // as an extra one. The empty piece after the last line break is skipped.
            EXPECT_EQ(line.count('\t'), 10) << line.constData();
        }
    }
}

TEST_F(PositionGrid, AFailedReportSaysWhy) {
    // A folder where the report file should be.
    const QString file = QFileInfo(Sample()).absolutePath() + QStringLiteral("/Sample Line-Basket Position Properties.qvt");
    QFile::remove(file);
    // A folder with the report's name makes opening the file for writing fail. The old report has
    // to go first, since mkpath cannot make a folder where a file stands.
    ASSERT_TRUE(QDir().mkpath(file));
    // Announced before the save is triggered, because the message appears during that call.
    product.prompter.ExpectBox(QStringLiteral("Could not save report ") + file);
    WithGrid([&](frmPositionProperties& g) { g.mnuSave->trigger(); });
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Could not save report ") + file));
}

} // namespace

namespace {

// Checks the cleaning of cells without a window. A CR LF pair becomes one " - ", not two, and a
// lone LF or CR becomes one as well. A tab turns into a space, an empty cell leaves nothing after
// its tab, and the last row also ends with CR LF.
TEST(PositionReport, CellsAreTabSeparatedAndRowsEndWithCrLf) {
    const std::vector<std::vector<QString>> rows = {{QStringLiteral("a"), QStringLiteral("b\r\nc")},
                                                    {QStringLiteral("d\te"), QString()},
                                                    {QStringLiteral("x\ny\rz")}};
    EXPECT_EQ(PositionReportText(rows), QStringLiteral("a\tb - c\r\nd e\t\r\nx - y - z\r\n"));
}

} // namespace
