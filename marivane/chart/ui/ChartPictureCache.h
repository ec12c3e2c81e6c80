#pragma once
// The chart's picture in two parts: the static layers (background drawings and images, the depth
// grids with their legend and outlines, the edited outline, the coverage, the borders, the planned
// lines and the track files) are kept in a cached image that is drawn again only when their key
// changes; the moving layers (the live track and the vessel, the line start pointer, the editors'
// figures, the measurement, the overlay texts, the north arrow and the grid) are drawn over a copy
// of it every frame. The layers keep their order, so the picture is the one PaintChart draws.
//
// The key is the caller's: a hash of everything the static layers read (the mapping, the lists'
// identities and sizes, the colours and the switches). StaticLayersKey makes it from a scene.

#include <QImage>
#include <cstdint>
#include <vector>

#include "marivane/chart/ChartLayers.h"
#include "marivane/chart/ChartScene.h"
#include "marivane/chart/ui/BackgroundImages.h"
#include "marivane/chart/ui/ChartImages.h"
#include "marivane/chart/ui/QPainterCanvas.h"

namespace marivane::ui {

// A hash of every value of `scene` the static layers draw from. Track files and grids count by
// their identity, size and version rather than by every point, so the key stays cheap for a day of
// survey; the planned lines and borders (small lists) count point by point.
std::uint64_t StaticLayersKey(const ChartScene& scene);

class ChartPictureCache {
  public:
    // Draws the scene into `frame` (resized to the scene's client when needed). The static layers are
    // drawn again only when `key` differs from the last one or the size changed. The live track
    // is kept in a second picture over the static one and only its new records are drawn, as long as
    // the track grows; a track that was cleared, shortened or switched off is drawn again. The marks
    // are those of the whole picture.
    ChartMarks Draw(const ChartScene& scene, std::uint64_t key, QImage& frame);

    // While the chart is dragged or zoomed: the last cached picture moved, turned and scaled to the
    // scene's present mapping, with the moving layers drawn as they stand. Nothing is drawn again
    // from the lists, so this costs about one frame; the caller draws properly (Draw) once the user
    // pauses. False, drawing nothing, when there is no picture yet or the window changed size.
    bool DrawMoved(const ChartScene& scene, QImage& frame);

    // Forces the next Draw to rebuild the static layers.
    void Invalidate() { valid_ = false; }
    // How many times the static layers were drawn.
    int Rebuilds() const { return rebuilds_; }
    // How many times a part of the static layers was drawn again (new soundings, new coverage).
    int AreaRedraws() const { return areaRedraws_; }
    // How many live track records the cached picture holds.
    std::size_t LiveRecordsDrawn() const { return liveDrawn_; }
    const GridImageCache& GridImages() const { return grids_; }
    const BackgroundImageCache& BackgroundImages() const { return backgrounds_; }

  private:
    // Brings the live track picture up to the scene's track.
    void ExtendLiveTrack(const ChartScene& scene);
    // Draws the static layers again within `area`, and the live track over them there.
    void RedrawArea(const ChartScene& scene, const ClientRect& area);
    ChartMarks DrawMovingLayers(const ChartScene& scene, QPainterCanvas& canvas, ChartMarks marks);

    QImage static_;
    QImage base_;    // the static layers with the live track over them
    QImage vessel_;  // the symbols, rendered once
    QImage northArrow_;
    GridImageCache grids_;
    BackgroundImageCache backgrounds_;
    TextLayouts texts_;
    std::uint64_t key_ = 0;
    bool valid_ = false;
    ChartGeometry builtWith_;  // the mapping of the cached pictures
    PixelPoint lineStart_{};
    int rebuilds_ = 0;
    int areaRedraws_ = 0;
    std::vector<SwathEdge> coverage_;  // the swath edges the cached picture shows
    // The live track as drawn into base_: how many records, the first and the last of them.
    std::size_t liveDrawn_ = 0;
    TrackPoint liveFirst_{};
    TrackPoint liveLast_{};
};

}  // namespace marivane::ui
