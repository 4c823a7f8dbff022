// The road a new user takes, in the started program: a new installation of two robots, a tank
// added in the tree with its liquid and an ultrasound, a position turned into an oven, a
// position renamed, a tank moved in the drawing, saved, closed and opened again.
#include "TreeFixture.h"

#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsRobot.h"

#include <QFileInfo>
#include <map>

namespace orbel::test {
namespace {

class NewUserRoad : public TreeWindowProgram {};

struct Place {
    QString text, type;
    float left = 0, top = 0;
    bool operator==(const Place&) const = default;
};

std::vector<Place> Places() {
    std::vector<Place> out;
    for (clsPosition* p : gLinePositions.Objects()) {
        const GraphicControl* c = p->Control();
        out.push_back({p->Text(), p->Typ(), c ? c->label.Left : -1, c ? c->label.Top : -1});
    }
    return out;
}

TEST_F(NewUserRoad, NewInstallationEditedInTheTreeSavedAndOpenedAgain) {
    const QString file = product.Path(QStringLiteral("Installations/Road.qvg"));
    NewFromTheMenu(file, 2, 4);
    ASSERT_EQ(gProjectFile, file) << product.prompter.Texts().join('|').toStdString();
    ASSERT_EQ(gRobots.Count(), 2);
    ASSERT_EQ(gLinePositions.Count(), 4);

    // A tank after the first tank: it comes with its liquid and an ultrasound; a second
    // ultrasound from the Add submenu.
    clsPosition* firstTank = LinePosition(2);
    ASSERT_EQ(firstTank->Typ(), "Tank");
    Select(firstTank);
    ASSERT_TRUE(tree->Click(QStringLiteral("mnuAddAfter")));
    ASSERT_EQ(gLinePositions.Count(), 5);
    auto* added = dynamic_cast<clsPosition*>(SelectedNode());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Typ(), "Tank");
    EXPECT_EQ(LinePosition(3), added);
    EXPECT_NE(FindNodeOfClass(added, QStringLiteral("Liquid")), nullptr);
    const auto ultrasounds = [added] {
        return GetObjectsOfClass(QStringLiteral("Accessory"), added, false, QStringLiteral("Ultrasound")).size();
    };
    const auto before = ultrasounds();
    ASSERT_TRUE(ClickTag(QStringLiteral("mnuAdd"), QStringLiteral("Accessory[Ultrasound")));
    EXPECT_EQ(ultrasounds(), before + 1);
    EXPECT_TRUE(SelectedNode()->Text().startsWith(added->Text() + ", ")) << SelectedNode()->Text().toStdString();

    // The first tank becomes an oven.
    Select(firstTank);
    ASSERT_TRUE(ClickTag(QStringLiteral("mnuType"), QStringLiteral("Oven")));
    EXPECT_EQ(firstTank->Typ(), "Oven");
    EXPECT_EQ(firstTank->MaxBaskets(), 10);

    // The new tank gets a name of its own.
    Select(added);
    product.prompter.AnswerInput(QStringLiteral("Degreasing bath"));
    ASSERT_TRUE(tree->Click(QStringLiteral("mnuID")));
    EXPECT_EQ(added->Text(), "Degreasing bath");

    // The tank is moved on the drawing (through the model: the graphic has no drag of its own yet).
    GraphicControl* c = added->Control();
    ASSERT_NE(c, nullptr);
    added->Move(c->label.Left + 600, c->label.Top + 300, c->label.Width, c->label.Height);
    const std::vector<Place> places = Places();
    const QStringList lines = TreeLines();

    main->Click(QStringLiteral("mnuSave"));
    ASSERT_TRUE(QFileInfo(file).isFile());
    main->Click(QStringLiteral("mnuClose"));
    QApplication::processEvents();
    ASSERT_EQ(gNodes().Count(), 0) << product.prompter.Texts().join('|').toStdString();
    gFileCommands().OpenFile(file);
    QApplication::processEvents();

    EXPECT_EQ(TreeLines(), lines);
    const std::vector<Place> reopened = Places();
    ASSERT_EQ(reopened.size(), places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(reopened[i].text, places[i].text);
        EXPECT_EQ(reopened[i].type, places[i].type);
        EXPECT_FLOAT_EQ(reopened[i].left, places[i].left) << places[i].text.toStdString();
        EXPECT_FLOAT_EQ(reopened[i].top, places[i].top) << places[i].text.toStdString();
    }
    EXPECT_EQ(LinePosition(2)->MaxBaskets(), 10);
    EXPECT_EQ(gRobots.Count(), 2);
}

} // namespace
} // namespace orbel::test
