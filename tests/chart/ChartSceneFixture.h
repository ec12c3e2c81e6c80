/*
 * Builds a fully populated ChartScene from a rotation angle and a client rectangle, keeping
 * everything the scene refers to as members of one FullScene object. The constructor works in
 * three steps: it sets the chart state's geometry and switches, fills the line, border, track,
 * grid and editor data, and only then wires the scene's fields to those members. The scene stores
 * the addresses of members such as state, lines and colourTable. It therefore stays valid only
 * while its FullScene is alive, which is why copying is deleted.
 */
#pragma once
// A chart scene with something on every layer: two line files (one hidden) with a current line, a
// border, a track file, a live track with swath edges, a depth grid with its legend, the editors'
// working figures, a measurement in progress and the overlay texts. The chart window is 800 × 600
// at 2 m per pixel; the plan figures lie between 0 and 1000 m east and 100 and 1100 m north.

#include <cmath>
#include <memory>
#include <vector>

#include "marivane/chart/ChartScene.h"

namespace charttest {

using namespace marivane;

class FullScene {
  public:
    explicit FullScene(double rotationDegrees, ClientRect client = {0, 0, 800, 600}) {
        state.geometry.SetClient(client);
        state.geometry.Rotate(rotationDegrees);
        state.switches.coverage = true;
        state.guidance.SetFirstToLast(true);

        LineFileEntry plan;
        plan.path = "/project/Planned Line Files/plan.lnw";
        plan.shown = true;
        // L3 has three vertices and bends north to 760 m halfway along, so not every planned line
        // is a single straight segment.
        plan.lines = {{"1", {{100, 300}, {900, 300}}},
                      {"2", {{100, 500}, {900, 500}}},
                      {"L3", {{100, 700}, {500, 760}, {900, 700}}}};
        LineFileEntry hidden;
        hidden.path = "/project/Planned Line Files/hidden.lnw";
        // The hidden file holds one line, and its shown flag is left at its default, unlike
        // plan's.
        hidden.lines = {{"9", {{0, 0}, {50, 50}}}};
        lines.files = {plan, hidden};
        lines.current = {0, 1};

        borders.push_back(
            {"/project/Border Files/area.brd", true, {{50, 150}, {950, 150}, {950, 1050}, {50, 1050}}});
        borders.push_back({"/project/Border Files/off.brd", false, {{0, 0}, {10, 10}, {0, 10}}});

        LoadedFile track;
        track.path = "/project/Track Files/day1.trk";
        track.shown = true;
        // Each point lists the antenna pair first and the transducer pair second, 3 m apart in
        // easting, the same layout the At helper in ChartViewCommandsTest builds.
        track.content = std::make_unique<TrackFileContent>(
            std::vector<TrackPoint>{{103, 290, 100, 290}, {403, 310, 400, 310}, {703, 295, 700, 295}});
        trackFiles.push_back(std::move(track));

        // Nine live points run east from 100 to 500 m in 50 m steps while the northing drops by 1
        // m each time, from 505 to 497; the antenna pair sits 2 m east of the transducer pair.
        for (int i = 0; i <= 8; ++i) {
            const double e = 100.0 + 50.0 * i;
            const double n = 505.0 - i;
            live.push_back({e + 2.0, n, e, n});
            // Only every fourth point (i = 0, 4 and 8, at eastings 100, 300 and 500) gets a swath
            // edge, whose two ends lie 40 m north and 40 m south of the point.
            if (i % 4 == 0)
                swaths.push_back({static_cast<double>(i), e, n + 40.0, e, n - 40.0});
        }

        LoadedMatrix grid;
        grid.path = "/project/Matrix Files/grid.mtrx";
        grid.header.baseX = 600;
        grid.header.baseY = 800;
        grid.header.cellLength = 20;
        grid.header.cellWidth = 25;
        grid.header.columns = 10;
        grid.header.rows = 8;
        grid.header.length = 200;
        grid.header.width = 200;
        grid.header.rotation = 10;
        // c and s use the same 10 degrees as header.rotation, so the outline follows the grid's
        // turned frame.
        const double c = std::cos(10.0 * 3.1415926535 / 180.0), s = std::sin(10.0 * 3.1415926535 / 180.0);
        // at(l, w) turns an offset of l along the length and w across the width about the base
        // (600, 800): at(200, 0) gives about (796.96, 765.27) and at(0, 200) about (634.73,
        // 996.96).
        auto at = [&](double l, double w) { return PlanPoint{600 + l * c + w * s, 800 - l * s + w * c}; };
        grid.header.outline = {{at(0, 0), at(200, 0), at(200, 200), at(0, 200)}};
        // Build reads the header, so every header field, the outline included, has to be set
        // before this call.
        grid.matrix.Build(grid.header);
        matrices.push_back(std::move(grid));
        colourTable.RebuildLegend();

        editorLines = {{"7", {{200, 950}, {700, 950}}}};
        editorBorder = {{300, 850}, {400, 850}, {350, 900}};

        // Arming, pressing and moving in this order, with no release after, leaves a measurement
        // started but not finished.
        state.geometry.ArmMeasure();
        state.geometry.LeftPress({500, 100});
        state.geometry.MouseMove({600, 150});

        scene.state = &state;
        scene.lines = &lines;
        scene.borders = &borders;
        scene.trackFiles = &trackFiles;
        scene.liveTrack = live;
        scene.swathEdges = swaths;
        // grids is filled only after the last push_back into matrices, taking each matrix's
        // address and its shown flag.
        for (const LoadedMatrix& m : matrices) grids.push_back({&m, m.shown});
        scene.grids = grids;
        scene.colourTable = &colourTable;
        // This is a copy, so the real grid's outline stays where it was; the shift puts the edited
        // figure 150 m east of the grid.
        std::array<PlanPoint, 4> edited = matrices.front().header.outline;
        for (PlanPoint& corner : edited)
            corner.easting += 150.0;  // being dragged away from where the grid lies
        scene.editedMatrixOutline = edited;
        scene.editorLines = &editorLines;
        scene.lineRubberBand = RubberBand{{700.6, 950.2}, {760.9, 990.7}};
        scene.editorBorder = &editorBorder;
        scene.borderRubberBand = RubberBand{{350, 900}, {380, 930}};
        scene.speedText = "5.20 knot";
        scene.depthText = "23.40 m";
        scene.vesselHeading = 95.0;
    }
    // A copy would keep the scene's addresses pointing into the source object's members.
    FullScene(const FullScene&) = delete;
    FullScene& operator=(const FullScene&) = delete;

    ChartState state;
    LoadedLineFiles lines;
    LoadedBorderFiles borders;
    std::vector<LoadedFile> trackFiles;
    std::vector<TrackPoint> live;
    std::vector<SwathEdge> swaths;
    LoadedMatrixList matrices;
    std::vector<ChartGrid> grids;
    DepthColourTable colourTable;
    std::vector<SurveyLine> editorLines;
    std::vector<PlanPoint> editorBorder;
    ChartScene scene;
};

}  // namespace charttest
