/*
 * Computes freshness stamps as local whole seconds of day, from a given clock or the system clock.
 */
#include "marivane/acquisition/Records.h"

#include "platform/Clock.h"

namespace marivane {
std::uint32_t LocalSecondsOfDay(const platform::Clock& clock) {
    return platform::SecondsOfDay(clock.LocalNow());
}

std::uint32_t LocalSecondsOfDay() {
    return LocalSecondsOfDay(platform::SystemClock());
}

}  // namespace marivane
