#pragma once
// The pictures the chart draws: the vessel and the north arrow, rendered from their SVGs at the
// sizes the chart's layers give them, and the coloured cell image of a depth grid.

#include <QImage>
#include <cstdint>
#include <vector>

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

// The cell images of the scene's grids kept from picture to picture: an image is made whole when its
// grid is new (another entry, a reload or a new size) and afterwards takes only the tiles whose cells
// changed since it last looked, so a grid being filled by soundings costs a few tiles per picture.
class GridImageCache {
  public:
    // Brings the images up to the scene's grids; images of grids no longer listed are dropped.
    // Returns the part of the window where a shown grid's picture changed by taking tiles (an image
    // made whole is not counted: the caller draws everything again when a grid is new).
    ClientRect Update(const ChartScene& scene);
    // Registers the shown grids' images with the canvas (ids as PaintMatrixImages gives them).
    void Register(QPainterCanvas& canvas, const ChartScene& scene) const;
    // How many tiles were copied and how many images made whole, for tests and benchmarks.
    std::size_t TilesCopied() const { return tilesCopied_; }
    std::size_t ImagesMade() const { return imagesMade_; }

  private:
    struct Entry {
        const LoadedMatrix* grid = nullptr;
        std::uint64_t serial = 0;
        std::uint32_t rows = 0, columns = 0;
        std::uint64_t version = 0;  // the pixel version the image shows
        QImage image;
    };
    std::vector<Entry> entries_;
    std::size_t tilesCopied_ = 0;
    std::size_t imagesMade_ = 0;
};

// Registers with the canvas every image the scene may draw: the two symbols and the cell image of
// each shown grid.
void RegisterChartImages(QPainterCanvas& canvas, const ChartScene& scene);

}  // namespace marivane
