/*
 * Implements the engine's reset and bookkeeping helpers. Each step reaches its holder through With
 * or Set, so only one holder's lock is taken at a time.
 */
#include "marivane/acquisition/AcquisitionEngine.h"

namespace marivane {

AcquisitionEngine::AcquisitionEngine() = default;

void AcquisitionEngine::ClearForStart(const platform::Clock& clock) {
    workingPing = PingRecord{};
    workingFix = GnssFix{};
    currentAttitude.Set(AttitudeSample{});
    currentHeading.Set(0.0);
    ClearInputQueues();
    fixHistory.With([](auto& h) { h.clear(); });
    startTime.Set(static_cast<double>(LocalSecondsOfDay(clock)));
}

void AcquisitionEngine::ClearInputQueues() {
    positionInput.With([](auto& q) { q.clear(); });
    attitudeInput.With([](auto& q) { q.clear(); });
    headingInput.With([](auto& q) { q.clear(); });
    pingInput.With([](auto& q) { q.clear(); });
}

void AcquisitionEngine::AppendFix(const GnssFix& fix) {
    fixHistory.With([&](std::deque<GnssFix>& history) {
        while (history.size() >= kFixHistoryLength) history.pop_front();
        history.push_back(fix);
    });
}

void AcquisitionEngine::StampAll(std::uint32_t now) {
    stamps.With([now](LastSeenStamps& s) {
        s.pingHead1 = s.pingHead2 = s.heading = s.attitude = s.gnss = s.timeSignal = now;
        // Only the quality is set apart from the stamps; it takes -1 instead of `now`.
        s.gnssQuality = -1;
    });
}

}  // namespace marivane
