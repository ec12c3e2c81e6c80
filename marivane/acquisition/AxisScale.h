#pragma once
// The rounding of the sound velocity graph's axes (no user interface): each axis runs between round
// values in round steps.

namespace marivane {

// One axis of the profile graph, rounded to round steps.
struct AxisScale {
    double start = 0.0;
    double end = 0.0;
    double step = 0.0;  // (end - start) / intervals
    int intervals = 1;
    friend bool operator==(const AxisScale&, const AxisScale&) = default;
};

// The axis for values from `minimum` to `maximum`: a range of 1 or less (or not finite) is kept as
// it is in one interval; otherwise about five steps of 1, 2 or 5 times a power of ten.
AxisScale RoundAxis(double minimum, double maximum);

}  // namespace marivane
