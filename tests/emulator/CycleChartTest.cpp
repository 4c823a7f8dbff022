// The cycle chart drawn on an image with a simulated clock: rows of a line with a chain,
// cycle times between puts on the unloading station and their summary, a full chart captured
// and the captures saved as bitmap files.
#include "emulator/CycleChart.h"
#include "emulator/Simulation.h"
#include "emulator/windows/frmCycle.h"
#include "model/objects/clsRobot.h"
#include "platform/Prompter.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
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

// The chart's Help: the picture written once as "CycleTimeHelp.gif" in the installation
// folder, readable back pixel for pixel, shown over the chart with its "Close Help" button.
TEST(CycleChartWindows, HelpShowsThePictureWrittenOnceAsAGifFile) {
    TestProduct product(false);
    double now = 0;
    std::vector<CycleRow> rows(1);
    rows[0].id = 'A';
    frmCycle chart(rows, 1, [&] { return now; });
    chart.resize(1200, 800);
    const QString path = InstallationPath() + QStringLiteral("/CycleTimeHelp.gif");
    QFile::remove(path);
    chart.ToggleHelp(true);
    EXPECT_TRUE(chart.HelpShown());
    EXPECT_TRUE(chart.CloseHelp()->isVisibleTo(&chart));
    const QImage picture = CycleHelpPicture();
    EXPECT_EQ(chart.width(), picture.width()) << "a wider window is narrowed to the picture";
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("gif"));
    const QImage read(path);
    ASSERT_EQ(read.size(), picture.size());
    for (const QPoint at : {QPoint(0, 0), QPoint(42, 26 * 4 + 4 + 13), QPoint(20, 26 * 2 + 4 + 13),
                            QPoint(picture.width() - 5, 5)})
        EXPECT_EQ(read.pixelColor(at), picture.pixelColor(at)) << at.x() << "," << at.y();
    // An existing file is kept as it is.
    const QDateTime written = QFileInfo(path).lastModified();
    chart.CloseHelp()->click();
    EXPECT_FALSE(chart.HelpShown());
    chart.ToggleHelp(true);
    EXPECT_EQ(QFileInfo(path).lastModified(), written);
}

// "Open/Close all ...": the windows of n robots tiled from the top left inside the margin,
// a new row when the next would pass the right edge.
TEST(TiledWindows, RowsOfWindowsFromTheTopLeft) {
    const QRect screen(0, 0, 1000, 800);
    struct Case {
        int n, columns, rows;
    };
    for (const Case c : {Case{1, 2, 2}, Case{4, 2, 2}, Case{5, 3, 2}, Case{7, 3, 3}, Case{10, 4, 3}, Case{13, 4, 4}}) {
        SCOPED_TRACE(c.n);
        const QSize size = Simulation::TileSize(c.n, screen, 10);
        EXPECT_EQ(size, QSize(980 / c.columns, 780 / c.rows));
        const std::vector<QRect> places = Simulation::TileGeometry(c.n, screen, 10, size);
        ASSERT_EQ(static_cast<int>(places.size()), c.n);
        for (int i = 0; i < c.n; ++i) {
            EXPECT_EQ(places[static_cast<std::size_t>(i)].topLeft(),
                      QPoint(10 + (i % c.columns) * size.width(), 10 + (i / c.columns) * size.height()))
                << i;
            EXPECT_EQ(places[static_cast<std::size_t>(i)].size(), size);
        }
    }
    // Windows of their own size (the I/O panels) fill a row as far as the screen allows.
    const std::vector<QRect> panels = Simulation::TileGeometry(3, screen, 20, QSize(400, 300));
    EXPECT_EQ(panels[1].topLeft(), QPoint(420, 20));
    EXPECT_EQ(panels[2].topLeft(), QPoint(20, 320));
}

} // namespace
} // namespace orbel::test
