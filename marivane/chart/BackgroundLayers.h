#pragma once
// The chart's background layers: the drawings (layer 1) and the georeferenced images (layer 2), and
// what they add to the extent of fit to window.
//
// A drawing's entities are drawn in the colour of their index (or their layer's), in the complement
// of the chart's ground when they would vanish against it. Geometry is clipped to the window before a
// linetype's dashes are laid along it; a pattern shorter than a pixel draws solid, and once the
// dashes of one picture would pass kMaxDashesInWindow the remaining patterned lines draw solid.
//
// An image is drawn from the part of it that the window shows, read at the resolution the zoom level
// needs (VisibleImageRegion); the window registers those pixels under the image's id, the layer
// places them.

#include <span>

#include "marivane/chart/ChartCanvas.h"
#include "marivane/chart/ChartScene.h"
#include "marivane/chart/PlanExtent.h"

namespace marivane {

inline constexpr int kMaxDashesInWindow = 10'000;

// The region of `image` the window shows, with a margin, and the buffer it is read into: one buffer
// pixel per screen pixel or a little finer (the decimation is a power of two), the region snapped to
// tiles of 256 buffer pixels so that a small pan reads nothing new. Empty when none of it shows.
ImageRegion VisibleImageRegion(const ImageChart& image, const ChartGeometry& geometry,
                               const ClientRect& client);

// Where the image layer puts `region` of background image `index`.
ImagePlacement ImageChartPlacement(const ImageChart& image, const ImageRegion& region,
                                   const ChartGeometry& geometry, int index);

// The colour an entity is drawn in against `ground`: its index or its layer's through the colour index
// palette, the complement when it equals the ground.
platform::ColourRef DrawingColour(const CDrawing& drawing, const DxfEntity& entity,
                                  platform::ColourRef ground);

// The shown drawings' extents and the shown images' four corners.
void AddBackgroundExtent(PlanExtent& extent, std::span<const ChartDrawing> drawings,
                         std::span<const ChartBackgroundImage> images);

}  // namespace marivane
