// A click on an object of the main graphic, in the program as it starts, reaches every
// subsystem listening to it with the object and the part of it pressed; the graphic has
// selected the object before. What is not a click reaches nobody.

#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "editors/GraphicShapes.h"
#include "editors/Selection.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsRobot.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

struct Heard {
    QString listener;
    ModelObject* node = nullptr;
    DrawnShape::Kind part = DrawnShape::Label;
    bool selected = false; // the clicked object was the selected one when the listener ran
    bool operator==(const Heard&) const = default;
};

class ObjectClick : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
        program.Main().resize(900, 700);
        ASSERT_TRUE(program.OpenSample());
        graphic = gMainGraphic();
        ASSERT_NE(graphic, nullptr);
        for (const char* name : {"records", "emulator"})
            connections.push_back(gObjectClicked().Connect(
                [this, name](ModelObject* node, DrawnShape::Kind part) {
                    heard.push_back({QString::fromLatin1(name), node, part, SelectedNode() == node});
                },
                QString::fromLatin1(name)));
    }
    void TearDown() override {
        for (EventConnection c : connections)
            gObjectClicked().Disconnect(c);
    }

    void Mouse(QEvent::Type type, const QPointF& scene, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPoint at = graphic->mapFromScene(scene);
        QMouseEvent e(type, at, graphic->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(graphic->viewport(), &e);
    }
    void Click(const QPointF& at, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, at, button, button);
        Mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    // A point of the scene where the object shows the shape of that kind on top, if any.
    std::optional<QPointF> PointOf(ModelObject* node, DrawnShape::Kind kind) const {
        for (const DrawnShape& shape : ShapesOf(*node)) {
            if (shape.kind != kind) continue;
            for (const QPointF& p : {shape.rect.center(), shape.rect.topLeft() + QPointF(2, 2),
                                     shape.rect.bottomRight() - QPointF(2, 2)}) {
                DrawnShape::Kind part = DrawnShape::Label;
                if (graphic->ObjectAt(p, &part) == node && part == kind) return p;
            }
        }
        return std::nullopt;
    }
    static ModelObject* Find(const QString& className, const QString& typ = {}) {
        for (ModelObject* n : gNodes().Nodes())
            if (n->ClassName() == className && (typ.isEmpty() || n->Typ() == typ) && n->Control() &&
                n->Control()->Visible)
                return n;
        return nullptr;
    }

    ScriptedPrompter answers;
    RunningProgram program{answers};
    MainGraphic* graphic = nullptr;
    std::vector<EventConnection> connections;
    std::vector<Heard> heard;
};

TEST_F(ObjectClick, EveryListenerHearsTheObjectAndThePartClicked) {
    ModelObject* tank = Find("Position", "Tank");
    ModelObject* robot = Find("Robot");
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(robot, nullptr);
    const std::optional<QPointF> box = PointOf(tank, DrawnShape::Label);
    const std::optional<QPointF> trolley = PointOf(robot, DrawnShape::Trolley);
    ASSERT_TRUE(box && trolley);

    Click(*box);
    const std::vector<Heard> tankClicked = {{"records", tank, DrawnShape::Label, true},
                                            {"emulator", tank, DrawnShape::Label, true}};
    EXPECT_EQ(heard, tankClicked);

    heard.clear();
    Click(*trolley);
    const std::vector<Heard> trolleyClicked = {{"records", robot, DrawnShape::Trolley, true},
                                               {"emulator", robot, DrawnShape::Trolley, true}};
    EXPECT_EQ(heard, trolleyClicked);

    // Neither the bare graphic nor a release off the object pressed is a click on an object.
    heard.clear();
    Click(QPointF(2, 2));
    EXPECT_EQ(gCurrentNode.get(), nullptr) << "the bare graphic was clicked";
    Mouse(QEvent::MouseButtonPress, *box, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPointF(2, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(heard.empty());
}

} // namespace
} // namespace orbel::test
