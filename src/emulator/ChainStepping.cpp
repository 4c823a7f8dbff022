/*
 * Advances a chain's baskets by one position in five calls, counted in gChainStepIndex. Calls one
 * to four shift the pictures; the fifth hands each basket on to its next position through the
 * robot that covers the chain, then draws it at rest there. An entry exists only between calls of
 * a running step: it is taken out on entry and put back unless the step is finished. Without an
 * entry nothing moves. The first position's MovingChain flag follows the same course.
 */
#include "emulator/ChainStepping.h"

#include "emulator/RunTimeClock.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "records/Baskets.h"
#include "records/HandOver.h"
#include "shell/ShellGlobals.h"

#include <cmath>

namespace orbel {

namespace {

// The baskets are a list taken before the hand-over, so a basket that has just arrived at the next
// place is not moved a second time.
struct ChainPlace {
    clsPosition* position = nullptr;
    std::vector<clsBasket*> baskets;
    float step = 0; // one fifth of the way to the next position
};

// Without a control the box is all zeros. With gDirection 1, a box at 1000 of width 600 and a
// picture of width 400 give 1000 + 200 / 2 = 1100.
float Centred(const clsPosition& p, const clsBasket& b) {
    const TwipsRect& box = p.Control() ? p.Control()->label : TwipsRect{};
    return box.Left + (box.Width - b.Label.picture.Width) * static_cast<float>(gDirection) / 2;
}

float OnTop(const clsPosition& p, const clsBasket& b) {
    const TwipsRect& box = p.Control() ? p.Control()->label : TwipsRect{};
    return box.Top - b.Label.picture.Height;
}

} // namespace

void StepChain(int n, bool stepReached) {
    if (n < 1 || n > static_cast<int>(gChains.size())) return;
    const QString chain = gChains.at(n - 1);
    std::vector<ChainPlace> places;
    for (QChar id : chain)
        places.push_back({gLinePositions.Item(QString(id)), {}, 0});
    // From the second-last position back to the first: the last one's baskets stay.
    for (int k = static_cast<int>(places.size()) - 2; k >= 0; --k) {
        ChainPlace& place = places[static_cast<std::size_t>(k)];
        if (!place.position) continue;
        place.baskets = BasketsOn(place.position);
        for (clsBasket* b : place.baskets)
            b->SetPosition(place.position);
        const clsPosition* next = places[static_cast<std::size_t>(k) + 1].position;
        const float w0 = place.position->Control() ? place.position->Control()->label.Width : 0;
        const float w1 = next && next->Control() ? next->Control()->label.Width : 0;
        // Half of both widths plus the layout's value, split in five: widths 600 and 400 with a
        // value of 100 give (500 + 100) / 5 = 120 per call.
        place.step = ((w0 + w1) / 2 + static_cast<float>(GraphicsLayout(4))) / 5;
    }
    // Seconds between calls; five of them fill 80 % of the step time. A step time of 10 at factor
    // 1 gives 1.6, set as 1600 ms below.
    const double tick = 0.8 * gChainStepTime * gSimFactor / 5;
    const QString key = QStringLiteral("K") + QString::number(n);
    const int* entry = gChainStepIndex.Find(key);
    if (!entry) return;
    // Read before the removal, because entry points into the dictionary.
    int fifth = *entry + 1;
    gChainStepIndex.Remove(key);
    if (stepReached) fifth = 5;
    clsPosition* first = places.empty() ? nullptr : places.front().position;
    const auto eachBasket = [&](const auto& move) {
        for (int k = static_cast<int>(places.size()) - 2; k >= 0; --k)
            for (clsBasket* b : places[static_cast<std::size_t>(k)].baskets)
                move(places[static_cast<std::size_t>(k)], *b);
    };
    // Baskets are centred first, so that the shifts start from the same place in each box. With
    // the Logger the step then ends in this same call.
    if (fifth == 1) {
        eachBasket([](const ChainPlace& p, clsBasket& b) {
            b.Move(Centred(*p.position, b), b.Label.picture.Top, 0, 0);
        });
        if (gLoggerRunning) fifth = 5;
    }
    if (fifth >= 5) {
        clsRobot* robot = nullptr;
        for (clsRobot* r : gRobots.Objects())
            if (PositionsOfRobot(r->Index()).contains(chain)) {
                robot = r;
                break;
            }
        if (robot) {
            // The robot's own load is set aside while the chain's baskets pass through its list,
            // and is put back afterwards; otherwise the two would mix.
            const std::vector<WeakTarget*> own = robot->Baskets.Objects();
            robot->Baskets.Clear();
            // From the back to the front, so a position has given its baskets away before those of
            // the one before it arrive.
            for (int k = static_cast<int>(places.size()) - 2; k >= 0; --k) {
                ChainPlace& place = places[static_cast<std::size_t>(k)];
                clsPosition* next = places[static_cast<std::size_t>(k) + 1].position;
                if (!place.position || !next) continue;
                for (clsBasket* b : place.baskets) {
                    AssignBasket(*robot, b, place.position, true, true);
                    AssignBasket(*robot, b, next, false, true);
                }
            }
            robot->Baskets.Clear();
            for (WeakTarget* w : own)
                robot->Baskets.Add(w);
        }
        for (const ChainPlace& place : places) {
            if (!place.position) continue;
            // Asked again, not taken from the stored lists, because the hand-over has changed who
            // stands where; this also covers the last position.
            for (clsBasket* b : BasketsOn(place.position))
                b->Move(Centred(*place.position, *b), OnTop(*place.position, *b), 0, 0);
        }
        if (first) first->MovingChain = false;
    } else {
        eachBasket([](const ChainPlace& p, clsBasket& b) {
            b.Move(b.Label.picture.Left + p.step, OnTop(*p.position, b), 0, 0);
        });
        if (first) first->MovingChain = true;
        gChainStepIndex.Set(key, fifth);
    }
    if (Timer* t = RunTimeClock::Element(gRunTimeClock().tmrChains, n))
        t->SetInterval(static_cast<int>(std::lround(1000 * tick)));
}

} // namespace orbel
