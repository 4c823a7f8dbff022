// The automatic layout on a small line built by hand: a control panel, one robot and six
// positions (the first a tank with its liquid and two ultrasounds, the third a chain, the
// second with five electrovalves and a thermometer), margin 1, on a picture 12000 twips wide
// and 9000 high with the new installation's spacings.

#include "ViewsFixture.h"

#include "editors/GraphicShapes.h"
#include "editors/Layout.h"
#include "model/installation/DisplayOptions.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"

#include <cmath>

using namespace orbel;
using orbel::test::ViewsTest;

namespace {

class LayoutTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        gPictureArea = {12000, 9000};
        gMargin = 1;
        gLineDivisor = 0;
        SetPrompter(&product.prompter);
        AttachLayout(); // a moved position lays out its accessories, as in the program
    }
    void TearDown() override {
        SetRightToLeft(false);
        ViewsTest::TearDown();
    }
    static ModelObject* AddTyped(ModelObject* parent, const QString& className, const QString& typ = {}) {
        gLoadingInstallation = kTrue;
        std::unique_ptr<ModelObject> obj = CreateObjectOfClass(className);
        if (!typ.isEmpty()) obj->SetTyp(typ);
        ModelObject* node = AddObjectNode(parent, parent ? tvwChild : tvwLast, obj, className + ' ' + typ);
        gLoadingInstallation = kFalse;
        return node;
    }
    // Builds the line; types of the line positions in order.
    void Build(const QStringList& types) {
        root = AddTyped(nullptr, "Installation");
        panel = AddTyped(root, "Control Panel");
        robot = dynamic_cast<clsRobot*>(AddTyped(root, "Robot"));
        ModelObject* line = AddTyped(root, "Cleaning Line");
        ModelObject* module = AddTyped(line, "Module", "Module");
        for (const QString& t : types)
            positions.push_back(dynamic_cast<clsPosition*>(AddTyped(module, "Position", t)));
        OrderLinePositions();
        RenumberRobots();
    }
    ModelObject* root = nullptr;
    ModelObject* panel = nullptr;
    clsRobot* robot = nullptr;
    std::vector<clsPosition*> positions;
};

constexpr float kPw = 1449.375f; // (12000 - 45) / (6 + 2) - 45

const TwipsRect& Box(const ModelObject* o) {
    return o->Control()->label;
}

// A rectangle as the screen shows it, twips from the area's left edge.
TwipsRect Screen(const ModelObject* o) {
    TwipsRect r = Box(o);
    r.Left = VisualLeft(r.Left);
    return r;
}

void ExpectRect(const TwipsRect& r, float left, float top, float width, float height, const char* what) {
    EXPECT_NEAR(r.Left, left, 0.01) << what;
    EXPECT_NEAR(r.Top, top, 0.01) << what;
    EXPECT_NEAR(r.Width, width, 0.01) << what;
    EXPECT_NEAR(r.Height, height, 0.01) << what;
}

} // namespace

TEST_F(LayoutTest, SixPositionsOnOneRowFollowTheProportions) {
    Build({"Tank", "Tank", "Chain", "Tank", "Tank", "Tank"});
    ModelObject* liquid = AddTyped(positions[0], "Liquid");
    std::vector<ModelObject*> waves, valves;
    for (int i = 0; i < 2; ++i)
        waves.push_back(AddTyped(positions[0], "Accessory", "Ultrasound"));
    for (int i = 0; i < 5; ++i)
        valves.push_back(AddTyped(positions[1], "Accessory", "Electrovalve"));
    ModelObject* gauge = AddTyped(positions[1], "Instrument");
    // A fixed object keeps its place; the question is answered No.
    positions[5]->Move(100, 100, 1000, 2000);
    positions[5]->SetFixed(true);
    robot->Move(0, 100, 1000, 1000 + gRobotShapeOffset);
    const TwipsRect fixedBefore = Box(positions[5]);
    product.prompter.AnswerMessage(MsgResult::No);

    DefaultPositioning(true);

    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text, "Some positions have the fixed property set.\r\nUnfix all positions?");
    EXPECT_EQ(Box(positions[5]), fixedBefore);
    // Panels: 15 % of the height wide, less the spacing high, 15 twips from the corner.
    ExpectRect(Box(panel), 15, 15, 1350, 1335, "panel");
    // Row 8550 high, slot 2565, box 2520 from 2655; the chain 504 high on the same bottom line.
    for (int i = 0; i < 5; ++i) {
        const float left = 90 + kPw + static_cast<float>(i) * (kPw + 45);
        const bool chain = i == 2;
        ExpectRect(Box(positions[static_cast<std::size_t>(i)]), left, chain ? 5175 - 504 : 2655, kPw,
                   chain ? 504 : 2520, qPrintable(positions[static_cast<std::size_t>(i)]->Text()));
    }
    // The basket picture: the narrowest box (the fixed one, 1000 wide) and the lowest full
    // box, each reduced; a box higher than wide gives a square.
    EXPECT_NEAR(gBasketTemplate.width, 0.8 * 1000, 0.01);
    EXPECT_NEAR(gBasketTemplate.height, 1000, 0.01);
    // The robots' band would start above the picture: its top becomes 1. A robot serving no
    // position stands 1.2 robot widths in, 0.8 position widths wide, keeping its height.
    EXPECT_EQ(gRobotsTop, 1);
    const float rw = 0.8f * kPw;
    ExpectRect(Box(robot), 1.2f * rw, 450 + 1, rw, 1000, "robot box");
    EXPECT_NEAR(robot->Trolley().rect.Top, 451 - gRobotShapeOffset, 0.01);

    // Two ultrasounds over the tank's liquid: two columns, one row, from 0.2 of its height.
    const TwipsRect& lq = Box(liquid);
    ASSERT_NEAR(lq.Height, kPw, 0.01); // a liquid as high as its tank is wide
    const float cw = (lq.Width - 15) / 2 - 15, ch = (0.8f * lq.Height - 15) - 15;
    ExpectRect(Box(waves[0]), lq.Left + 15, lq.Top + 0.2f * lq.Height + 15, cw, ch, "ultrasound 1");
    ExpectRect(Box(waves[1]), lq.Left + 15 + cw + 15, lq.Top + 0.2f * lq.Height + 15, cw, ch, "ultrasound 2");
    // Five valves in a box without liquid: two per row on three rows from the top-left corner.
    const TwipsRect& b = Box(positions[1]);
    const float vw = (b.Width - 15) / 2 - 15, vh = (b.Height - 15) / 3 - 15;
    for (int k = 0; k < 5; ++k)
        ExpectRect(Box(valves[static_cast<std::size_t>(k)]), b.Left + 15 + static_cast<float>(k % 2) * (vw + 15),
                   b.Top + 15 + static_cast<float>(k / 2) * (vh + 15), vw, vh, "valve");
    // The gauge under its position, the position's width wide and half as high.
    ExpectRect(Box(gauge), b.Left, b.Top + b.Height + 90, kPw, kPw / 2, "gauge");
}

TEST_F(LayoutTest, ADivisorBeyondTheLineIsClearedAndTheLineStaysOnOneRow) {
    Build(QStringList(10, QStringLiteral("Tank")));
    gLineDivisor = 12;
    DefaultPositioning(true);
    EXPECT_EQ(gLineDivisor, 0);
    const float pw = (12000 - 45) / 12.0f - 45;
    for (std::size_t i = 0; i < positions.size(); ++i)
        ExpectRect(Box(positions[i]), 90 + pw + static_cast<float>(i) * (pw + 45), 2655, pw, 2520, "tank");
    // A validation run asks nothing and leaves fixed objects where they are.
    positions[9]->SetFixed(true);
    const TwipsRect fixed = Box(positions[9]);
    gValidationRunning = kTrue;
    gMargin = 2;
    DefaultPositioning(true);
    gValidationRunning = kFalse;
    EXPECT_TRUE(product.prompter.shown.empty());
    EXPECT_EQ(Box(positions[9]), fixed);
    EXPECT_NE(Box(positions[0]).Left, 90 + pw) << "the others moved";
    positions[9]->SetFixed(false);
    gMargin = 1;
    // A divisor within the line makes two rows; the second starts a row and a margin lower.
    gLineDivisor = 4;
    DefaultPositioning(true);
    const float R = 8550.0f / 2;
    EXPECT_NEAR(Box(positions[4]).Top - Box(positions[0]).Top, R + 45 + 0.05f * R, 0.01);
}

TEST_F(LayoutTest, RightToLeftIsTheMirrorImageWithTheSameArrangementInsideEachBox) {
    Build({"Tank", "Tank", "Chain", "Tank", "Tank", "Tank"});
    AddTyped(positions[0], "Liquid");
    for (int i = 0; i < 2; ++i)
        AddTyped(positions[0], "Accessory", "Ultrasound");
    for (int i = 0; i < 3; ++i)
        AddTyped(positions[1], "Accessory", "Electrovalve");
    AddTyped(positions[3], "Accessory", "Chain Motor")->Move(0, 0, 300, 200);
    std::vector<ModelObject*> all;
    for (ModelObject* n : gNodes().Nodes())
        if (n->Control()) all.push_back(n);
    DefaultPositioning(true);
    std::vector<TwipsRect> ltr;
    for (ModelObject* n : all)
        ltr.push_back(Screen(n));

    SetRightToLeft(true);
    DefaultPositioning(true);
    for (std::size_t i = 0; i < all.size(); ++i) {
        ModelObject* n = all[i];
        const TwipsRect r = Screen(n);
        ModelObject* parent = n->Parent();
        if (n->ClassName() == "Accessory" && parent->ClassName() == "Position") {
            // Inside its box the accessory keeps its place on the screen.
            const TwipsRect box = Screen(parent);
            std::size_t j = 0;
            while (all[j] != parent)
                ++j;
            EXPECT_NEAR(r.Left - box.Left, ltr[i].Left - ltr[j].Left, 0.01) << qPrintable(n->Text());
        } else {
            EXPECT_NEAR(r.Left, 12000 - ltr[i].Left - ltr[i].Width, 0.01) << qPrintable(n->Text());
        }
        EXPECT_NEAR(r.Top, ltr[i].Top, 0.01) << qPrintable(n->Text());
        EXPECT_NEAR(r.Width, ltr[i].Width, 0.01) << qPrintable(n->Text());
        EXPECT_NEAR(r.Height, ltr[i].Height, 0.01) << qPrintable(n->Text());
    }
}

// A module's frame drawn with room above its positions for its pump: the layout moves the
// positions and the frame follows them with the same room above and below, a spacing before
// and after, its pump in the same corner.
TEST_F(LayoutTest, AModuleFrameKeepsItsRoomAndItsPumpAroundTheMovedPositions) {
    Build({"Loading", "Tank", "Tank", "Unloading"});
    ModelObject* module = positions[0]->Parent();
    ModelObject* pump = AddTyped(module, "Accessory", "Pump");
    DefaultPositioning(true);
    const auto extent = [this] {
        TwipsRect e = Screen(positions[0]);
        float right = e.Left + e.Width, bottom = e.Top + e.Height;
        for (clsPosition* p : positions) {
            const TwipsRect r = Screen(p);
            e.Left = std::min(e.Left, r.Left);
            e.Top = std::min(e.Top, r.Top);
            right = std::max(right, r.Left + r.Width);
            bottom = std::max(bottom, r.Top + r.Height);
        }
        e.Width = right - e.Left;
        e.Height = bottom - e.Top;
        return e;
    };
    // The frame as the user drew it: 400 above and 200 below the positions; the pump 50 and
    // 60 in from its corner.
    const TwipsRect before = extent();
    // (Set on the frame itself: moving a module moves its positions along.)
    GraphicControl* frame = module->Control();
    frame->label = {before.Left - 100, before.Top - 400, before.Width + 250, before.Height + 600};
    frame->image = frame->label;
    pump->Move(before.Left - 50, before.Top - 340, 480, 300);

    gPictureArea = {9000, 7000}; // a smaller window: every position moves
    DefaultPositioning(true);

    const TwipsRect after = extent();
    ASSERT_NE(after.Left, before.Left);
    ASSERT_NE(after.Top, before.Top);
    const float sp = 45; // the spacing between positions
    ExpectRect(Screen(module), after.Left - sp, after.Top - 400, after.Width + 2 * sp, after.Height + 600,
               "frame");
    ExpectRect(Screen(pump), after.Left - sp + 50, after.Top - 340, 480, 300, "pump");
}

// A loading carriage ("Carello") of three positions between two tanks: its positions share one
// slot, each a thin bar a tenth of a box high, stacked downwards by (row - box) / 3 from the
// level of a box below the first row; the next position takes the slot after the carriage, and
// the carriage's own box spans its three bars.
TEST_F(LayoutTest, ACarriageStacksItsPositionsInOneSlotAndSpansThem) {
    root = AddTyped(nullptr, "Installation");
    panel = AddTyped(root, "Control Panel");
    robot = dynamic_cast<clsRobot*>(AddTyped(root, "Robot"));
    ModelObject* line = AddTyped(root, "Cleaning Line");
    const auto add = [this](ModelObject* module) {
        positions.push_back(dynamic_cast<clsPosition*>(AddTyped(module, "Position", "Tank")));
    };
    add(AddTyped(line, "Module", "Module"));
    ModelObject* carriage = AddTyped(line, "Module", "Carello");
    for (int i = 0; i < 3; ++i)
        add(carriage);
    add(AddTyped(line, "Module", "Module"));
    OrderLinePositions();
    RenumberRobots();
    ASSERT_EQ(gLinePositions.Count(), 5);

    DefaultPositioning(true);

    // Three slots and the margins: (12000 - 45) / (3 + 2) - 45 wide; a row of 8550, boxes of
    // 2520 from 2655; carriage step (8550 - 2520) / 3.
    constexpr float pw = 2346, ph = 2520, bar = 0.1f * ph, v = 2010;
    const float first = 90 + pw;
    ExpectRect(Box(positions[0]), first, 2655, pw, ph, "tank before");
    const float slot = first + pw + 45;
    for (std::size_t i = 1; i <= 3; ++i) {
        const float level = 2 * ph + static_cast<float>(i - 1) * v;
        ExpectRect(Box(positions[i]), slot, level - bar, pw, bar, qPrintable(positions[i]->Text()));
    }
    ExpectRect(Box(positions[4]), slot + pw + 45, 2655, pw, ph, "tank after");
    ExpectRect(Box(carriage), slot, 2 * ph - bar, pw, 2 * v + bar, "carriage");
}
