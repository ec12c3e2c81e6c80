/*
 * Records each canvas call as a CanvasPrimitive appended to a list in call order, and prints
 * primitives back as text. Each recording method fills only the fields its kind uses and leaves
 * the rest at their defaults, so two primitives of one kind can differ only in those fields.
 * ToString dispatches on the kind through small formatters for pens, brushes, points, rectangles
 * and alignment, and the canvas's ToString joins one line per primitive.
 */
#include "marivane/chart/RecordingCanvas.h"

#include <cstdio>

namespace marivane {

namespace {

// snprintf returns the length it wanted, not what fit: a negative n gives an empty string, and n
// of 128 or more is held to the 127 characters written, so n = 200 keeps 127.
std::string Format(const char* format, auto... values) {
    char buffer[128];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    return std::string(buffer, n < 0 ? 0 : (n < static_cast<int>(sizeof buffer) ? n : sizeof buffer - 1));
}

// A None pen prints with no width or colour; any style other than None, Solid or Dash prints as
// dot. A solid, antialiased, red pen of width 2 gives "pen=solid,2,#ff0000,aa".
std::string PenText(const ChartPen& pen) {
    if (pen.style == PenStyle::None)
        return "pen=none";
    const char* style =
        pen.style == PenStyle::Solid ? "solid" : (pen.style == PenStyle::Dash ? "dash" : "dot");
    return Format("pen=%s,%d,", style, pen.width) + ColourText(pen.colour) + (pen.antialias ? ",aa" : "");
}

std::string BrushText(const ChartBrush& brush) {
    // A hollow brush prints no colour.
    return brush.style == BrushStyle::Hollow ? "brush=hollow" : "brush=" + ColourText(brush.colour);
}

// Each point gets a leading space so the result follows a word directly, as in "line pen=… (1,2)
// (3,4)"; no points give an empty string.
std::string PointsText(const std::vector<PixelPoint>& points) {
    std::string text;
    for (const PixelPoint& p : points) text += Format(" (%d,%d)", p.x, p.y);
    return text;
}

std::string RectText(const ClientRect& r) {
    return Format("[%d,%d %d,%d]", r.left, r.top, r.right, r.bottom);
}

const char* AlignText(TextAlign align) {
    switch (align) {
        case TextAlign::TopLeft:
            return "top-left";
        case TextAlign::TopRight:
            return "top-right";
        case TextAlign::Centre:
            return "centre";
        case TextAlign::BaselineLeft:
            return "baseline-left";
    }
    // Reached only for a value outside the four named alignments.
    return "?";
}

// Coordinates compare exactly, with no tolerance, though they are fractional, as the three
// decimals of the Image line show.
bool SamePoint(ScreenPoint a, ScreenPoint b) {
    return a.x == b.x && a.y == b.y;
}

// Every placement field must match exactly, the scales and rotation included, for two Image
// primitives to compare equal.
bool SamePlacement(const ImagePlacement& a, const ImagePlacement& b) {
    return a.image == b.image && SamePoint(a.at, b.at) && SamePoint(a.pivot, b.pivot) &&
           a.scaleX == b.scaleX && a.scaleY == b.scaleY && a.rotationDegrees == b.rotationDegrees;
}

}  // namespace

// Only the red, green and blue channels print, each as two lowercase hex digits; anything else the
// value holds is left out.
std::string ColourText(platform::ColourRef colour) {
    return Format("#%02x%02x%02x", platform::RedOf(colour), platform::GreenOf(colour),
                  platform::BlueOf(colour));
}

// Every field is compared whatever the kind, so two recordings match only if the fields a kind
// does not set are left at their defaults in both.
bool operator==(const CanvasPrimitive& a, const CanvasPrimitive& b) {
    return a.kind == b.kind && a.pen == b.pen && a.brush == b.brush && a.font == b.font &&
           a.colour == b.colour && a.points == b.points && a.rect == b.rect && a.text == b.text &&
           SamePlacement(a.image, b.image);
}

std::string CanvasPrimitive::ToString() const {
    switch (kind) {
        case PrimitiveKind::Clear:
            return "clear " + ColourText(colour);
        case PrimitiveKind::Clip:
            return "clip " + RectText(rect);
        case PrimitiveKind::ResetClip:
            return "reset-clip";
        case PrimitiveKind::Line:
            return "line " + PenText(pen) + PointsText(points);
        case PrimitiveKind::Polyline:
            return "polyline " + PenText(pen) + PointsText(points);
        case PrimitiveKind::Polygon:
            return "polygon " + PenText(pen) + " " + BrushText(brush) + PointsText(points);
        case PrimitiveKind::Rectangle:
            return "rectangle " + PenText(pen) + " " + BrushText(brush) + " " + RectText(rect);
        case PrimitiveKind::Ellipse:
            return "ellipse " + PenText(pen) + " " + BrushText(brush) + " " + RectText(rect);
        case PrimitiveKind::Text:
            // A text line reads like: text font="Sans",12,400,0.0,top-left #000000 (5,6) "abc";
            // the angle prints with one decimal.
            return "text font=\"" + font.face + "\"," +
                   Format("%d,%d,%.1f,", font.height, font.weight, font.angleDegrees) +
                   AlignText(font.align) + " " + ColourText(colour) + PointsText(points) + " \"" + text +
                   "\"";
        case PrimitiveKind::Image:
            return Format("image id=%d %dx%d at=(%.3f,%.3f) pivot=(%.3f,%.3f) scale=(%.4f,%.4f) turn=%.3f",
                          image.image.id, image.image.width, image.image.height, image.at.x, image.at.y,
                          image.pivot.x, image.pivot.y, image.scaleX, image.scaleY, image.rotationDegrees);
    }
    // Reached only for a kind outside the enumeration.
    return "?";
}

// Each recording method builds a fresh primitive, sets its kind and just its own fields, and moves
// it to the end of the list; nothing is drawn.
void RecordingCanvas::Clear(platform::ColourRef colour) {
    CanvasPrimitive p;
    p.kind = PrimitiveKind::Clear;
    p.colour = colour;
    primitives_.push_back(std::move(p));
}

void RecordingCanvas::SetClip(const ClientRect& rect) {
    CanvasPrimitive p;
    p.kind = PrimitiveKind::Clip;
    p.rect = rect;
    primitives_.push_back(std::move(p));
}

void RecordingCanvas::ResetClip() {
    CanvasPrimitive p;
    p.kind = PrimitiveKind::ResetClip;
    primitives_.push_back(std::move(p));
}

void RecordingCanvas::DrawLine(const ChartPen& pen, PixelPoint from, PixelPoint to) {
    CanvasPrimitive p;
    p.kind = PrimitiveKind::Line;
    p.pen = pen;
    // A line is stored as a two-point list, so it prints like a polyline under its own kind.
    p.points = {from, to};
    primitives_.push_back(std::move(p));
}

void RecordingCanvas::DrawPolyline(const ChartPen& pen, std::span<const PixelPoint> points) {
    CanvasPrimitive p;
    p.kind = PrimitiveKind::Polyline;
    p.pen = pen;
    // The points are copied out of the span, so the caller's buffer may change or go away after
    // the call.
    p.points.assign(points.begin(), points.end());
    primitives_.push_back(std::move(p));
}

void RecordingCanvas::DrawPolygon(const ChartPen& pen, const ChartBrush& brush,
                                  std::span<const PixelPoint> points) {
    CanvasPrimitive p;
    p.kind = PrimitiveKind::Polygon;
    p.pen = pen;
    p.brush = brush;
    p.points.assign(points.begin(), points.end());
    primitives_.push_back(std::move(p));
}

void RecordingCanvas::DrawRectangle(const ChartPen& pen, const ChartBrush& brush, const ClientRect& rect) {
    CanvasPrimitive p;
    p.kind = PrimitiveKind::Rectangle;
    p.pen = pen;
    p.brush = brush;
    p.rect = rect;
    primitives_.push_back(std::move(p));
}

void RecordingCanvas::DrawEllipse(const ChartPen& pen, const ChartBrush& brush, const ClientRect& bounds) {
    CanvasPrimitive p;
    p.kind = PrimitiveKind::Ellipse;
    p.pen = pen;
    p.brush = brush;
    p.rect = bounds;
    primitives_.push_back(std::move(p));
}

void RecordingCanvas::DrawText(const ChartFont& font, platform::ColourRef colour, PixelPoint at,
                               std::string_view utf8) {
    CanvasPrimitive p;
    p.kind = PrimitiveKind::Text;
    p.font = font;
    p.colour = colour;
    // The anchor is kept as a one-point list so it prints the same way as other coordinates; the
    // text is copied out of the view.
    p.points = {at};
    p.text = std::string(utf8);
    primitives_.push_back(std::move(p));
}

void RecordingCanvas::DrawImage(const ImagePlacement& placement) {
    CanvasPrimitive p;
    p.kind = PrimitiveKind::Image;
    p.image = placement;
    primitives_.push_back(std::move(p));
}

// Every line, the last one included, ends with '\n'; an empty list gives an empty string.
std::string RecordingCanvas::ToString() const {
    std::string text;
    for (const CanvasPrimitive& p : primitives_) text += p.ToString() + '\n';
    return text;
}

}  // namespace marivane
