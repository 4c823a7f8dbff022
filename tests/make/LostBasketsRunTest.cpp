// Baskets a line run loses, and how the run tells them. A program that puts a basket onto a
// position already holding one, run in the simulation: the robot's unit stops at an execution
// error naming the robot, the position and both baskets, and the line's run fails on it. The
// program is a made one edited by hand, as a user edits a program file: the take from the first
// tank no longer tells the line, which keeps the first basket there when the robot has carried
// it on, and the next basket is put on top of it. A basket object the line holds on no position
// and no robot (one of code 0 among them) is lost, whatever else went through.

#include "MakeFixture.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/clsRobot.h"
#include "records/Baskets.h"
#include "shell/Translate.h"

#include <QFile>
#include <QRegularExpression>

namespace orbel::test {
namespace {

class LostBaskets : public MakeTest {
protected:
    // The message of the take from the position loses its bracket command.
    bool HideTake(const clsPosition* position) {
        QFile file(ProgramPath());
        if (!file.open(QIODevice::ReadOnly)) return false;
        QByteArray bytes = file.readAll();
        file.close();
        const QByteArray command = "[T" + position->ID.toLatin1() + "]";
        if (!bytes.contains(command)) return false;
        bytes.replace(command, QByteArray());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    // One robot carrying one treatment from the loading through two tanks to the unloading,
    // its program made.
    void MakeOneRobotLine() {
        BuildLine(1, 4);
        ASSERT_NE(AddTreatment(Seq(QStringLiteral("0123")), QStringLiteral("01-01")), nullptr);
        WireAndSave();
        ASSERT_TRUE(line.Make(ProgramPath()));
    }
};

TEST_F(LostBaskets, APutOntoAnOccupiedPositionStopsTheUnitAtAnErrorNamingRobotPositionAndBothBaskets) {
    MakeOneRobotLine();
    if (HasFatalFailure()) return;
    clsPosition* tank = Pos(2);
    ASSERT_TRUE(HideTake(tank));
    ASSERT_TRUE(line.Simulate(ProgramPath()));
    line.Stack(QStringLiteral("1,1"));
    line.StartAll();
    const LineRunReport run = line.Run(1800);
    line.Stop();

    ASSERT_EQ(run.errors.size(), 1) << run.Describe();
    const QString error = run.errors.front().simplified();
    // The boxes are read with their blanks simplified.
    const QString robot = gRobots.Objects().front()->Text().simplified();
    EXPECT_TRUE(error.startsWith(robot + QLatin1Char(':'))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("[P") + tank->ID + QLatin1Char(']'))) << "the put's line";
    EXPECT_TRUE(error.contains(QStringLiteral("Basket put onto an occupied position: ") + robot +
                               QStringLiteral(" puts Basket ")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral(" on ") + tank->Text() + QStringLiteral(", which holds Basket ")))
        << error.toStdString();
    static const QRegularExpression basket(QStringLiteral("Basket \\d+ \\(Code 1\\)"));
    EXPECT_EQ(error.count(basket), 2) << "both baskets by name and code: " << error.toStdString();
    EXPECT_TRUE(error.endsWith(Translate(QStringLiteral("Stop simulation Now?"))));

    EXPECT_FALSE(run.AllThrough());
    EXPECT_NE(run.Describe().find("execution error: "), std::string::npos);
}

TEST_F(LostBaskets, ABasketObjectOnNoPositionAndNoRobotIsLost) {
    MakeOneRobotLine();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(line.Simulate(ProgramPath()));
    line.Stack(QStringLiteral("1"));
    line.StartAll();
    const LineRunReport through = line.Run(1800);
    ASSERT_TRUE(through.AllThrough()) << through.Describe();
    EXPECT_EQ(through.loose, 0);

    // A basket of no code that the line made up and left on no holder.
    gBaskets().Add();
    const LineRunReport left = line.Run(0);
    line.Stop();
    EXPECT_EQ(left.loose, 1) << left.Describe();
    EXPECT_EQ(left.looseCodeZero, 1);
    EXPECT_EQ(left.unloaded, left.stacked) << "every stacked basket went through";
    EXPECT_FALSE(left.AllThrough());
    EXPECT_NE(left.Describe().find("1 on no holder (1 of code 0)"), std::string::npos) << left.Describe();
}

// The next stacked basket, put on the loading by its stack, is seen on the loading's detector
// by the first robot before it is taken: the line holds it there with code 0, its code read at
// the take. It is still stacked, not a basket the line made up; a second one of no code on the
// same loading is.
TEST_F(LostBaskets, TheNextStackedBasketSeenOnTheLoadingIsStillStackedNotInvented) {
    MakeOneRobotLine();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(line.Simulate(ProgramPath()));
    line.Stack(QStringLiteral("1,1"));
    line.StartAll();
    clsPosition* loading = Pos(1);
    const QString seen = QStringLiteral("code 0 on ") + loading->Text();
    LineRunReport waiting;
    for (int second = 0; second < 120 && !waiting.standing.contains(seen); ++second)
        waiting = line.Run(1, 100);
    ASSERT_TRUE(waiting.standing.contains(seen)) << waiting.Describe();
    EXPECT_EQ(waiting.phantom, 0) << waiting.Describe();
    EXPECT_EQ(waiting.stillStacked, 2) << waiting.Describe();
    EXPECT_EQ(waiting.nowhere, 0);

    clsBasket* madeUp = gBaskets().Add();
    madeUp->SetPosition(loading);
    loading->Baskets.Add(madeUp);
    const LineRunReport twice = line.Run(0);
    line.Stop();
    EXPECT_EQ(twice.phantom, 1) << twice.Describe();
}

} // namespace
} // namespace orbel::test
