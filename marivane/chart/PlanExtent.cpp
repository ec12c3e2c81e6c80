/*
 * Widens a box of eastings and northings one point at a time; the first finite point sets both
 * corners.
 */
#include "marivane/chart/PlanExtent.h"

#include <algorithm>
#include <cmath>

namespace marivane {

void PlanExtent::Add(PlanPoint p) {
    if (!std::isfinite(p.easting) || !std::isfinite(p.northing))
        return;
    if (empty_) {
        min_ = max_ = p;
        empty_ = false;
        return;
    }
    min_.easting = std::min(min_.easting, p.easting);
    min_.northing = std::min(min_.northing, p.northing);
    max_.easting = std::max(max_.easting, p.easting);
    max_.northing = std::max(max_.northing, p.northing);
}

void PlanExtent::Add(const PlanExtent& other) {
    if (other.empty_)
        return;
    // The two corners are enough, because the box keeps only extremes; adding them gives the same
    // box as adding every point of the other.
    Add(other.min_);
    Add(other.max_);
}

}  // namespace marivane
