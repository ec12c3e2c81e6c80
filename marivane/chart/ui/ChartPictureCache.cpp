#include "marivane/chart/ui/ChartPictureCache.h"

#include <QPainter>
#include <algorithm>
#include <climits>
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

// `to` made a copy of `from`, into its own pixels when it has the same shape: a rebuild then costs
// no new picture (and no fresh pages) every time.
void CopyPixels(const QImage& from, QImage& to) {
    if (to.size() != from.size() || to.format() != from.format() ||
        to.bytesPerLine() != from.bytesPerLine()) {
        to = from.copy();
        return;
    }
    std::memcpy(to.bits(), from.constBits(), static_cast<std::size_t>(from.sizeInBytes()));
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
    // Background drawings and images by their identity: their content never changes once loaded.
    key.Add(scene.drawings.size());
    for (const ChartDrawing& entry : scene.drawings) {
        key.Add(entry.shown);
        key.Add(static_cast<const void*>(entry.drawing));
    }
    key.Add(scene.images.size());
    for (const ChartBackgroundImage& entry : scene.images) {
        key.Add(entry.shown);
        key.Add(static_cast<const void*>(entry.image));
    }
    key.Add(scene.grids.size());
    for (const ChartGrid& entry : scene.grids) {
        key.Add(entry.shown);
        key.Add(static_cast<const void*>(entry.grid));
        if (entry.grid == nullptr)
            continue;
        key.Add(entry.grid->serial);
        key.Add(entry.grid->matrix.Valid());
        // New soundings are not part of the key: the cache redraws the part of the window where
        // the grid's picture changed.
    }
    if (scene.colourTable != nullptr) {
        for (const platform::ColourRef colour : scene.colourTable->BandColours()) key.Add(colour);
        key.Add(scene.colourTable->Legend().size());
        for (const LegendEntry& entry : scene.colourTable->Legend()) {
            key.Add(entry.colour);
            key.AddText(entry.label);
        }
    }
    // The coverage is drawn below the borders, so it belongs to the cached part; its newest few swath
    // edges change with every ping, so the cache redraws just where they were and are.
    // A held outline is drawn with the moving layers: its corners are not the static layers'.
    key.Add(scene.editedMatrixOutline.has_value());
    key.Add(scene.editedMatrixOutlineHeld);
    if (scene.editedMatrixOutline && !scene.editedMatrixOutlineHeld)
        key.Add(*scene.editedMatrixOutline);
    return key.Value();
}

namespace {

// Where the coverage layer draws `edges`.
ClientRect CoverageRect(const ChartScene& scene, std::span<const SwathEdge> edges) {
    if (!scene.state->switches.coverage || edges.empty())
        return {};
    const PlanMapping mapping = scene.state->geometry.Mapping();
    int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    for (const SwathEdge& edge : edges) {
        for (const PlanPoint p : {PlanPoint{edge.portEasting, edge.portNorthing},
                                  PlanPoint{edge.starboardEasting, edge.starboardNorthing}}) {
            const PixelPoint q = TruncatePixel(mapping.Apply(p));
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
    }
    return {minX - 2, minY - 2, maxX + 3, maxY + 3};
}

}  // namespace

ChartMarks ChartPictureCache::Draw(const ChartScene& scene, std::uint64_t key, QImage& frame) {
    const ClientRect& client = scene.state->geometry.Client();
    const QSize size(std::max(client.right, 1), std::max(client.bottom, 1));
    if (frame.size() != size || frame.format() != QImage::Format_ARGB32_Premultiplied)
        frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (vessel_.isNull()) {
        vessel_ = VesselImage();
        northArrow_ = NorthArrowImage();
    }

    ChartMarks marks{scene.state->geometry.LineStartScreenPoint(), scene.state->geometry.VesselScreenPoint()};
    const ClientRect gridChange = grids_.Update(scene);
    if (!valid_ || key != key_ || static_.size() != size) {
        if (static_.size() != size)
            static_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        {
            QPainterCanvas canvas(static_, &texts_);
            grids_.Register(canvas, scene);
            backgrounds_.Update(scene);
            backgrounds_.Register(canvas, scene);
            canvas.Clear(scene.colours[ViewColor::Background]);
            PaintStaticLayers(scene, canvas, marks);
        }
        lineStart_ = marks.lineStart;
        key_ = key;
        valid_ = true;
        builtWith_ = scene.state->geometry;
        ++rebuilds_;
        liveDrawn_ = 0;
        CopyPixels(static_, base_);
    } else {
        // New soundings in a grid and the newest swath edges: the static layers are drawn again
        // where they changed, and the live track over them there.
        const bool coverageChanged = !std::equal(
            scene.swathEdges.begin(), scene.swathEdges.end(), coverage_.begin(), coverage_.end(),
            [](const SwathEdge& a, const SwathEdge& b) { return std::memcmp(&a, &b, sizeof a) == 0; });
        ClientRect area = gridChange;
        if (coverageChanged)
            area =
                UnionOf(area, UnionOf(CoverageRect(scene, coverage_), CoverageRect(scene, scene.swathEdges)));
        area = IntersectionOf(area, client);
        if (!area.Empty())
            RedrawArea(scene, area);
    }
    coverage_.assign(scene.swathEdges.begin(), scene.swathEdges.end());
    marks.lineStart = lineStart_;
    ExtendLiveTrack(scene);

    QPainterCanvas canvas(frame, &texts_);
    canvas.Painter().setCompositionMode(QPainter::CompositionMode_Source);
    canvas.Painter().drawImage(0, 0, base_);
    canvas.Painter().setCompositionMode(QPainter::CompositionMode_SourceOver);
    return DrawMovingLayers(scene, canvas, marks);
}

void ChartPictureCache::RedrawArea(const ChartScene& scene, const ClientRect& area) {
    ChartScene part = scene;
    part.paintArea = area;
    const QRect rect(area.left, area.top, area.Width(), area.Height());
    {
        QPainterCanvas canvas(static_, &texts_);
        grids_.Register(canvas, part);
        backgrounds_.Register(canvas, part);
        canvas.SetClip(area);
        canvas.DrawRectangle(ChartPen::NoPen(), ChartBrush::Filled(part.colours[ViewColor::Background]),
                             area);
        ChartMarks ignored{};
        PaintStaticLayers(part, canvas, ignored);
    }
    {
        QPainter painter(&base_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect, static_, rect);
    }
    if (liveDrawn_ > 0) {
        // The live track as far as the picture held it.
        part.liveTrack = part.liveTrack.first(std::min(liveDrawn_, part.liveTrack.size()));
        QPainterCanvas canvas(base_, &texts_);
        canvas.SetClip(area);
        PaintLiveTrack(part, canvas, 0);
    }
    ++areaRedraws_;
}

void ChartPictureCache::ExtendLiveTrack(const ChartScene& scene) {
    const auto track = scene.liveTrack;
    const bool shown = scene.state->switches.track && !track.empty() &&
                       ChosenTrackPoint(track.back(), scene.display.trackPointMode).has_value();
    // The cached line holds records that are no longer the track's first ones: start again.
    const bool same = liveDrawn_ > 0 && shown && track.size() >= liveDrawn_ &&
                      std::memcmp(&track.front(), &liveFirst_, sizeof(TrackPoint)) == 0 &&
                      std::memcmp(&track[liveDrawn_ - 1], &liveLast_, sizeof(TrackPoint)) == 0;
    if (liveDrawn_ > 0 && !same) {
        CopyPixels(static_, base_);
        liveDrawn_ = 0;
    }
    if (!shown || track.size() == liveDrawn_)
        return;
    {
        QPainterCanvas canvas(base_, &texts_);
        PaintLiveTrack(scene, canvas, liveDrawn_);
    }
    liveDrawn_ = track.size();
    liveFirst_ = track.front();
    liveLast_ = track.back();
}

ChartMarks ChartPictureCache::DrawMovingLayers(const ChartScene& scene, QPainterCanvas& canvas,
                                               ChartMarks marks) {
    canvas.SetImage(kVesselImage, vessel_);
    canvas.SetImage(kNorthArrowImage, northArrow_);
    PaintLayersOverTrack(scene, canvas, marks);
    return marks;
}

bool ChartPictureCache::DrawMoved(const ChartScene& scene, QImage& frame) {
    const ChartGeometry& now = scene.state->geometry;
    if (!valid_ || base_.isNull() || frame.size() != base_.size() || !(now.Client() == builtWith_.Client()))
        return false;
    // The map from the cached picture's pixels to the present ones, through the plan: affine, so
    // three points fix it.
    const PlanMapping mapping = now.Mapping();
    const ScreenPoint o = mapping.Apply(builtWith_.ScreenToWorld(0.0, 0.0));
    const ScreenPoint x = mapping.Apply(builtWith_.ScreenToWorld(1.0, 0.0));
    const ScreenPoint y = mapping.Apply(builtWith_.ScreenToWorld(0.0, 1.0));
    const QTransform transform(x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y);

    QPainterCanvas canvas(frame, &texts_);
    canvas.Clear(scene.colours[ViewColor::Background]);
    canvas.Painter().save();
    canvas.Painter().setTransform(transform);
    canvas.Painter().drawImage(0, 0, base_);
    canvas.Painter().restore();
    // The line start pointer needs the start's present place; the vessel's comes from the track.
    ChartMarks marks{TruncatePixel(mapping.Apply(builtWith_.ScreenToWorld(lineStart_))),
                     now.VesselScreenPoint()};
    DrawMovingLayers(scene, canvas, marks);
    return true;
}

}  // namespace marivane::ui
