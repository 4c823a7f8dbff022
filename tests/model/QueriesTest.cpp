#include "ModelFixture.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsPanel.h"

#include <algorithm>

using namespace orbel;
using orbel::test::ModelTest;

namespace {

// Root with a panel (and its bus), a line of a loading position, a module of two tanks with
// an instrument, an oven, an unloading position; and two master baskets.
class QueriesTest : public ModelTest {
protected:
    QueriesTest() {
        line = MakeLine();
        panel = Add<clsPanel>(root, QStringLiteral("Control Panel"));
        load = AddPositions(line, {QStringLiteral("Loading")})[0];
        module = Add(line, QStringLiteral("Module"));
        tanks = AddPositions(module, {QStringLiteral("Tank"), QStringLiteral("Tank")});
        oven = AddPositions(line, {QStringLiteral("Oven")})[0];
        unload = AddPositions(line, {QStringLiteral("Unloading")})[0];
        // Only the one instrument below: tanks get a thermometer by default.
        for (ModelObject* i : GetObjectsOfClass(QStringLiteral("Instrument"), nullptr, true))
            i->Remove();
        instrument = Add(tanks[0], QStringLiteral("Instrument"));
    }

    static QString Ids(const std::vector<ModelObject*>& objects) {
        QString s;
        for (auto* o : objects)
            s += static_cast<clsPosition*>(o)->ID;
        return s;
    }

    clsCleaningLine* line;
    clsPanel* panel;
    clsPosition *load, *oven, *unload;
    std::vector<clsPosition*> tanks;
    ModelObject *module, *instrument;
};

TEST_F(QueriesTest, LinePositionsTakeTheAlphabetInTreeOrderUnlessDefined) {
    EXPECT_EQ(gASSP, QStringLiteral("01234"));
    EXPECT_EQ(gLinePositions.Keys(), (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(tanks[1]->LineIndex, 3);

    // Twelve positions: the first twelve characters.
    AddPositions(line, QStringList(7, QStringLiteral("Tank")));
    EXPECT_EQ(gASSP, QStringLiteral("0123456789AB"));

    // Fixed IDs stay and make the sequence.
    root->Defined = true;
    load->ID = QStringLiteral("X");
    tanks[0]->ID = QStringLiteral("Y");
    OrderLinePositions();
    EXPECT_TRUE(gASSP.startsWith(QStringLiteral("XY2")));
    EXPECT_EQ(gLinePositions.Item(QStringLiteral("X")), load);

    // An ID outside the alphabet while IDs are not fixed keeps a unique key.
    root->Defined = false;
    tanks[1]->ID = QStringLiteral("\x01");
    OrderLinePositions();
    EXPECT_EQ(gLinePositions.Count(), 12);
    EXPECT_EQ(gLinePositions.Objects().size(), 12u);
}

TEST_F(QueriesTest, ObjectsOfClassBySelectorDepthAndType) {
    AddMasterBasket(QStringLiteral("(01)234"));
    ASSERT_TRUE(MarkLoadingUnloading());
    struct Case {
        const char* what;
        ModelObject* node;
        bool all;
        const char* typ;
        int sel;
        const char* ids;
    } cases[] = {
        {"direct children only", line, false, "", selType, "034"},
        {"all depths in tree order", line, true, "", selType, "01234"},
        {"by type", line, true, "Tank", selType, "12"},
        {"loading by type", line, true, "", selLoadingType, "0"},
        {"loading by mark", line, true, "", selLoadingMark, "01"},
        {"unloading by mark", line, true, "", selUnloadingMark, "4"},
        {"unknown selector", line, true, "", 9, ""},
        {"a node of the class itself comes first", tanks[0], true, "", selType, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Ids(GetObjectsOfClass(QStringLiteral("Position"), c.node, c.all, QString::fromLatin1(c.typ),
                                        c.sel)),
                  QString::fromLatin1(c.ids));
    }
    EXPECT_EQ(GetObjectsOfClass(QStringLiteral("Cleaning Line")).size(), 1u)
        << "nullptr: the root's children";
}

TEST_F(QueriesTest, FindNodesUpAndDown) {
    EXPECT_EQ(FindNodeOfClass(root, QStringLiteral("Instruments Bus"))->Parent(), panel);
    // A tank below the loading position is not looked for: the loading position is a
    // position of another type and is passed over with its subtree.
    Add(load, QStringLiteral("Position"), QStringLiteral("Tank"));
    EXPECT_EQ(FindNodeOfClass(root, QStringLiteral("Position"), QStringLiteral("Tank")), tanks[0]);
    EXPECT_EQ(FindNodeOfClass(root, QStringLiteral("Instrument"), QStringLiteral("Pressure")), nullptr);
    // The instrument below a tank is not searched for below a position of another type.
    EXPECT_EQ(FindNodeOfClass(module, QStringLiteral("Position"), QStringLiteral("Oven")), nullptr);
    EXPECT_EQ(FindNodeOfClass(tanks[1], QStringLiteral("Position")), nullptr) << "not the node itself";
    EXPECT_EQ(FindParentOfClass(tanks[0], QStringLiteral("Position")), tanks[0]);
    EXPECT_EQ(FindParentOfClass(instrument, QStringLiteral("Module")), module);
    EXPECT_EQ(FindParentOfClass(instrument, QStringLiteral("Robot")), nullptr);
    EXPECT_EQ(FirstNodeOfClass(QStringLiteral("Position")), load);
    EXPECT_EQ(root->CleaningLine(), line);
    EXPECT_EQ(root->Panel(), panel);
    EXPECT_EQ(GetControlPanels(), (std::vector<clsPanel*>{panel}));
    EXPECT_EQ(NodeOfControl(tanks[1]->Control()), tanks[1]);
    EXPECT_EQ(gCurrentNode.get(), tanks[1]);
    EXPECT_EQ(NodeOfControl(nullptr), nullptr);
}

// What a hand-over keeps between questions (the lists of a class in the whole installation,
// what lies around a position) answers as a fresh walk does after every change of the tree:
// a node added, moved, taken out, or the type of a node changed in place.
TEST_F(QueriesTest, KeptListsAnswerAsAWalkAfterEveryChange) {
    clsPosition* tank = tanks[0];
    const auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        for (const QString& c : {QStringLiteral("Instrument"), QStringLiteral("Accessory")})
            EXPECT_EQ(InstallationObjectsOfClass(c), GetObjectsOfClass(c, nullptr, true));
        EXPECT_EQ(FirstInstallationNodeOfClass(QStringLiteral("Accessory")),
                  FindNodeOfClass(root, QStringLiteral("Accessory")));
        for (const QString& t : {QStringLiteral("External Liftout"), QString()})
            EXPECT_EQ(tank->AccessoryBelow(t), FindNodeOfClass(tank, QStringLiteral("Accessory"), t));
        std::vector<ModelObject*> instruments(tank->Surroundings().instruments.begin(),
                                              tank->Surroundings().instruments.end());
        EXPECT_EQ(instruments, GetObjectsOfClass(QStringLiteral("Instrument"), tank, true));
        std::vector<ModelObject*> accessories(tank->Surroundings().accessories.begin(),
                                              tank->Surroundings().accessories.end());
        EXPECT_EQ(accessories, GetObjectsOfClass(QStringLiteral("Accessory"), tank, true));
        EXPECT_EQ(tank->Surroundings().module, FindParentOfClass(tank, QStringLiteral("Module")));
    };
    check("as built");
    auto* shaker = Add<clsAccessory>(tank, QStringLiteral("Accessory"), QStringLiteral("Shaker"));
    check("an accessory added");
    // Below an accessory of another type a liftout is not looked for; it still counts.
    Add<clsAccessory>(shaker, QStringLiteral("Accessory"), QStringLiteral("External Liftout"));
    check("a liftout below the shaker");
    shaker->SetTyp(QStringLiteral("External Liftout"));
    check("the shaker's type changed in place");
    Add(tank, QStringLiteral("Instrument"));
    check("a second instrument");
    ASSERT_TRUE(gNodes().MoveNode(tank, line, tvwChild));
    check("the tank moved out of its module");
    ASSERT_TRUE(gNodes().MoveNode(instrument, tanks[1], tvwChild));
    check("the first instrument moved to the other tank");
    shaker->Remove();
    check("the shaker and its liftout removed");
}

// Treatments (master baskets' sequences), whether their loadings and unloadings match, and
// then the positions marked.
struct MarksCase {
    QStringList sequences;
    bool ok;
    const char* loading;
    const char* unloading;
};

TEST_F(QueriesTest, LoadingMarksNeedAgreeingMasterBaskets) {
    const MarksCase cases[] = {
        {{"0123", "(01)2345(67)"}, false, "", ""},
        {{"(01)234", "(01)324"}, true, "01", "4"},
        {{"(01)23(34)", "(01)2(34)"}, true, "01", "34"},
        // A group's positions in another order are the same loadings or unloadings.
        {{"(01)234", "(10)234"}, true, "01", "4"},
        {{"(01)23(34)", "(10)2(43)"}, true, "01", "34"},
        {{"(01)234", "(12)34"}, false, "", ""},
        // A treatment may end at some of another's multiple unloading.
        {{"(01)24", "(01)23(34)"}, true, "01", "34"},
        {{"(01)23(34)", "(01)24"}, true, "01", "34"},
        {{"(01)23", "(01)24"}, false, "", ""},
        {{"(0123"}, false, "", ""},
        {{"012)"}, false, "", ""},
    };
    for (const MarksCase& c : cases) {
        SCOPED_TRACE(c.sequences.join(' ').toStdString());
        for (ModelObject* m : GetObjectsOfClass(QStringLiteral("Master Basket")))
            m->Remove();
        for (const QString& s : c.sequences)
            AddMasterBasket(s);
        EXPECT_EQ(MarkLoadingUnloading(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(Ids(GetObjectsOfClass(QStringLiteral("Position"), line, true, {}, selLoadingMark)),
                  QString::fromLatin1(c.loading));
        EXPECT_EQ(Ids(GetObjectsOfClass(QStringLiteral("Position"), line, true, {}, selUnloadingMark)),
                  QString::fromLatin1(c.unloading));
    }
    // The edited sequence stands in for its master basket.
    for (ModelObject* m : GetObjectsOfClass(QStringLiteral("Master Basket")))
        m->Remove();
    AddMasterBasket(QStringLiteral("(01)234"));
    auto* edited = AddMasterBasket(QStringLiteral("(01)234"));
    EXPECT_TRUE(MarkLoadingUnloading());
    EXPECT_FALSE(MarkLoadingUnloading(QStringLiteral("1234"), edited));
}

// The same treatments entered in another order are the same line: one answer and the same
// marks for every order. A treatment whose notation fails takes no part in the program and
// neither refuses the line nor lets it through.
TEST_F(QueriesTest, LoadingMarksAreOneAnswerForTheTreatmentsInAnyOrder) {
    const MarksCase cases[] = {
        {{"(01)23", "(01)24", "(01)2(34)"}, true, "01", "34"},
        {{"(01)23", "(01)2(43)", "(10)24", "(01)2(34)"}, true, "01", "34"},
        {{"(01)2(34)", "(01)(23)4", "(01)3"}, true, "01", "34"},
        {{"(01)23", "(01)24"}, false, "", ""},
        {{"(01)23", "(01)24", "(01)2(34)", "(01)3(24)"}, false, "", ""},
        {{"(01)2(34)", "(01)3(24)", "(01)4"}, false, "", ""},
        {{"(01)23", "(01)2(34)", "1234"}, false, "", ""},
        {{"(01)23", "(01)24", "(0123"}, false, "", ""},
        // Left out: a FIFO dipped without deposit.
        {{"(01)2(34)", "(01)23", "0(1*1)24"}, true, "01", "34"},
        {{"(01)23", "(01)24", "(01)(2*2)(34)"}, false, "", ""},
    };
    // Position 3 unloads here: an oven may not be in a group.
    oven->SetTyp(QStringLiteral("Tank"));
    const auto marks = [this](int selector) {
        return Ids(GetObjectsOfClass(QStringLiteral("Position"), line, true, {}, selector));
    };
    for (const MarksCase& c : cases) {
        SCOPED_TRACE(c.sequences.join(' ').toStdString());
        QStringList order = c.sequences;
        std::sort(order.begin(), order.end());
        int orders = 0;
        QString loadingOfFirst, unloadingOfFirst;
        do {
            SCOPED_TRACE(order.join(' ').toStdString());
            for (ModelObject* m : GetObjectsOfClass(QStringLiteral("Master Basket")))
                m->Remove();
            for (const QString& s : order)
                AddMasterBasket(s)->CalculatePseudos({}, true);
            EXPECT_EQ(MarkLoadingUnloading(), c.ok);
            // A refusal leaves marks too: the same whatever the order.
            if (orders == 0) {
                loadingOfFirst = marks(selLoadingMark);
                unloadingOfFirst = marks(selUnloadingMark);
            }
            EXPECT_EQ(marks(selLoadingMark), c.ok ? QString::fromLatin1(c.loading) : loadingOfFirst);
            EXPECT_EQ(marks(selUnloadingMark), c.ok ? QString::fromLatin1(c.unloading) : unloadingOfFirst);
            ++orders;
        } while (std::next_permutation(order.begin(), order.end()));
        EXPECT_GE(orders, 2);
    }
}

TEST_F(QueriesTest, PositionsOfRobotListsEachIdOnceInLineOrder) {
    AddPositions(line, {QStringLiteral("Tank"), QStringLiteral("Tank")});
    ASSERT_EQ(gASSP, QStringLiteral("0123456"));
    AddMasterBasket(QStringLiteral("0(12)3-9"));
    AddMasterBasket(QStringLiteral("3*5-[46]"));
    AddMasterBasket(QStringLiteral("6543"), true); // the template is not a treatment
    EXPECT_EQ(PositionsOfRobot(1), QStringLiteral("01235"));
    EXPECT_EQ(PositionsOfRobot(2), QStringLiteral("46"));
}

TEST_F(QueriesTest, InstrumentsAndTheirBus) {
    auto* bus = dynamic_cast<clsInstrumentsBus*>(FindNodeOfClass(panel, QStringLiteral("Instruments Bus")));
    ASSERT_TRUE(bus);
    // A new instrument is connected as it is added; a second call changes nothing.
    EXPECT_TRUE(GetUnconnectedInstruments().empty());
    EnsureInstrumentsBus(instrument);
    EXPECT_EQ(bus->Connections.Objects(), (std::vector<ModelObject*>{instrument}));
    EXPECT_TRUE(GetUnconnectedInstruments().empty());
    EXPECT_EQ(GetBusInstruments(), (std::vector<ModelObject*>{instrument}));

    // A second bus: new instruments go to the last one.
    auto* second = Add<clsInstrumentsBus>(panel, QStringLiteral("Instruments Bus"));
    auto* another = Add(oven, QStringLiteral("Instrument"));
    EnsureInstrumentsBus(another);
    EXPECT_EQ(second->Connections.Objects(), (std::vector<ModelObject*>{another}));

    // No bus at all: one is made, with a message.
    bus->Remove();
    second->Remove();
    auto* third = Add(oven, QStringLiteral("Instrument"));
    EnsureInstrumentsBus(third);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Added Instruments Bus")));
    auto* made = dynamic_cast<clsInstrumentsBus*>(FindNodeOfClass(panel, QStringLiteral("Instruments Bus")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Connections.Objects(), (std::vector<ModelObject*>{third}));
}

TEST_F(QueriesTest, NoInstrumentsGiveEmptyCollections) {
    instrument->Remove();
    EXPECT_TRUE(GetUnconnectedInstruments().empty());
    EXPECT_TRUE(GetInstruments().empty());
    EXPECT_TRUE(GetMaintenances().empty());
}

TEST_F(QueriesTest, LidsOfOrdinaryPositions) {
    AddMasterBasket(QStringLiteral("01234"), true); // first treatment position: ID 1
    Add(tanks[0], QStringLiteral("Accessory"), QStringLiteral("Lid"));
    auto* internal = Add(tanks[1], QStringLiteral("Accessory"), QStringLiteral("Internal Lid"));
    auto* lid = Add(tanks[1], QStringLiteral("Accessory"), QStringLiteral("Lid"));
    auto* hot = AddPositions(line, {QStringLiteral("Hot Air")})[0];
    Add(hot, QStringLiteral("Accessory"), QStringLiteral("Lid"));
    auto* transfer = AddPositions(line, {QStringLiteral("Tank")})[0];
    transfer->Transfer = 1;
    Add(transfer, QStringLiteral("Accessory"), QStringLiteral("Lid"));
    std::vector<ModelObject*> lids;
    for (auto* a : GetOrdinaryPositionLids())
        lids.push_back(a);
    EXPECT_EQ(lids, (std::vector<ModelObject*>{lid, internal})) << "lids first, then internal lids";
}

} // namespace
