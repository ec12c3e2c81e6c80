/*
 * Plane geometry on plan points with no state between calls: the perpendicular foot by projection
 * and the off-line distance by a cross product.
 */
#include "marivane/chart/GuidanceMaths.h"

#include <cmath>

namespace marivane {

LineFoot FootOnLine(PlanPoint a, PlanPoint b, PlanPoint p) {
    const double de = b.easting - a.easting;
    const double dn = b.northing - a.northing;
    const bool levelE = std::fabs(de) < kGuidanceAxisTolerance;
    const bool levelN = std::fabs(dn) < kGuidanceAxisTolerance;
    if (!levelE && !levelN) {
        // The projection of A→P on A→B over the squared length: A (0,0), B (10,10), P (10,0) gives
        // t = 100 / 200 = 0.5 and the foot (5,5).
        const double t =
            -((a.northing - p.northing) * dn + (a.easting - p.easting) * de) / (de * de + dn * dn);
        return {{a.easting + t * de, a.northing + t * dn}, t};
    }
    if (levelE && levelN)
        return {{a.easting, p.northing}, std::nullopt};
    if (levelE)
        return {{a.easting, p.northing}, (p.northing - a.northing) / dn};
    return {{p.easting, a.northing}, (p.easting - a.easting) / de};
}

LineDeviation DeviationFromLine(PlanPoint a, PlanPoint b, PlanPoint p, bool firstToLast) {
    const double de = b.easting - a.easting;
    const double dn = b.northing - a.northing;
    // The cross product of A→B and A→P is positive when P lies left of A→B, e.g. A (0,0), B
    // (10,0), P (0,5) gives 50; the side flips when the line is run from B to A, and |c| over the
    // length is the distance.
    const double c = (p.northing - a.northing) * de - (p.easting - a.easting) * dn;
    const double length = std::sqrt(de * de + dn * dn);
    LineDeviation d;
    d.distance = length >= kGuidanceAxisTolerance ? std::fabs(c) / length : kNoDeviation;
    if (c > 0)
        d.left = firstToLast;
    else if (c < 0)
        d.left = !firstToLast;
    return d;
}

std::optional<PlanPoint> ChosenTrackPoint(const TrackPoint& record, int trackPointMode) {
    if (trackPointMode == 0)
        return PlanPoint{record.antennaEasting, record.antennaNorthing};
    if (trackPointMode == 1)
        return PlanPoint{record.transducerEasting, record.transducerNorthing};
    return std::nullopt;
}

}  // namespace marivane
