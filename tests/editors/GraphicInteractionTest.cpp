// The pointer and the keyboard on the main graphic of the program as it starts (start road,
// login, composition root), with the sample line opened: clicks that feed the sequence being
// edited, drags that move and resize, the operator's safe form, right to left, descriptions,
// popups and the Graphics menu's commands.

#include "support/TestProduct.h"

#include "app/FileCommands.h"
#include "app/StartUp.h"
#include "app/windows/ProgramStart.h"
#include "app/windows/frmMain.h"
#include "editors/GraphicShapes.h"
#include "editors/Layout.h"
#include "editors/Selection.h"
#include "editors/SequenceEditing.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/GraphicsMenus.h"
#include "editors/windows/MainGraphic.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/DisplayOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/PositionIds.h"
#include "model/objects/ProgrammerVersionChoice.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QGraphicsItem>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// Each test starts the whole program, opens the sample line and sends real Qt events to the
// graphic's viewport. The helpers take scene pixels, while the model's boxes are in twips, 15 to
// the pixel. Much of the state is global, so TearDown has to put back what a test changes.
class GraphicInteraction : public ::testing::Test {
protected:
    void SetUp() override {
        SetPrompter(&product.prompter);
        // The operator and both modes are cleared so that each test begins with the same login,
        // whatever ran before.
        gOperator.clear();
        gSupervisorMode = gOrbelMode = kFalse;
        // The answers are used in the order they are queued, so the operator's name comes before
        // the password, and both must be there before Run asks.
        product.prompter.AnswerInput(QStringLiteral("Operator1"));
        product.prompter.AnswerInput(QStringLiteral("Demo-2026"));
        start = std::make_unique<StartUp>(hooks, QStringList{});
        ASSERT_EQ(start->Run(), 0) << product.prompter.Texts().join('|').toStdString();
        main = hooks.MainWindow();
        ASSERT_NE(main, nullptr);
        main->resize(900, 700);
        main->show();
        gFileCommands().OpenFile(product.Path(QStringLiteral("Installations/Sample Line.qvg")));
        QApplication::processEvents();
        ASSERT_GT(gNodes().Count(), 0);
        graphic = gMainGraphic();
        ASSERT_NE(graphic, nullptr);
        inserted.clear();
        // The handler captures this fixture, so TearDown must remove it before the fixture goes
        // away.
        SetInsertPositionHandler([this](const QString& id) { inserted << id; });
    }
    void TearDown() override {
        SetInsertPositionHandler(nullptr);
        gSequenceEditing = false;
        // The selection is dropped before the installation is cleared, so that it does not point
        // at an object that is gone.
        SelectObject(nullptr);
        ClearInstallation();
        gProjectFile.clear();
        gSupervisorMode = kFalse;
        start.reset();
        QApplication::processEvents();
    }

    // The flag alone is not enough for tests that click menu entries: EnableControls has to run
    // after it so that the menus follow the new mode.
    void EnterSupervisorMode() {
        gSupervisorMode = kTrue;
        main->EnableControls();
    }
    QPoint At(const QPointF& scene) const { return graphic->mapFromScene(scene); }
    // Scene pixels are turned into viewport and global coordinates, rounded to whole pixels on the
    // way. sendEvent delivers at once, so a test can check the result on the next line.
    void Mouse(QEvent::Type type, const QPointF& scene, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPoint at = At(scene);
        QMouseEvent e(type, at, graphic->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(graphic->viewport(), &e);
    }
    void Press(const QPointF& p, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonPress, p, b, b); }
    // With Qt::NoButton as the held buttons this is a hover instead of a step of a drag.
    void MoveTo(const QPointF& p, Qt::MouseButtons held = Qt::LeftButton) {
        Mouse(QEvent::MouseMove, p, Qt::NoButton, held);
    }
    // The released button is no longer among the held ones, as Qt reports it.
    void Release(const QPointF& p) { Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void Drag(const QPointF& from, const QPointF& to) {
        Press(from);
        // The stop halfway gives the graphic more than one move event, as a real drag would.
        MoveTo((from + to) / 2);
        MoveTo(to);
        Release(to);
    }
    void CtrlKey(int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(graphic->viewport(), &e);
    }
    // Where an object's box shows, in scene pixels.
    static QRectF Shown(const ModelObject* o) { return ViewRect(o->Control()->label); }
    // Returns the first visible object in node order, and an empty type matches every type. The
    // result is null when nothing matches.
    static ModelObject* Find(const QString& className, const QString& typ = {}) {
        for (ModelObject* n : gNodes().Nodes())
            if (n->ClassName() == className && (typ.isEmpty() || n->Typ() == typ) && n->Control() &&
                n->Control()->Visible)
                return n;
        return nullptr;
    }
    // Only the first character of the ID is looked up, so the position must have a non-empty ID.
    static QString ShownId(const clsPosition* p) { return QString(gPositionIdDictionaries.Shown(p->ID.at(0))); }

    // Members are destroyed in reverse order, so the product folder and the hooks outlast the
    // start road that uses them.
    TestProduct product;
    ProgramStartHooks hooks;
    std::unique_ptr<StartUp> start;
    // Guarded pointers: they turn null if the window or the graphic is destroyed before the
    // fixture is.
    QPointer<frmMain> main;
    QPointer<MainGraphic> graphic;
    QStringList inserted;
};

TEST_F(GraphicInteraction, ClicksInsertTheShownIdOfThePositionIntoTheEditedSequence) {
    gSupervisorMode = kTrue;
    gSequenceEditing = true;
    auto* tank = dynamic_cast<clsPosition*>(Find("Position", "Tank"));
    ASSERT_NE(tank, nullptr);
    // The point lies a third of the height above the middle, where the tank itself is hit and not
    // a child drawn over it. In a box 90 pixels high it is 15 pixels below the top. The assertion
    // after it checks the hit.
    const QPointF centre = Shown(tank).center() + QPointF(0, -Shown(tank).height() / 3);
    ASSERT_EQ(graphic->ObjectAt(centre), tank);
    Press(centre);
    Release(centre);
    EXPECT_EQ(inserted, QStringList{ShownId(tank)});
    EXPECT_EQ(gCurrentNode.get(), tank);

    // An accessory inserts the position it belongs to, once.
    inserted.clear();
    // The accessory has to be the object hit at its own centre; one covered by another object
    // would send the click elsewhere.
    ModelObject* accessory = nullptr;
    for (ModelObject* n : gNodes().Nodes())
        if (n->ClassName() == "Accessory" && n->Parent()->ClassName() == "Position" && n->Control()->Visible &&
            graphic->ObjectAt(Shown(n).center()) == n) {
            accessory = n;
            break;
        }
    ASSERT_NE(accessory, nullptr);
    Press(Shown(accessory).center());
    Release(Shown(accessory).center());
    EXPECT_EQ(inserted, QStringList{ShownId(dynamic_cast<clsPosition*>(accessory->Parent()))});

    // A drag of 600 twips moves an unfixed box, with its accessories, and inserts nothing.
    inserted.clear();
    const TwipsRect before = tank->Control()->label;
    // Done before the left edges are recorded, so that the drag is the only thing that can change
    // them.
    tank->MoveAccessories(nullptr); // the accessories where the layout puts them
    std::vector<std::pair<ModelObject*, float>> children;
    for (ModelObject* c : tank->Children())
        if (c->ClassName() == "Accessory" || c->ClassName() == "Liquid")
            children.emplace_back(c, c->Control()->label.Left);
    ASSERT_FALSE(children.empty());
    // 600 twips at 15 to the pixel are 40 pixels, sent as moves to 20 and then to 40.
    Drag(centre, centre + QPointF(600 / kTwipsPerPixel, 0));
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_FLOAT_EQ(tank->Control()->label.Left, before.Left + 600);
    EXPECT_FLOAT_EQ(tank->Control()->label.Top, before.Top);
    EXPECT_FLOAT_EQ(tank->Control()->label.Width, before.Width);
    for (const auto& [child, left] : children)
        EXPECT_FLOAT_EQ(child->Control()->label.Left, left + 600) << qPrintable(child->Text());
    // A fixed box stays; the release is still a click.
    tank->SetFixed(true);
    // The tank now stands 40 pixels further right, so the old centre plus 40 is the same spot on
    // it. Left must stay at the value the first drag gave it.
    Drag(centre + QPointF(40, 0), centre + QPointF(80, 0));
    EXPECT_FLOAT_EQ(tank->Control()->label.Left, before.Left + 600);
}

TEST_F(GraphicInteraction, ARobotResizedAtItsCornerKeepsItsTrolleyAboveTheBox) {
    gSupervisorMode = kTrue;
    auto* robot = dynamic_cast<clsRobot*>(Find("Robot"));
    ASSERT_NE(robot, nullptr);
    const TwipsRect box = robot->Control()->label;
    // A little inside the box, so that the hit test still finds the robot; 1.5 pixels are 22.5
    // twips.
    const QPointF corner = ViewRect(box).bottomRight() - QPointF(1.5, 1.5);
    ASSERT_EQ(graphic->ObjectAt(corner), robot);
    // Hovering comes first because the cursor shape is checked before a button is pressed.
    MoveTo(corner, Qt::NoButton);
    EXPECT_EQ(graphic->viewport()->cursor().shape(), Qt::SizeFDiagCursor);
    Drag(corner, corner + QPointF(20, 10));
    const TwipsRect after = robot->Control()->label;
    EXPECT_NEAR(after.Left, box.Left, 0.5);
    EXPECT_NEAR(after.Top, box.Top, 0.5);
    // The corner follows the pointer, pressed 1.5 pixels inside it.
    EXPECT_NEAR(after.Width, box.Width - 22.5 + 300, 15);
    EXPECT_NEAR(after.Height, box.Height - 22.5 + 150, 15);
    // The trolley starts above the box by the offset and is taller by the same amount, so both end
    // at the same bottom edge.
    EXPECT_FLOAT_EQ(robot->Trolley().rect.Top, after.Top - gRobotShapeOffset);
    EXPECT_FLOAT_EQ(robot->Trolley().rect.Height, after.Height + gRobotShapeOffset);
}

TEST_F(GraphicInteraction, AnOperatorMovesNothingWhileSupervisorModeNudges) {
    auto* tank = dynamic_cast<clsPosition*>(Find("Position", "Tank"));
    const TwipsRect before = tank->Control()->label;
    const QPointF centre = Shown(tank).center() + QPointF(0, -Shown(tank).height() / 3);
    // Tried first without Supervisor Mode: neither the drag nor the key may change the box, though
    // the press still selects the tank that the later nudges act on.
    Drag(centre, centre + QPointF(40, 20));
    CtrlKey(Qt::Key_Right);
    EXPECT_EQ(tank->Control()->label, before);
    EXPECT_EQ(gCurrentNode.get(), tank) << "the click still selects";

    gSupervisorMode = kTrue;
    main->EnableControls();
    CtrlKey(Qt::Key_Right);
    CtrlKey(Qt::Key_Down);
    // One key press moves the box by 12 twips, which is less than a pixel, along one axis only.
    EXPECT_FLOAT_EQ(tank->Control()->label.Left, before.Left + 12);
    EXPECT_FLOAT_EQ(tank->Control()->label.Top, before.Top + 12);
    // A robot is never nudged.
    ModelObject* robot = Find("Robot");
    SelectObject(robot);
    const TwipsRect robotBox = robot->Control()->label;
    CtrlKey(Qt::Key_Left);
    EXPECT_EQ(robot->Control()->label, robotBox);
}

TEST_F(GraphicInteraction, RightToLeftMirrorsTheLineAndOffersOnlyTheTrailingHandles) {
    gSupervisorMode = kTrue;
    main->EnableControls();
    auto* tank = dynamic_cast<clsPosition*>(Find("Position", "Tank"));
    main->Click("mnuAllObjects");
    const QRectF ltr = Shown(tank);
    // A fixed object is unfixed for the mirrored layout, after the question, and fixed again.
    ModelObject* loading = gLinePositions.At(0);
    loading->SetFixed(true);
    const QRectF loadingLtr = Shown(loading);
    // Each answer is queued just before the click that asks for it. Cancel is tried first, while
    // the direction is still 1, so the next click starts from an unchanged layout.
    product.prompter.AnswerMessage(MsgResult::Cancel);
    main->Click("mnuInvert");
    EXPECT_EQ(gDirection, 1) << "Cancel keeps the direction";
    product.prompter.AnswerMessage(MsgResult::OK);
    main->Click("mnuInvert");
    EXPECT_TRUE(product.prompter.Saw("All fixed position will be resetted and then fixed again"));
    EXPECT_TRUE(loading->Fixed());
    // A mirrored box's left edge is the picture's width less its old right edge. In a picture 800
    // pixels wide, a box from 100 to 160 moves to 640.
    EXPECT_NEAR(Shown(loading).left(), gPictureArea.width / kTwipsPerPixel - loadingLtr.right(), 0.01);
    loading->SetFixed(false);
    EXPECT_TRUE(main->Item("mnuInvert")->isChecked());
    EXPECT_EQ(gDirection, -1);
    const QRectF rtl = Shown(tank);
    const double width = gPictureArea.width / kTwipsPerPixel;
    EXPECT_NEAR(rtl.left(), width - ltr.right(), 0.01);
    EXPECT_NEAR(rtl.width(), ltr.width(), 0.01);
    // The scene draws the box where the mirror puts it.
    EXPECT_EQ(graphic->ItemsOf(tank).front()->sceneBoundingRect(), rtl);

    // Only the right edge, the bottom-right corner and the bottom edge resize.
    auto* robot = dynamic_cast<clsRobot*>(Find("Robot"));
    const TwipsRect box = robot->Control()->label;
    const float W = box.Width, H = box.Height;
    // Points in twips within the robot's box, with the handle expected in each direction. Handles
    // count clockwise from the top-left corner as 1 to the left edge as 8, and 0 means no handle.
    // Right to left keeps only 4, 5 and 6.
    const struct {
        float x, y;
        int ltr, rtl;
    } points[] = {{10, 10, 1, 0},     {W / 2, 10, 2, 0},     {W - 10, 10, 3, 0},     {W - 10, H / 2, 4, 4},
                  {W - 10, H - 10, 5, 5}, {W / 2, H - 10, 6, 6}, {10, H - 10, 7, 0}, {10, H / 2, 8, 0},
                  {W / 2, H / 2, 0, 0}};
    for (const auto& p : points) {
        // HandleAt is told the direction by its last argument, while ObjectHandleAt goes by the
        // current one, which is right to left here.
        EXPECT_EQ(HandleAt(p.x, p.y, W, H, false).handle, p.ltr) << p.x << ',' << p.y;
        EXPECT_EQ(ObjectHandleAt(*robot, p.x, p.y).handle, p.rtl) << p.x << ',' << p.y;
    }
    // A press on the top-left corner moves the robot instead of resizing it.
    const QPointF corner = ViewRect(box).topLeft() + QPointF(1.5, 1.5);
    ASSERT_EQ(graphic->ObjectAt(corner), robot);
    Drag(corner, corner + QPointF(10, 0));
    EXPECT_FLOAT_EQ(robot->Control()->label.Width, W);
    // The model keeps its coordinates unmirrored, so 10 pixels to the right on the screen take 150
    // twips off Left.
    EXPECT_NEAR(robot->Control()->label.Left, box.Left - 150, 0.5) << "10 pixels to the right, mirrored";

    // Back to left to right: the same place as before.
    main->Click("mnuInvert");
    EXPECT_EQ(gDirection, 1);
    EXPECT_NEAR(Shown(tank).left(), ltr.left(), 0.01);
}

TEST_F(GraphicInteraction, RestingThePointerDescribesTheObjectAndARightPressOpensTheEditMenu) {
    auto* tank = dynamic_cast<clsPosition*>(Find("Position", "Tank"));
    const QPointF centre = Shown(tank).center() + QPointF(0, -Shown(tank).height() / 3);
    // No button is held: hovering alone fills the status panel, the menu entry and the tooltip
    // with one text, and selects the object.
    MoveTo(centre, Qt::NoButton);
    const QString text = main->Panel("Source")->text();
    EXPECT_TRUE(text.startsWith(tank->Text() + " ID=" + ShownId(tank) + " Type=Tank Min=")) << qPrintable(text);
    EXPECT_EQ(main->Item("mnuID")->text(), text);
    EXPECT_EQ(graphic->toolTip(), text);
    EXPECT_EQ(gCurrentNode.get(), tank);
    // The bare graphic clears the selection and names the installation.
    MoveTo(QPointF(1, 1), Qt::NoButton);
    EXPECT_EQ(gCurrentNode.get(), nullptr);
    EXPECT_EQ(main->Panel("Source")->text(), gNodes().Root()->Text());

    // The menu is expected on the press itself, so no release is sent. The popup does not block,
    // which lets the test look at it while it is open.
    Press(centre, Qt::RightButton);
    QMenu* edit = main->Menu("mnuView");
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->defaultAction(), main->Item("mnuID"));
    // Closed here so that the open popup does not take the events of whatever runs next.
    edit->close();
}

TEST_F(GraphicInteraction, BasketPositionsVisibleHidesPositionsWithTheirAccessoriesAndLiquids) {
    EnterSupervisorMode(); // the Graphics menu is Supervisor Mode's
    auto* tank = dynamic_cast<clsPosition*>(Find("Position", "Tank"));
    // The liquid is a child of the tank and stands for the objects that must disappear along with
    // their position.
    ModelObject* liquid = FindNodeOfClass(tank, "Liquid");
    ASSERT_NE(liquid, nullptr);
    product.prompter.AnswerMessage(MsgResult::Cancel);
    main->Click("mnuTransparent");
    EXPECT_TRUE(gPositionsVisible) << "Cancel changes nothing";
    product.prompter.AnswerMessage(MsgResult::OK);
    main->Click("mnuTransparent");
    EXPECT_TRUE(product.prompter.Saw("Basket Positions > Invisible"));
    EXPECT_FALSE(gPositionsVisible);
    // The entry is checked while positions are visible, so hiding them has to clear the mark.
    EXPECT_FALSE(main->Item("mnuTransparent")->isChecked());
    EXPECT_FALSE(tank->Visible());
    EXPECT_FALSE(liquid->Visible());
}

TEST_F(GraphicInteraction, MarginsAndSpacingsLayTheLineOutAgain) {
    EnterSupervisorMode(); // the Graphics menu is Supervisor Mode's
    auto* first = gLinePositions.At(0);
    // A known start is needed because the entry toggles: clicking the margin already in force
    // would turn it off.
    gMargin = 0;
    main->Click("mnuMargin(2)");
    EXPECT_EQ(gMargin, 2);
    EXPECT_TRUE(main->Item("mnuMargin(2)")->isChecked());
    EXPECT_FALSE(main->Item("mnuMargin(1)")->isChecked());
    const float withTwo = first->Control()->label.Left;
    main->Click("mnuMargin(2)"); // the checked entry again: no margin
    EXPECT_EQ(gMargin, 0);
    EXPECT_LT(first->Control()->label.Left, withTwo);
    // With no margin, the first position starts at twice the spacing between positions.
    EXPECT_FLOAT_EQ(first->Control()->label.Left, 2 * GraphicsLayout(4));

    product.prompter.AnswerInput(QStringLiteral("3"));
    main->Click("mnuSpace(4)");
    // The answer is given in pixels and stored in twips: 3 times 15 is 45. The first position then
    // starts at 2 times 45, which is 90.
    EXPECT_EQ(GraphicsLayout(4), 45);
    EXPECT_EQ(main->Item("mnuSpace(4)")->text(), "Spacing between Positions = 3 pixel");
    EXPECT_FLOAT_EQ(first->Control()->label.Left, 90);
}

// The picture of the main window as the screen shows it; saved as NAME.png into the folder
// named by ORBEL_SCREENSHOTS when that is set.
QImage Screenshot(QWidget* window, const QString& name) {
    // Pending layout and paint events are handled first so that the picture shows the state after
    // the last click.
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    const QString folder = qEnvironmentVariable("ORBEL_SCREENSHOTS");
    if (!folder.isEmpty()) image.save(folder + '/' + name + ".png");
    return image;
}

// Where the blue caption text of a crop lies.
struct Ink {
    // Stays a null rectangle while no ink has been found.
    QRect box;
    int pixels = 0;
    bool leftHeavy = false;
};
// Works in two passes, because the halves can only be compared once the box around all the ink is
// known.
Ink InkOf(const QImage& image) {
    Ink ink;
    auto isInk = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        // Black, white and grey have equal red and blue and do not count. Pure blue (0, 0, 255)
        // does, and so do blended glyph edges while blue leads red by 80 or more.
        return c.blue() >= c.red() + 80;
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(x, y)) {
                // Uniting with a null rectangle gives the other one, so the first pixel starts the
                // box. Ink at (3, 4) and (7, 6) gives columns 3 to 7 and rows 4 to 6.
                ink.box |= QRect(x, y, 1, 1);
                ++ink.pixels;
            }
    int left = 0, right = 0;
    // Without ink the box's bottom lies above its top, so the loop does not run and leftHeavy
    // stays false. The middle column counts as right: in a box from 10 to 20, x = 14 is left and
    // 15 is right.
    for (int y = ink.box.top(); y <= ink.box.bottom(); ++y)
        for (int x = ink.box.left(); x <= ink.box.right(); ++x)
            if (isInk(x, y)) (2 * x < ink.box.left() + ink.box.right() ? left : right) += 1;
    ink.leftHeavy = left > right;
    return ink;
}

TEST_F(GraphicInteraction, TheSampleLineDrawnBothWaysKeepsColoursAndReadableCaptions) {
    gSupervisorMode = kTrue;
    // Set before MarkIDsOnPositions, which the test needs to give the positions the captions it
    // compares.
    gMarkPositionsWithID = kTrue;
    main->EnableControls();
    MarkIDsOnPositions();
    main->Click("mnuAllObjects");
    // The first tank's liquid, where no accessory covers it, and the loading station.
    auto* tank = dynamic_cast<clsPosition*>(Find("Position", "Tank"));
    ModelObject* liquid = FindNodeOfClass(tank, "Liquid");
    auto* loading = dynamic_cast<clsPosition*>(gLinePositions.At(0));
    ASSERT_TRUE(liquid && loading);
    ASSERT_FALSE(loading->Caption().isEmpty()) << "the shown ID is the caption";
    const QColor liquidColour = ColorOfCode(liquid->Color());
    // With equal red and blue a swap of the two channels would go unnoticed, and the colour checks
    // would prove nothing.
    ASSERT_NE(liquidColour.red(), liquidColour.blue()) << "a colour that tells red from blue";

    // A point of the liquid that nothing covers.
    auto probe = [&](const QImage& shot, const QRectF& liquidBox) {
        QPointF scene;
        // Walks down the middle of the liquid in steps of 2% of its height until the liquid itself
        // is hit. In a box 100 pixels high from y = 50 it tries 52, 54 and so on.
        for (double f = 0.02; f < 1 && graphic->ObjectAt(scene) != liquid; f += 0.02)
            scene = QPointF(liquidBox.center().x(), liquidBox.top() + liquidBox.height() * f);
        EXPECT_EQ(graphic->ObjectAt(scene), liquid);
        // The picture is of the whole window, so the point goes from the scene to the viewport and
        // from there to the window.
        const QPoint at = graphic->viewport()->mapTo(main, graphic->mapFromScene(scene));
        return shot.pixelColor(at);
    };
    auto crop = [&](const QImage& shot, const QRectF& box) {
        const QPoint topLeft = graphic->viewport()->mapTo(main, graphic->mapFromScene(box.topLeft()));
        // Three pixels are trimmed from each side so that the box's edge is not taken for ink: 60
        // by 40 becomes 54 by 34.
        return shot.copy(QRect(topLeft + QPoint(3, 3), box.size().toSize() - QSize(6, 6)));
    };
    const QImage ltr = Screenshot(main, "main graphic left to right");
    // Both boxes must be read before the direction changes, since Shown follows the current one.
    const QRectF ltrLiquid = Shown(liquid), ltrLoading = Shown(loading);
    EXPECT_EQ(probe(ltr, ltrLiquid), liquidColour);
    const QImage ltrCaption = crop(ltr, ltrLoading);

    main->Click("mnuInvert");
    const QImage rtl = Screenshot(main, "main graphic right to left");
    const QRectF rtlLiquid = Shown(liquid), rtlLoading = Shown(loading);
    const double width = gPictureArea.width / kTwipsPerPixel;
    // The line is mirrored: the loading station now stands at the right end.
    EXPECT_NEAR(rtlLoading.left(), width - ltrLoading.right(), 0.01);
    // The comparison with the last position shows that the order is reversed, beyond the loading
    // station having moved.
    EXPECT_GT(rtlLoading.left(), Shown(gLinePositions.At(gLinePositions.Count() - 1)).left());
    // Colours stay as they are: red is not swapped with blue.
    EXPECT_EQ(probe(rtl, rtlLiquid), liquidColour);
    // The caption reads as before: the same ink (blue text), at the same place from the box's
    // left, not mirrored.
    const QImage rtlCaption = crop(rtl, rtlLoading);
    const Ink a = InkOf(ltrCaption), b = InkOf(rtlCaption);
    // Guards the comparisons below: two crops without ink would agree on everything.
    ASSERT_GT(a.pixels, 5) << "the caption is drawn";
    EXPECT_LT(a.box.left(), 4) << "written from the box's left";
    EXPECT_NEAR(b.box.left(), a.box.left(), 1);
    EXPECT_NEAR(b.box.right(), a.box.right(), 1);
    EXPECT_NEAR(b.box.top(), a.box.top(), 1);
    // Small drawing differences are let through: 100 ink pixels allow a difference of 21.
    EXPECT_NEAR(b.pixels, a.pixels, a.pixels / 5 + 1);
    // The heavier half of the glyphs stays on the same side.
    EXPECT_EQ(a.leftHeavy, b.leftHeavy);
    // TearDown does not reset this flag, so it is done here for the tests that follow.
    gMarkPositionsWithID = kFalse;
}

TEST_F(GraphicInteraction, DisplayEntriesChangeTheSelectedObject) {
    gSupervisorMode = kTrue;
    auto* tank = dynamic_cast<clsPosition*>(Find("Position", "Tank"));
    SelectObject(tank);
    // Called after the selection, so that the Display entries reflect the tank and not the state
    // before it was selected.
    main->EnableControls();
    GraphicControl* c = tank->Control();
    const int border = c->BorderStyle;
    // Toggles the border, so the test compares with the earlier style and does not assume which
    // one the sample has.
    main->Click("mnuBorder");
    EXPECT_NE(c->BorderStyle, border);
    EXPECT_EQ(main->Item("mnuBorder")->isChecked(), c->BorderStyle == 1);
    // Ctrl+F fixes the object; a fixed position is not moved by a drag.
    QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    QApplication::sendEvent(graphic->viewport(), &ctrlF);
    EXPECT_TRUE(tank->Fixed());
    main->Click("mnuFixed");
    EXPECT_FALSE(tank->Fixed());
    // Bring to Front and Send to Back reorder its items.
    main->Click("mnuBack");
    // Taken after sending the tank to the back, which gives the later check a lower value to
    // compare with wherever the tank stood before.
    const double back = graphic->ItemsOf(tank).front()->zValue();
    main->Click("mnuFront");
    EXPECT_GT(graphic->ItemsOf(tank).front()->zValue(), back);
    // Visible hides the box's look; without a selection the entries do nothing.
    main->Click("mnuVisible");
    EXPECT_EQ(tank->Visible(), main->Item("mnuVisible")->isChecked());
    // The tank's state is read again after the selection is gone, so the next click must leave it
    // as the previous one set it.
    SelectObject(nullptr);
    const bool visible = tank->Visible();
    main->Click("mnuVisible");
    EXPECT_EQ(tank->Visible(), visible);
}

} // namespace
} // namespace orbel::test
