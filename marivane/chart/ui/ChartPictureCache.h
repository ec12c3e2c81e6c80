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
#include <functional>

#include "marivane/chart/ChartLayers.h"
#include "marivane/chart/ChartScene.h"

namespace marivane::ui {

// A hash of every value of `scene` the static layers draw from. Track files and grids count by
// their identity, size and version rather than by every point, so the key stays cheap for a day of
// survey; the planned lines and borders (small lists) count point by point.
std::uint64_t StaticLayersKey(const ChartScene& scene);

class ChartPictureCache {
  public:
    // Draws the scene into `frame` (resized to the scene's client when needed). The static layers are
    // drawn again only when `key` differs from the last one or the size changed; `prepareStatic`, when
    // set, is called first (for instance to fill lists the static layers alone read). The marks are
    // those of the whole picture.
    ChartMarks Draw(const ChartScene& scene, std::uint64_t key, QImage& frame,
                    const std::function<void(ChartScene&)>& prepareStatic = {});

    // Forces the next Draw to rebuild the static layers.
    void Invalidate() { valid_ = false; }
    // How many times the static layers were drawn.
    int Rebuilds() const { return rebuilds_; }

  private:
    QImage static_;
    QImage vessel_;  // the symbols, rendered once
    QImage northArrow_;
    std::uint64_t key_ = 0;
    bool valid_ = false;
    PixelPoint lineStart_{};
    int rebuilds_ = 0;
};

}  // namespace marivane::ui
