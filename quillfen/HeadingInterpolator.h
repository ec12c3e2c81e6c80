#pragma once
// The heading of a moment between heading samples, as the XTF writer gives it to attitude and position
// packets.

#include <cstddef>
#include <vector>

#include "quillfen/Samples.h"

namespace quillfen {

// Heading at time t from the heading samples, searching on from where the previous call stopped:
// a sample within 1e-6 s gives its value; between two samples the value is interpolated the short
// way round north; before the first sample the first value, after the last the last value; 0 with
// no samples.
class HeadingInterpolator {
  public:
    explicit HeadingInterpolator(const std::vector<RawHeading>& headings) : headings_(headings) {}
    double At(double t);

  private:
    const std::vector<RawHeading>& headings_;
    std::size_t next_ = 0;
};

// Heading between (t1, h1) and (t2, h2) at t, across north where that is the short way.
double InterpolateHeading(double t1, double h1, double t2, double h2, double t);

}  // namespace quillfen
