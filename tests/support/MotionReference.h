#pragma once
// The move time of one axis as the motion formulas give it, written out for the tests:
// exponential acceleration from the start speed u to the top speed, linear braking over the
// braking distance, 10 ms steps until less than the round-off is left.

#include <cmath>

namespace orbel::test {

struct MotionReference {
    double time, endSpeed, brakingTime;
};

inline MotionReference MoveReference(double distance, double u, double top, double max, double acc, double brake,
                                     double round) {
    double left = distance, done = 0, t = 0, v = 0;
    double brakingFrom = -1;
    do {
        t += 0.01;
        const double free = u + (top - u) * (1 - std::exp(std::log(2.71828) * (-t / acc)));
        const double cap = left * max / brake;
        if (left != 0 && free >= cap) {
            v = cap;
            if (brakingFrom < 0) brakingFrom = t;
        } else {
            v = free;
        }
        done += v / 100;
        left = std::fabs(done - distance);
    } while (left >= round);
    return {t, v, brakingFrom < 0 ? t : t - brakingFrom};
}

} // namespace orbel::test
