#include "ViewsFixture.h"

#include "app/FileCommands.h"
#include "app/windows/frmMain.h"
#include "editors/GraphicShapes.h"
#include "editors/InstallationTreeModel.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "editors/windows/QuickTextItem.h"
#include "editors/windows/frmTree.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "shell/Folders.h"

#include <QAction>
#include <QFontMetricsF>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeView>

using namespace orbel;
using orbel::test::ViewsTest;

namespace {

// The rectangle of an object's label item in the scene.
QRectF LabelRect(const MainGraphic& graphic, const ModelObject* node) {
    const auto shapes = ShapesOf(*node);
    const auto items = graphic.ItemsOf(node);
    for (std::size_t i = 0; i < shapes.size() && i < items.size(); ++i)
        if (shapes[i].kind == DrawnShape::Label) return items[i]->sceneBoundingRect();
    return {};
}

int ObjectItems(const MainGraphic& graphic) {
    int count = 0;
    for (QGraphicsItem* item : graphic.Scene()->items())
        if (item->data(0).isValid()) ++count;
    return count;
}

void Click(MainGraphic& graphic, const QPointF& scenePoint) {
    const QPoint at = graphic.mapFromScene(scenePoint);
    QMouseEvent press(QEvent::MouseButtonPress, at, graphic.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(graphic.viewport(), &press);
}

} // namespace

TEST(GraphicShapes, TwipsAndColoursBecomePixelsAndQtColours) {
    EXPECT_EQ(PixelRect({1500, 3000, 1000, 1500}), QRectF(100, 200, 1000 / 15.0, 100));
    EXPECT_EQ(ColorOfCode(0x0000FF), QColor(255, 0, 0)); // red + 256 green + 65536 blue
    EXPECT_EQ(ColorOfCode(0x9696FF), QColor(255, 150, 150));
    EXPECT_EQ(ColorOfCode(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColorOfCode(static_cast<std::int32_t>(0x80000005u)), QColor(Qt::white)); // a system colour
}

// A quickly changing text (a label's residence time) measures as wide as its widest line at
// the font's character advances, one line height per line: for plain and accented letters,
// characters beyond Latin-1, empty lines and a closing line break alike, after every change.
TEST(QuickTextItem, MeasuresItsWidestLineAndItsLines) {
    QuickTextItem item;
    QFont font = item.font();
    font.setPointSize(11);
    item.setFont(font);
    const QFontMetricsF metrics(font);
    struct Case {
        const char16_t* text;
        int lines;
    };
    for (const Case& c : {Case{u"00:12:34", 1}, Case{u"1h 05' \u00C9t\u00E9", 1}, Case{u"\u03A9 \u2192 W", 1},
                          Case{u"ab\nlonger line\nx", 3}, Case{u"top\n", 2}, Case{u"\n\nmid", 3},
                          Case{u"00:12:35", 1}}) {
        const QString text = QString::fromUtf16(c.text);
        item.setText(text);
        qreal widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            qreal width = 0;
            for (const QChar ch : line)
                width += metrics.horizontalAdvance(ch);
            widest = std::max(widest, width);
        }
        EXPECT_EQ(item.boundingRect(), QRectF(0, 0, widest, metrics.height() * c.lines)) << text.toStdString();
    }
    item.setText(QString());
    EXPECT_TRUE(item.boundingRect().isEmpty());
}

TEST_F(ViewsTest, GraphicDrawsEveryVisibleObjectAtItsPixelRectangle) {
    MainGraphic graphic;
    LoadSample();
    int expected = 0;
    for (ModelObject* n : gNodes().Nodes()) {
        const auto shapes = ShapesOf(*n);
        expected += static_cast<int>(shapes.size());
        ASSERT_EQ(graphic.ItemsOf(n).size(), shapes.size()) << qPrintable(n->Text());
        if (const GraphicControl* c = n->Control(); c && c->Visible) {
            EXPECT_EQ(LabelRect(graphic, n), PixelRect(c->label)) << qPrintable(n->Text());
        }
    }
    EXPECT_EQ(ObjectItems(graphic), expected);
    // The sample: ten positions, the panel and the module drawn as boxes; each robot a
    // trolley in the idle colour behind its label, and the picture of its grip.
    ModelObject* loading = Node("Loading");
    EXPECT_EQ(LabelRect(graphic, loading), QRectF(100, 200, 1000 / 15.0, 100));
    clsRobot* robot = gRobots.Objects().front();
    ASSERT_EQ(graphic.ItemsOf(robot).size(), 3u);
    EXPECT_EQ(ShapesOf(*robot).back().kind, DrawnShape::Hook);
    EXPECT_EQ(ShapesOf(*robot).back().picture, QStringLiteral("Magnetic"));
    EXPECT_EQ(ShapesOf(*robot).front().kind, DrawnShape::Trolley);
    EXPECT_EQ(ShapesOf(*robot).front().back, QColor(128, 255, 255));

    // A graphic made after the opening draws the same.
    MainGraphic late;
    EXPECT_EQ(ObjectItems(late), expected);

    // Stacking: a liquid lies on its tank, the tank on the module.
    ModelObject* liquid = NodeOfClass("Liquid");
    ModelObject* tank = liquid->Parent();
    const QRectF liquidBox = PixelRect(liquid->Control()->label);
    EXPECT_EQ(graphic.ObjectAt(liquidBox.center() + QPointF(0, liquidBox.height() / 4)), liquid);
    EXPECT_EQ(graphic.ObjectAt(PixelRect(tank->Control()->label).topLeft() + QPointF(3, 3)), tank);
    EXPECT_EQ(graphic.ObjectAt(PixelRect(loading->Control()->label).center()), loading);
    EXPECT_EQ(graphic.ObjectAt(QPointF(2, 2)), nullptr);
    ModelObject* module = NodeOfClass("Module");
    const QRectF moduleBox = PixelRect(module->Control()->label);
    EXPECT_EQ(graphic.ObjectAt(moduleBox.bottomRight() - QPointF(2, 2)), module);

    // Changes of the model reach the drawing; an object keeping its shapes keeps its items,
    // moved in place (a running line moves its robots at every step).
    const auto loadingItems = graphic.ItemsOf(loading);
    loading->Move(3000, 6000, 900, 1200);
    EXPECT_EQ(LabelRect(graphic, loading), QRectF(200, 400, 60, 80));
    EXPECT_EQ(graphic.ItemsOf(loading), loadingItems);
    EXPECT_EQ(ObjectItems(graphic), expected);
    // A robot moved and recoloured keeps its items too: the trolley takes its box and colour,
    // the grip's picture its place, there and back again.
    const auto robotItems = graphic.ItemsOf(robot);
    const float left = robot->Trolley().rect.Left;
    for (const auto& [x, state] : {std::pair{left + 900, 3}, std::pair{left, 1}, std::pair{left, 3}}) {
        robot->Move(x, 0, 0, 0);
        robot->SetBackcolor(state);
        const auto shapes = ShapesOf(*robot);
        ASSERT_EQ(graphic.ItemsOf(robot), robotItems);
        const auto* trolley = dynamic_cast<QGraphicsRectItem*>(robotItems.front());
        ASSERT_NE(trolley, nullptr);
        EXPECT_EQ(trolley->rect(), shapes.front().rect) << x;
        EXPECT_EQ(trolley->brush().color(), shapes.front().back) << state;
        EXPECT_EQ(robotItems.back()->pos(), shapes.back().rect.topLeft()) << x;
    }
    loading->SetVisible(false); // a position without picture keeps its caption label, transparent
    EXPECT_FALSE(ShapesOf(*loading).front().opaque);
    const int beforeRemoval = ObjectItems(graphic);
    int tankItems = 0;
    tank->Walk([&](ModelObject* n) { tankItems += static_cast<int>(graphic.ItemsOf(n).size()); });
    tank->Remove();
    EXPECT_EQ(ObjectItems(graphic), beforeRemoval - tankItems);
    ClearInstallation();
    EXPECT_EQ(ObjectItems(graphic), 0);
    EXPECT_TRUE(graphic.Scene()->items().isEmpty());
}

TEST_F(ViewsTest, GraphicShowsAPictureOfTheImagesFolderOnlyWhenTheFileExists) {
    MainGraphic graphic;
    LoadSample();
    ASSERT_TRUE(QDir().mkpath(InstallationPath() + "/Images"));
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(InstallationPath() + "/Images/Tank.png"));
    auto* tank = dynamic_cast<clsPosition*>(Node("Tank"));
    ASSERT_NE(tank, nullptr);
    tank->SetImage("Tank.png");
    const auto shapes = ShapesOf(*tank);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[1].kind, DrawnShape::Image);
    auto* item = dynamic_cast<QGraphicsPixmapItem*>(graphic.ItemsOf(tank).at(1));
    ASSERT_NE(item, nullptr);
    // A position stretches its picture over its box, in front of its now transparent label.
    EXPECT_EQ(item->sceneBoundingRect().size().toSize(), PixelRect(tank->Control()->image).size().toSize());
    EXPECT_GT(item->zValue(), graphic.ItemsOf(tank).at(0)->zValue());

    // Another picture is a new item; the same one moved keeps its item.
    ASSERT_TRUE(picture.save(InstallationPath() + "/Images/Other.png"));
    tank->SetImage("Other.png");
    auto* other = dynamic_cast<QGraphicsPixmapItem*>(graphic.ItemsOf(tank).at(1));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, item);
    EXPECT_EQ(other->sceneBoundingRect().size().toSize(), PixelRect(tank->Control()->image).size().toSize());
    const GraphicControl* c = tank->Control();
    tank->Move(c->label.Left + 150, c->label.Top, c->label.Width, c->label.Height);
    EXPECT_EQ(graphic.ItemsOf(tank).at(1), other);
    EXPECT_EQ(other->sceneBoundingRect().topLeft(), PixelRect(tank->Control()->image).topLeft());

    tank->SetImage("Tank.png");
    QFile::remove(InstallationPath() + "/Images/Tank.png");
    graphic.Redraw();
    EXPECT_EQ(graphic.ItemsOf(tank).size(), 1u) << "a missing file draws no picture";
}

TEST_F(ViewsTest, ClickOnTheGraphicSelectsTheObjectInTreeAndMenus) {
    frmMain main;
    auto* tree = new frmTree;
    AttachEditorViews(main, *tree);
    MainGraphic* graphic = gMainGraphic();
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->parentWidget()->objectName(), "picBox");
    main.show();
    gSupervisorMode = kTrue; // the tree is an editing window, shown in Supervisor Mode
    LoadSample();
    QApplication::processEvents();
    EXPECT_TRUE(tree->isVisible()) << "an opened installation shows the tree window";
    EXPECT_EQ(tree->parentWidget(), &main);

    // A click on an accessory: the tree shows its row, the status panel its name, and the
    // menus follow the selection.
    ModelObject* accessory = NodeOfClass("Accessory");
    Click(*graphic, PixelRect(accessory->Control()->label).center());
    EXPECT_EQ(gCurrentNode.get(), accessory);
    EXPECT_EQ(gCurrentControl, accessory->Control());
    EXPECT_EQ(tree->tvwBox()->currentIndex().data().toString(), accessory->Text());
    EXPECT_EQ(main.Panel("Source")->text(), accessory->Text());
    EXPECT_TRUE(main.Item("mnuRegisterActivation")->isVisible());

    // The bare graphic clears the selection; the panel names the installation.
    Click(*graphic, QPointF(2, 2));
    EXPECT_EQ(gCurrentNode.get(), nullptr);
    EXPECT_EQ(gCurrentControl, nullptr);
    EXPECT_EQ(main.Panel("Source")->text(), gNodes().Root()->Text());
    EXPECT_FALSE(main.Item("mnuRegisterActivation")->isVisible());
    EXPECT_FALSE(tree->tvwBox()->selectionModel()->hasSelection());

    // A row chosen in the tree window frames its object on the graphic.
    const int before = static_cast<int>(graphic->Scene()->items().size());
    ModelObject* loading = Node("Loading");
    tree->tvwBox()->setCurrentIndex(tree->Model()->IndexOf(loading));
    EXPECT_EQ(gCurrentNode.get(), loading);
    EXPECT_EQ(main.Panel("Source")->text(), "Loading");
    EXPECT_EQ(static_cast<int>(graphic->Scene()->items().size()), before + 1);

    // "Show Installation Tree" shows the window again, but only while there is a tree.
    tree->close();
    EXPECT_FALSE(tree->isVisible());
    main.Click("mnuTree");
    EXPECT_TRUE(tree->isVisible());
    // Closing a project hides it; opening or making one shows it.
    ASSERT_TRUE(gFileCommands().hooks.showTree);
    gFileCommands().hooks.showTree(false);
    EXPECT_FALSE(tree->isVisible());
    gFileCommands().hooks.showTree(true);
    EXPECT_TRUE(tree->isVisible());
    ClearInstallation();
    tree->hide();
    main.Click("mnuTree");
    EXPECT_FALSE(tree->isVisible());

    // A project opened after the picture area was hidden (a closed project) shows it again.
    QWidget* picBox = graphic->parentWidget();
    picBox->hide();
    LoadSample();
    EXPECT_TRUE(picBox->isVisibleTo(&main));
}

namespace {

// The pointer on an instrument's gauge describes the instrument: family and number, its
// limits in its own decimals, its unit, and whether it is manual or raises no alarm.
TEST_F(ViewsTest, AGaugeDescribesItsInstrument) {
    ModelObject* root = Add(nullptr, tvwLast, QStringLiteral("Installation"), QStringLiteral("Plant"));
    auto* gauge = dynamic_cast<clsInstrument*>(
        Add(root, tvwChild, QStringLiteral("Instrument"), QStringLiteral("Bath")));
    ASSERT_NE(gauge, nullptr);
    struct Case {
        const char* family;
        float number;
        int decimals;
        bool manual, alarms;
        const char* text;
    };
    const Case cases[] = {
        {"TLK43", 3, 1, false, true, "Bath: TLK43 N\u00B003    Min=20.0 Set=55.5 Max=80.0 \u00B0C"},
        {"TLK43", 12, 0, true, false,
         "Bath: TLK43 N\u00B012    Min=20 Set=56 Max=80 \u00B0C - Manual - No Alarms"},
        {"TDA04/08", 2.5f, 2, false, true, "Bath: TDA04/08 N\u00B002.5 Min=20.00 Max=80.00 \u00B0C"},
    };
    for (const Case& c : cases) {
        gauge->FamilyName = QString::fromLatin1(c.family);
        gauge->InstrumentNumber = c.number;
        gauge->Decimals = static_cast<std::int16_t>(c.decimals);
        gauge->Manual = c.manual;
        gauge->TriggerAlarm = c.alarms;
        gauge->Min = 20;
        gauge->SetV = 55.5;
        gauge->max = 80;
        EXPECT_EQ(ObjectInfoText(gauge), QString::fromUtf8(c.text));
    }
}

} // namespace

// A robot's box shows its message wrapped at its width; a message longer than the box ends
// with an ellipsis and shows whole as the box's tooltip, a short one has none.
TEST_F(ViewsTest, ARobotsMessageLongerThanItsBoxIsWholeInTheTooltip) {
    MainGraphic graphic;
    LoadSample();
    clsRobot* robot = gRobots.Objects().front();
    const auto labelItem = [&]() -> QGraphicsItem* {
        const auto shapes = ShapesOf(*robot);
        const auto items = graphic.ItemsOf(robot);
        for (std::size_t i = 0; i < shapes.size() && i < items.size(); ++i)
            if (shapes[i].kind == DrawnShape::Label) return items[i];
        return nullptr;
    };
    struct Case {
        const char* caption;
        bool cut;
    };
    const Case cases[] = {
        {"Idle", false},
        {"Waiting for minimum time in Tank 3 before the take of the next basket at the loading", true},
        {"Waiting for\r\nbasket\r\nat\r\nLoading\r\nof the line", true},
    };
    // Each message again (a running robot shows the same few over and over), and in a box
    // recoloured only.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.caption);
            robot->SetCaption(QString::fromLatin1(c.caption));
            robot->Control()->BackColor = round == 0 ? 0xFF : 0xFF00;
            robot->GraphicChanged();
            QGraphicsItem* label = labelItem();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->toolTip(), c.cut ? QString::fromLatin1(c.caption) : QString());
        }
    }
    // The same message in a box made large enough for it, and small again.
    const Case& longest = cases[1];
    robot->SetCaption(QString::fromLatin1(longest.caption));
    const TwipsRect box = robot->Control()->label;
    robot->Control()->label.Width = box.Width * 8;
    robot->Control()->label.Height = box.Height * 4;
    robot->GraphicChanged();
    EXPECT_EQ(labelItem()->toolTip(), QString()) << "the message fits the larger box";
    robot->Control()->label = box;
    robot->GraphicChanged();
    EXPECT_EQ(labelItem()->toolTip(), QString::fromLatin1(longest.caption));
}
