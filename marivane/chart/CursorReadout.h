#pragma once
// The cursor's position as the status bar shows it while the mouse moves over the chart: the plan
// coordinates, then latitude and longitude in degrees, minutes and seconds with their hemispheres.

#include <string>

#include "marivane/lines/PlanPoint.h"

namespace geodesy {
class CCoordinateCal;
}

namespace marivane {

// "%12.2f X %12.2f Y   " with the easting and the northing, then the latitude
// ("%02d:%02d:%02.6fN", or S for the south, latitude exactly 0 included) and the longitude
// ("%03d:%02d:%02.6fE", or W for the west, 0 included), separated by one blank. A latitude or
// longitude outside what the read-out shows (latitude from −89 to 89 whole degrees, longitude from
// −179 to 179, or not a number) reads "Out of range", in Chinese "超出范围".
std::string CursorReadoutText(PlanPoint plan, double latitude, double longitude, bool english);

// The same for a plan point converted by the project's coordinate calculator (the northing as x,
// the easting as y, height 0).
std::string CursorReadoutText(PlanPoint plan, const geodesy::CCoordinateCal& calculator, bool english);

}  // namespace marivane
