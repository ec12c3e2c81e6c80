#pragma once
// How the chart maps plan coordinates to its window and back, and every command that changes the
// mapping: zoom, pan, rotation, north up, view reverse, fit to window, the four ways of following
// the vessel, dragging with the mouse and distance measuring. One object per chart view, on the
// user-interface thread; the window forwards its size, keys, wheel and mouse here and redraws when a
// call returns true.
//
// The mapping: before rotation, screen x = easting / scale + offset x and screen y = offset y −
// northing / scale; the chart is then turned clockwise by the rotation about the window's centre.
// Zoom is held between kMinScale and kMaxScale metres per pixel whatever asks for it.

#include <string>

#include "marivane/chart/ChartCommand.h"
#include "marivane/chart/ChartPixels.h"
#include "marivane/chart/PlanExtent.h"
#include "marivane/lines/PlanPoint.h"

namespace marivane {

// The ways the chart follows the vessel.
enum ChartTrackMode : int {
    kTrackFree = 0,       // "不锁定": the chart stays where it is
    kTrackJumpBack = 1,   // "超限跳回": recentred when the vessel leaves the inner 80 % of the window
    kTrackCentred = 2,    // "船只居中": the vessel always at the centre; the pan commands do nothing
    kTrackHeadingUp = 3,  // "船艏向上": centred, turned so the heading points up; rotating does nothing
};

// The vertical view toolbar on the right edge of the chart, in pixels.
inline constexpr int kViewToolbarWidth = 28;

// The plan-to-screen mapping of one picture as an affine map, for drawing long lists of points: the
// same map as ChartGeometry::WorldToScreen (turned by the chart's own angle constant), without its
// per-point polar form. The two agree to far below a millionth of a pixel.
struct PlanMapping {
    double cosR = 1.0, sinR = 0.0;  // of the rotation
    double scale = 1.0;             // metres per pixel
    double offsetX = 0.0, offsetY = 0.0;
    double cx = 0.0, cy = 0.0;  // the client centre

    ScreenPoint Apply(double easting, double northing) const {
        const double dx = easting / scale + offsetX - cx;
        const double dy = cy - (offsetY - northing / scale);
        return {dx * cosR + dy * sinR + cx, cy - (dy * cosR - dx * sinR)};
    }
    ScreenPoint Apply(PlanPoint p) const { return Apply(p.easting, p.northing); }
    PixelPoint PixelOf(PlanPoint p) const { return RoundPixel(Apply(p)); }
};

class ChartGeometry {
  public:
    static constexpr double kStartOffsetX = 200.0;
    static constexpr double kStartOffsetY = 600.0;
    static constexpr double kStartScale = 2.0;
    static constexpr double kZoomStep = 1.25;
    static constexpr double kMinScale = 0.002;     // metres per pixel
    static constexpr double kMaxScale = 100000.0;  // metres per pixel

    // --- The window ---------------------------------------------------------------------------------
    void SetClient(const ClientRect& client) { client_ = client; }
    const ClientRect& Client() const { return client_; }
    // What a redraw invalidates: the client rectangle without the view toolbar's strip.
    ClientRect RedrawRect() const;

    // --- The mapping ---------------------------------------------------------------------------------
    ScreenPoint WorldToScreen(double easting, double northing) const;
    ScreenPoint WorldToScreen(PlanPoint p) const { return WorldToScreen(p.easting, p.northing); }
    PlanPoint ScreenToWorld(double x, double y) const;
    PlanPoint ScreenToWorld(PixelPoint p) const { return ScreenToWorld(p.x, p.y); }
    // The screen point turned about the client centre by the rotation, opposite to the chart,
    // truncated: turns a displacement seen on the screen into one of the offsets.
    PixelPoint RotateScreenPoint(int x, int y) const;
    PixelPoint RotateScreenPoint(PixelPoint p) const { return RotateScreenPoint(p.x, p.y); }
    // Where a plan point is drawn: WorldToScreen rounded to whole pixels.
    PixelPoint PixelOf(PlanPoint p) const { return RoundPixel(WorldToScreen(p)); }
    // The mapping as it stands, for drawing many points.
    PlanMapping Mapping() const;

    // Moves the picture by the displacement from `from` to `to` as seen on the screen, whatever the
    // rotation.
    void MoveChart(PixelPoint from, PixelPoint to);

    // --- Commands (true: redraw) ---------------------------------------------------------------------
    // The geometric commands: pan, turn, north up, view reverse, zoom, track modes. False for the
    // others (fit to window needs the extent: FitWindow) and for a command its track mode refuses.
    bool Apply(ChartCommand command);

    // Zoom by `factor` about the window centre (factor > 1 shows more of the chart).
    bool ZoomAboutCentre(double factor);
    // Zoom by `factor` keeping the plan point under `p` (a point before rotation) where it is. Held
    // to the scale limits; false when the scale stays as it was.
    bool ZoomAbout(double px, double py, double factor);
    // One pan step (5 % of the client width or height) in the direction of the command; nothing in
    // track mode 2.
    bool Pan(ChartCommand direction);
    // Adds `degrees` to the rotation, kept in 0 ≤ r < 360; nothing in track mode 3.
    bool Rotate(double degrees);
    bool NorthUp();
    bool ViewReverse();
    // Resets offsets and scale (the rotation stays) and, when `shown` holds anything, fits it into
    // the window. Nothing at all for a window without area.
    bool FitWindow(const PlanExtent& shown);

    // Mouse wheel: `steps` whole steps (positive forward) zooming in or out about the cursor.
    bool WheelZoom(PixelPoint cursor, int steps);

    // --- Following the vessel ------------------------------------------------------------------------
    void SetTrackMode(int mode);  // held to 0..3 (outside: 1)
    int TrackMode() const { return trackMode_; }
    // The vessel is now at plan point `vessel` with `headingDegrees`: stores its screen point and
    // applies the track mode. True when the chart moved or turned. In mode 1 a true answer means the
    // vessel was outside the inner rectangle and the chart has been recentred.
    bool FollowVessel(PlanPoint vessel, double headingDegrees);
    PixelPoint VesselScreenPoint() const { return vesselScreen_; }
    void SetVesselScreenPoint(PixelPoint p) { vesselScreen_ = p; }
    // Where the run of the current line starts on the screen (stored by the painter of the lines).
    PixelPoint LineStartScreenPoint() const { return lineStartScreen_; }
    void SetLineStartScreenPoint(PixelPoint p) { lineStartScreen_ = p; }

    // --- Mouse: drag and measure ---------------------------------------------------------------------
    bool ToggleDragMode();
    bool DragMode() const { return dragMode_; }
    bool Dragging() const { return dragging_; }
    void ArmMeasure() { measureArmed_ = true; }
    bool MeasureArmed() const { return measureArmed_; }
    bool Measuring() const { return measuring_; }
    PlanPoint MeasureStart() const { return measureStart_; }
    PlanPoint MeasureEnd() const { return measureEnd_; }
    // The measured length in metres, √(ΔE² + ΔN²).
    double MeasureLength() const;
    // The text beside the measurement's end: "   Length:%.2f m".
    std::string MeasureText() const;

    // Left press, move, left release. In drag mode the press starts dragging and each move drags
    // the picture with the mouse; otherwise an armed measure starts at the press, follows the mouse
    // and ends (disappearing) at the release. True: redraw.
    bool LeftPress(PixelPoint p);
    bool MouseMove(PixelPoint p);
    bool LeftRelease();

    // --- State ---------------------------------------------------------------------------------------
    double OffsetX() const { return offsetX_; }
    double OffsetY() const { return offsetY_; }
    double Scale() const { return scale_; }
    double Rotation() const { return rotation_; }

  private:
    ClientRect client_;
    double offsetX_ = kStartOffsetX;
    double offsetY_ = kStartOffsetY;
    double scale_ = kStartScale;
    double rotation_ = 0.0;
    int trackMode_ = kTrackJumpBack;
    bool dragMode_ = false;
    bool dragging_ = false;
    PixelPoint lastDrag_;
    bool measureArmed_ = false;
    bool measuring_ = false;
    PlanPoint measureStart_;
    PlanPoint measureEnd_;
    PixelPoint vesselScreen_;
    PixelPoint lineStartScreen_;
};

// The angle in radians, 0 ≤ θ < 2π, of a screen vector with dy measured upward, by the chart's own
// rule and constants (vectors shorter than 0.001 on an axis count as on the other axis).
double ScreenVectorAngle(double dx, double dy);

// Degrees to radians with the chart's constant.
double ChartRadians(double degrees);

// An angle in degrees brought into 0 ≤ a < 360.
double NormalDegrees(double degrees);

}  // namespace marivane
