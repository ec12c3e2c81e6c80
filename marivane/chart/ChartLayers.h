#pragma once
// The chart's picture, layer by layer, drawn through a canvas. PaintChart fills the ground and draws
// the seventeen layers in their order; each layer is also a function of its own so that the window
// can keep the static ones in a cached picture and draw the moving ones on top every frame.
//
// Every position comes from the plan mapping of the scene's geometry and is made a whole pixel the
// way the chart always does it (rounded unless a layer says truncated), held to the pixel limit
// first, so a far-away point never overflows.

#include "marivane/chart/ChartCanvas.h"
#include "marivane/chart/ChartScene.h"
#include "marivane/chart/GuidanceMaths.h"

namespace marivane {

// The screen points one layer leaves for a later one (and for the chart's geometry afterwards): the
// start of the current line's run, stored by the planned lines for a line of exactly two points, and
// the vessel's point, stored by the live track. Both start as the values last stored.
struct ChartMarks {
    PixelPoint lineStart;
    PixelPoint vessel;
};

// The chart's fixed pens, fonts and colours.
inline constexpr platform::ColourRef kChartTextGreen = platform::Rgb(0, 255, 0);  // the ground text colour
inline constexpr platform::ColourRef kGridGrey = platform::Rgb(150, 150, 150);
inline constexpr platform::ColourRef kHandleGrey = platform::Rgb(128, 128, 128);
inline constexpr platform::ColourRef kBorderEditorYellow = platform::Rgb(255, 255, 0);
inline constexpr platform::ColourRef kBorderRubberBand = platform::Rgb(255, 55, 55);
inline constexpr int kLegendWidth = 20;
inline constexpr int kLegendLabelWidth = 36;  // room kept for the legend's labels, right of it
inline constexpr int kHandleRadius = 4;
ChartFont ChartLabelFont();  // numbers beside lines and vertices, measurement texts
ChartFont OverlayFont(bool chineseInterface);
ChartFont GridLabelFont(double angleDegrees);

// The whole picture: the ground in PViewBKColor, then every layer in order. Returns the marks for
// the geometry (ChartGeometry::SetLineStartScreenPoint, SetVesselScreenPoint).
ChartMarks PaintChart(const ChartScene& scene, ChartCanvas& canvas);

// The layers in three parts, as a cached picture keeps them: the static ones (background drawings
// and images, grids, legend, outlines, coverage, borders, planned lines, track files), then the live
// track's line (PaintLiveTrack), then those drawn over it every frame (the vessel, the line start
// pointer, the editors' figures, the measurement, the overlay texts, the north arrow and the grid).
void PaintStaticLayers(const ChartScene& scene, ChartCanvas& canvas, ChartMarks& marks);
void PaintLayersOverTrack(const ChartScene& scene, ChartCanvas& canvas, ChartMarks& marks);

// The layers, in painting order.
void PaintDxfCharts(const ChartScene& scene, ChartCanvas& canvas);    // 1 (BackgroundLayers.cpp)
void PaintImageCharts(const ChartScene& scene, ChartCanvas& canvas);  // 2 (BackgroundLayers.cpp)
void PaintMatrixImages(const ChartScene& scene, ChartCanvas& canvas);
void PaintDepthLegend(const ChartScene& scene, ChartCanvas& canvas);
void PaintMatrixOutlines(const ChartScene& scene, ChartCanvas& canvas);
void PaintEditedMatrix(const ChartScene& scene, ChartCanvas& canvas);
void PaintCoverage(const ChartScene& scene, ChartCanvas& canvas);
void PaintBorders(const ChartScene& scene, ChartCanvas& canvas);
void PaintPlannedLines(const ChartScene& scene, ChartCanvas& canvas, ChartMarks& marks);
void PaintTrackFiles(const ChartScene& scene, ChartCanvas& canvas);
void PaintLiveTrackAndVessel(const ChartScene& scene, ChartCanvas& canvas, ChartMarks& marks);
// The live track's two parts: the line from record `from` on (joined to the record before it; 0 draws
// it whole), which a cached picture can extend as records come, and the vessel at its last record.
void PaintLiveTrack(const ChartScene& scene, ChartCanvas& canvas, std::size_t from);
void PaintVessel(const ChartScene& scene, ChartCanvas& canvas, ChartMarks& marks);
void PaintLineStartPointer(const ChartScene& scene, ChartCanvas& canvas, const ChartMarks& marks);
void PaintEditorOverlays(const ChartScene& scene, ChartCanvas& canvas);
void PaintMeasurement(const ChartScene& scene, ChartCanvas& canvas);
void PaintOverlayTexts(const ChartScene& scene, ChartCanvas& canvas);
void PaintNorthArrow(const ChartScene& scene, ChartCanvas& canvas);
void PaintGrid(const ChartScene& scene, ChartCanvas& canvas);

}  // namespace marivane
