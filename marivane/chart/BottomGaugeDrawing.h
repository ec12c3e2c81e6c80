#pragma once
// The bottom view's picture drawn through the chart's canvas: white ground in a black frame, the two
// bars, the ticks, the labels, the pointer when there is one and the distance.

#include "marivane/chart/BottomGauge.h"
#include "marivane/chart/ChartCanvas.h"

namespace marivane {

// The label font of the gauge (the distance has its own, from the gauge).
inline constexpr int kGaugeLabelHeight = 12;
inline constexpr platform::ColourRef kWhiteGround = platform::Rgb(255, 255, 255);

// Draws `gauge`, made for a client of `width` × `height` pixels.
void DrawBottomGauge(ChartCanvas& canvas, const BottomGauge& gauge, int width, int height);

}  // namespace marivane
