/*
 * Derives the step from a fifth of the range, rounded to 1, 2, 5 or 10 times a power of ten, then
 * snaps both ends to multiples of it. For 1480 to 1530, step0 is 10 and the factor 1, so the axis
 * runs from 1480 to 1530 in 5 steps of 10.
 */
#include "marivane/acquisition/AxisScale.h"

#include <algorithm>
#include <cmath>

namespace marivane {

AxisScale RoundAxis(double minimum, double maximum) {
    const double range = maximum - minimum;
    if (!std::isfinite(range) || range <= 1.0)
        return {minimum, maximum, range, 1};
    const double step0 = range / 5.0;
    // range > 1 keeps step0 above 0.2, so the exponent is 0 or more and 10^e stays finite.
    const int exponent = static_cast<int>(std::log10(step0));
    const double power = std::pow(10.0, exponent);
    const double f = step0 / power;
    const double factor = f <= 1.5 ? 1.0 : f <= 3.5 ? 2.0 : f <= 7.5 ? 5.0 : 10.0;
    const double step = power * factor;
    const double start = std::trunc(minimum / step) * step;
    const double end = std::ceil(maximum / step) * step;
    // Rounding absorbs floating-point error in the division, and the floor of 1 keeps at least one
    // interval.
    const long intervals = std::lround((end - start) / step);
    return {start, end, step, static_cast<int>(std::max(1L, intervals))};
}

}  // namespace marivane
