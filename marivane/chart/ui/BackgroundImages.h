#pragma once
// The pixels of the background images as the chart shows them: for each shown image, the region the
// window shows, read at the zoom level's resolution (VisibleImageRegion) and kept until the window
// shows another region, so panning within it and every frame in between read nothing.

#include <QImage>
#include <cstddef>
#include <vector>

#include "marivane/chart/ChartScene.h"
#include "marivane/chart/ui/QPainterCanvas.h"

namespace marivane {

class BackgroundImageCache {
  public:
    // Reads what the scene's shown images now show where it changed; images no longer listed, or
    // hidden, let their pixels go. A region that cannot be read is reported once (after the paint)
    // and drawn as nothing.
    void Update(const ChartScene& scene);
    // Registers the shown images' pixels with the canvas (ids as PaintImageCharts gives them).
    void Register(QPainterCanvas& canvas, const ChartScene& scene) const;
    // How many regions were read, and the bytes of pixels held now, for tests and benchmarks.
    std::size_t Reads() const { return reads_; }
    std::size_t BytesHeld() const;

  private:
    struct Entry {
        const ImageChart* image = nullptr;
        ImageRegion region;
        QImage pixels;
        bool reported = false;  // a failure of this image was told already
    };
    std::vector<Entry> entries_;
    std::size_t reads_ = 0;
};

}  // namespace marivane
