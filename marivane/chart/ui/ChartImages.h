#pragma once
// The pictures the chart draws: the vessel and the north arrow, rendered from their SVGs at the
// sizes the chart's layers give them, and the coloured cell image of a depth grid.

#include <QImage>

#include "marivane/chart/ChartScene.h"
#include "marivane/chart/ui/QPainterCanvas.h"
#include "marivane/grid/DepthMatrix.h"

namespace marivane {

// The symbol's SVG rendered to an image of the symbol's size (transparent around it).
QImage VesselImage();
QImage NorthArrowImage();

// One pixel per cell, rows from the bottom as the grid keeps them: the cell's colour, opaque, for
// cells with soundings; transparent for cells without.
QImage MatrixCellImage(const DepthMatrix& matrix);

// Registers with the canvas every image the scene may draw: the two symbols and the cell image of
// each shown grid.
void RegisterChartImages(QPainterCanvas& canvas, const ChartScene& scene);

}  // namespace marivane
