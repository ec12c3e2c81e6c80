#pragma once
// The data pane's own history of GNSS fixes, from which it derives the vessel's speed over ground.
// The window moves the fixes out of the engine's history (under that history's lock) and hands
// copies here; this history keeps the newest kCapacity of them.

#include <cstddef>
#include <deque>
#include <optional>
#include <span>

#include "marivane/acquisition/Records.h"

namespace marivane {

class FixSpeedHistory {
  public:
    static constexpr std::size_t kCapacity = 128;
    // The newest fix is compared with the newest older fix more than this many seconds before it.
    static constexpr double kMinimumInterval = 0.999;

    // Appends the fixes in their order, removing the oldest beyond kCapacity.
    void Append(std::span<const GnssFix> fixes);

    const std::deque<GnssFix>& Fixes() const { return fixes_; }
    const GnssFix* Newest() const { return fixes_.empty() ? nullptr : &fixes_.back(); }

    // The speed in m/s between the newest fix N and, walking back from the second newest, the first
    // fix O with N.time − O.time > kMinimumInterval: the plan distance over the time between them.
    // 0 with fewer than two fixes; nothing when no fix is old enough, or when the positions or times
    // give no finite speed (the caller then keeps the speed it had).
    std::optional<double> MetresPerSecond() const;

  private:
    std::deque<GnssFix> fixes_;
};

}  // namespace marivane
