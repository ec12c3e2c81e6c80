#pragma once
// The attitude of a moment between attitude samples, as the XTF writer gives it to position packets.

#include <cstddef>
#include <vector>

#include "quillfen/Samples.h"

namespace quillfen {

// Pitch, roll and heave at time t, interpolated linearly between the samples around it (the nearest
// sample beyond either end, zeros with no samples), searching on from the previous call.
class AttitudeInterpolator {
  public:
    explicit AttitudeInterpolator(const std::vector<RawAttitude>& attitudes) : attitudes_(attitudes) {}
    void At(double t, double (&values)[3]);

  private:
    const std::vector<RawAttitude>& attitudes_;
    std::size_t next_ = 0;
};

}  // namespace quillfen
