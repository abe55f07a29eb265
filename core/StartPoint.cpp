/*
 * Picks a start between 10% and 60% of the length that still leaves T seconds; 200 s, T 30 and r
 * 0.5 give 20 + 0.5 × 100 = 70 s.
 */
#include "core/StartPoint.h"

#include <algorithm>

double startSecondsFor(int lengthMs, int secondsToAnswer, double r) {
    const double length = lengthMs / 1000.0;
    const double earliest = 0.1 * length;
    const double latest = std::min(0.6 * length, length - secondsToAnswer);
    if (length <= 0 || latest < earliest)
        return 0;
    return earliest + std::clamp(r, 0.0, 1.0) * (latest - earliest);
}
