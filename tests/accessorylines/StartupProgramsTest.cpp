/*
 * Checks two generated robot programs: number 65, which brings the robot into a defined state at
 * startup, and number 66, which drives to the coordinates of the serviced positions. A test starts
 * the robot with StartRobotWith, which ends by clearing its coordinates, and then places the ones
 * it needs with Put or FillY, so these must come afterwards. The generators read the robot and the
 * globals and store their text in gPRG, where the tests pick it up.
 */
#include "AccessoryLinesFixture.h"

#include "model/objects/clsCoordinate.h"
#include "model/objects/clsPrgItem.h"

using namespace orbel;

namespace {

class StartupProgramsTest : public test::AccessoryLinesFixture {
protected:
    // A coordinate of the robot at an index (position nullptr: a common one).
    static void Put(int axis, int index, int type, clsPosition* position) {
        // Axis 0 is X and axis 1 is Y. A failed assertion leaves Put but not the test that called
        // it, so the later checks still run.
        clsCoordinate* c = Robot(1)->Coord(axis, index);
        ASSERT_NE(c, nullptr);
        c->SetCoordinate(0.0, position, type == 2 || type == 5 || type == 27, position == nullptr, type, true, false,
                         0);
    }
    // Every Y index taken by a User coordinate: no index is free any more.
    static void FillY() {
        // Indices 1 to 63 are the whole range that is filled here, which makes a search for a free
        // Y index come back without one.
        for (int k = 1; k <= 63; ++k) Put(1, k, clsCoordinate::kUser, nullptr);
    }
    void StartRobotWith(const QString& model, const QString& grip) {
        Robot(1)->SetTyp(model);
        Robot(1)->SetGrip(grip);
        StartRobotMake();
        // Cleared after StartRobotMake, so coordinates that exist by then do not disturb the
        // indices the tests choose.
        Robot(1)->Coordinates.ClearCoordinates();
    }
};

} // namespace

TEST_F(StartupProgramsTest, StartupProgramOpensTheTongsAndRisesToTravelHeight) {
    struct Case {
        const char* model;
        const char* grip;
        bool full; // no Y index free
        QStringList head;
    };
    // For both models the expected height is the same with and without a free index: Y60 for the
    // square grip, Y63 for the unhooking one. The full rows show that the height does not depend
    // on finding a coordinate of the right type. LM80V has no line to stop a rotation.
    const std::vector<Case> cases{
        {"LM30KQ", "Square", false, {"#65;Startup Program", "f01;Stop Rotation", "f02;Open Tong", "Y60"}},
        {"LM30KQ", "Square", true, {"#65;Startup Program", "f01;Stop Rotation", "f02;Open Tong", "Y60"}},
        {"LM80V", "Unhook", false, {"#65;Startup Program", "f02;Open Tong", "Y63"}},
        {"LM80V", "Unhook", true, {"#65;Startup Program", "f02;Open Tong", "Y63"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.grip + (c.full ? " full" : ""));
        StartLine(5);
        StartRobotWith(QString::fromLatin1(c.model), QString::fromLatin1(c.grip));
        if (c.full) {
            FillY();
        } else if (QString::fromLatin1(c.grip) == QStringLiteral("Square")) {
            Put(1, 60, clsCoordinate::kLow, nullptr);
        } else {
            Put(1, 63, 15, nullptr);
        }
        MakeStartupProgram();
        const QStringList lines = Lines(gPRG->Description(65));
        // Two more than the head, for the S04 and the closing J that are checked below.
        ASSERT_GE(lines.size(), c.head.size() + 2);
        EXPECT_EQ(lines.mid(0, c.head.size()), c.head);
        EXPECT_EQ(lines.back(), QStringLiteral("J"));
        EXPECT_TRUE(lines.contains(QStringLiteral("S04")));
        TearDown();
    }
}

TEST_F(StartupProgramsTest, StartupProgramOpensTheDoorsAndSwitchesOnInverselyActivatedOutputs) {
    StartLine(5, 1);
    clsAccessory* door = Accessory(Pos('0'), QStringLiteral("Door"));
    Wire(12, QStringLiteral("Activation"), door);
    WireInput(12, QStringLiteral("Feedback"), door);
    clsAccessory* valve = Accessory(Pos('2'), QStringLiteral("Electrovalve"));
    clsAccessory* spare = Accessory(Pos('3'), QStringLiteral("Electrovalve"));
    Wire(9, QStringLiteral("Inverse Activation"), valve);
    Wire(18, QStringLiteral("Inverse Activation"), spare);
    // Output 11 has the action but no accessory, so it must not appear in the program.
    Out(11)->Action = QStringLiteral("Inverse Activation"); // drives nothing
    StartRobotWith(QStringLiteral("LM20"), QStringLiteral("Square"));
    MakeStartupProgram();
    const QStringList instructions = Instructions(gPRG->Description(65));
    const auto s04 = instructions.indexOf(QStringLiteral("S04"));
    ASSERT_GE(s04, 0);
    // Comparing all that follows S04 also catches extra lines, O11 for instance. The door comes
    // first, then the inverse outputs 9 and 18.
    EXPECT_EQ(instructions.mid(s04), (QStringList{"S04", "O12", "O09", "O18", "J"}));
}

TEST_F(StartupProgramsTest, CoordinatesProgramVisitsEveryCoordinateOnce) {
    StartLine(5);
    StartRobotWith(QStringLiteral("LM20"), QStringLiteral("Unhook"));
    clsPosition* a = Pos('1');
    clsPosition* b = Pos('2');
    gRobotPositions = QStringLiteral("12");
    // Indices 1 and 31 belong to position '1', 2 and 32 to position '2'. The program must
    // therefore give X01, Y31, Y01, X31 and then the same four steps with 02 and 32, after the
    // common heights Y62 and Y63.
    Put(0, 1, 1, a);
    Put(0, 2, 1, b);
    Put(0, 31, 2, a);
    Put(0, 32, 2, b);
    Put(1, 31, 27, a);
    Put(1, 32, 27, b);
    Put(1, 1, clsCoordinate::kLow, a);
    Put(1, 2, clsCoordinate::kLow, b);
    Put(1, 62, 16, nullptr);
    Put(1, 63, 15, nullptr);

    MakeCoordinatesProgram();
    // The line of equals signs is as long as the sentence it frames, 34 characters.
    const QString rule = QStringLiteral("§;") + QString(QStringLiteral("Hook an empty basket on the robot!").size(), '=');
    EXPECT_EQ(Lines(gPRG->Description(66)),
              (QStringList{"#66;Coordinates for all Serviced Positions", "Y62", "Y63", rule,
                           "§;Hook an empty basket on the robot!", rule, "X01", "Y31", "Y01", "X31", "X02", "Y32",
                           "Y02", "X32", "J"}));
}

TEST_F(StartupProgramsTest, CoordinatesProgramListsEndLiftoutBeforeStartLiftoutAndTheUserCoordinates) {
    StartLine(5);
    StartRobotWith(QStringLiteral("LM20"), QStringLiteral("Square"));
    clsPosition* c = Pos('2');
    gRobotPositions = QStringLiteral("2");
    // The start has the lower index, 10 against 20, so a listing sorted by index would fail: the
    // order has to come from the type.
    Put(1, 10, 22, c); // Start Liftout
    Put(1, 20, 23, c); // End Liftout
    Put(0, 40, clsCoordinate::kUser, nullptr);
    Put(1, 41, clsCoordinate::kUser, nullptr);
    clsMovement liftout;
    liftout.Movement = QStringLiteral("22");
    // The movement from '2' to '2' names the position as the robot's liftout. It is a local
    // object, so the list is cleared again at the end.
    liftout.RobotLiftout = c->ID;
    gRobotMovements.push_back(&liftout);

    MakeCoordinatesProgram();
    const QStringList instructions = Instructions(gPRG->Description(66));
    const auto end = instructions.indexOf(QStringLiteral("Y20"));
    const auto start = instructions.indexOf(QStringLiteral("Y10"));
    ASSERT_GE(end, 0);
    EXPECT_EQ(start, end + 1);
    // The user coordinates close the program, X before Y.
    EXPECT_EQ(instructions.mid(instructions.size() - 3), (QStringList{"X40", "Y41", "J"}));
    gRobotMovements.clear();
}

TEST_F(StartupProgramsTest, CoordinatesProgramLeavesOutTravelLinesWithoutAFreeIndex) {
    StartLine(5);
    StartRobotWith(QStringLiteral("LM20"), QStringLiteral("Square"));
    gRobotPositions = QStringLiteral("2");
    FillY();
    MakeCoordinatesProgram();
    const QStringList instructions = Instructions(gPRG->Description(66));
    // An index of 0 stands for none found. It must lead to no line at all, not to a travel to Y00.
    EXPECT_FALSE(instructions.contains(QStringLiteral("Y00")));
    EXPECT_EQ(instructions.at(1), QStringLiteral("§")); // the title block follows the header
}
