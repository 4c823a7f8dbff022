// The instruments' gauges on the main graphic of the running program.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "editors/Selection.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class InstrumentGauge : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.OpenSample());
        const auto all = ObjectsOfClass<clsInstrument>(clsInstrument::kClassName, nullptr, true);
        ASSERT_FALSE(all.empty());
        instrument = all.front();
        // A gauge 100 pixels wide where the scene is empty.
        GraphicControl* c = instrument->Control();
        c->label = c->image = {200 * 15, 2000 * 15, 1500, 750};
        instrument->Min = 0.0;
        instrument->max = 100.0;
        instrument->Decimals = 0;
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
    clsInstrument* instrument = nullptr;
};

// The bar's pixels on the screen: the first and last pixel of the colour on the bar's lowest
// row, which no mark or needle crosses, as offsets from the gauge's left edge.
struct BarRun {
    int first = -1, last = -1;
};
BarRun GrabBar(const clsInstrument& instrument, QColor colour) {
    MainGraphic* graphic = gMainGraphic();
    QGraphicsItem* gauge = nullptr;
    for (QGraphicsItem* item : graphic->Scene()->items())
        if (!item->parentItem() &&
            item->zValue() == static_cast<double>(instrument.Control()->LabelZ) + 0.5 &&
            item->childItems().size() > 5)
            gauge = item;
    if (!gauge) return {};
    graphic->resize(1600, 1200);
    graphic->centerOn(gauge);
    QApplication::processEvents();
    const QImage image = graphic->viewport()->grab().toImage();
    const QPoint left = graphic->mapFromScene(gauge->scenePos());
    const double bottom = (instrument.Gauge.lblBarG.Top + instrument.Gauge.lblBarG.Height) / 15.0;
    const int y = graphic->mapFromScene(gauge->scenePos() + QPointF(0, bottom - 1.5)).y();
    BarRun run;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == colour) {
            if (run.first < 0) run.first = x - left.x();
            run.last = x - left.x();
        }
    return run;
}

// The bar over the range: a sixth of the range on either side of the limits, its colour by
// where the value lies; needles follow the lowest and highest value since the last reset.
TEST_F(InstrumentGauge, TheBarShowsTheValueWithinTheRange) {
    program.EnterSupervisorMode();
    SelectObject(instrument);
    program.Main().EnableControls();
    program.Key(Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier); // laid out, 1.1 wider
    const float width = instrument->Control()->label.Width;
    EXPECT_EQ(instrument->Gauge.lblVal.Width, width);
    struct Case {
        double value;
        QColor colour;
        const char* shown;
    } cases[] = {
        {50, QColor(0, 255, 0), "50"}, {-20, QColor(255, 255, 0), "-20"}, {130, QColor(255, 0, 0), "130"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        instrument->SetValue(c.value);
        EXPECT_EQ(instrument->Gauge.ValText, c.shown);
        const BarRun run = GrabBar(*instrument, c.colour);
        const double pixels = width / 15.0;
        if (c.value == 50) {
            EXPECT_NEAR(instrument->Gauge.lblBarG.Width, width / 2, 0.01);
            EXPECT_EQ(run.first, 0);
            EXPECT_NEAR(run.last + 1, pixels / 2, 1.0);
        } else if (c.value < 0) {
            EXPECT_EQ(instrument->Gauge.lblBarG.Width, 0);
            EXPECT_EQ(run.first, -1) << "no yellow bar is drawn";
        } else {
            EXPECT_GT(instrument->Gauge.lblBarG.Width, width);
            EXPECT_GT(run.last + 1, pixels);
        }
    }
    // The needles: the lowest at the left edge (-20), the highest at most at 0.9 of the width.
    EXPECT_EQ(instrument->Gauge.linMin, 0);
    EXPECT_NEAR(instrument->Gauge.linMax, 0.9 * width, 0.01);
    program.Main().Click(QStringLiteral("mnuResetNeedles"));
    EXPECT_EQ(instrument->Gauge.linMin, instrument->Gauge.linMax);
    // No range: nothing is redrawn.
    const TwipsRect before = instrument->Gauge.lblBarG;
    instrument->max = 0.0;
    instrument->SetValue(50);
    EXPECT_EQ(instrument->Gauge.lblBarG, before);
    // Smaller: 0.9 of the width, laid out again.
    program.Key(Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(instrument->Control()->label.Width, width * 0.9, 0.5);
    EXPECT_NEAR(instrument->Gauge.lblUnit.Width, width * 0.9, 0.5);
}

TEST_F(InstrumentGauge, ErrorWordsShowTheirFamilysMark) {
    struct Case {
        const char* family;
        const char* error;
        const char* shown;
    } cases[] = {{"TLK43", "loop break alaram", " LbA"},
                 {"THP94", "underflow", "uuuu"},
                 {"TLK43", "overflow", "oooo"},
                 {"TLK43", "probe deficiency", "----"},
                 {"TDA04/08", "overflow or disconnected", "----"},
                 {"TDA04/08", "underrange or shortcircuit", "uuuu"},
                 {"TDA04/08", "channel is not enabled", "----"},
                 {"TDA04/08", "overflow", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        instrument->FamilyName = QString::fromLatin1(c.family);
        instrument->ErrorState = QString::fromLatin1(c.error);
        instrument->SetValue(std::nullopt);
        EXPECT_EQ(instrument->Gauge.ValText, c.shown);
    }
    instrument->ErrorState.clear();
    instrument->Decimals = 2;
    instrument->SetValue(1.5);
    EXPECT_EQ(instrument->DisplayValue(), "1.50");
}

} // namespace
} // namespace orbel::test
