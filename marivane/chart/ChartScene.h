#pragma once
// Everything the chart's painter reads for one picture: the chart's state (mapping, guidance
// direction, display switches), the loaded lists of the session, the editors' working figures, the
// colours, the overlay texts and the two symbols. The scene holds no data of its own beyond small
// values: the lists stay with their owners and are pointed at, so filling a scene for every frame
// costs nothing. A null pointer or an empty span is an empty list.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "marivane/acquisition/Records.h"
#include "marivane/background/CDrawing.h"
#include "marivane/background/ImageChart.h"
#include "marivane/chart/ChartCanvas.h"
#include "marivane/chart/ChartState.h"
#include "marivane/chart/TrackChunks.h"
#include "marivane/grid/ColourTable.h"
#include "marivane/grid/LoadedMatrices.h"
#include "marivane/lines/BrdFile.h"
#include "marivane/lines/SurveyLines.h"
#include "marivane/shell/DisplaySettings.h"
#include "marivane/shell/LoadedFiles.h"
#include "marivane/shell/ViewColors.h"

namespace marivane {

// A symbol image and the point of it that is put on its place on the chart.
struct ChartSymbol {
    ChartImageRef image;
    ScreenPoint pivot;
};

// The vessel points up with its pivot at (21, 87); the north arrow points up with its pivot at
// (21, 41). The window draws its own pictures at these sizes.
inline constexpr ChartSymbol kVesselSymbol{{kVesselImage, 42, 100}, {21.0, 87.0}};
inline constexpr ChartSymbol kNorthArrowSymbol{{kNorthArrowImage, 42, 64}, {21.0, 41.0}};

// A line from a picked point to the cursor, while an editor picks points with the mouse.
struct RubberBand {
    PlanPoint from;
    PlanPoint to;
};

// A depth grid as the chart shows it: the session's entry and whether its file is shown.
struct ChartGrid {
    const LoadedMatrix* grid = nullptr;
    bool shown = true;
};

// A background drawing or image as the chart shows it: the session's entry and whether it is shown.
struct ChartDrawing {
    const CDrawing* drawing = nullptr;
    bool shown = true;
};
struct ChartBackgroundImage {
    const ImageChart* image = nullptr;
    bool shown = true;
};

struct ChartScene {
    const ChartState* state = nullptr;  // required

    // --- The session's loaded lists ---------------------------------------------------------------
    const LoadedLineFiles* lines = nullptr;               // with the current line
    const LoadedBorderFiles* borders = nullptr;           //
    const std::vector<LoadedFile>* trackFiles = nullptr;  // entries holding TrackFileContent
    std::span<const TrackPoint> liveTrack;
    std::span<const SwathEdge> swathEdges;  // the newest few, for the coverage layer
    std::span<const ChartGrid> grids;       // the loaded depth grids in their order
    // Chunk indexes of the live track and of the track files (in the order of *trackFiles), when the
    // owner keeps them: drawing skips the chunks outside the window. An index that does not cover
    // its whole track, or none, draws every point.
    const TrackChunks* liveTrackChunks = nullptr;
    std::span<const TrackChunks* const> trackFileChunks;
    const DepthColourTable* colourTable = nullptr;  // its legend and depth range
    std::span<const ChartDrawing> drawings;         // the background drawings in their order
    std::span<const ChartBackgroundImage> images;   // the background images in their order

    // When set, only this part of the window is being drawn again (over a cached picture, clipped to
    // it): long lists may skip what lies outside it.
    std::optional<ClientRect> paintArea;

    // --- Editors ----------------------------------------------------------------------------------
    std::optional<std::array<PlanPoint, 4>> editedMatrixOutline;  // while a matrix outline is edited
    // While a corner of that outline is held and dragged: it is drawn over the picture with the moving
    // layers, so each move costs a frame rather than all the layers below and above it; once let go it
    // takes its place among them again.
    bool editedMatrixOutlineHeld = false;
    const std::vector<SurveyLine>* editorLines = nullptr;  // the line editor's working lines
    std::optional<RubberBand> lineRubberBand;              // the line editor picking points
    const std::vector<PlanPoint>* editorBorder = nullptr;  // the border editor's points
    std::optional<RubberBand> borderRubberBand;            // the border editor picking points

    // --- Settings and values ----------------------------------------------------------------------
    ViewColors colours;
    DisplaySettings display;       // the overlay switches and the track point mode
    bool chineseInterface = true;  // the overlay's font
    std::string speedText;         // e.g. "5.20 knot"
    std::string depthText;         // e.g. "23.40 m"
    double vesselHeading = 0.0;    // degrees
    ChartSymbol vessel = kVesselSymbol;
    ChartSymbol northArrow = kNorthArrowSymbol;
};

}  // namespace marivane
