/*
 * Gives pitch, roll and heave at a time t by linear interpolation between attitude samples. A
 * cursor keeps its place between calls, so a series of non-decreasing times costs one pass over
 * the samples. The samples must stay sorted by time and the vector must outlive the interpolator,
 * which only holds a reference to it.
 */
#include "quillfen/AttitudeInterpolator.h"

#include <algorithm>
#include <iterator>

namespace quillfen {

void AttitudeInterpolator::At(double t, double (&values)[3]) {
    const std::vector<RawAttitude>& a = attitudes_;
    values[0] = values[1] = values[2] = 0.0;
    if (a.empty())
        return;
    while (next_ < a.size() && a[next_].time.absolute <= t) ++next_;
    if (next_ == 0) {
        std::copy(std::begin(a.front().values), std::end(a.front().values), values);
        return;
    }
    const RawAttitude& before = a[next_ - 1];
    // The before sample is used as is at or beyond the last sample, or on an exact hit.
    if (next_ == a.size() || before.time.absolute == t) {
        std::copy(std::begin(before.values), std::end(before.values), values);
        return;
    }
    const RawAttitude& after = a[next_];
    // Here after.time > t >= before.time, so the divisor is positive. Example: samples at 10 and
    // 20 with values 1 and 3, t = 15: f = 0.5, giving 2.
    const double f = (t - before.time.absolute) / (after.time.absolute - before.time.absolute);
    for (std::size_t k = 0; k < 3; ++k)
        values[k] = before.values[k] + f * (after.values[k] - before.values[k]);
}

}  // namespace quillfen
