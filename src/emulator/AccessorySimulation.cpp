/*
 * Moves lids, liftouts and agitated baskets on the graphic one small step per call.
 * AttachAccessorySimulation puts the three step functions into the shared motion hooks, and a call
 * through a hook then lands here. Each step reads the accessory's own state (lid status, stroke or
 * agitation direction), shifts the graphic or the baskets, and switches the accessory's timer on
 * or off to match. gSimFactor scales lids and liftouts; the agitation step does not use it.
 */
#include "emulator/AccessorySimulation.h"

#include "emulator/RunTimeClock.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsPosition.h"
#include "records/Baskets.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowPlacement.h"

#include <cmath>

namespace orbel {

namespace {

const QString kLid = QStringLiteral("Lid");
const QString kInternalLid = QStringLiteral("Internal Lid");

// Null when no Position is found above the accessory, so callers must check.
clsPosition* PositionAbove(clsAccessory& a) {
    return dynamic_cast<clsPosition*>(FindParentOfClass(&a, QStringLiteral("Position")));
}

} // namespace

void LidIncrement(clsAccessory& lid) {
    GraphicControl* c = lid.Control();
    if (!c) return;
    // Taken once, before the first change of Top below, so it keeps the untouched value.
    if (!lid.LidStart) lid.LidStart = c->label.Top;
    const float bottom = static_cast<float>(lid.top + lid.height);
    // A lid opens as high as it is wide, unless that would reach past the top of the drawing: then
    // it stops 8 pixels short of it.
    float open = c->label.Width;
    if (bottom < open) open = bottom - 8 * kTwipsPerPixel;
    const int state = lid.LidStatus();
    float height = c->label.Height;
    if (state == 1 || state == 3) {
        if (gSimFactor == 0) gSimFactor = 1;
        const double seconds = gLidsResponseTime > 0 ? gLidsResponseTime : 1;
        // At 2 seconds and factor 1 a step is 0.1 / 2 = 5 % of the open height, so 20 steps cover
        // it; factor 0.5 halves that to 10 steps.
        const auto step = static_cast<float>(0.1 * open / (seconds * gSimFactor));
        height += state == 1 ? step : -step;
        // The outer max wins, so the lid never gets lower than its closed height, even when the
        // open height is smaller.
        height = std::max(std::min(height, open), static_cast<float>(lid.height));
    } else if (state == 0) {
        height = static_cast<float>(lid.height);
        if (lid.Typ() == kInternalLid) lid.Zorder(0);
        lid.SetNodeImage(QStringLiteral("SqCyan_Red"));
    } else {
        height = open;
        lid.SetNodeImage(QStringLiteral("SqCyan_Green"));
    }
    if (lid.Typ() == kLid || lid.Typ() == kInternalLid) {
        // The bottom edge stays fixed and the lid grows upwards, so Top has to follow each change
        // of height.
        c->label.Top = static_cast<float>(std::lround(bottom - height));
        c->label.Height = height;
        lid.GraphicChanged();
    }
    // Only a moving lid (1 opening, 3 closing) needs further ticks. The state itself is not
    // changed here.
    if (Timer* t = RunTimeClock::Element(gRunTimeClock().tmrLid, lid.LidIndex); t && lid.LidIndex > 0)
        t->SetEnabled(state == 1 || state == 3);
}

void ExternalLiftoutsGraphics(bool simu) {
    for (clsAccessory* a : gExternalLiftouts.Objects()) {
        if (!PositionAbove(*a)) continue;
        if (simu) {
            a->SetLidStatus(1);
            continue;
        }
        if (GraphicControl* c = a->Control(); c && a->StartingPosition)
            a->Move(c->label.Left, *a->StartingPosition, 0, 0, false);
        a->SetLidStatus(0);
    }
}

int LiftoutSteps(double factor) {
    // Narrowed to float so that a factor of exactly 0.1 equals 0.1f and gives 30 steps. As a
    // double it would count as less than 0.1f and give 10.
    const auto f = static_cast<float>(factor);
    if (f < 0.02f) return 2;
    if (f < 0.05f) return 3;
    if (f < 0.1f) return 10;
    if (f < 0.2f) return 30;
    return 50;
}

void LiftoutIncrement(clsAccessory& a, bool abort, int direction, bool removeBasket) {
    if (!(gSimulation || gLoggerRunning)) return;
    Timer* timer =
        a.LiftoutIndex > 0 ? RunTimeClock::Element(gRunTimeClock().tmrLiftouts, a.LiftoutIndex) : nullptr;
    if (!timer) return;
    a.Zorder(0);
    if (removeBasket) {
        a.LiftoutBaskets.Clear();
        return;
    }
    GraphicControl* c = a.Control();
    // The position is looked up once and kept on the liftout for the later steps.
    if (!a.LiftoutPosition) a.LiftoutPosition = PositionAbove(a);
    auto* position = dynamic_cast<clsPosition*>(a.LiftoutPosition.get());
    // The layout of its position sets both ends of the stroke.
    if (!a.StartingPosition && position) position->MoveAccessories(&a);
    if (!c || !a.StartingPosition || !a.EndingPosition) return;
    if (abort) {
        // Only a running stroke is put back; the carried baskets go up with it. The direction and
        // the timer are reset in either case.
        if (timer->Enabled()) {
            c->label.Top = *a.StartingPosition;
            for (WeakTarget* w : a.LiftoutBaskets.Objects())
                if (auto* b = dynamic_cast<clsBasket*>(w)) b->Move(b->Label.picture.Left, c->label.Top, 0, 0);
            a.GraphicChanged();
        }
        a.LiftoutDirection = 0;
        timer->SetInterval(0);
        timer->SetEnabled(false);
        return;
    }
    if (direction != 0) {
        a.LiftoutDirection = direction;
        const int steps = LiftoutSteps(gSimFactor);
        // Size of one step, from the upper to the lower end; the sign comes from LiftoutDirection
        // when it is applied.
        a.LiftoutStep = (*a.EndingPosition - *a.StartingPosition) / steps;
        // Down takes 3 seconds times the factor: at factor 1 that is 50 steps of 60 ms, at 0.1 it
        // is 30 steps of 10 ms. The way up takes the response object's delay instead, or 3 seconds
        // without one.
        double ms = 3000 * gSimFactor / steps;
        if (direction == -1) {
            const clsResponseObject* ro = FindResponseObject(&a, nullptr, 0);
            const double seconds = ro ? ro->DelaySeconds() : 3;
            ms = seconds * 1000 * gSimFactor / steps;
        }
        timer->SetInterval(static_cast<int>(std::lround(ms)));
    }
    if (a.LiftoutDirection == 0) {
        timer->SetEnabled(false);
        return;
    }
    // Top grows downwards, so direction 1 adds to it. A step that would pass an end is cut to that
    // end and clears the direction, which stops the timer below.
    const float p = static_cast<float>(a.LiftoutDirection * a.LiftoutStep);
    if (a.LiftoutDirection == 1 && c->label.Top + p > *a.EndingPosition) {
        c->label.Top = *a.EndingPosition;
        a.LiftoutDirection = 0;
        a.SetNodeImage(QStringLiteral("SqCyan_Red"));
    } else if (a.LiftoutDirection == -1 && c->label.Top + p < *a.StartingPosition) {
        c->label.Top = *a.StartingPosition;
        a.LiftoutDirection = 0;
        a.SetNodeImage(QStringLiteral("SqCyan_Green"));
    } else {
        c->label.Top += p;
    }
    a.GraphicChanged();
    if (position)
        for (clsBasket* b : BasketsOn(position))
            b->Move(b->Label.picture.Left, c->label.Top, 0, 0);
    timer->SetEnabled(a.LiftoutDirection != 0);
}

void Agitate(clsAccessory& a, bool stopped) {
    Timer* timer = a.AgitationIndex > 0
                       ? RunTimeClock::Element(gRunTimeClock().tmrAgitation, a.AgitationIndex)
                       : nullptr;
    // Stopped first, so a tank without baskets gets no more ticks.
    if (timer) timer->SetEnabled(false);
    clsPosition* position = PositionAbove(a);
    const std::vector<clsBasket*> baskets = position ? BasketsOn(position) : std::vector<clsBasket*>{};
    if (baskets.empty()) return;
    if (timer) timer->SetEnabled(true);
    // 0 means not yet taken. The resting top is kept from then on, so a raised basket is not
    // mistaken for a resting one later.
    if (a.BasketTop == 0) a.BasketTop = baskets.front()->Label.picture.Top;
    const auto amplitude = static_cast<float>(std::nearbyint(8.0 * kTwipsPerPixel));
    for (clsBasket* b : baskets) {
        if (stopped) {
            b->Move(b->Label.picture.Left, a.BasketTop, 0, 0);
            a.AgitationDirection = -1;
            if (timer) timer->SetEnabled(false);
            continue;
        }
        // One twentieth of 8 pixels per step; direction -1 moves up, and the limits are the
        // resting top and 8 pixels above it.
        float y = b->Label.picture.Top + amplitude / 20 * static_cast<float>(a.AgitationDirection);
        if (a.AgitationDirection == -1 && y <= a.BasketTop - amplitude) {
            a.AgitationDirection = 1;
            y = a.BasketTop - amplitude;
        } else if (a.AgitationDirection == 1 && y >= a.BasketTop) {
            a.AgitationDirection = -1;
            y = a.BasketTop;
        }
        b->Move(b->Label.picture.Left, y, 0, 0);
    }
}

void AttachAccessorySimulation() {
    AccessoryMotionHooks& hooks = gAccessoryMotionHooks();
    hooks.lidIncrement = [](clsAccessory& a) { LidIncrement(a); };
    hooks.liftoutIncrement = [](clsAccessory& a, bool abort, int direction, bool removeBasket) {
        LiftoutIncrement(a, abort, direction, removeBasket);
    };
    hooks.agitate = [](clsAccessory& a, bool stopped) { Agitate(a, stopped); };
}

} // namespace orbel
