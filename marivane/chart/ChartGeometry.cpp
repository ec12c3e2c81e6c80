/*
 * Holds the chart's view: scale in plan units per screen pixel, the offsets that place the plan
 * origin on the unturned screen, and a clockwise rotation in degrees about the client centre. It
 * also holds the track mode and the drag and measure states. Keys and menus reach it through
 * Apply, the mouse through LeftPress, MouseMove and LeftRelease in that order, and each vessel
 * position through FollowVessel. Panning and dragging change the offsets in the unturned frame,
 * which is why screen points pass through RotateScreenPoint first.
 */
#include "marivane/chart/ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "marivane/shell/DisplaySettings.h"

namespace marivane {

namespace {

// The chart's own constants: its angles and turns are computed with these values, not with the
// library's π, so that pictures and positions come out the same everywhere.
constexpr double kHalfPi = 1.57079632675;
constexpr double kThreeHalvesPi = 4.71238898025;
constexpr double kTwoPi = 6.283185307;
constexpr double kPi = 3.1415926535;
constexpr double kAxisTolerance = 0.001;

// Factors of the Ctrl + Page Up / Page Down zoom.
constexpr double kFastZoomIn = 0.6666666666666666;
constexpr double kFastZoomOut = 1.5;

// A pan step is this share of the client width or height.
constexpr double kPanShare = 0.05;

// The inner rectangle of track mode 1, as shares of the client width and height.
constexpr double kInnerLow = 0.1;
constexpr double kInnerHigh = 0.9;

// Fit to window leaves this much room around what it fits.
constexpr double kFitMargin = 1.05;

struct Polar {
    double r;
    double theta;
};

Polar ToPolar(double dx, double dy) {
    return {std::sqrt(dx * dx + dy * dy), ScreenVectorAngle(dx, dy)};
}

}  // namespace

// Angle in [0, 2π) measured with dy pointing up: (0, 1) gives π/2, (1, −1) gives 2π − π/4; a
// vector shorter than the tolerance gives 0, and a near-vertical one skips acos.
double ScreenVectorAngle(double dx, double dy) {
    if (std::fabs(dx) < kAxisTolerance && std::fabs(dy) < kAxisTolerance)
        return 0.0;
    if (std::fabs(dx) < kAxisTolerance)
        return dy > 0 ? kHalfPi : kThreeHalvesPi;
    const double theta = std::acos(dx / std::sqrt(dx * dx + dy * dy));
    return dy < 0 ? kTwoPi - theta : theta;
}

double ChartRadians(double degrees) {
    return degrees / 180.0 * kPi;
}

// A non-finite angle becomes 0; −30 becomes 330 and 370 becomes 10.
double NormalDegrees(double degrees) {
    if (!std::isfinite(degrees))
        return 0.0;
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    if (a >= 360.0)  // a tiny negative angle plus 360 rounds to 360
        a -= 360.0;
    return a;
}

ClientRect ChartGeometry::RedrawRect() const {
    ClientRect r = client_;
    // Leaves out the view toolbar on the right and is clamped so the rectangle never inverts on a
    // narrow client.
    r.right = std::max(r.left, r.right - kViewToolbarWidth);
    return r;
}

// The plan point taken to the unturned screen (x0 = E / scale + offsetX, y0 = offsetY − N / scale),
// then turned clockwise about the client centre by the rotation. Written as the turn of the vector
// from the centre rather than through its polar angle: the same point, without the rounding that
// left a point on a whole pixel a hair short of it.
ScreenPoint ChartGeometry::WorldToScreen(double easting, double northing) const {
    return Mapping().Apply(easting, northing);
}

// Packs cos and sin of the rotation with the scale, offsets and centre, so that many points can be
// mapped without recomputing the trigonometry.
PlanMapping ChartGeometry::Mapping() const {
    const PixelPoint c = client_.Centre();
    const double phi = ChartRadians(rotation_);
    return {std::cos(phi),           std::sin(phi), scale_, offsetX_, offsetY_, static_cast<double>(c.x),
            static_cast<double>(c.y)};
}

// Inverse of the mapping: the vector from the centre, with y up, is turned back by adding the
// rotation, then x0 = E / scale + offsetX is solved for E; with scale 2, offsetX 100 and x0 150, E
// = 100.
PlanPoint ChartGeometry::ScreenToWorld(double x, double y) const {
    const PixelPoint c = client_.Centre();
    const Polar p = ToPolar(x - c.x, c.y - y);
    const double theta = p.theta + ChartRadians(rotation_);
    const double x0 = p.r * std::cos(theta) + c.x;
    const double y0 = c.y - p.r * std::sin(theta);
    return {(x0 - offsetX_) * scale_, (offsetY_ - y0) * scale_};
}

// Takes a screen point into the unturned frame that the offsets live in, truncated to whole
// pixels.
PixelPoint ChartGeometry::RotateScreenPoint(int x, int y) const {
    const PixelPoint c = client_.Centre();
    const Polar p = ToPolar(static_cast<double>(x) - c.x, static_cast<double>(c.y) - y);
    const double theta = p.theta + ChartRadians(rotation_);
    return {TruncatePixel(p.r * std::cos(theta) + c.x), TruncatePixel(c.y - p.r * std::sin(theta))};
}

// Shifts the offsets so that the plan point under `from` comes to lie under `to`.
void ChartGeometry::MoveChart(PixelPoint from, PixelPoint to) {
    const PixelPoint a = RotateScreenPoint(from);
    const PixelPoint b = RotateScreenPoint(to);
    offsetX_ += static_cast<double>(b.x) - a.x;
    offsetY_ += static_cast<double>(b.y) - a.y;
}

bool ChartGeometry::Apply(ChartCommand command) {
    switch (command) {
        case ChartCommand::PanLeft:
        case ChartCommand::PanRight:
        case ChartCommand::PanUp:
        case ChartCommand::PanDown:
            return Pan(command);
        case ChartCommand::TurnAnticlockwise10:
            return Rotate(-10.0);
        case ChartCommand::TurnClockwise10:
            return Rotate(10.0);
        case ChartCommand::TurnAnticlockwise1:
            return Rotate(-1.0);
        case ChartCommand::TurnClockwise1:
            return Rotate(1.0);
        case ChartCommand::NorthUp:
            return NorthUp();
        case ChartCommand::ViewReverse:
            return ViewReverse();
        case ChartCommand::ZoomIn:
            return ZoomAboutCentre(1.0 / kZoomStep);
        case ChartCommand::ZoomOut:
            return ZoomAboutCentre(kZoomStep);
        case ChartCommand::ZoomInFast:
            return ZoomAboutCentre(kFastZoomIn);
        case ChartCommand::ZoomOutFast:
            return ZoomAboutCentre(kFastZoomOut);
        case ChartCommand::TrackMode0:
        case ChartCommand::TrackMode1:
        case ChartCommand::TrackMode2:
        case ChartCommand::TrackMode3:
            // Relies on TrackMode0 to TrackMode3 being consecutive in the enum, giving modes 0 to
            // 3.
            SetTrackMode(static_cast<int>(command) - static_cast<int>(ChartCommand::TrackMode0));
            return true;
        default:
            return false;
    }
}

bool ChartGeometry::ZoomAboutCentre(double factor) {
    const PixelPoint c = client_.Centre();
    return ZoomAbout(c.x, c.y, factor);
}

// A factor above 1 zooms out, because the scale grows. The point (px, py) stays fixed: with offset
// 100, px 500 and factor 2, the offset becomes (100 − 500)/2 + 500 = 300. When the clamp bites,
// the factor is recomputed from the held scale, and a scale already at its limit returns false.
bool ChartGeometry::ZoomAbout(double px, double py, double factor) {
    if (!std::isfinite(factor) || factor <= 0.0 || !std::isfinite(px) || !std::isfinite(py))
        return false;
    const double wanted = scale_ * factor;
    const double held = std::clamp(wanted, kMinScale, kMaxScale);
    if (held != wanted)
        factor = held / scale_;
    if (held == scale_)
        return false;
    offsetX_ = (offsetX_ - px) / factor + px;
    offsetY_ = (offsetY_ - py) / factor + py;
    scale_ = held;
    return true;
}

bool ChartGeometry::Pan(ChartCommand direction) {
    // In centred mode the view recentres on the vessel anyway, so panning is refused.
    if (trackMode_ == kTrackCentred)
        return false;
    // A step is 5% of the client; at 800 pixels wide that is 40, and PanLeft moves the centre's
    // content 40 pixels right.
    const int stepX = TruncatePixel(kPanShare * client_.Width());
    const int stepY = TruncatePixel(kPanShare * client_.Height());
    const PixelPoint c = client_.Centre();
    PixelPoint to = c;
    switch (direction) {
        case ChartCommand::PanLeft:
            to.x += stepX;
            break;
        case ChartCommand::PanRight:
            to.x -= stepX;
            break;
        case ChartCommand::PanUp:
            to.y += stepY;
            break;
        case ChartCommand::PanDown:
            to.y -= stepY;
            break;
        default:
            return false;
    }
    MoveChart(c, to);
    return true;
}

bool ChartGeometry::Rotate(double degrees) {
    // In heading-up mode FollowVessel owns the rotation, so manual turns are refused.
    if (trackMode_ == kTrackHeadingUp || !std::isfinite(degrees))
        return false;
    rotation_ = NormalDegrees(rotation_ + degrees);
    return true;
}

bool ChartGeometry::NorthUp() {
    rotation_ = 0.0;
    return true;
}

bool ChartGeometry::ViewReverse() {
    rotation_ = NormalDegrees(rotation_ + 180.0);
    return true;
}

// Resets the offsets and scale to the start view, then measures the extent's two corners at that
// view before centring and zooming.
bool ChartGeometry::FitWindow(const PlanExtent& shown) {
    if (client_.Empty())
        return false;
    offsetX_ = kStartOffsetX;
    offsetY_ = kStartOffsetY;
    scale_ = kStartScale;
    if (shown.Empty())
        return true;

    PixelPoint a = TruncatePixel(WorldToScreen(shown.Min()));
    PixelPoint b = TruncatePixel(WorldToScreen(shown.Max()));
    // A zero-width or zero-height box would divide by zero below, so it is widened by a pixel on
    // each side.
    if (a.x == b.x) {
        a.x -= 1;
        b.x += 1;
    }
    if (a.y == b.y) {
        a.y -= 1;
        b.y += 1;
    }
    const ClientRect box{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1,
                         std::max(a.y, b.y) + 1};
    const PixelPoint c = client_.Centre();
    MoveChart(box.Centre(), c);

    // A client of 800×600 and a box of 400×100 give min(2, 6) / 1.05 ≈ 1.905, so the zoom factor
    // of about 0.525 zooms in.
    const double f = std::min(static_cast<double>(client_.Width()) / box.Width(),
                              static_cast<double>(client_.Height()) / box.Height()) /
                     kFitMargin;
    ZoomAbout(c.x, c.y, 1.0 / f);
    return true;
}

// One zoom step per wheel notch about the cursor, taken into the unturned frame; positive steps
// zoom in.
bool ChartGeometry::WheelZoom(PixelPoint cursor, int steps) {
    const PixelPoint p = RotateScreenPoint(cursor);
    const double factor = steps > 0 ? 1.0 / kZoomStep : kZoomStep;
    bool changed = false;
    for (int i = 0; i < std::abs(steps); ++i) {
        if (!ZoomAbout(p.x, p.y, factor))
            break;  // held at a limit: further steps change nothing
        changed = true;
    }
    return changed;
}

void ChartGeometry::SetTrackMode(int mode) {
    trackMode_ = NormalTrackMode(mode);
}

bool ChartGeometry::FollowVessel(PlanPoint vessel, double headingDegrees) {
    if (!std::isfinite(vessel.easting) || !std::isfinite(vessel.northing))
        return false;
    const ScreenPoint s = WorldToScreen(vessel);
    // The vessel's pixel is stored even when the client is empty and nothing else happens.
    vesselScreen_ = TruncatePixel(s);
    if (client_.Empty())
        return false;
    const PixelPoint c = client_.Centre();
    switch (trackMode_) {
        case kTrackJumpBack: {
            const int w = client_.Width();
            const int h = client_.Height();
            // At 800 pixels wide the inner band runs from x 80 to 720; inside it the view stays
            // put, outside it the vessel jumps back to the centre.
            const ClientRect inner{
                client_.left + TruncatePixel(kInnerLow * w), client_.top + TruncatePixel(kInnerLow * h),
                client_.left + TruncatePixel(kInnerHigh * w), client_.top + TruncatePixel(kInnerHigh * h)};
            if (inner.Contains(RoundPixel(s)))
                return false;
            MoveChart(vesselScreen_, c);
            return true;
        }
        case kTrackCentred:
            MoveChart(vesselScreen_, c);
            return true;
        case kTrackHeadingUp:
            MoveChart(vesselScreen_, c);
            if (std::isfinite(headingDegrees))
                rotation_ = NormalDegrees(-headingDegrees);
            return true;
        default:
            return false;
    }
}

bool ChartGeometry::ToggleDragMode() {
    dragMode_ = !dragMode_;
    // Switching the mode either way abandons a drag in progress.
    dragging_ = false;
    return dragMode_;
}

double ChartGeometry::MeasureLength() const {
    const double de = measureEnd_.easting - measureStart_.easting;
    const double dn = measureEnd_.northing - measureStart_.northing;
    return std::sqrt(de * de + dn * dn);
}

std::string ChartGeometry::MeasureText() const {
    char text[400];
    std::snprintf(text, sizeof text, "   Length:%.2f m", MeasureLength());
    return text;
}

bool ChartGeometry::LeftPress(PixelPoint p) {
    // Dragging takes precedence: a press in drag mode never starts a measurement.
    if (dragMode_) {
        dragging_ = true;
        lastDrag_ = p;
        return false;
    }
    if (measureArmed_) {
        measureStart_ = ScreenToWorld(p);
        measureEnd_ = measureStart_;
        measuring_ = true;
    }
    return false;
}

// Returns true when the picture changed and needs redrawing.
bool ChartGeometry::MouseMove(PixelPoint p) {
    if (dragging_) {
        MoveChart(lastDrag_, p);
        lastDrag_ = p;
        return true;
    }
    if (measuring_) {
        measureEnd_ = ScreenToWorld(p);
        return true;
    }
    return false;
}

bool ChartGeometry::LeftRelease() {
    if (dragging_) {
        dragging_ = false;
        return false;
    }
    // Ending a measurement also disarms it, so the next press measures only after measureArmed_ is
    // set again; only this path returns true.
    if (measureArmed_) {
        measureArmed_ = false;
        measuring_ = false;
        return true;
    }
    return false;
}

}  // namespace marivane
