/*
 * Paints a ready-made BottomGauge in a fixed order: the cleared and framed white ground, the bars,
 * the ticks over them, the labels, the pointer when there is one and finally the distance, so
 * later items cover earlier ones. It works out no layout of its own; every position comes from the
 * gauge.
 */
#include "marivane/chart/BottomGaugeDrawing.h"

namespace marivane {

void DrawBottomGauge(ChartCanvas& canvas, const BottomGauge& gauge, int width, int height) {
    canvas.Clear(kWhiteGround);
    canvas.DrawRectangle(ChartPen::Solid(platform::Rgb(0, 0, 0)), ChartBrush::Filled(kWhiteGround),
                         {0, 0, width, height});
    for (const GaugeSegment& bar : gauge.bars)
        canvas.DrawLine(ChartPen::Solid(bar.colour, bar.width), bar.from, bar.to);
    for (const GaugeSegment& tick : gauge.ticks)
        canvas.DrawLine(ChartPen::Solid(tick.colour, tick.width), tick.from, tick.to);

    ChartFont labelFont;
    labelFont.face = gauge.fontFace;
    // The labels use a fixed height, while the distance uses the gauge's height, which is derived
    // from the client.
    labelFont.height = kGaugeLabelHeight;
    for (const GaugeLabel& label : gauge.labels)
        canvas.DrawText(labelFont, BottomGauge::kTextColour, label.topLeft, label.text);

    if (gauge.pointer)
        canvas.DrawPolygon(ChartPen::Solid(BottomGauge::kPointerOutline, 1),
                           ChartBrush::Filled(BottomGauge::kPointerFill), *gauge.pointer);

    // Horizontally centred on the gauge's centre, its top at y = 1: the anchor is the middle of the
    // text's cell.
    ChartFont distanceFont;
    distanceFont.face = gauge.fontFace;
    distanceFont.height = gauge.fontHeight;
    distanceFont.align = TextAlign::Centre;
    canvas.DrawText(distanceFont, BottomGauge::kTextColour, {gauge.centre, 1 + gauge.fontHeight / 2},
                    gauge.distanceText);
}

}  // namespace marivane
