/*
 * Heading interpolation in degrees that wraps across north, with a cursor that resumes where the
 * last call stopped, so rising query times scan each sample about once.
 */
#include "quillfen/HeadingInterpolator.h"

#include <cmath>

namespace quillfen {

double InterpolateHeading(double t1, double h1, double t2, double h2, double t) {
    // Opposite sides of north are joined first: h1 = 350, h2 = 10 becomes h1 = -10, so the
    // midpoint is 0, not 180. A negative result is moved back by 360.
    if (h1 > 270.0 && h2 < 90.0) {
        h1 -= 360.0;
    } else if (h1 < 90.0 && h2 > 270.0) {
        h2 -= 360.0;
    }
    double h = std::fabs(t2 - t1) < 1e-6 ? (h1 + h2) / 2.0 : h1 + (t - t1) / (t2 - t1) * (h2 - h1);
    if (h < 0.0)
        h += 360.0;
    return h;
}

double HeadingInterpolator::At(double t) {
    const std::vector<RawHeading>& h = headings_;
    if (h.empty())
        return 0.0;
    if (h.size() == 1)
        return h.front().heading;
    // The search starts at next_, so a time earlier than the previous call's is not searched back
    // for.
    for (std::size_t j = next_; j < h.size(); ++j) {
        if (std::fabs(h[j].time.absolute - t) < 1e-6) {
            next_ = j;
            return h[j].heading;
        }
        if (h[j].time.absolute > t) {
            next_ = j;
            if (j == 0)
                return h.front().heading;
            return InterpolateHeading(h[j - 1].time.absolute, h[j - 1].heading, h[j].time.absolute,
                                      h[j].heading, t);
        }
    }
    next_ = h.size();
    return h.back().heading;
}

}  // namespace quillfen
