/*
 * Checks that equipment objects written as text records come back with the same fields, and that
 * robot models, grip kinds, hook pictures and accessory images follow their rules. The record
 * tests set fields to telling values, write the objects, read the text back and look the objects
 * up again before comparing. Writing the read objects a second time and comparing the texts also
 * covers fields that have no expectation of their own. Tests built on the fixture answer grip
 * queries from memory, whereas the two standalone tests at the end clear that source and go
 * through the installation's database.
 */
#include "EquipmentFixture.h"

#include "model/objects/ModelQueries.h"
#include "model/objects/RobotGrips.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsBasketCodeReader.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsLiquid.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/objects/clsSpacer.h"
#include "model/objects/clsUserObject.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace orbel;
using namespace orbel::test;

namespace {

// The result is null both when no node of that class name is found and when the node found has
// another C++ type, so a test asserts on it where the object itself is under test.
template <class T> T* First(ModelObject* below, const QString& className) {
    return dynamic_cast<T*>(FindNodeOfClass(below, className));
}

// Answers grip queries as the robot data database would.
class FakeGrips : public RobotGripSource {
public:
    // The TQ52S answer carries stray spaces and a trailing comma, while the tests expect exactly
    // Unhook and Square from it, so trimming and dropping the empty part are left to the caller.
    // The LM30K answer has no comma and stays a single kind. A model without an entry gives
    // nullopt, which sends the caller to its built-in choice.
    std::optional<QString> GripField(const QString& model) override {
        asked << model;
        if (model == QLatin1String("TQ52S")) return QStringLiteral(" Unhook , Square,");
        if (model == QLatin1String("LM30K")) return QStringLiteral("Rotating (No release of basket)");
        return std::nullopt;
    }
    // Holds the queried models in call order, including those without an answer, because the
    // append comes before the comparisons.
    QStringList asked;
};

class RecordsTest : public EquipmentTest {
protected:
    // The registered source is a plain pointer to the member grips, which already exists when the
    // constructor body runs.
    RecordsTest() {
        SetRobotGripSource(&grips);
        SetObjectKindTypes(QStringLiteral("Robot"),
                           {QStringLiteral("TQ52"), QStringLiteral("TQ52S"), QStringLiteral("LM30K")});
    }
    // The destructor body runs before the members are destroyed, so the pointer is withdrawn while
    // grips still exists. Without this, later tests would query a destroyed object.
    ~RecordsTest() override { SetRobotGripSource(nullptr); }
    FakeGrips grips;
};

} // namespace

TEST_F(RecordsTest, LiquidSpacerAndUserObjectReadBackTheirFields) {
    MakePicture(QStringLiteral("frame.png"));
    auto* tank = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Tank"));
    // The test adds no liquid itself: a new Tank position brings one along as its child.
    auto* liquid = First<clsLiquid>(tank, QStringLiteral("Liquid"));
    ASSERT_TRUE(liquid);
    // Text and colour get values of their own after the type, so that the reading can show that
    // they win over what the type alone would supply.
    liquid->SetTyp(QStringLiteral("Acid"));
    liquid->SetText(QStringLiteral("Bath 3"));
    liquid->SetDescription(QStringLiteral("pH 2\r\nchanged weekly"));
    liquid->SetColor(4242);
    liquid->SetVisible(false);
    auto* spacer = Add<clsSpacer>(line, QStringLiteral("Spacer"));
    spacer->SetImage(QStringLiteral("frame.png"));
    spacer->SetFixed(true);
    spacer->Control()->label = {10, 20, 300, 400};
    auto* user = Add<clsUserObject>(tank, QStringLiteral("User Object"));
    user->SetBasketsCount(77);
    user->SetStretch(true);
    user->SetVisible(false);

    // From here on the children are looked up afresh below line, because the pointers taken
    // earlier do not stand for the objects just read.
    const QString written = RoundTrip(line);
    // Only the last tab before the class name is matched, so the check does not depend on how deep
    // the object sits; the escape character ends the field.
    EXPECT_TRUE(written.contains(QStringLiteral("\tNot Connectable\x1b")))
        << "a user object's record carries the old class name";

    auto* tank2 = First<clsPosition>(line, QStringLiteral("Position"));
    auto* liquid2 = First<clsLiquid>(tank2, QStringLiteral("Liquid"));
    ASSERT_TRUE(liquid2);
    EXPECT_EQ(liquid2->Typ(), QStringLiteral("Acid"));
    EXPECT_EQ(liquid2->Text(), QStringLiteral("Bath 3")) << "the stored text stands, not the type";
    EXPECT_EQ(liquid2->Description(), QStringLiteral("pH 2\r\nchanged weekly"));
    EXPECT_EQ(liquid2->Color(), 4242) << "the stored colour stands over the type's colour";
    EXPECT_FALSE(liquid2->Visible());
    auto* spacer2 = First<clsSpacer>(line, QStringLiteral("Spacer"));
    ASSERT_TRUE(spacer2);
    EXPECT_EQ(spacer2->Image(), QStringLiteral("frame.png"));
    EXPECT_TRUE(spacer2->Fixed());
    EXPECT_EQ(spacer2->Control()->label, (TwipsRect{10, 20, 300, 400}));
    auto* user2 = First<clsUserObject>(tank2, QStringLiteral("User Object"));
    ASSERT_TRUE(user2);
    EXPECT_EQ(user2->Typ(), QStringLiteral("User Object")) << "the old type name maps to the one type";
    EXPECT_EQ(user2->BasketsCount(), 77);
    EXPECT_TRUE(user2->Stretch());
    EXPECT_FALSE(user2->Visible());
    // Writing the read objects once more must give the same text, so a field that was lost or
    // altered shows up even without its own check.
    EXPECT_EQ(Readable(RecordsBelow(line)), Readable(written));
}

TEST_F(RecordsTest, AccessoryReadsBackItsFieldsAndALampKeepsItsMinimumSize) {
    MakePicture(QStringLiteral("pump.png"));
    auto* tank = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Loading"));
    auto* pump = Add<clsAccessory>(tank, QStringLiteral("Accessory"), QStringLiteral("Pump"));
    pump->SetImage(QStringLiteral("pump.png"));
    pump->SetBasketsCount(12);
    pump->ActivatedColor = 777;
    pump->SetFixed(true);
    pump->SetVisible(false);
    pump->PortNumber = 4;
    pump->PortAssigned = true;
    // The comma must come back untouched, since the escape character and not the comma separates
    // the fields of a record.
    pump->SetText(QStringLiteral("Pump, C1"));
    auto* lamp = Add<clsAccessory>(tank, QStringLiteral("Accessory"), QStringLiteral("Lamp"));
    ASSERT_TRUE(lamp->Lamp());
    // Width 120 and height 0 both lie below the minimum, so after reading the size is 240 by 240,
    // while the left edge 100 and the top edge 200 stay as given.
    lamp->Move(100, 200, 120, 0, true);

    const QString written = RoundTrip(line);
    // The list follows the order of adding, so index 0 is the pump and index 1 the lamp.
    auto accessories = ObjectsOfClass<clsAccessory>(QStringLiteral("Accessory"), nullptr, true);
    ASSERT_EQ(accessories.size(), 2u);
    clsAccessory* pump2 = accessories[0];
    EXPECT_EQ(pump2->Typ(), QStringLiteral("Pump"));
    EXPECT_EQ(pump2->Text(), QStringLiteral("Pump, C1"));
    EXPECT_EQ(pump2->Image(), QStringLiteral("pump.png"));
    EXPECT_FALSE(pump2->Stretch()) << "a pump's picture keeps its own size";
    EXPECT_EQ(pump2->BasketsCount(), 12);
    EXPECT_EQ(pump2->ActivatedColor, 777);
    EXPECT_TRUE(pump2->Fixed());
    EXPECT_FALSE(pump2->Visible());
    EXPECT_TRUE(pump2->PortAssigned);
    EXPECT_EQ(pump2->PortNumber, 4);
    clsAccessory* lamp2 = accessories[1];
    ASSERT_TRUE(lamp2->Lamp());
    EXPECT_EQ(lamp2->Lamp()->rect, (TwipsRect{100, 200, 240, 240}))
        << "a lamp below 240 twips is made 240 square";
    const QString again = RoundTrip(line);
    EXPECT_EQ(Readable(RecordsBelow(line)), Readable(again));
    EXPECT_EQ(Readable(again).substr(0, 200), Readable(written).substr(0, 200));
}

TEST_F(RecordsTest, ActivatorFindsItsBarCodeReaderAgainAfterReading) {
    auto* station = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Loading"));
    auto* reader = Add<clsBarCodeReader>(station, QStringLiteral("Bar Code Reader"));
    ASSERT_TRUE(reader);
    auto* activator = Add<clsAccessory>(reader, QStringLiteral("Accessory"), QStringLiteral("Activator"));
    reader->SetActivator(activator);
    const QString readerKey = reader->Key();
    // The separators on both sides make the key match as a whole field rather than as part of a
    // longer text.
    EXPECT_TRUE(activator->MakeData().contains(kEsc + readerKey + kEsc))
        << "the record carries the reader's key";

    // The records have to be taken before the removal, as they are all that is left of the
    // activator afterwards. The reader stays in place and keeps its key, which is how the
    // activator read later finds it again.
    const QString text = RecordsBelow(reader);
    activator->Remove();
    EXPECT_EQ(reader->Activator(), nullptr) << "the reader forgets a removed activator";
    ReadRecords(text);
    auto* activator2 = First<clsAccessory>(reader, QStringLiteral("Accessory"));
    ASSERT_TRUE(activator2);
    EXPECT_EQ(reader->Activator(), activator2);
    EXPECT_EQ(activator2->Typ(), QStringLiteral("Activator"));
}

TEST_F(RecordsTest, RobotReadsBackItsModelGripPortAndTexts) {
    auto* robot = Add<clsRobot>(root, QStringLiteral("Robot"));
    RenumberRobots();
    robot->SetTyp(QStringLiteral("TQ52S"));
    // The source answered " Unhook , Square,": both names are trimmed and the empty part after the
    // last comma is dropped.
    EXPECT_EQ(robot->Grips(), (QStringList{QStringLiteral("Unhook"), QStringLiteral("Square")}));
    // The comparison of floats is exact, which works because the expected value is the same
    // literal as the one in the speed table of the model.
    EXPECT_EQ(robot->LiftSpeeds()[254], 500.0f);
    robot->SetGrip(QStringLiteral("Square"));
    robot->RotationTime = 7;
    robot->Wide = true;
    robot->SavedInputs = QStringLiteral("0101");
    robot->Cells = QStringLiteral("01Rack:02Dryer:");
    robot->SetUnitPortNumber(3);
    robot->Control()->label = {500, 600, 900, 400};

    const QString record = robot->MakeData();
    // The smart pointer owns the new robot and the cast result is only a typed view of it. The
    // robot is never added to the tree, so the reading cannot disturb the one under root.
    auto fresh = CreateObjectOfClass(QStringLiteral("Robot"));
    auto* copy = dynamic_cast<clsRobot*>(fresh.get());
    // The loading flag is global and has to be switched back right after the reading, or later
    // calls in the test would still behave as during loading.
    gLoadingInstallation = kTrue;
    copy->ReadData(RestOf(record));
    gLoadingInstallation = kFalse;
    EXPECT_EQ(copy->Typ(), QStringLiteral("TQ52S"));
    EXPECT_EQ(copy->LiftSpeeds()[220], 216.901f);
    EXPECT_EQ(copy->Grip(), QStringLiteral("Square"));
    EXPECT_EQ(copy->RotationTime, 7);
    EXPECT_TRUE(copy->Wide);
    EXPECT_EQ(copy->SavedInputs, QStringLiteral("0101"));
    EXPECT_EQ(copy->Cells, QStringLiteral("01Rack:02Dryer:"));
    EXPECT_TRUE(copy->UnitPortAssigned());
    EXPECT_EQ(copy->UnitPortNumber(), 3);
    // The label was {500, 600, 900, 400}. The top moves from 600 up to 540 and the height grows
    // from 400 to 460, so the bottom edge stays at 1000.
    EXPECT_EQ(copy->Trolley().rect, (TwipsRect{500, 540, 900, 460})) << "the trolley stands 60 twips above";
    EXPECT_EQ(copy->Hook().Picture, QStringLiteral("Hook"));
    EXPECT_EQ(Readable(RestOf(copy->MakeData())), Readable(RestOf(record)));

    // An older record without rotation time, wide and saved inputs keeps those values.
    QString old = RestOf(record);
    // Takes out the three adjoining fields 7, 1 and 0101 and leaves one separator, so that the
    // neighbouring fields stay apart. The literals are split because the digits after \x1b are hex
    // digits too and would otherwise be read as part of the escape.
    old.replace(QStringLiteral("\x1b"
                               "7\x1b"
                               "1\x1b"
                               "0101\x1b"),
                QStringLiteral("\x1b"));
    auto older = CreateObjectOfClass(QStringLiteral("Robot"));
    auto* olderRobot = dynamic_cast<clsRobot*>(older.get());
    olderRobot->ReadData(old);
    // The rotation time is that of a new robot, not the 7 of the full record. Cells must still
    // land in its own field although the record is three fields shorter.
    EXPECT_EQ(olderRobot->RotationTime, 3);
    EXPECT_FALSE(olderRobot->Wide);
    EXPECT_EQ(olderRobot->Cells, QStringLiteral("01Rack:02Dryer:"));
}

TEST_F(RecordsTest, ModelForAllRobotsIsAskedOnceAndAppliedWithoutAskingAgain) {
    auto* a = Add<clsRobot>(root, QStringLiteral("Robot"));
    auto* b = Add<clsRobot>(root, QStringLiteral("Robot"));
    auto* c = Add<clsRobot>(root, QStringLiteral("Robot"));
    RenumberRobots();
    // The letters follow the order of the robots, so the third one is C.
    EXPECT_EQ(c->Text(), QStringLiteral("Robot C"));
    // The answer is queued beforehand because the question comes up inside SetTyp. It is put on
    // the middle robot, so the loop below shows that robots before and after it take the model as
    // well.
    product.prompter.AnswerMessage(MsgResult::Yes);
    b->SetTyp(QStringLiteral("LM30K"));
    EXPECT_EQ(product.prompter.shown.size(), 1u);
    for (clsRobot* r : {a, b, c}) {
        EXPECT_EQ(r->Typ(), QStringLiteral("LM30K"));
        EXPECT_EQ(r->Grip(), QStringLiteral("Rotating (No release of basket)"))
            << "the model's only grip kind";
        EXPECT_EQ(r->Hook().Picture, QStringLiteral("Rot"));
    }
    a->SetTyp(QStringLiteral("TQ52"));
    EXPECT_EQ(product.prompter.shown.size(), 1u) << "once a robot has a model nothing is asked";
    EXPECT_EQ(a->LiftSpeeds()[200], 7.484f);
}

TEST_F(RecordsTest, GripKindsComeFromTheRobotDataOrTheBuiltInChoice) {
    EXPECT_EQ(GripsOfRobotType(QStringLiteral("TQ52S")),
              (QStringList{QStringLiteral("Unhook"), QStringLiteral("Square")}));
    // The fake source knows neither LM80V nor XYZ, so both answers come from the built-in choice:
    // LM80V has a kind of its own there, and an unknown model gets the same pair as a hook robot.
    EXPECT_EQ(GripsOfRobotType(QStringLiteral("LM80V")), QStringList{QStringLiteral("Stackmover")});
    EXPECT_EQ(GripsOfRobotType(QStringLiteral("XYZ")),
              (QStringList{QStringLiteral("Unhook"), QStringLiteral("Square")}));
    EXPECT_EQ(grips.asked,
              (QStringList{QStringLiteral("TQ52S"), QStringLiteral("LM80V"), QStringLiteral("XYZ")}))
        << "the model goes to the database as a value, never into the query text";
}

TEST_F(RecordsTest, HookPictureFollowsGripKindAndFunctions) {
    auto* robot = Add<clsRobot>(root, QStringLiteral("Robot"));
    struct Case {
        const char* grip;
        bool f1, f2;
        const char* picture;
    } cases[] = {
        {"Unhook", true, false, "Hook"}, // no "HookON" in the image list: the picture stays
        {"Magnetic", false, true, "MagneticON"},
        {"Rotating Tong", true, false, "RotONTong"},
        {"Rotating Tong", true, true, "RotONTongON"},
        {"Tong", false, false, "Tong"},
        {"Other", false, false, ""},
    };
    // Both functions are switched off before the grip changes, so that no case inherits the state
    // of the one before. For "Rotating Tong" function 1 puts ON after Rot and function 2 puts ON
    // after Tong, which gives RotONTongON with both. A grip kind without a picture leaves the name
    // empty.
    for (const Case& c : cases) {
        robot->SetF(1, false);
        robot->SetF(2, false);
        robot->SetGrip(QString::fromLatin1(c.grip));
        robot->SetF(1, c.f1);
        robot->SetF(2, c.f2);
        EXPECT_EQ(robot->Hook().Picture, QString::fromLatin1(c.picture)) << c.grip << c.f1 << c.f2;
    }
}

TEST_F(RecordsTest, InstrumentsBusAndBasketCodeReaderReadBackTheirFields) {
    auto* station = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Loading"));
    auto* reader = Add<clsBasketCodeReader>(station, QStringLiteral("Optical Basket Code Reader"));
    ASSERT_TRUE(reader);
    // A new reader starts with this type, without any call to SetTyp.
    EXPECT_EQ(reader->Typ(), QStringLiteral("3 sensors"));
    EXPECT_EQ(clsBasketCodeReader::PictureOfType(QStringLiteral("5 sensors")),
              QStringLiteral("Optical Basket code Reader x 5.ico"));
    reader->SetTyp(QStringLiteral("5 sensors"));
    reader->SetBasketsCount(31);
    reader->SetFixed(true);
    reader->SetVisible(false);
    reader->Control()->label = {40, 50, 600, 700};

    auto* bus = Add<clsInstrumentsBus>(line, QStringLiteral("Instruments Bus"));
    // Adding the bus to the line is enough to make it the global one.
    EXPECT_EQ(gInstrumentsBus.get(), bus);
    bus->SetDescription(QStringLiteral("RS485"));
    // Setting the number also marks the port as assigned; the test never sets PortAssigned itself,
    // yet expects it after the reading.
    bus->SetPortNumber(6);

    const QString written = RoundTrip(line);
    auto* reader2 = First<clsBasketCodeReader>(line, QStringLiteral("Optical Basket Code Reader"));
    ASSERT_TRUE(reader2);
    EXPECT_EQ(reader2->Typ(), QStringLiteral("5 sensors"));
    EXPECT_EQ(reader2->BasketsCount(), 31);
    EXPECT_TRUE(reader2->Fixed());
    EXPECT_FALSE(reader2->Visible());
    EXPECT_EQ(reader2->Control()->label, (TwipsRect{40, 50, 600, 700}));
    auto* bus2 = First<clsInstrumentsBus>(line, QStringLiteral("Instruments Bus"));
    ASSERT_TRUE(bus2);
    EXPECT_TRUE(bus2->PortAssigned);
    EXPECT_EQ(bus2->PortNumber(), 6);
    EXPECT_EQ(bus2->Description(), QStringLiteral("RS485"));
    EXPECT_EQ(Readable(RecordsBelow(line)), Readable(written));

    // A bus record with port 0 leaves the port unassigned.
    QString unassigned = bus2->MakeData();
    // Changes the field 6 into 0 with its separators included, so that a 6 inside another field is
    // not touched. The literals are split because 6 and 0 would otherwise belong to the hex
    // escape.
    unassigned.replace(QStringLiteral("\x1b"
                                      "6\x1b"),
                       QStringLiteral("\x1b"
                                      "0\x1b"));
    auto other = CreateObjectOfClass(QStringLiteral("Instruments Bus"));
    other->ReadData(RestOf(unassigned));
    EXPECT_FALSE(dynamic_cast<clsInstrumentsBus*>(other.get())->PortAssigned);
}

TEST(RobotData, GripKindsAreReadFromTheInstallationsRobotData) {
    TestProduct product; // with the staged "Robot Data.qvb"
    // With no source registered the query goes to the installation's own database.
    SetRobotGripSource(nullptr);
    EXPECT_EQ(GripsOfRobotType(QStringLiteral("LM30KQ")), QStringList{QStringLiteral("Rotating Tong")});
    EXPECT_EQ(GripsOfRobotType(QStringLiteral("TQ52")),
              (QStringList{QStringLiteral("Unhook"), QStringLiteral("Square")}));
    // A model text shaped like SQL is only ever compared as a value: no row matches it, so
    // the built-in choice answers (the first row's "Magnetic" would show an injection).
    EXPECT_EQ(GripsOfRobotType(QStringLiteral("x\" OR \"1\"=\"1")),
              (QStringList{QStringLiteral("Unhook"), QStringLiteral("Square")}));
    EXPECT_EQ(GripsOfRobotType(QStringLiteral("x' OR '1'='1")),
              (QStringList{QStringLiteral("Unhook"), QStringLiteral("Square")}));
    // Neither the model that was found nor those without a row may bring up a message.
    EXPECT_TRUE(product.prompter.shown.empty());
}

TEST(RobotData, MissingDatabaseIsReportedAndTheBuiltInChoiceServes) {
    TestProduct product(false);
    SetRobotGripSource(nullptr);
    // The box is announced first because it comes up inside the query. The query still returns a
    // usable list afterwards, chosen by the model name alone.
    product.prompter.ExpectBox(QStringLiteral("Could not find Robot Data database!"));
    EXPECT_EQ(GripsOfRobotType(QStringLiteral("LM80Q")), QStringList{QStringLiteral("Tong")});
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Could not find Robot Data database!")));
}

TEST_F(RecordsTest, PictureChosenOutsideTheImagesFolderIsCopiedThereByName) {
    QTemporaryDir elsewhere;
    const QString source = elsewhere.path() + QStringLiteral("/valve.png");
    ASSERT_TRUE(QImage(2, 2, QImage::Format_RGB32).save(source));
    auto* tank = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Tank"));
    auto* user = Add<clsAccessory>(tank, QStringLiteral("Accessory"), QStringLiteral("User Accessory"));
    // The text must be set before the picture, because the accessory's name is put together when
    // the image is chosen: "valve" from valve.png, then the position's text "T5".
    tank->SetText(QStringLiteral("T5"));
    user->SetImage(source);
    // The object keeps the bare file name, not the path it was chosen from, so it refers to the
    // copy in the images folder.
    EXPECT_EQ(user->Image(), QStringLiteral("valve.png"));
    EXPECT_TRUE(QFileInfo::exists(product.InstallFolder() + QStringLiteral("/Images/valve.png")));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("A copy of the image was placed in the default path")));
    EXPECT_EQ(user->Text(), QStringLiteral("valve, T5")) << "a user accessory is named after its picture";
}
