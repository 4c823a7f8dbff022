#include "records/HandOver.h"

#include "emulator/CycleChart.h"
#include "emulator/RobotMotion.h"
#include "generator/SequenceAnalysis.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsMaintenance.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/Scheduler.h"
#include "platform/TextInPlace.h"
#include "records/Alarms.h"
#include "records/BasketRecord.h"
#include "records/Baskets.h"
#include "shell/DateTimeText.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <cmath>

namespace orbel {

HandOverHooks& gHandOverHooks() {
    static HandOverHooks hooks;
    return hooks;
}

namespace {

double Factor() {
    return gSimFactor > 0 ? gSimFactor : 1.0;
}

const QString kExternalLiftout = QStringLiteral("External Liftout");

bool IsOven(const clsPosition& p) {
    return IsText(p.Typ(), QLatin1String("Oven"));
}

void CloseLastVisit(clsBasket& basket) {
    clsVisit* v = basket.Visits().Last();
    if (!v) return;
    const double entry = v->Entered();
    v->SetExited(entry + std::abs(TickSeconds() - entry) / Factor());
}

// Taking from a loading position is the basket's entry into the line.
void EnterLine(clsBasket& basket, const clsPosition& position) {
    if (!IsLoadingPosition(&position)) return;
    basket.StampEntry();
    // A basket entering the line is use of the equipment: the maintenances look again.
    CheckAllMaintenanceObjects();
    // The basket in hand is held, whatever list it is in at this moment.
    CheckNumberOfBasketsAndAlarms(&basket);
}

void PositionNodeImage(clsPosition& position) {
    position.SetNodeImage(LivingCount(position.Baskets) == 0 ? QStringLiteral("SqGreen")
                                                             : QStringLiteral("SqGreen_Green"));
}

// Capacity: an oven holds two more than its maximum.
bool Accepts(const clsPosition& position, bool ovenAlwaysAccepts) {
    const bool oven = IsOven(position);
    if (ovenAlwaysAccepts && oven) return true;
    const int capacity = position.MaxBaskets() + (oven ? 2 : 0);
    return LivingCount(position.Baskets) < capacity;
}

// A refused basket: an alarm on the position; while logging it leaves the line.
void Refuse(clsBasket& basket, clsPosition& position, clsRobot* robot) {
    RaiseAlarm(&position, 7, FullPositionText(position), nullptr);
    basket.SetRobot(nullptr);
    basket.Machine.reset();
    basket.SetPosition(nullptr);
    basket.SetRemark(true);
    if (gLoggerRunning && !gOrbelMode) {
        if (robot) robot->Baskets.RemoveAll(&basket);
        if (gCleaningLine) gCleaningLine->Baskets.RemoveAll(&basket);
        SaveAndRemoveBasket(&basket);
    } else {
        basket.Move(basket.Label.picture.Left, basket.Label.picture.Top - basket.Label.picture.Height, 0, 0);
    }
}

// Where a robot leaves a basket's label on a position's drawing.
void PlaceBasketOnPosition(clsBasket& basket) {
    clsPosition* p = basket.Position();
    if (!p || p->AccessoryBelow(kExternalLiftout)) return;
    const GraphicControl* c = p->Control();
    if (!c) return;
    const TwipsRect& box = c->label;
    TwipsRect& pic = basket.Label.picture;
    float x = box.Left + (box.Width - pic.Width) * gDirection / 2;
    float y = box.Top - pic.Height + 0.95f * box.Height;
    const QString t = p->Typ();
    if (t == QLatin1String("Loading") || t == QLatin1String("Unloading") || t == QLatin1String("Chain")) {
        y = box.Top - pic.Height;
    } else if (IsOven(*p)) {
        x = box.Left + box.Width * (gDirection < 0 ? -1.0f : 0.0f);
        y = box.Top + box.Height - pic.Height;
    }
    if (std::abs(x - pic.Left) < 45 && std::abs(y - pic.Top) < 45) return;
    pic.Left = x;
    pic.Top = y;
    basket.Move(x, y, 0, 0);
}

void CaptionAfterPut(clsPosition& position) {
    if (IsOven(position)) return;
    QString caption;
    // Nearly every put leaves one basket on the position: the list of them is made only when
    // more than one reference is alive.
    const std::vector<clsBasket*> there =
        LivingCount(position.Baskets) > 1 ? BasketsOn(&position) : std::vector<clsBasket*>();
    if (there.size() > 1) {
        QStringList numbers;
        for (clsBasket* b : there)
            numbers << b->Name.section(QLatin1Char(' '), 1);
        caption = Translate(QStringLiteral("Baskets")) + QStringLiteral("\r\n") +
                  numbers.join(QStringLiteral(", "));
    }
    if (caption.isEmpty() && gMarkPositionsWithID && !position.ID.isEmpty())
        caption = QString(gPositionIdDictionaries.Shown(position.ID.at(0)));
    position.SetCaption(caption);
}

void TakeSteps(clsBasket& basket, clsPosition& position) {
    EnterLine(basket, position);
}

} // namespace

QString FullPositionText(const clsPosition& position) {
    // One translation per statement: a source run adds new phrases in the order they are asked.
    const QString reached = Translate(QStringLiteral("The maximum number of baskets has been reached"));
    const QString positionWord = Translate(QStringLiteral("Position"));
    const QString maxWord = Translate(QStringLiteral("Max Baskets"));
    return reached + QStringLiteral("\r\n") + positionWord + QStringLiteral(": ") + position.OwnName() +
           QStringLiteral("\r\n") + maxWord + QStringLiteral(": ") + QString::number(position.MaxBaskets());
}

void AssignBasket(clsRobot& robot, clsBasket* basket, clsPosition* position, bool take, bool chain) {
    if (!basket || !position) return;
    if (take) {
        CloseLastVisit(*basket);
        if (!chain) {
            robot.Baskets.Add(basket);
            basket->SetRobot(&robot);
        }
        position->RemoveBasket(basket);
        if (auto* liftout = dynamic_cast<clsAccessory*>(position->AccessoryBelow(kExternalLiftout)))
            liftout->LiftoutIncrement(false, 0, true);
        basket->SetPosition(nullptr);
        ++robot.BasketsTaken;
        clsPosition::AddPassageToAccessories(&robot, true);
        TakeSteps(*basket, *position);
        SimulatedActivationOfBasketDetectors(position, true);
        robot.SetNodeImage(QStringLiteral("RobotRunBask"));
        PositionNodeImage(*position);
        return;
    }
    if (clsPosition* old = basket->Position()) old->RemoveBasket(basket);
    if (!Accepts(*position, true)) {
        robot.SetNodeImage(QStringLiteral("RobotRun"));
        Refuse(*basket, *position, &robot);
        position->SetNodeImage(QStringLiteral("SqGreen_Red"));
        SimulatedActivationOfBasketDetectors(position, false);
        return;
    }
    AddToBasketsCount(*position, *basket);
    if (IsUnloadingPosition(position)) {
        basket->Exited = TickSeconds();
        if (robot.PreviousExit != 0) {
            basket->Difference = (basket->Exited - robot.PreviousExit) / Factor();
            // The simulated line's rhythm, unloading to unloading, as the user watches it.
            if (gSimulation && gHandOverHooks().sourceStatus)
                gHandOverHooks().sourceStatus(SecondsToHMS(basket->Difference));
        }
        robot.PreviousExit = TickSeconds();
    }
    PlaceBasketOnPosition(*basket);
    robot.Baskets.RemoveAll(basket);
    robot.SetNodeImage(QStringLiteral("RobotRun"));
    position->SetNodeImage(basket->Remark() ? QStringLiteral("SqGreen_Red")
                                            : QStringLiteral("SqGreen_Green"));
    SimulatedActivationOfBasketDetectors(position, false);
}

namespace {
// Whether a hand-over at the position goes on the cycle chart (of a simulation in cycle mode).
bool HandOverDrawn(const clsPosition& position) {
    return gCycleChartHooks().draw && gSimulation && CycleChartActive() && !position.ID.isEmpty();
}

// A hand-over on the cycle chart of a simulation in cycle mode: a take from the position's
// row, a put onto it, labelled with the first carried basket's number and code.
void DrawHandOver(int robot, const clsPosition& position, bool take, clsBasket* basket, bool transfer) {
    const auto& draw = gCycleChartHooks().draw;
    if (!HandOverDrawn(position)) return;
    QString text;
    if (basket)
        text = QStringLiteral("%1-%2")
                   .arg(basket->Index(), 2, 10, QLatin1Char('0'))
                   .arg(basket->Code(), 2, 10, QLatin1Char('0'));
    const QChar id = position.ID.at(0);
    draw(robot, take ? id : QChar(), take ? QChar() : id, text, 0, transfer);
}

clsBasket* FirstBasket(const std::vector<clsBasket*>& baskets) {
    return baskets.empty() ? nullptr : baskets.front();
}
} // namespace

void AssignBaskets(clsRobot& robot, clsPosition* position, bool take, bool chain) {
    if (!position) return;
    // A robot's takes are drawn at loadings and transfers, its puts at unloadings; the carried
    // baskets are listed for the label only when the chart draws.
    const bool drawn = HandOverDrawn(*position);
    const bool drawTake = drawn && take && (IsLoadingPosition(position) || position->Transfer != 0);
    const bool drawPut =
        drawn && !take && (position->Unloading || position->Typ() == QStringLiteral("Unloading"));
    if (drawPut) DrawHandOver(robot.Index(), *position, false, FirstBasket(BasketsOf(&robot)), false);
    // The lists change while the baskets are handed over: each walk goes over a copy.
    if (take) {
        robot.Baskets.Clear();
        for (clsBasket* b : LivingBaskets(position->Baskets))
            AssignBasket(robot, b, position, true, chain);
        if (drawTake) DrawHandOver(robot.Index(), *position, true, FirstBasket(BasketsOf(&robot)), false);
        QString caption;
        if (gMarkPositionsWithID && !position->ID.isEmpty())
            caption = QString(gPositionIdDictionaries.Shown(position->ID.at(0)));
        if (!IsOven(*position)) position->SetCaption(caption);
        return;
    }
    for (clsBasket* b : LivingBaskets(robot.Baskets))
        AssignBasket(robot, b, position, false, chain);
    robot.Baskets.Clear();
    CaptionAfterPut(*position);
}

void CarrierAssignBasket(clsRobot* robot, clsBasket* basket, clsPosition* position, bool take, bool chain) {
    (void)robot, (void)chain;
    if (!basket || !position || !gCleaningLine) return;
    if (take) {
        CloseLastVisit(*basket);
        gCleaningLine->Baskets.Add(basket);
        basket->Machine = gCleaningLine;
        position->RemoveBasket(basket);
        for (auto* a : ObjectsOfClass<clsAccessory>(clsAccessory::kClassName, position, true,
                                                    QStringLiteral("External Liftout")))
            a->LiftoutIncrement(false, 0, true);
        basket->SetPosition(nullptr);
        TakeSteps(*basket, *position);
        SimulatedActivationOfBasketDetectors(position, true);
        return;
    }
    if (clsPosition* old = basket->Position()) old->RemoveBasket(basket);
    if (!Accepts(*position, false)) {
        Refuse(*basket, *position, nullptr);
    } else {
        AddToBasketsCount(*position, *basket);
        basket->MoveBasketControl(position);
        gCleaningLine->Baskets.RemoveAll(basket);
    }
    SimulatedActivationOfBasketDetectors(position, false);
}

void CarrierAssignBaskets(clsRobot* robot, clsPosition* position, bool take, bool chain) {
    if (!position || !gCleaningLine) return;
    if (take) {
        const std::vector<clsBasket*> taken = BasketsOn(position);
        // The carrier's takes are drawn, its puts never.
        DrawHandOver(robot ? robot->Index() : 0, *position, true, FirstBasket(taken), true);
        for (clsBasket* b : taken)
            CarrierAssignBasket(robot, b, position, true, chain);
    } else {
        std::vector<clsBasket*> carried;
        for (WeakTarget* t : gCleaningLine->Baskets.Objects())
            if (auto* b = dynamic_cast<clsBasket*>(t)) carried.push_back(b);
        for (clsBasket* b : carried)
            CarrierAssignBasket(robot, b, position, false, chain);
        gCleaningLine->Baskets.Clear();
    }
    CaptionAfterPut(*position);
}

} // namespace orbel
