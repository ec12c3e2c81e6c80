/*
 * Turns the chart's pictures into QImages for a QPainterCanvas. The vessel and north arrow are
 * rendered from SVG resources once per process. Each depth grid gets an image with one pixel per
 * cell. GridImageCache keeps those grid images from picture to picture, keyed by list position.
 * When a grid only gained soundings, it copies just the tiles whose version is newer than the
 * image's. It also reports where on the window they land, so the caller can redraw that area.
 * Update must run before Register, which hands the entries to the canvas under ids
 * kMatrixImageBase plus the grid's index.
 */
#include "marivane/chart/ui/ChartImages.h"

#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

// Resources of a static library are made known by hand, once, outside any namespace.
static void InitChartImageResources() {
    Q_INIT_RESOURCE(ChartImages);
}

namespace marivane {

namespace {

QImage RenderSymbol(const QString& resource, const ChartImageRef& size) {
    // The function-local static runs the resource registration exactly once, before the first
    // QSvgRenderer reads a ":/" path.
    static const bool initialised = (InitChartImageResources(), true);
    (void)initialised;
    QImage image(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    // A resource that fails to load still yields an image of the symbol's size, only fully
    // transparent, so callers never get a null image here.
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    renderer.render(&painter, QRectF(0, 0, size.width, size.height));
    return image;
}

}  // namespace

QImage VesselImage() {
    // Rendered on the first call only; every later call returns the same stored image.
    static const QImage image =
        RenderSymbol(QStringLiteral(":/marivane/chart/vessel.svg"), kVesselSymbol.image);
    return image;
}

QImage NorthArrowImage() {
    static const QImage image =
        RenderSymbol(QStringLiteral(":/marivane/chart/north-arrow.svg"), kNorthArrowSymbol.image);
    return image;
}

namespace {

// Copies cells [row0, row1) × [column0, column1) of the grid into its image.
void CopyCells(const DepthMatrix& matrix, QImage& image, std::uint32_t row0, std::uint32_t row1,
               std::uint32_t column0, std::uint32_t column1) {
    const auto pixels = matrix.Pixels();
    const auto cells = matrix.Cells();
    const std::uint32_t rows = matrix.Rows();
    const std::size_t columns = matrix.Columns();
    for (std::uint32_t r = row0; r < row1; ++r) {
        // Cell rows count from the bottom and scanlines from the top, so cell row r goes to
        // scanline rows − 1 − r: with 100 rows, cell row 0 lands on scanline 99.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(rows - 1 - r)));
        const MatrixCell* cellRow = cells.data() + static_cast<std::size_t>(r) * columns;
        const std::uint32_t* pixelRow = pixels.data() + matrix.PixelIndex(r, 0);
        // An empty cell (count 0) becomes 0, fully transparent. Any other cell keeps its RGB with
        // alpha forced to 0xFF; being opaque, it is also valid in the premultiplied format.
        for (std::uint32_t c = column0; c < column1; ++c)
            line[c] = cellRow[c].count > 0 ? (0xFF000000u | (pixelRow[c] & 0x00FFFFFFu)) : 0u;
    }
}

}  // namespace

QImage MatrixCellImage(const DepthMatrix& matrix) {
    if (!matrix.Valid())
        return {};
    const int columns = static_cast<int>(matrix.Columns());
    const int rows = static_cast<int>(matrix.Rows());
    QImage image(columns, rows, QImage::Format_ARGB32_Premultiplied);
    // QImage comes back null when the pixels cannot be allocated, and an empty image is returned
    // then.
    if (image.isNull())  // too large to hold
        return {};
    CopyCells(matrix, image, 0, matrix.Rows(), 0, matrix.Columns());
    return image;
}

namespace {

// Where the image pixels [x0, x1) × [y0, y1) of grid i land in the window, as PaintMatrixImages
// places the image: their bounding rectangle, a pixel wider each way for rounding.
ClientRect PlacedRect(const ChartScene& scene, const LoadedMatrix& grid, double x0, double x1, double y0,
                      double y1) {
    const ChartGeometry& geometry = scene.state->geometry;
    const MatrixHeader& h = grid.header;
    const ScreenPoint at = geometry.Mapping().Apply(h.baseX, h.baseY);
    const double sx = h.cellLength / geometry.Scale();
    const double sy = h.cellWidth / geometry.Scale();
    // The grid's own rotation and the view's rotation add up, in degrees, converted to radians.
    const double a = (h.rotation + geometry.Rotation()) * 3.14159265358979 / 180.0;
    const double rows = grid.matrix.Rows();
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    // The four corners of the pixel block are rotated about the grid's base point, and their
    // bounding box is kept.
    for (const double ix : {x0, x1}) {
        for (const double iy : {y0, y1}) {
            const double dx = ix * sx;
            // The image's bottom edge (iy = rows) sits on the base point. With 100 rows, image row
            // 0 is 100 cell widths away from it.
            const double dy = (iy - rows) * sy;
            const double x = at.x + dx * std::cos(a) - dy * std::sin(a);
            const double y = at.y + dx * std::sin(a) + dy * std::cos(a);
            minX = std::fmin(minX, x);
            maxX = std::fmax(maxX, x);
            minY = std::fmin(minY, y);
            maxY = std::fmax(maxY, y);
        }
    }
    // Truncation can lose up to a pixel, and antialiased edges spill over, hence the margin of 2
    // before and 3 after.
    return {TruncatePixel(minX) - 2, TruncatePixel(minY) - 2, TruncatePixel(maxX) + 3,
            TruncatePixel(maxY) + 3};
}

}  // namespace

ClientRect GridImageCache::Update(const ChartScene& scene) {
    ClientRect changed{};
    // Entries are matched to grids by index: a grid that moves to another position is made whole
    // again.
    entries_.resize(scene.grids.size());
    for (std::size_t i = 0; i < scene.grids.size(); ++i) {
        const ChartGrid& shown = scene.grids[i];
        Entry& entry = entries_[i];
        if (shown.grid == nullptr || !shown.grid->matrix.Valid()) {
            entry = {};
            continue;
        }
        const DepthMatrix& matrix = shown.grid->matrix;
        // A different grid object, a reload (serial), a resize or a missing image rebuilds the
        // whole image. It is not added to `changed`.
        if (entry.grid != shown.grid || entry.serial != shown.grid->serial || entry.rows != matrix.Rows() ||
            entry.columns != matrix.Columns() || entry.image.isNull()) {
            entry.grid = shown.grid;
            entry.serial = shown.grid->serial;
            entry.rows = matrix.Rows();
            entry.columns = matrix.Columns();
            entry.version = matrix.PixelVersion();
            entry.image = MatrixCellImage(matrix);
            ++imagesMade_;
            continue;
        }
        if (entry.version == matrix.PixelVersion())
            continue;
        const auto tiles = matrix.TileVersions();
        const std::uint32_t across = matrix.TilesAcross();
        std::uint32_t minRow = matrix.Rows(), maxRow = 0, minColumn = matrix.Columns(), maxColumn = 0;
        for (std::size_t t = 0; t < tiles.size(); ++t) {
            // Only tiles stamped with a version newer than the one the image shows are copied.
            if (tiles[t] <= entry.version)
                continue;
            // Tile t sits at tile row t / across and tile column t % across. With across 4, tile 5
            // starts at row kTile and column kTile.
            const auto row0 = static_cast<std::uint32_t>(t / across) * DepthMatrix::kTile;
            const auto column0 = static_cast<std::uint32_t>(t % across) * DepthMatrix::kTile;
            // The last tile in each direction is cut at the grid's edge.
            const std::uint32_t row1 = std::min(row0 + DepthMatrix::kTile, matrix.Rows());
            const std::uint32_t column1 = std::min(column0 + DepthMatrix::kTile, matrix.Columns());
            CopyCells(matrix, entry.image, row0, row1, column0, column1);
            minRow = std::min(minRow, row0);
            maxRow = std::max(maxRow, row1);
            minColumn = std::min(minColumn, column0);
            maxColumn = std::max(maxColumn, column1);
            ++tilesCopied_;
        }
        // The version advances for hidden grids too, so their copied tiles are not copied again.
        // Only a shown grid with at least one copied tile widens the returned area.
        entry.version = matrix.PixelVersion();
        // Image rows count from the top: cell rows [minRow, maxRow) are image rows
        // [rows − maxRow, rows − minRow).
        if (shown.shown && minRow < maxRow)
            changed = UnionOf(changed, PlacedRect(scene, *shown.grid, minColumn, maxColumn,
                                                  static_cast<double>(matrix.Rows() - maxRow),
                                                  static_cast<double>(matrix.Rows() - minRow)));
    }
    return changed;
}

void GridImageCache::Register(QPainterCanvas& canvas, const ChartScene& scene) const {
    // A hidden grid's id is given a null image rather than being left with its last picture.
    for (std::size_t i = 0; i < scene.grids.size() && i < entries_.size(); ++i) {
        const int id = kMatrixImageBase + static_cast<int>(i);
        canvas.SetImage(id, scene.grids[i].shown ? entries_[i].image : QImage());
    }
}

// Unlike GridImageCache, this builds every shown grid's image anew on each call and leaves hidden
// grids' ids untouched.
void RegisterChartImages(QPainterCanvas& canvas, const ChartScene& scene) {
    canvas.SetImage(kVesselImage, VesselImage());
    canvas.SetImage(kNorthArrowImage, NorthArrowImage());
    for (std::size_t i = 0; i < scene.grids.size(); ++i) {
        const ChartGrid& entry = scene.grids[i];
        if (entry.shown && entry.grid != nullptr && entry.grid->matrix.Valid())
            canvas.SetImage(kMatrixImageBase + static_cast<int>(i), MatrixCellImage(entry.grid->matrix));
    }
}

}  // namespace marivane
