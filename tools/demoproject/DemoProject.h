#pragma once
// The demonstration survey: a project made through Marivane's own new-project flow with the simulated
// sonar's installation, and in it planned lines over the simulator's lines, a border round them, an
// empty depth grid locked for recording, a depth colour table, a background chart drawn in DXF and
// automatic line switching set up; and the filled cells of a depth grid, for comparing it with the
// simulated sea floor afterwards.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "marivane/lines/SurveyLines.h"

namespace demoproject {

// The simulator's survey (as `sonarsim serve` lays it with the same numbers) and what the project
// plans over it: parallel lines from the origin, the next to starboard, each planned line the
// simulator's line without `inset` metres at either end.
struct Layout {
    double originEast = 500000.0, originNorth = 3300000.0;
    double heading = 30.0;  // of the first line, degrees clockwise from north
    int lines = 4;
    double length = 600.0;
    double spacing = 60.0;
    double inset = 40.0;
    double capture = 30.0;      // capture distance of automatic line switching, m
    double gridMargin = 120.0;  // the depth grid reaches this far beyond the lines (half a swath)
    double cellSize = 5.0;
};

// The planned lines. The program starts on the first line running it from its last point, so that
// line is written against the vessel's way; every further line the way the vessel runs it.
std::vector<marivane::SurveyLine> PlannedLines(const Layout& layout);

// The chart: a coast west of the survey, a breakwater, depth contours round the seamount that the
// simulator puts in the middle of the lines, buoys at the line ends and names, as DXF text in plan
// coordinates (x easting, y northing).
std::string ChartDxf(const Layout& layout);

struct MadeProject {
    std::string error;  // empty when made
    std::filesystem::path ngn, folder;
    std::string planFile;  // the planned line file's name, for --line NAME:INDEX
};

// Makes project `name` in `dataFolder` (Marivane.ini kept in `programFolder`).
MadeProject MakeDemoProject(const std::filesystem::path& programFolder,
                            const std::filesystem::path& dataFolder, const std::string& name,
                            const Layout& layout);

// A filled cell of a depth grid: its centre in plan coordinates, soundings and mean depth.
struct FilledCell {
    double east = 0, north = 0;
    std::uint32_t count = 0;
    float mean = 0;
};

// The filled cells of grid file `path`, in file order; nothing (with `error`) when it cannot be read.
std::optional<std::vector<FilledCell>> FilledCells(const std::filesystem::path& path, std::string& error);

}  // namespace demoproject
