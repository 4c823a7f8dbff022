// Every instrument's gauge is drawn on the main graphic once a project is open, whether it
// opened at start or through File > Open: its bar is read on a picture of the drawing.
#include "support/RunningProgram.h"

#include "app/FileCommands.h"
#include "app/windows/frmMain.h"
#include "editors/GraphicShapes.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "model/files/ProjectTextFile.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsInstrument.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// The pointers are borrowed from the open project's nodes and come in node order; nodes of other
// types fail the cast and are skipped.
std::vector<clsInstrument*> Instruments() {
    std::vector<clsInstrument*> found;
    for (ModelObject* node : gNodes().Nodes())
        if (auto* instrument = dynamic_cast<clsInstrument*>(node)) found.push_back(instrument);
    return found;
}

// The drawing as the screen shows it, also saved into ORBEL_SCREENSHOTS when that is set.
QImage Drawing(const QString& name) {
    // Pending layout and paint events run first, so the grab shows the current state.
    QApplication::processEvents();
    MainGraphic* graphic = gMainGraphic();
    // Only the viewport is grabbed, so a position from mapFromScene can be used directly as a
    // pixel position in the picture.
    const QImage shot = graphic->viewport()->grab().toImage();
    const QString folder = qEnvironmentVariable("ORBEL_SCREENSHOTS");
    if (!folder.isEmpty()) shot.save(folder + '/' + name + QStringLiteral(".png"));
    return shot;
}

// Each gauge's bar shows in its colour in the middle of the bar.
void ExpectEveryGaugeDrawn(const QString& name) {
    const std::vector<clsInstrument*> instruments = Instruments();
    // The fixed count also keeps the loop below from passing on an empty list. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(instruments.size(), 7u) << "the sample's instruments";
    MainGraphic* graphic = gMainGraphic();
    // Scrolling comes before both the picture and mapFromScene, since both depend on the scroll
    // position.
    graphic->ensureVisible(graphic->Scene()->itemsBoundingRect(), 0, 0);
    const QImage shot = Drawing(name);
    for (clsInstrument* instrument : instruments) {
        const GraphicControl* c = instrument->Control();
        ASSERT_NE(c, nullptr);
        ASSERT_GT(c->label.Width, 0) << instrument->Text().toStdString();
        const TwipsRect& bar = instrument->Gauge.lblBarG;
        // A bar of two pixels or less could show only its edges at the sampled point.
        ASSERT_GT(bar.Width, 2 * kTwipsPerPixel) << instrument->Text().toStdString();
        const QPointF gauge = MainGraphic::ScenePoint(VisualLeft(c->label.Left), c->label.Top);
        // The bar's rectangle is in twips relative to the label's corner. At 15 twips a pixel,
        // Left 30 and Width 90 put the middle (30 + 45) / 15 = 5 pixels to the right of it.
        const QPointF middle = gauge + QPointF((bar.Left + bar.Width / 2) / kTwipsPerPixel,
                                               (bar.Top + bar.Height / 2) / kTwipsPerPixel);
        const QPoint at = graphic->mapFromScene(middle);
        ASSERT_TRUE(shot.rect().contains(at)) << instrument->Text().toStdString();
        // A colour set on the instrument itself wins over its gauge's own.
        EXPECT_EQ(shot.pixelColor(at), ColorOfCode(instrument->BarColor.value_or(instrument->Gauge.BarColor)))
            << instrument->Text().toStdString() << " at " << at.x() << "," << at.y();
    }
}

TEST(GaugeDrawing, TheSampleOpenedAtStartShowsEveryGauge) {
    ScriptedPrompter answers;
    RunningProgram program(answers, true);
    ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
    ASSERT_EQ(gProjectFile, program.Sample());
    program.Main().show();
    ExpectEveryGaugeDrawn(QStringLiteral("gauges-at-start"));
    // Compared after the drawing, so a change to the project's text made while showing the gauges
    // is caught too.
    EXPECT_EQ(gSavedProjectText, GetInstallationString(false)) << "placing the gauges is no change to save";
}

TEST(GaugeDrawing, TheSampleOpenedThroughFileOpenShowsEveryGauge) {
    ScriptedPrompter answers;
    RunningProgram program(answers);
    ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
    program.Main().show();
    program.EnterSupervisorMode();
    // The file answer is queued before the click, because the command asks for it while the click
    // is being handled.
    answers.AnswerFile(program.Sample());
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuOpen"))) << answers.Texts().join('|').toStdString();
    QApplication::processEvents();
    ASSERT_EQ(gProjectFile, program.Sample()) << answers.Texts().join('|').toStdString();
    ExpectEveryGaugeDrawn(QStringLiteral("gauges-after-open"));
}

} // namespace
} // namespace orbel::test
