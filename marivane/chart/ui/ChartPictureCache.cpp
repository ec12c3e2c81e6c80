#include "marivane/chart/ui/ChartPictureCache.h"

#include <QPainter>
#include <cstring>
#include <type_traits>

#include "marivane/chart/ui/ChartImages.h"
#include "marivane/chart/ui/QPainterCanvas.h"

namespace marivane::ui {

namespace {

// FNV-1a over the bytes of plain values.
class KeyHash {
  public:
    template <typename T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (const unsigned char b : bytes) {
            hash_ ^= b;
            hash_ *= 1099511628211ull;
        }
    }
    void AddText(const std::string& text) {
        Add(text.size());
        for (const char c : text) Add(c);
    }
    std::uint64_t Value() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

void AddPoints(KeyHash& key, const std::vector<PlanPoint>& points) {
    key.Add(points.size());
    for (const PlanPoint& p : points) {
        key.Add(p.easting);
        key.Add(p.northing);
    }
}

}  // namespace

std::uint64_t StaticLayersKey(const ChartScene& scene) {
    KeyHash key;
    const ChartState& state = *scene.state;
    const ChartGeometry& geometry = state.geometry;
    key.Add(geometry.Client());
    key.Add(geometry.OffsetX());
    key.Add(geometry.OffsetY());
    key.Add(geometry.Scale());
    key.Add(geometry.Rotation());
    key.Add(state.switches.coverage);  // the other switches are the moving layers'
    key.Add(state.guidance.FirstToLast());
    key.Add(scene.colours.values);
    key.Add(scene.display.trackPointMode);
    key.Add(scene.chineseInterface);

    if (scene.lines != nullptr) {
        key.Add(scene.lines->current);
        key.Add(scene.lines->files.size());
        for (const LineFileEntry& file : scene.lines->files) {
            key.Add(file.shown);
            key.Add(file.lines.size());
            for (const SurveyLine& line : file.lines) {
                key.AddText(line.name);
                AddPoints(key, line.points);
            }
        }
    }
    if (scene.borders != nullptr) {
        key.Add(scene.borders->size());
        for (const BorderFileEntry& border : *scene.borders) {
            key.Add(border.shown);
            AddPoints(key, border.border);
        }
    }
    if (scene.trackFiles != nullptr) {
        key.Add(scene.trackFiles->size());
        for (const LoadedFile& file : *scene.trackFiles) {
            key.Add(file.shown);
            const auto* content = dynamic_cast<const TrackFileContent*>(file.content.get());
            key.Add(static_cast<const void*>(content));
            if (content != nullptr) {
                key.Add(content->points.size());
                if (!content->points.empty())
                    key.Add(content->points.back());
            }
        }
    }
    if (scene.matrices != nullptr) {
        key.Add(scene.matrices->size());
        for (const LoadedMatrix& grid : *scene.matrices) {
            key.Add(grid.shown);
            key.Add(grid.serial);
            key.Add(grid.matrix.Valid());
            key.Add(grid.matrix.PixelVersion());
        }
    }
    if (scene.colourTable != nullptr) {
        for (const platform::ColourRef colour : scene.colourTable->BandColours()) key.Add(colour);
        key.Add(scene.colourTable->Legend().size());
        for (const LegendEntry& entry : scene.colourTable->Legend()) {
            key.Add(entry.colour);
            key.AddText(entry.label);
        }
    }
    // The coverage is drawn below the borders, so it belongs to the cached part; it holds only the
    // newest few swath edges.
    if (state.switches.coverage) {
        key.Add(scene.swathEdges.size());
        for (const SwathEdge& edge : scene.swathEdges) key.Add(edge);
    }
    key.Add(scene.editedMatrixOutline.has_value());
    if (scene.editedMatrixOutline)
        key.Add(*scene.editedMatrixOutline);
    return key.Value();
}

ChartMarks ChartPictureCache::Draw(const ChartScene& scene, std::uint64_t key, QImage& frame,
                                   const std::function<void(ChartScene&)>& prepareStatic) {
    const ClientRect& client = scene.state->geometry.Client();
    const QSize size(std::max(client.right, 1), std::max(client.bottom, 1));
    if (frame.size() != size || frame.format() != QImage::Format_ARGB32_Premultiplied)
        frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (vessel_.isNull()) {
        vessel_ = VesselImage();
        northArrow_ = NorthArrowImage();
    }

    ChartMarks marks{scene.state->geometry.LineStartScreenPoint(), scene.state->geometry.VesselScreenPoint()};
    if (!valid_ || key != key_ || static_.size() != size) {
        if (static_.size() != size)
            static_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        ChartScene full = scene;
        if (prepareStatic)
            prepareStatic(full);
        QPainterCanvas canvas(static_);
        RegisterChartImages(canvas, full);
        canvas.Clear(full.colours[ViewColor::Background]);
        PaintDxfCharts(full, canvas);
        PaintImageCharts(full, canvas);
        PaintMatrixImages(full, canvas);
        PaintDepthLegend(full, canvas);
        PaintMatrixOutlines(full, canvas);
        PaintEditedMatrix(full, canvas);
        PaintCoverage(full, canvas);
        PaintBorders(full, canvas);
        PaintPlannedLines(full, canvas, marks);
        PaintTrackFiles(full, canvas);
        lineStart_ = marks.lineStart;
        key_ = key;
        valid_ = true;
        ++rebuilds_;
    }
    marks.lineStart = lineStart_;

    QPainterCanvas canvas(frame);
    canvas.SetImage(kVesselImage, vessel_);
    canvas.SetImage(kNorthArrowImage, northArrow_);
    canvas.Painter().setCompositionMode(QPainter::CompositionMode_Source);
    canvas.Painter().drawImage(0, 0, static_);
    canvas.Painter().setCompositionMode(QPainter::CompositionMode_SourceOver);
    PaintLiveTrackAndVessel(scene, canvas, marks);
    PaintLineStartPointer(scene, canvas, marks);
    PaintEditorOverlays(scene, canvas);
    PaintMeasurement(scene, canvas);
    PaintOverlayTexts(scene, canvas);
    PaintNorthArrow(scene, canvas);
    PaintGrid(scene, canvas);
    return marks;
}

}  // namespace marivane::ui
