/*
 * Checks the object tree and the weak references into it. CreateObjectOfClass makes an object that
 * has no node yet; adding it to the tree gives it a place, a key and, for some classes, default
 * children, and removing it takes its subtree along. The tests share global state: the node list,
 * the current installation and line, the derived collections, and the loading flag, which switches
 * off keys and follow-up work while it is set. The last part follows weak references through
 * creation, moving and destruction of their objects.
 */
#include "ModelFixture.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsRobot.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace orbel;
using orbel::test::ModelTest;

namespace {

TEST_F(ModelTest, FactoryMakesEveryStoredClassByExactName) {
    const char* names[] = {"Installation",
                           "Cleaning Line",
                           "Control Panel",
                           "Module",
                           "IO Module",
                           "Instruments Bus",
                           "Optical Basket Code Reader",
                           "Bar Code Reader",
                           "User Object",
                           "Spacer",
                           "Liquid",
                           "Position",
                           "Accessory",
                           "Robot",
                           "Master Basket",
                           "Maintenance",
                           "Instrument"};
    for (const char* n : names) {
        auto o = CreateObjectOfClass(QString::fromLatin1(n));
        ASSERT_TRUE(o) << n;
        EXPECT_EQ(o->ClassName(), QString::fromLatin1(n));
        EXPECT_FALSE(o->HasNode());
        o.reset();
        ClearModel();
    }
    // Names are matched with their exact case, so "Cleaning line" makes nothing. The spelling with
    // an underscore, "Cleaning_Line", is accepted only with fromXml set. "Free_Graphic" and "Not
    // Connectable" are further names that lead to a User Object.
    struct Case {
        const char* name;
        bool fromXml;
        const char* className; // "" = nothing made
    } cases[] = {
        {"Free_Graphic", true, "User Object"},
        {"Not Connectable", false, "User Object"},
        {"Cleaning_Line", true, "Cleaning Line"},
        {"Cleaning_Line", false, ""},
        {"Cleaning line", false, ""},
        {"Programming Unit", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = CreateObjectOfClass(QString::fromLatin1(c.name), c.fromXml);
        // A null string equals an empty one in Qt, so a case where nothing is made compares equal
        // to the "" in the table.
        EXPECT_EQ(o ? o->ClassName() : QString(), QString::fromLatin1(c.className));
    }
}

// Key numbers come from one running counter. Outside loading a node gets its key when it is added;
// while loading, keys are set by hand and the counter is only raised, so that later additions
// cannot collide with them.
TEST_F(ModelTest, KeysFollowCreationOrderAndContinueAfterTheHighestLoaded) {
    root = Add<clsInstallation>(nullptr, QStringLiteral("Installation"));
    AddMasterBasket(QString(), true);
    auto* panel = Add<clsPanel>(root, QStringLiteral("Control Panel"));
    EXPECT_EQ(root->Key(), QStringLiteral("1K"));
    EXPECT_EQ(root->Child(0)->Key(), QStringLiteral("2K"));
    // The bus is added while the panel is still being placed, before the panel draws its own
    // number. After 1K for the root and 2K for the master basket the bus therefore takes 3K and
    // the panel 4K.
    ASSERT_EQ(panel->ChildCount(), 1);
    EXPECT_EQ(panel->Child(0)->ClassName(), QStringLiteral("Instruments Bus"));
    EXPECT_EQ(panel->Child(0)->Key(), QStringLiteral("3K")) << "the bus its node setter adds comes first";
    EXPECT_EQ(panel->Key(), QStringLiteral("4K"));
    EXPECT_EQ(panel->Text(), QStringLiteral("Control Panel"));

    // Loading: no keys given, no follow-ups; the loader raises the counter per stored key.
    ClearModel();
    // The flag has to be set before the first Add, since adding the root would otherwise give it a
    // key at once.
    gLoadingInstallation = kTrue;
    root = Add<clsInstallation>(nullptr, QStringLiteral("Installation"));
    EXPECT_TRUE(root->Key().isEmpty());
    for (const char* key : {"3K", "57K", "12K"}) {
        auto* r = Add<clsRobot>(root, QStringLiteral("Robot"));
        r->SetKey(QString::fromLatin1(key));
        // The counter only goes up: 3K and 57K raise it, the later 12K leaves it at 57. The next
        // robot added outside loading therefore becomes 58K.
        RaiseNodeKeyCounter(r->Key());
    }
    auto* loadedPanel = Add<clsPanel>(root, QStringLiteral("Control Panel"));
    EXPECT_EQ(loadedPanel->ChildCount(), 0) << "a panel read from a file gets no bus";
    EXPECT_EQ(gRobots.Count(), 0) << "no renumbering while loading";
    // The flag must be cleared before the next Add, which is expected to give a key and to
    // renumber the robots. The three loaded robots are counted only now, together with the fourth.
    gLoadingInstallation = kFalse;
    auto* added = Add(root, QStringLiteral("Robot"));
    EXPECT_EQ(added->Key(), QStringLiteral("58K"));
    EXPECT_EQ(gRobots.Count(), 4) << "a robot added outside loading renumbers all";
    EXPECT_EQ(static_cast<clsRobot*>(added)->id, 4);

    // A removed number is not given again.
    added->Remove();
    // The counter does not step back when 58K is removed, so an old reference by key can never
    // meet a different, newer node.
    EXPECT_EQ(Add(root, QStringLiteral("Robot"))->Key(), QStringLiteral("59K"));
}

TEST_F(ModelTest, GivenTextWinsAndRelationshipsPlaceNodes) {
    clsCleaningLine* line = MakeLine();
    auto a = CreateObjectOfClass(QStringLiteral("Position"));
    auto* pa = AddObjectNode(line, tvwChild, a, QStringLiteral("My tank"));
    EXPECT_EQ(pa->Text(), QStringLiteral("My tank"));
    EXPECT_EQ(pa->NodeImage(), QStringLiteral("Position"));
    auto b = CreateObjectOfClass(QStringLiteral("Spacer"));
    auto* pb = AddObjectNode(pa, tvwPrevious, b);
    auto c = CreateObjectOfClass(QStringLiteral("Spacer"));
    auto* pc = AddObjectNode(pa, tvwNext, c);
    auto d = CreateObjectOfClass(QStringLiteral("Spacer"));
    auto* pd = AddObjectNode(pa, tvwFirst, d);
    // The order grows step by step: pa alone, then pb before it, pc after it, and pd in front of
    // all siblings of pa. First refers to the level of the relative, not to its children.
    EXPECT_EQ(line->Children(), (std::vector<ModelObject*>{pd, pb, pa, pc}));
    EXPECT_EQ(pa->NextSibling(), pc);
    EXPECT_EQ(pa->PreviousSibling(), pb);
    // Levels count from 0 at the root: the line is 1, its children are 2.
    EXPECT_EQ(NodeLevel(pa), 2);

    // A relative outside the tree: nothing added, the caller keeps the object.
    auto outside = CreateObjectOfClass(QStringLiteral("Module"));
    auto orphan = CreateObjectOfClass(QStringLiteral("Spacer"));
    EXPECT_EQ(AddObjectNode(outside.get(), tvwChild, orphan), nullptr);
    EXPECT_TRUE(orphan);
}

TEST_F(ModelTest, RemovedObjectsLeaveWeakReferencesEmptyAndObserversInformed) {
    struct Recorder : TreeObserver {
        QStringList log;
        void NodeInserted(ModelObject* n) override { log << "+" + n->ClassName(); }
        void NodeAboutToBeRemoved(ModelObject* n) override { log << "-" + n->ClassName(); }
        // Logs the text where the other two log the class name, so "~Module" in the log shows that
        // the node had its text when the change was reported.
        void NodeChanged(ModelObject* n) override { log << "~" + n->Text(); }
    } rec;
    clsCleaningLine* line = MakeLine();
    // Registered after MakeLine, so that root and line do not appear in the log.
    gNodes().AddObserver(&rec);
    auto* module = Add(line, QStringLiteral("Module"));
    // A type without default children, so that only the two nodes go.
    auto* pos = Add<clsPosition>(module, QStringLiteral("Position"), QStringLiteral("Other"));
    ObjectRef<clsPosition> weakPos(pos);
    ObjectRef<ModelObject> weakModule(module);
    EXPECT_EQ(gLinePositions.Count(), 1);
    EXPECT_TRUE(rec.log.contains("+Module"));
    EXPECT_TRUE(rec.log.contains("~Module"));
    rec.log.clear();

    // Removal reports children before their parent, while the objects can still be asked for their
    // class name. Both weak references and the derived collection have to be empty once the call
    // returns.
    module->Remove();
    EXPECT_FALSE(weakPos);
    EXPECT_FALSE(weakModule);
    EXPECT_EQ(line->ChildCount(), 0);
    EXPECT_EQ(gLinePositions.Objects().size(), 0u) << "the derived collection holds no dangling position";
    EXPECT_EQ(rec.log, (QStringList{"-Position", "-Module"}));
    EXPECT_EQ(gNodes().Count(), 2);
    // The recorder is a local of this test and is registered by address. It has to be taken off
    // before it goes out of scope, or later changes to the tree would call a destroyed object.
    gNodes().RemoveObserver(&rec);
}

// Objects come and go in any order while references to them are kept: every reference finds
// its object while it lives and nothing once it is gone, through many growths of the registry.
TEST(WeakReferences, FindTheirObjectOnlyWhileItLives) {
    struct Target : WeakTarget {};
    std::vector<std::unique_ptr<Target>> alive;
    std::vector<std::pair<ObjectRef<Target>, const Target*>> refs;
    // A fixed seed makes each run take the same steps, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits by intention of the method, and the shift drops the low bits,
    // which repeat after short periods in such generators.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 1000;
    };
    for (int step = 0; step < 20000; ++step) {
        // With 550 of 1000 values adding and the rest removing, the number of living objects
        // drifts upwards while old ones keep going. The empty test comes first and also protects
        // the modulo below from dividing by zero.
        if (alive.empty() || next() < 550) {
            alive.push_back(std::make_unique<Target>());
            // The raw address is kept for comparison only and is never dereferenced, as its object
            // may be gone.
            refs.emplace_back(ObjectRef<Target>(alive.back().get()), alive.back().get());
        } else {
            const std::size_t k = next() % alive.size();
            // Swapping the chosen object to the end lets pop_back destroy it without shifting the
            // others.
            alive[k].swap(alive.back());
            alive.pop_back();
        }
    }
    std::set<const Target*> living;
    for (const auto& t : alive)
        living.insert(t.get());
    int found = 0;
    for (const auto& [ref, target] : refs) {
        // A removed object's address may be taken again by a new one: only the id decides.
        const bool lives = ref.get() != nullptr;
        if (lives) {
            ++found;
            EXPECT_EQ(ref.get(), target);
            EXPECT_TRUE(living.count(target));
        }
    }
    // One reference was made per object, so the references that still find something must be
    // exactly as many as the living objects.
    EXPECT_EQ(found, static_cast<int>(alive.size()));
}

// A reference of a derived class no longer finds an object whose derived part is already
// destroyed; a reference of the base still does.
TEST(WeakReferences, ObjectBeingDestroyedKeepsOnlyItsBaseType) {
    // Runs its callback inside the base destructor. At that moment the derived part is already
    // destroyed but the base part and its members can still be used.
    struct Base : WeakTarget {
        std::function<void()> whenDestroyed;
        ~Base() override {
            if (whenDestroyed) whenDestroyed();
        }
    };
    struct Derived : Base {};
    auto object = std::make_unique<Derived>();
    const ObjectRef<Derived> derived(object.get());
    const ObjectRef<Base> base(object.get());
    EXPECT_EQ(derived.get(), object.get());
    // Both results start with the value that would fail, so the test also notices a callback that
    // never ran.
    bool derivedSeen = true;
    const Base* baseSeen = nullptr;
    object->whenDestroyed = [&] {
        derivedSeen = derived.get() != nullptr;
        baseSeen = base.get();
    };
    // Taken before reset, because the pointer is null afterwards; it is used for comparison only.
    const Base* address = object.get();
    object.reset();
    EXPECT_FALSE(derivedSeen);
    EXPECT_EQ(baseSeen, address);
    EXPECT_FALSE(base);
}

TEST_F(ModelTest, ProtocolDefaultsAnswerNothingExceptHoursAndBaskets) {
    MakeLine();
    root->SetOperation(10);
    root->SetBasketsCount(7);
    // The bus stands under the root, which makes the hours and baskets set there reach it although
    // it was given none itself.
    auto* bus = Add(root, QStringLiteral("Instruments Bus"));
    EXPECT_EQ(bus->Control(), nullptr);
    auto reader = CreateObjectOfClass(QStringLiteral("Optical Basket Code Reader"));
    EXPECT_EQ(reader->CopyObject(reader.get()), nullptr) << "a class without CopyObject copies nothing";
    EXPECT_EQ(bus->Image(), QString());
    EXPECT_FALSE(bus->Visible());
    bus->Move(1, 2, 3, 4); // passed over
    EXPECT_GE(bus->Operation(), 10.0);
    EXPECT_LT(bus->Operation(), 10.1);
    EXPECT_EQ(gCleaningLine->BasketsCount(), 7);
    EXPECT_EQ(bus->BasketsCount(), 7);
}

} // namespace

namespace {

TEST_F(ModelTest, MovingANodeKeepsItsObjectAndRefusesItsOwnSubtree) {
    clsCleaningLine* line = MakeLine();
    auto* m1 = Add(line, QStringLiteral("Module"));
    auto* m2 = Add(line, QStringLiteral("Module"));
    auto* p = Add<clsPosition>(m1, QStringLiteral("Position"), QStringLiteral("Tank"));
    const QString key = p->Key();
    ObjectRef<clsPosition> weak(p);
    // A move changes only the place: the weak reference, the key and the lookup by key still lead
    // to the same object.
    EXPECT_TRUE(gNodes().MoveNode(p, m2, tvwChild));
    EXPECT_EQ(weak.get(), p);
    EXPECT_EQ(p->Parent(), m2);
    EXPECT_EQ(p->Key(), key);
    EXPECT_EQ(gNodes().FindByKey(key), p);
    // p is a child of m2 by now, so this move would close a loop and cut both off from the root. A
    // refused move leaves the tree as it was.
    EXPECT_FALSE(gNodes().MoveNode(m2, p, tvwChild)) << "not into its own subtree";
    EXPECT_FALSE(gNodes().MoveNode(m2, m2, tvwNext));
    EXPECT_EQ(p->Parent(), m2);
}

TEST_F(ModelTest, AThrowAwayRootOrLineDoesNotLoseTheTreesOwn) {
    clsCleaningLine* line = MakeLine();
    {
        auto spare = CreateObjectOfClass(QStringLiteral("Installation"));
        auto spareLine = CreateObjectOfClass(QStringLiteral("Cleaning Line"));
        // Making an installation is enough to take over the global, even without a node. When the
        // spare is destroyed the global has to fall back to the one in the tree, not to null.
        EXPECT_EQ(gInstallation, spare.get());
    }
    EXPECT_EQ(gInstallation, root);
    EXPECT_EQ(gCleaningLine, line);
    // Removing the root takes the line with it, so both globals become null and the node list is
    // empty.
    root->Remove();
    EXPECT_EQ(gInstallation, nullptr);
    EXPECT_EQ(gCleaningLine, nullptr);
    EXPECT_EQ(gNodes().Count(), 0);
}

} // namespace
