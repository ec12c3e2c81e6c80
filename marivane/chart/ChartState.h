#pragma once
// What the chart is showing, held by the program rather than by the window: the plan-to-screen
// mapping, the guidance along the current line and the display switches. The program updates it
// whenever live track points are appended (so that the track modes and the automatic line switching
// work with the chart hidden or minimised); the chart view reads it to draw and changes it through
// its commands.

#include "marivane/chart/ChartGeometry.h"
#include "marivane/chart/LineGuidance.h"

namespace marivane {

// The chart's display switches, each toggled by its command.
struct DisplaySwitches {
    bool northArrow = true;
    bool grid = true;
    bool track = true;
    bool coverage = false;
};

struct ChartState {
    ChartGeometry geometry;
    LineGuidance guidance;
    DisplaySwitches switches;
};

}  // namespace marivane
