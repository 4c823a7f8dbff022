// The cycle chart drawn on an image with a simulated clock: rows of a line with a chain,
// cycle times between puts on the unloading station and their summary, a full chart captured
// and the captures saved as bitmap files.
#include "emulator/CycleChart.h"
#include "emulator/windows/frmCycle.h"
#include "platform/Prompter.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

std::vector<CycleRow> Rows(const QString& ids, const QStringList& chains, QChar unloading) {
    std::vector<CycleRow> rows;
    for (QChar id : CycleRowIds(ids, chains)) {
        CycleRow r;
        r.id = id;
        r.label = QString(id);
        r.unloading = id == unloading;
        for (const QString& chain : chains)
            if (chain.back() == id) r.closesChain = true;
        rows.push_back(r);
    }
    return rows;
}

TEST(CycleChart, AChainOfFourPositionsShowsTwoRowsFramedTogether) {
    EXPECT_EQ(CycleRowIds(QStringLiteral("ABCDEFG"), {QStringLiteral("CDEF")}), QStringLiteral("ABCFG"));
    EXPECT_EQ(CycleRowIds(QStringLiteral("ABCD"), {QStringLiteral("BC")}), QStringLiteral("ABCD"));
    double now = 0;
    CycleChart chart(Rows(QStringLiteral("ABCDEFG"), {QStringLiteral("CDEF")}, 'G'), 1, 400,
                     [&] { return now; });
    chart.Start();
    const QImage& image = chart.Image();
    EXPECT_EQ(image.height(), (5 + 2) * CycleChart::kRowHeight) << "two rows below the last";
    // The frame: the left edge of the label cells black over the chain's two rows (3 and 4),
    // not over the row above.
    const auto black = [&](int y) { return image.pixelColor(0, y) == QColor(Qt::black); };
    EXPECT_TRUE(black(3 * CycleChart::kRowHeight + 5));
    EXPECT_TRUE(black(4 * CycleChart::kRowHeight + 15));
    EXPECT_FALSE(black(2 * CycleChart::kRowHeight + 10));
}

TEST(CycleChart, CycleTimesBetweenPutsOnTheUnloadingGiveTheSummary) {
    double now = 0;
    CycleChart chart(Rows(QStringLiteral("ABCU"), {}, 'U'), 1, 100000, [&] { return now; });
    chart.Start();
    std::vector<QImage> captures;
    chart.captured = [&](const QImage& image) { captures.push_back(image); };
    for (double at : {60.0, 360.0, 680.0, 1020.0}) {
        now = at - 20;
        chart.Draw(1, 'C', QChar(), QStringLiteral("01-01"), CycleChart::TakeOrPut, false);
        now = at;
        chart.Draw(1, QChar(), 'U', QStringLiteral("01-01"), CycleChart::TakeOrPut, false);
    }
    EXPECT_EQ(chart.Times().Times(), (std::vector<int>{300, 320, 340}));
    EXPECT_EQ(chart.Times().Summary(1.0, 1020),
              QStringLiteral("Av prod 3 baskets: 05:20 (Sim 100%) elapsed= 17:00"));
    EXPECT_EQ(chart.Times().Summary(0.05, 3725),
              QStringLiteral("Av prod 3 baskets: 05:20 (Sim 5%) elapsed= 01:02:05"));
    // A put elsewhere counts nothing; a capture clears the times but the next one still counts
    // from the last put.
    now = 1100;
    chart.Draw(1, QChar(), 'B', QStringLiteral("01-01"), CycleChart::TakeOrPut, false);
    chart.Capture();
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_TRUE(chart.Times().Times().empty());
    now = 1340;
    chart.Draw(1, QChar(), 'U', QStringLiteral("01-01"), CycleChart::TakeOrPut, false);
    EXPECT_EQ(chart.Times().Times(), std::vector<int>{320});
}

TEST(CycleChart, ReachingTheWidthCapturesAndTheCapturesAreSavedOnClosing) {
    TestProduct product(false);
    double now = 0;
    CycleChart chart(Rows(QStringLiteral("ABU"), {}, 'U'), 2, 200, [&] { return now; });
    CycleCaptures captures;
    chart.captured = [&](const QImage& image) { captures.Add(image); };
    chart.Start();
    now = 300;
    chart.Draw(2, 'A', 'B', QString(), CycleChart::MoveEnds, false);
    EXPECT_TRUE(captures.Unsaved().empty()) << "x = 10 + 100 is inside 200 pixels";
    now = 600;
    chart.Draw(2, 'B', QChar(), QStringLiteral("02-01"), CycleChart::TakeOrPut, false);
    ASSERT_EQ(captures.Unsaved().size(), 1u);
    EXPECT_EQ(captures.Unsaved()[0].caption, QStringLiteral("Window 01"));
    EXPECT_EQ(chart.X(600), 10) << "the new chart starts now";
    chart.Capture();
    EXPECT_EQ(captures.Unsaved()[1].caption, QStringLiteral("Window 02"));

    const QString project = product.Path(QStringLiteral("Installations/Line A.qvg"));
    const QString folder = CycleCaptures::Folder(project);
    EXPECT_EQ(folder, product.Path(QStringLiteral("Installations/Cycle Bitmaps Line A")));
    product.prompter.AnswerMessage(MsgResult::Cancel);
    EXPECT_FALSE(captures.Close(folder, QStringLiteral("Cycle Time")));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("There are unsaved cycle bitmaps: 2")))
        << product.prompter.Texts().join('|').toStdString();
    product.prompter.AnswerMessage(MsgResult::Yes);
    EXPECT_TRUE(captures.Close(folder, QStringLiteral("Cycle Time")));
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{QStringLiteral("Window 01.bmp"), QStringLiteral("Window 02.bmp")}));
    EXPECT_TRUE(captures.Unsaved().empty());
    product.prompter.shown.clear();
    EXPECT_TRUE(captures.Close(folder, QStringLiteral("Cycle Time")));
    EXPECT_TRUE(product.prompter.shown.empty()) << "nothing unsaved: no question";
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

// The windows: a full chart becomes the child "Window 01" of "Cycle Time", and closing that
// window with Yes writes the bitmaps beside the project.
TEST(CycleChartWindows, AFullChartBecomesAChildWindowAndClosingSavesIt) {
    TestProduct product(false);
    gProjectFile = product.Path(QStringLiteral("Installations/Line B.qvg"));
    double now = 0;
    std::vector<CycleRow> rows(2);
    rows[0].id = 'A';
    rows[1].id = 'U';
    rows[1].unloading = true;
    frmCycle chart(rows, 1, [&] { return now; });
    chart.Starter();
    chart.Starter();
    now = 60.0 * 60 * 24; // far beyond any screen's width
    chart.Draw(1, QChar(), 'U', QStringLiteral("01-01"), CycleChart::TakeOrPut, false);
    const QList<QMdiSubWindow*> children = chart.CycleTime().Area()->subWindowList();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0]->windowTitle(), QStringLiteral("Window 01"));
    EXPECT_EQ(static_cast<frmCycleDraw*>(children[0])->Picture()->pixmap().width(),
              chart.Chart().Width() + 20);
    product.prompter.AnswerMessage(MsgResult::Yes);
    chart.CycleTime().show();
    EXPECT_TRUE(chart.CycleTime().close());
    EXPECT_TRUE(
        QFileInfo::exists(product.Path(QStringLiteral("Installations/Cycle Bitmaps Line B/Window 01.bmp"))));
    gProjectFile.clear();
}

} // namespace
} // namespace orbel::test
