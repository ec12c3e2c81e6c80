#include "marivane/chart/ui/ChartImages.h"

#include <QPainter>
#include <QString>
#include <QSvgRenderer>

// Resources of a static library are made known by hand, once, outside any namespace.
static void InitChartImageResources() {
    Q_INIT_RESOURCE(ChartImages);
}

namespace marivane {

namespace {

QImage RenderSymbol(const QString& resource, const ChartImageRef& size) {
    static const bool initialised = (InitChartImageResources(), true);
    (void)initialised;
    QImage image(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    renderer.render(&painter, QRectF(0, 0, size.width, size.height));
    return image;
}

}  // namespace

QImage VesselImage() {
    static const QImage image =
        RenderSymbol(QStringLiteral(":/marivane/chart/vessel.svg"), kVesselSymbol.image);
    return image;
}

QImage NorthArrowImage() {
    static const QImage image =
        RenderSymbol(QStringLiteral(":/marivane/chart/north-arrow.svg"), kNorthArrowSymbol.image);
    return image;
}

QImage MatrixCellImage(const DepthMatrix& matrix) {
    if (!matrix.Valid())
        return {};
    const int columns = static_cast<int>(matrix.Columns());
    const int rows = static_cast<int>(matrix.Rows());
    QImage image(columns, rows, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())  // too large to hold
        return {};
    const auto pixels = matrix.Pixels();
    const auto cells = matrix.Cells();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const auto cell =
                static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
            const std::size_t index =
                matrix.PixelIndex(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c));
            const std::uint32_t pixel =
                cells[cell].count > 0 ? (0xFF000000u | (pixels[index] & 0x00FFFFFFu)) : 0u;
            reinterpret_cast<QRgb*>(image.scanLine(rows - 1 - r))[c] = pixel;
        }
    }
    return image;
}

void RegisterChartImages(QPainterCanvas& canvas, const ChartScene& scene) {
    canvas.SetImage(kVesselImage, VesselImage());
    canvas.SetImage(kNorthArrowImage, NorthArrowImage());
    if (scene.matrices == nullptr)
        return;
    for (std::size_t i = 0; i < scene.matrices->size(); ++i) {
        const LoadedMatrix& entry = (*scene.matrices)[i];
        if (entry.shown && entry.matrix.Valid())
            canvas.SetImage(kMatrixImageBase + static_cast<int>(i), MatrixCellImage(entry.matrix));
    }
}

}  // namespace marivane
