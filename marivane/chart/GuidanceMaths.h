#pragma once
// The plan geometry of line guidance: where the vessel's perpendicular meets a survey line, whether
// that foot lies beyond the line's ends, and how far off the line the vessel is and on which side.

#include <optional>

#include "marivane/acquisition/Records.h"
#include "marivane/lines/PlanPoint.h"

namespace marivane {

// Line ends closer than this on an axis count as level on it.
inline constexpr double kGuidanceAxisTolerance = 1e-06;

// The deviation when the line's first two points coincide: the largest finite double.
inline constexpr double kNoDeviation = 1.7976931348623157e308;

// The foot F of the perpendicular from P on the line through A and B, and its position along the
// line: F = A + t (B − A). A line whose ends share an easting (or a northing, within the tolerance)
// has F = (A.e, P.n) (or (P.e, A.n)). A line whose ends coincide on both axes has no direction and
// no t.
struct LineFoot {
    PlanPoint foot;
    std::optional<double> t;

    // Beyond the segment: before A (t < 0) or past B (t > 1). Decided along the line, so that lines
    // running exactly north-south or east-west behave as oblique ones do. Never for a line without
    // direction, nor for a position that is not finite.
    bool Beyond() const { return t && (*t < 0.0 || *t > 1.0); }
};
LineFoot FootOnLine(PlanPoint a, PlanPoint b, PlanPoint p);

// The distance of P from the line through A and B, and whether P is left of the line in the
// direction of travel (`firstToLast`: from A towards B, else from B towards A). A vessel exactly on
// the line is not left. When A and B coincide the distance is kNoDeviation.
struct LineDeviation {
    double distance = 0.0;
    bool left = false;
    friend bool operator==(const LineDeviation&, const LineDeviation&) = default;
};
LineDeviation DeviationFromLine(PlanPoint a, PlanPoint b, PlanPoint p, bool firstToLast);

// The point of a track record that the chart draws and guidance follows: the GNSS antenna for
// mode 0, the transducer for mode 1; none for any other mode.
std::optional<PlanPoint> ChosenTrackPoint(const TrackPoint& record, int trackPointMode);

}  // namespace marivane
