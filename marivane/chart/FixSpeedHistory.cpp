/*
 * Keeps a bounded queue of the newest fixes and takes the speed from the newest fix against the
 * first earlier one that lies far enough back in time.
 */
#include "marivane/chart/FixSpeedHistory.h"

#include <cmath>

namespace marivane {

void FixSpeedHistory::Append(std::span<const GnssFix> fixes) {
    for (const GnssFix& fix : fixes) {
        fixes_.push_back(fix);
        if (fixes_.size() > kCapacity)
            fixes_.pop_front();
    }
}

std::optional<double> FixSpeedHistory::MetresPerSecond() const {
    if (fixes_.size() < 2)
        return 0.0;
    const GnssFix& newest = fixes_.back();
    for (auto older = fixes_.rbegin() + 1; older != fixes_.rend(); ++older) {
        // E.g. newest at 10.0 s with older fixes at 9.5 and 8.9 s: the 0.5 s interval is skipped
        // and the 1.1 s one is used.
        const double interval = newest.time - older->time;
        // Written so that a time that is not a number never passes.
        if (!(interval > kMinimumInterval))
            continue;
        const double dx = newest.easting - older->easting;
        const double dy = newest.northing - older->northing;
        const double speed = std::sqrt(dx * dx + dy * dy) / interval;
        if (!std::isfinite(speed))
            return std::nullopt;
        return speed;
    }
    return std::nullopt;
}

}  // namespace marivane
