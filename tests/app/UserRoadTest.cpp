// Windows of the generator and the editors reached as a user reaches them in the started
// program: keys, the installation tree and the drawing of the line.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "app/windows/frmSettings.h"
#include "editors/GraphicShapes.h"
#include "editors/InstallationTreeModel.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "editors/windows/frmPositionProperties.h"
#include "editors/windows/frmTree.h"
#include "generator/windows/frmSequence.h"
#include "model/files/ProjectTextFile.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "records/Baskets.h"
#include "shell/ProjectSettings.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/frmDesc.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace orbel::test {
namespace {

class UserRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
        ASSERT_TRUE(program.OpenSample());
        program.EnterSupervisorMode();
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(UserRoad, ADoubleClickOnAMasterBasketOpensItsSequenceAndClicksAddPositions) {
    clsMasterBasket* basket = nullptr;
    for (clsMasterBasket* mb : gInstallation->GetAllMasterBaskets())
        if (!basket && !mb->Template) basket = mb;
    ASSERT_NE(basket, nullptr) << "the sample has master baskets";
    program.Key(Qt::Key_T, Qt::ControlModifier); // Tools > Show Installation Tree
    frmTree* tree = gTreeWindow();
    ASSERT_TRUE(tree && tree->isVisible());
    QTreeView* view = tree->tvwBox();
    const QModelIndex index = tree->Model()->IndexOf(basket);
    view->scrollTo(index);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QApplication::processEvents();

    frmSequence* sequence = gSequenceWindow();
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(sequence->isVisible());
    EXPECT_EQ(sequence->MasterBasket(), basket);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the tree and the graphic stay usable";

    // A click on a tank of the drawing inserts its shown ID at the caret.
    clsPosition* tank = nullptr;
    for (clsPosition* p : gLinePositions.Objects())
        if (!tank && p->Typ() == QStringLiteral("Tank") && p->Control() && p->Control()->Visible) tank = p;
    ASSERT_NE(tank, nullptr);
    MainGraphic* graphic = gMainGraphic();
    ASSERT_NE(graphic, nullptr);
    const QString before = sequence->txtBox->text();
    sequence->txtBox->setCursorPosition(0);
    const QRectF box = ViewRect(tank->Control()->label);
    // Above the liquid that fills the tank's lower part.
    const QPoint at = graphic->mapFromScene(box.center() + QPointF(0, -box.height() / 3));
    QTest::mouseClick(graphic->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    const QString shown(gPositionIdDictionaries.Shown(tank->ID.at(0)));
    EXPECT_EQ(sequence->txtBox->text(), shown + before);
    EXPECT_EQ(sequence->txtBox->cursorPosition(), 1);

    // So does a click on a position in the tree.
    const QModelIndex position = tree->Model()->IndexOf(tank);
    view->scrollTo(position);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(position).center());
    QApplication::processEvents();
    EXPECT_EQ(sequence->txtBox->text(), shown + shown + before);
    sequence->close();
}

// The Edit menu pops up on a right click of an object; its "Name" and "Description" are the
// tree's entries for that object.
TEST_F(UserRoad, EditNameAndDescriptionOfAnObjectOnTheDrawing) {
    clsPosition* tank = nullptr;
    for (clsPosition* p : gLinePositions.Objects())
        if (!tank && p->Typ() == QStringLiteral("Tank") && p->Control() && p->Control()->Visible) tank = p;
    ASSERT_NE(tank, nullptr);
    MainGraphic* graphic = gMainGraphic();
    const QRectF box = ViewRect(tank->Control()->label);
    const QPoint at = graphic->mapFromScene(box.center() + QPointF(0, -box.height() / 3));
    QTest::mouseMove(graphic->viewport(), at);
    QTest::mousePress(graphic->viewport(), Qt::RightButton, {}, at);
    QApplication::processEvents();
    QMenu* edit = program.Main().Menu(QStringLiteral("mnuView"));
    ASSERT_TRUE(edit->isVisible());
    edit->close();

    answers.AnswerInput(QStringLiteral("Degreasing Tank"));
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuID")));
    EXPECT_EQ(tank->Text(), QStringLiteral("Degreasing Tank"));

    QTimer writer;
    QObject::connect(&writer, &QTimer::timeout, [] {
        if (auto* d = dynamic_cast<frmDesc*>(QApplication::activeModalWidget())) {
            d->txtBox->setPlainText(QStringLiteral("Alkaline, 60 degrees"));
            d->Ok();
        }
    });
    writer.start(20);
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuDescription")));
    writer.stop();
    EXPECT_EQ(tank->Description(), QStringLiteral("Alkaline, 60 degrees"));
}

// The main window follows the project: a project read lists itself first among the recent
// files and names itself in the caption; a save keeps the window's placement for the next
// start; "Mark Positions with ID" changed in the settings marks the positions at once.
TEST_F(UserRoad, TheMainWindowFollowsTheProjectAndItsSettings) {
    frmMain& w = program.Main();
    const QString copy = program.Product().Path(QStringLiteral("Installations/Copy Line.qvg"));
    ASSERT_TRUE(QFile::copy(program.Sample(), copy));
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    ASSERT_TRUE(LoadEquipment(copy));
    EXPECT_EQ(w.Item(QStringLiteral("mnuRecent(1)"))->text(), QStringLiteral("1.  ") + copy);
    EXPECT_TRUE(w.windowTitle().endsWith(copy)) << w.windowTitle().toStdString();

    w.resize(720, 540);
    program.Key(Qt::Key_S, Qt::ControlModifier);
    QWidget probe;
    probe.setObjectName(QStringLiteral("frmMain"));
    RestoreFormPosition(&probe);
    EXPECT_EQ(probe.size(), w.size());

    QTimer settings;
    QObject::connect(&settings, &QTimer::timeout, [this] {
        auto* window = dynamic_cast<frmSettings*>(QApplication::activeModalWidget());
        if (!window) return;
        for (QTreeWidgetItem* node : window->tvwBox->findItems(QStringLiteral("Mark Positions"),
                                                               Qt::MatchStartsWith | Qt::MatchRecursive)) {
            answers.AnswerInput(QStringLiteral("1"));
            window->EditSetting(node);
        }
        window->close();
    });
    settings.start(20);
    program.Key(Qt::Key_Backspace, Qt::AltModifier); // Tools > Settings
    settings.stop();
    ASSERT_TRUE(gMarkPositionsWithID);
    for (clsPosition* p : gLinePositions.Objects())
        EXPECT_EQ(p->Caption(), QString(gPositionIdDictionaries.Shown(p->ID.at(0))))
            << p->Text().toStdString();
    gMarkPositionsWithID = kFalse;
}

// Program > "Test all Connected Outputs" (Ctrl+U) gives every tree node its class's symbol
// back afterwards.
TEST_F(UserRoad, TheTestOfTheOutputsPutsTheTreeSymbolsBack) {
    ModelObject* accessory = nullptr;
    for (ModelObject* n : gNodes().Nodes())
        if (!accessory && n->ClassName() == QStringLiteral("Accessory")) accessory = n;
    ASSERT_NE(accessory, nullptr);
    accessory->SetNodeImage(QStringLiteral("Busy"));
    program.Key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(accessory->NodeImage(), accessory->ClassName());
}

// Graphics > "Installation Image" sizes the main window to the picture, the status bar
// below it; without a picture the start picture shows again.
TEST_F(UserRoad, TheInstallationImageSizesTheMainWindow) {
    const QString file = program.Product().Path(QStringLiteral("Installations/Plant.png"));
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(file));
    frmMain& w = program.Main();
    w.show();
    answers.AnswerFile(file);
    EXPECT_TRUE(w.Click(QStringLiteral("mnuInstalationImage")));
    QApplication::processEvents();
    MainGraphic* graphic = gMainGraphic();
    const int frame = 2 * graphic->frameWidth();
    EXPECT_EQ(w.centralWidget()->size(), QSize(400 + frame, 300 + frame));
    EXPECT_EQ(w.height(), w.menuBar()->height() + 300 + frame + w.statusBar()->height());
    EXPECT_FALSE(w.findChild<QLabel*>(QStringLiteral("imgSplash"))->isVisible());

    answers.AnswerFile(QString()); // cancelled: no picture
    EXPECT_TRUE(w.Click(QStringLiteral("mnuInstalationImage")));
    QApplication::processEvents();
    EXPECT_TRUE(graphic->BackgroundSize().isEmpty());
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("imgSplash"))->isVisible());
}

TEST_F(UserRoad, ShiftF9OpensTheBasketPositionPropertiesGrid) {
    QString opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->close();
        }
    });
    closer.start(20);
    program.Key(Qt::Key_F9, Qt::ShiftModifier);
    closer.stop();
    EXPECT_EQ(opened, QStringLiteral("frmPositionProperties"));
}

// A supervisor drags a basket's label from a tank onto the unloading position: the basket's
// record is written and it leaves the line, its label with it.
TEST_F(UserRoad, ABasketLabelDraggedOntoTheUnloadingPositionTakesTheBasketOut) {
    clsPosition* tank = nullptr;
    for (clsPosition* p : gLinePositions.Objects())
        if (!tank && p->Typ() == QStringLiteral("Tank")) tank = p;
    clsPosition* unloading = gLinePositions.Objects().back();
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(unloading->Unloading);
    clsBasket* basket = gBaskets().Add();
    basket->MoveBasketControl(tank);
    QApplication::processEvents();
    MainGraphic* graphic = gMainGraphic();
    // The basket is gone after the drop: its label is looked for by the id it had.
    const std::uint64_t id = basket->WeakId();
    const auto labelOf = [graphic](std::uint64_t owner) -> QGraphicsItem* {
        for (QGraphicsItem* item : graphic->Scene()->items())
            if (item->data(MainGraphic::kLabelOwnerKey).toULongLong() == owner) return item;
        return nullptr;
    };
    QGraphicsItem* label = labelOf(id);
    ASSERT_NE(label, nullptr);
    const QPoint from = graphic->mapFromScene(label->sceneBoundingRect().center());
    const QRectF target = ViewRect(unloading->Control()->label);
    const QPoint to = graphic->mapFromScene(target.center() + QPointF(0, target.height() / 3));
    ASSERT_EQ(graphic->ObjectAt(graphic->mapToScene(to)), unloading);
    QTest::mousePress(graphic->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(graphic->viewport(), to);
    QTest::mouseRelease(graphic->viewport(), Qt::LeftButton, {}, to);
    QApplication::processEvents();
    EXPECT_EQ(gBaskets().Count(), 0) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(labelOf(id), nullptr);
}

} // namespace
} // namespace orbel::test
