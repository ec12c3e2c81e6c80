/*
 * Paints a chart scene's background: DXF drawings entity by entity, and raster images placed by
 * their georeferencing; it also widens a plan extent to hold both. One DrawingPainter serves every
 * shown drawing of a scene. It clips to the paint area widened by a margin, culls model-space
 * entities by a plan box, turns each entity into screen points, and batches same-pen two-point
 * segments into few canvas calls. The batch is flushed before any other draw call, so entity order
 * is kept, and all paths of the scene draw from one budget of dashes. For images,
 * VisibleImageRegion picks the part under the window and a power-of-two decimation, and
 * ImageChartPlacement positions that part so it turns about the whole image's centre.
 */
#include "marivane/chart/BackgroundLayers.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "marivane/background/DrawingWalk.h"
#include "marivane/chart/ChartLayerMaths.h"
#include "marivane/chart/ChartLayers.h"

namespace marivane {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The part [t0, t1] of a → b inside the window (with room for wide pens); false when none of it is.
bool ClipSegment(const ScreenBox& w, ScreenPoint a, ScreenPoint b, double& t0, double& t1) {
    // Most segments lie wholly inside.
    if (a.x >= w.left && a.x <= w.right && a.y >= w.top && a.y <= w.bottom && b.x >= w.left &&
        b.x <= w.right && b.y >= w.top && b.y <= w.bottom) {
        t0 = 0.0;
        t1 = 1.0;
        return true;
    }
    // Reached only when an end lies outside: ClipRange gives the parameter range of a → b within
    // w, or nothing when the segment misses it.
    const auto range = ClipRange(a, b, w);
    if (!range)
        return false;
    std::tie(t0, t1) = *range;
    return true;
}

// t = 0 gives a and t = 1 gives b; for a = (0, 0), b = (10, 4), t = 0.5 gives (5, 2).
ScreenPoint Lerp(ScreenPoint a, ScreenPoint b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Every screen point becomes a pixel through this one rounding, so the shared end of two adjoining
// segments rounds alike and DrawPath can join them into one run.
PixelPoint ToPixel(ScreenPoint p) {
    return RoundPixel(p);
}

// The state of one painter spans every drawing painted with it in a scene: the window, the plan
// culling box, the dash budget and the pending batch of segments.
class DrawingPainter {
  public:
    // The window is the scene's paint area when it has one, else the whole client. The margin lets
    // a wide pen's stroke just outside the edge still reach into view.
    DrawingPainter(const ChartScene& scene, ChartCanvas& canvas)
        : canvas_(canvas),
          mapping_(scene.state->geometry.Mapping()),
          scale_(scene.state->geometry.Scale()),
          ground_(scene.colours[ViewColor::Background]) {
        const ClientRect& c = scene.paintArea ? *scene.paintArea : scene.state->geometry.Client();
        constexpr double kMargin = 24.0;  // more than the widest pen
        window_ = {c.left - kMargin, c.top - kMargin, c.right + kMargin, c.bottom + kMargin};
        // The plan box around the window (a little wider than it, for rounding): a model-space
        // entity whose box misses it draws nothing there, and is passed over whole.
        const ChartGeometry& geometry = scene.state->geometry;
        const double slack = 4.0;
        // Under a rotated view the four mapped corners span an axis-aligned plan box that holds
        // the turned window, so the box can be larger than the window itself.
        for (const auto& [x, y] : {std::pair{window_.left - slack, window_.top - slack},
                                   std::pair{window_.right + slack, window_.top - slack},
                                   std::pair{window_.left - slack, window_.bottom + slack},
                                   std::pair{window_.right + slack, window_.bottom + slack}})
            plan_.Add(geometry.ScreenToWorld(x, y));
        // Corners that do not map to the plan leave nothing to cull by.
        cull_ =
            !plan_.empty && plan_.min.easting < plan_.max.easting && plan_.min.northing < plan_.max.northing;
    }

    void Paint(const CDrawing& drawing) {
        drawing_ = &drawing;
        const std::span<const DrawingBox> boxes = drawing.EntityBoxes();
        // Whether a model-space entity (or, for any other, true) may show in the window.
        auto shows = [&](const DxfEntity& e) {
            // The box index is the entity's offset in drawing.entities, so this pointer range test
            // guards the lookup. An entity stored elsewhere, or a drawing without boxes, is never
            // culled.
            if (!cull_ || boxes.empty() || &e < drawing.entities.data() ||
                &e >= drawing.entities.data() + drawing.entities.size())
                return true;
            const DrawingBox& box = boxes[static_cast<std::size_t>(&e - drawing.entities.data())];
            // An empty box marks an entity with no extent, which draws nothing.
            if (box.empty)
                return false;
            // An interval overlap test on both axes; a box that only touches the window's plan box
            // still counts as showing.
            return !(box.max.easting < plan_.min.easting || box.min.easting > plan_.max.easting ||
                     box.max.northing < plan_.min.northing || box.min.northing > plan_.max.northing);
        };
        WalkDrawing(
            drawing,
            [&](const DxfEntity& e, const Affine& t) {
                if (shows(e))
                    Entity(e, t);
            },
            [&](const DxfEntity& e, const Affine&) { return shows(e); });
        // The last batch is drawn here, so the next drawing's entities never join it and the
        // painter ends each drawing with nothing pending.
        FlushSegments();
    }

  private:
    // Local point → plan through the block transform t, then → screen through the view mapping.
    ScreenPoint Screen(const Affine& t, PlanPoint local) const { return mapping_.Apply(t.Apply(local)); }

    // An index out of range gives null, and callers treat null as no layer (never off, no weight,
    // no linetype).
    const DxfLayer* LayerOf(const DxfEntity& e) const {
        if (e.layer < 0 || static_cast<std::size_t>(e.layer) >= drawing_->layers.size())
            return nullptr;
        return &drawing_->layers[static_cast<std::size_t>(e.layer)];
    }

    int PenWidth(const DxfEntity& e, const DxfLayer* layer) const {
        // A negative weight means inherit: the entity's weight, else the layer's, else 0.
        int weight = e.weight >= 0 ? e.weight : (layer != nullptr && layer->weight >= 0 ? layer->weight : 0);
        // Hundredths of a millimetre at 96 pixels per inch.
        const int pixels = static_cast<int>(std::lround(weight / 100.0 * 96.0 / 25.4));
        return std::clamp(pixels, 1, 16);
    }

    // The pattern in screen pixels for this entity; empty for a solid line.
    const std::vector<double>& Pattern(const DxfEntity& e, const DxfLayer* layer, const Affine& t) {
        // pattern_ is reused and returned by reference, so a caller must use the result before the
        // next call to Pattern.
        pattern_.clear();
        int index = e.linetype >= 0 ? e.linetype : (layer != nullptr ? layer->linetype : -1);
        if (index < 0 || static_cast<std::size_t>(index) >= drawing_->linetypes.size())
            return pattern_;
        const DxfLinetype& type = drawing_->linetypes[static_cast<std::size_t>(index)];
        // Converts pattern units to screen pixels. With a linetype scale of 1, a length factor of
        // 1 and a scale of 0.5 plan units per pixel, a 1-unit dash becomes 2 pixels.
        const double factor = e.linetypeScale * t.LengthFactor() / scale_;
        const double length = type.Length() * factor;
        // A pattern with nothing to draw, nothing left out, or shorter than a pixel draws solid.
        bool gaps = false, marks = false;
        for (const double dash : type.pattern) {
            gaps = gaps || dash < 0.0;
            marks = marks || dash >= 0.0;
        }
        if (!gaps || !marks || !std::isfinite(length) || length < 1.0)
            return pattern_;
        // patternMarks_ counts the non-negative entries (dashes and dots) of one repeat, and
        // DrawPath uses it to estimate dashes. patternLength_ is set only on this path, where the
        // returned pattern is not empty.
        patternMarks_ = 0;
        for (const double dash : type.pattern) {
            pattern_.push_back(dash * factor);
            patternMarks_ += dash >= 0.0 ? 1 : 0;
        }
        patternLength_ = length;
        return pattern_;
    }

    void Entity(const DxfEntity& e, const Affine& t) {
        const DxfLayer* layer = LayerOf(e);
        // Entities on a layer that is off draw nothing. Colour and pen are chosen only after this
        // check.
        if (layer != nullptr && layer->Off())
            return;
        const platform::ColourRef colour = DrawingColour(*drawing_, e, ground_);
        const ChartPen pen = ChartPen::Solid(colour, PenWidth(e, layer));
        switch (e.type) {
            case DxfEntityType::Line: {
                const ScreenPoint a = Screen(t, e.a), b = Screen(t, e.b);
                const std::vector<double>& pattern = Pattern(e, layer, t);
                // Most lines are solid and wholly inside: the one segment DrawPath would make of them.
                if (pattern.empty() && Inside(a) && Inside(b)) {
                    AddSegment(pen, ToPixel(a), ToPixel(Lerp(a, b, 1.0)));
                    break;
                }
                // A dashed line, or one reaching outside the window, goes through DrawPath for
                // clipping and dashes.
                path_.assign({a, b});
                DrawPath(pen, pattern);
                break;
            }
            case DxfEntityType::Point: {
                const ScreenPoint p = Screen(t, e.a);
                if (Inside(p)) {
                    // Pending segments are drawn first so that the point keeps its place in entity
                    // order; the point itself is a one-pixel line.
                    FlushSegments();
                    canvas_.DrawLine(ChartPen::Solid(colour), ToPixel(p), ToPixel(p));
                }
                break;
            }
            case DxfEntityType::Circle:
                Circle(e, t, pen, Pattern(e, layer, t));
                break;
            case DxfEntityType::Arc:
                Arc(e, t, pen, Pattern(e, layer, t));
                break;
            case DxfEntityType::Text:
                Text(e, t, colour);
                break;
            case DxfEntityType::Solid: {
                // A solid needs four points from e.first; when fewer remain it draws nothing.
                if (e.first + 4 > drawing_->points.size())
                    break;
                // The corners go 1, 2, 4, 3 around the outline.
                const PlanPoint* c = &drawing_->points[e.first];
                const ScreenPoint s[4] = {Screen(t, c[0]), Screen(t, c[1]), Screen(t, c[3]), Screen(t, c[2])};
                // BoxInside tests only whether the screen box of the four corners overlaps the
                // window. A polygon that passes is drawn whole.
                if (!BoxInside(s, 4))
                    break;
                const PixelPoint q[4] = {ToPixel(s[0]), ToPixel(s[1]), ToPixel(s[2]), ToPixel(s[3])};
                FlushSegments();
                canvas_.DrawPolygon(ChartPen::Solid(colour), ChartBrush::Filled(colour), q);
                break;
            }
            case DxfEntityType::Polyline: {
                // The check on e.first comes first, so points.size() - e.first cannot wrap.
                // Comparing count with the remainder avoids adding e.first + e.count, which could
                // overflow.
                if (e.count == 0 || e.first > drawing_->points.size() ||
                    e.count > drawing_->points.size() - e.first)
                    break;
                path_.clear();
                for (std::uint32_t i = 0; i < e.count; ++i)
                    path_.push_back(Screen(t, drawing_->points[e.first + i]));
                // Closing repeats the first vertex, but only with three or more vertices; a closed
                // two-point polyline stays one segment.
                if (e.closed && e.count > 2)
                    path_.push_back(path_.front());
                // A one-vertex polyline becomes a zero-length segment, so DrawPath still has a
                // segment at that point.
                if (path_.size() == 1)
                    path_.push_back(path_.front());
                DrawPath(pen, Pattern(e, layer, t));
                break;
            }
            case DxfEntityType::Insert:
            case DxfEntityType::Dimension:
                break;
        }
    }

    // Inclusive bounds of the widened window, not of the client.
    bool Inside(ScreenPoint p) const {
        return p.x >= window_.left && p.x <= window_.right && p.y >= window_.top && p.y <= window_.bottom;
    }

    // Whether the screen bounding box of n points (n ≥ 1) overlaps the window.
    bool BoxInside(const ScreenPoint* s, int n) const {
        double minX = s[0].x, maxX = s[0].x, minY = s[0].y, maxY = s[0].y;
        for (int i = 1; i < n; ++i) {
            minX = std::min(minX, s[i].x);
            maxX = std::max(maxX, s[i].x);
            minY = std::min(minY, s[i].y);
            maxY = std::max(maxY, s[i].y);
        }
        return maxX >= window_.left && minX <= window_.right && maxY >= window_.top && minY <= window_.bottom;
    }

    // A circle's screen radius and whether it can show at all.
    bool CircleShows(ScreenPoint centre, double radius) const {
        return std::isfinite(radius) && centre.x + radius >= window_.left &&
               centre.x - radius <= window_.right && centre.y + radius >= window_.top &&
               centre.y - radius <= window_.bottom;
    }

    void Circle(const DxfEntity& e, const Affine& t, const ChartPen& pen,
                const std::vector<double>& pattern) {
        const ScreenPoint centre = Screen(t, e.a);
        const double radius = e.radius * t.LengthFactor() / scale_;
        // A transform that is not Similar can stretch the circle unevenly, so the visibility test
        // uses four times the radius it gets from LengthFactor.
        if (!CircleShows(centre, radius * (t.Similar() ? 1.0 : 4.0)))
            return;
        // Fast path: DrawEllipse with the box around the rounded radius. A radius of 10.4 gives r
        // = 10, a box from c − 10 to c + 11.
        if (pattern.empty() && t.Similar() && radius < 4096.0) {
            const int r = static_cast<int>(std::lround(radius));
            const PixelPoint c = ToPixel(centre);
            FlushSegments();
            canvas_.DrawEllipse(pen, ChartBrush::Hollow(), {c.x - r, c.y - r, c.x + r + 1, c.y + r + 1});
            return;
        }
        // A polygon: with a pattern, about one segment per pattern repeat, 8 to 100 of them.
        const double circumference = 2.0 * kPi * radius;
        // Solid: 4√radius segments, from 16 to 2048; a radius of 100 gives 40 and a radius of 4
        // gives 16. Dashed: a radius of 100 with a 20-pixel repeat gives ⌈628.3 / 20⌉ = 32.
        const int count =
            pattern.empty() ? std::clamp(static_cast<int>(std::ceil(std::sqrt(radius) * 4.0)), 16, 2048)
                            : std::clamp(static_cast<int>(std::ceil(circumference / patternLength_)), 8, 100);
        path_.clear();
        // The loop runs to i = count, so the last point lies at 2π on the first and the polygon
        // closes.
        for (int i = 0; i <= count; ++i) {
            const double a = 2.0 * kPi * i / count;
            // Points are made in the entity's own plan units and then transformed, so a stretching
            // transform draws an ellipse.
            path_.push_back(
                Screen(t, {e.a.easting + e.radius * std::cos(a), e.a.northing + e.radius * std::sin(a)}));
        }
        DrawPath(pen, pattern);
    }

    void Arc(const DxfEntity& e, const Affine& t, const ChartPen& pen, const std::vector<double>& pattern) {
        const ScreenPoint centre = Screen(t, e.a);
        const double radius = e.radius * t.LengthFactor() / scale_;
        if (!CircleShows(centre, radius * (t.Similar() ? 1.0 : 4.0)))
            return;
        // The span goes counter-clockwise from angle1 to angle2. fmod keeps the sign, hence the
        // wrap: 350° to 10° gives −340 + 360 = 20°, and equal angles give a full circle.
        double span = std::fmod(e.angle2 - e.angle1, 360.0);
        if (span <= 0.0)
            span += 360.0;
        const double spanRadians = span * kPi / 180.0;
        // The span in radians times √radius, from 2 to 2048: a quarter arc of radius 100 pixels
        // gives ⌈1.571 × 10⌉ = 16 segments.
        const int count =
            std::clamp(static_cast<int>(std::ceil(spanRadians * std::sqrt(std::max(radius, 1.0)))), 2, 2048);
        path_.clear();
        for (int i = 0; i <= count; ++i) {
            const double a = e.angle1 * kPi / 180.0 + spanRadians * i / count;
            path_.push_back(
                Screen(t, {e.a.easting + e.radius * std::cos(a), e.a.northing + e.radius * std::sin(a)}));
        }
        DrawPath(pen, pattern);
    }

    void Text(const DxfEntity& e, const Affine& t, platform::ColourRef colour) {
        // e.first indexes drawing_->texts here. A missing or empty string draws nothing.
        if (e.first >= drawing_->texts.size() || drawing_->texts[e.first].empty())
            return;
        const ScreenPoint at = Screen(t, e.a);
        // The size in points is the height × 6 / scale, made device pixels at 96 per inch.
        const double points = e.height * t.LengthFactor() * 6.0 / scale_;
        const double pixels = points * 96.0 / 72.0;
        // The negated comparison also drops NaN sizes. Texts under a pixel or over 2000 pixels
        // high are skipped.
        if (!(pixels >= 1.0) || pixels > 2000.0)
            return;
        // A coarse reach of an em per character, used for the quick square test around the anchor
        // before the turned box is made.
        const double reach = pixels * static_cast<double>(drawing_->texts[e.first].size());
        if (at.x + reach < window_.left || at.x - reach > window_.right || at.y + reach < window_.top ||
            at.y - reach > window_.bottom)
            return;
        const double a = e.angle1 * kPi / 180.0;
        // The text's direction is measured on screen by mapping one unit step along it. The angle
        // so includes the block's turn and the view's rotation, and is negated because screen y
        // grows downward.
        const PlanPoint along = t.Turn({std::cos(a), std::sin(a)});
        const PlanPoint base = t.Apply(e.a);
        const ScreenPoint ahead =
            mapping_.Apply(base.easting + along.easting, base.northing + along.northing);
        const double angle = std::atan2(-(ahead.y - at.y), ahead.x - at.x) * 180.0 / kPi;
        // The text's own box, turned: no glyph is wider than an em nor reaches more than an em and a
        // half above or below the baseline. A text whose box misses the window is not drawn.
        const double turn = angle * kPi / 180.0;
        // u runs along the baseline on screen and v across it, both unit vectors.
        const ScreenPoint u{std::cos(turn), -std::sin(turn)}, v{std::sin(turn), std::cos(turn)};
        double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (const double lengthwise : {-pixels, reach + pixels}) {
            for (const double across : {-1.5 * pixels, 1.5 * pixels}) {
                const double x = at.x + lengthwise * u.x + across * v.x;
                const double y = at.y + lengthwise * u.y + across * v.y;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        if (maxX < window_.left || minX > window_.right || maxY < window_.top || minY > window_.bottom)
            return;
        // Angles within 1e-9 of zero become exactly 0. The font is regular weight (400), anchored
        // at the baseline's left end.
        const ChartFont font{"Times New Roman", static_cast<int>(std::lround(pixels)), 400,
                             std::fabs(angle) < 1e-9 ? 0.0 : angle, TextAlign::BaselineLeft};
        FlushSegments();
        canvas_.DrawText(font, colour, ToPixel(at), drawing_->texts[e.first]);
    }

    // Draws path_ clipped to the window: solid as polylines of its visible runs, or with the pattern
    // laid along it from its start (the dashes of the parts outside the window are only counted).
    void DrawPath(const ChartPen& pen, const std::vector<double>& pattern) {
        // Before dashing, the visible length estimates the dashes the path would add. For example,
        // 1000 pixels with a 20-pixel repeat of 2 marks gives 100 dashes.
        bool dashed = !pattern.empty();
        if (dashed) {
            // The dashes this path would make inside the window.
            double visible = 0.0;
            for (std::size_t i = 0; i + 1 < path_.size(); ++i) {
                double t0, t1;
                if (ClipSegment(window_, path_[i], path_[i + 1], t0, t1))
                    visible +=
                        std::hypot(path_[i + 1].x - path_[i].x, path_[i + 1].y - path_[i].y) * (t1 - t0);
            }
            const double dashes = visible / patternLength_ * patternMarks_;
            // Over the remaining budget the path draws solid; otherwise its estimate is spent. The
            // budget is never refilled during the painter's life, so late paths in a busy scene
            // fall back to solid.
            if (dashes > static_cast<double>(dashBudget_))
                dashed = false;
            else
                dashBudget_ -= static_cast<int>(dashes);
        }
        run_.clear();
        double along = 0.0;  // distance from the path's start
        for (std::size_t i = 0; i + 1 < path_.size(); ++i) {
            const ScreenPoint a = path_[i], b = path_[i + 1];
            // The distance along the path only matters for the dashes.
            const double length = dashed ? std::hypot(b.x - a.x, b.y - a.y) : 0.0;
            const bool finite =
                std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
            double t0, t1;
            // A non-finite point or a segment outside the window ends the current run, and the
            // segment is skipped while its length still counts along the path.
            if (!finite || !std::isfinite(length) || !ClipSegment(window_, a, b, t0, t1)) {
                FlushRun(pen);
                along += std::isfinite(length) ? length : 0.0;
                continue;
            }
            const ScreenPoint from = Lerp(a, b, t0), to = Lerp(a, b, t1);
            if (dashed) {
                Dashes(pen, pattern, from, to, along + length * t0, along + length * t1);
            } else {
                const PixelPoint p = ToPixel(from), q = ToPixel(to);
                // A run continues while each segment starts on the pixel where the last one ended;
                // otherwise the run is flushed and a new one begins.
                if (run_.empty() || !(run_.back() == p)) {
                    FlushRun(pen);
                    run_.push_back(p);
                }
                run_.push_back(q);
                // t1 < 1 means the segment leaves the window, so the next visible piece cannot
                // join this run.
                if (t1 < 1.0)
                    FlushRun(pen);
            }
            along += length;
        }
        FlushRun(pen);
    }

    // A run of two points joins the pen's batch of segments; a longer one is a polyline.
    void FlushRun(const ChartPen& pen) {
        // A two-point run goes into the batch. A longer run flushes the batch first, then draws as
        // one polyline.
        if (run_.size() == 2) {
            AddSegment(pen, run_[0], run_[1]);
        } else if (!run_.empty()) {
            FlushSegments();
            canvas_.DrawPolyline(pen, run_);
        }
        run_.clear();
    }

    // Segments in one pen are drawn together; the batch is drawn before anything else, so the
    // drawing order stays the entities' order.
    void AddSegment(const ChartPen& pen, PixelPoint from, PixelPoint to) {
        // A change of pen draws the pending batch, so a batch only ever holds one pen's segments.
        if (!segments_.empty() && !(pen == segmentPen_))
            FlushSegments();
        segmentPen_ = pen;
        segments_.push_back(from);
        segments_.push_back(to);
    }

    void FlushSegments() {
        if (!segments_.empty())
            canvas_.DrawSegments(segmentPen_, segments_);
        segments_.clear();
    }

    // The pattern's marks between distances d0 and d1 of a segment drawn from `from` (at d0) to `to`.
    void Dashes(const ChartPen& pen, const std::vector<double>& pattern, ScreenPoint from, ScreenPoint to,
                double d0, double d1) {
        const double span = d1 - d0;
        if (span <= 0.0) {
            return;
        }
        const double cycle = patternLength_;
        // Example: repeat 10, pattern {6, −4}, d0 = 23, d1 = 37. The walk starts at 20; the dash
        // 20–26 draws 23–26, the gap 26–30 is skipped, the dash 30–36 draws whole, and position 40
        // ends the loop.
        double position = std::floor(d0 / cycle) * cycle;  // the start of the cycle holding d0
        std::size_t k = 0;
        // Maps a distance along the path to the screen point between from (at d0) and to (at d1).
        auto at = [&](double d) { return Lerp(from, to, (d - d0) / span); };
        while (position < d1) {
            const double dash = pattern[k];
            const double end = position + std::fabs(dash);
            // A positive dash that ends after d0 is drawn clipped to [d0, d1]. A negative entry is
            // a gap and draws nothing.
            if (dash > 0.0 && end > d0) {
                AddSegment(pen, ToPixel(at(std::max(position, d0))), ToPixel(at(std::min(end, d1))));
            } else if (dash == 0.0 && position >= d0) {
                const PixelPoint dot = ToPixel(at(position));
                FlushSegments();
                canvas_.DrawLine(pen, dot, dot);
            }
            position = end;
            k = (k + 1) % pattern.size();
        }
    }

    ChartCanvas& canvas_;
    PlanMapping mapping_;
    // Plan units per screen pixel, as geometry.Scale() gives it.
    double scale_;
    platform::ColourRef ground_;
    ScreenBox window_{};
    DrawingBox plan_;    // the window's plan box
    bool cull_ = false;  // whether entities are culled by plan_
    const CDrawing* drawing_ = nullptr;
    // Shared by every path of every drawing this painter draws.
    int dashBudget_ = kMaxDashesInWindow;
    // Valid only after Pattern has returned a non-empty pattern.
    double patternLength_ = 0.0;
    int patternMarks_ = 0;  // dashes and dots in one repeat
    std::vector<double> pattern_;
    std::vector<ScreenPoint> path_;
    std::vector<PixelPoint> run_;
    // Endpoint pairs, all in segmentPen_, waiting for FlushSegments.
    std::vector<PixelPoint> segments_;
    ChartPen segmentPen_;
};

}  // namespace

// The ACI index: by-block and by-layer both take the layer's colour without its sign, when the
// layer exists. An index outside 0 to 255 becomes 0. A colour equal to the background is inverted,
// so white on white becomes black.
platform::ColourRef DrawingColour(const CDrawing& drawing, const DxfEntity& entity,
                                  platform::ColourRef ground) {
    int index = entity.colour;
    if (index == kColourByBlock || index == kColourByLayer) {
        if (entity.layer >= 0 && static_cast<std::size_t>(entity.layer) < drawing.layers.size())
            index = std::abs(drawing.layers[static_cast<std::size_t>(entity.layer)].colour);
    }
    if (index > 255 || index < 0)
        index = 0;
    const platform::ColourRef colour = AciColour(index);
    if (colour == ground)
        return platform::Rgb(255 - platform::RedOf(colour), 255 - platform::GreenOf(colour),
                             255 - platform::BlueOf(colour));
    return colour;
}

// One painter serves all drawings in scene order, so they share the dash budget and the culling
// box. Hidden entries and null drawings are skipped.
void PaintDxfCharts(const ChartScene& scene, ChartCanvas& canvas) {
    if (scene.drawings.empty())
        return;
    DrawingPainter painter(scene, canvas);
    for (const ChartDrawing& entry : scene.drawings)
        if (entry.shown && entry.drawing != nullptr)
            painter.Paint(*entry.drawing);
}

// Maps the window's corners to image pixels, pads the box by one pixel, clamps it to the image,
// and snaps it to a tile grid at a power-of-two step whose buffer fits kMaxImageBufferSide.
ImageRegion VisibleImageRegion(const ImageChart& image, const ChartGeometry& geometry,
                               const ClientRect& client) {
    const ImagePlace& place = image.Place();
    if (client.Empty() || image.Width() <= 0 || image.Height() <= 0)
        return {};
    // The window's corners in image pixels.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const auto& [x, y] :
         {std::pair{client.left, client.top}, std::pair{client.right, client.top},
          std::pair{client.left, client.bottom}, std::pair{client.right, client.bottom}}) {
        const PlanPoint p = geometry.ScreenToWorld(x, y);
        // The column is (easting − C) / A. Rows count down from the upper-left corner while the
        // northing grows up, hence (F − northing) / |E| on the next line.
        const double px = (p.easting - place.origin.easting) / place.pixelWidth;
        const double py = (place.origin.northing - p.northing) / place.pixelHeight;
        minX = std::fmin(minX, px);
        maxX = std::fmax(maxX, px);
        minY = std::fmin(minY, py);
        maxY = std::fmax(maxY, py);
    }
    const double w = image.Width(), h = image.Height();
    minX = std::clamp(std::floor(minX) - 1.0, 0.0, w);
    maxX = std::clamp(std::ceil(maxX) + 1.0, 0.0, w);
    minY = std::clamp(std::floor(minY) - 1.0, 0.0, h);
    maxY = std::clamp(std::ceil(maxY) + 1.0, 0.0, h);
    if (!(maxX > minX) || !(maxY > minY))
        return {};
    // Image pixels per screen pixel, and the power of two at or below it.
    const double perScreenPixel = geometry.Scale() / std::min(place.pixelWidth, place.pixelHeight);
    int step = 1;
    while (step < (1 << 20) && step * 2 <= perScreenPixel) step *= 2;
    ImageRegion region;
    // The box is widened to tiles of 256 × step pixels, so nearby views yield equal regions. Step
    // doubles until the buffer fits: a 10000-pixel width takes step 4, giving a 2500-pixel buffer.
    for (;; step *= 2) {
        const double tile = 256.0 * step;
        const int x0 = static_cast<int>(std::floor(minX / tile) * tile);
        const int y0 = static_cast<int>(std::floor(minY / tile) * tile);
        const int x1 = static_cast<int>(std::min(w, std::ceil(maxX / tile) * tile));
        const int y1 = static_cast<int>(std::min(h, std::ceil(maxY / tile) * tile));
        // Buffer sides round up: a 1001-pixel width at step 4 gives 251.
        region = {x0, y0, x1 - x0, y1 - y0, (x1 - x0 + step - 1) / step, (y1 - y0 + step - 1) / step};
        if ((region.bufferWidth <= kMaxImageBufferSide && region.bufferHeight <= kMaxImageBufferSide) ||
            step >= (1 << 20))
            break;
    }
    return region;
}

// The region is drawn at the screen point of the whole image's centre, with its pivot at that
// centre in the region's own pixels. An image 4000 wide with region.x = 1024 gives a pivot x of
// 976.
ImagePlacement ImageChartPlacement(const ImageChart& image, const ImageRegion& region,
                                   const ChartGeometry& geometry, int index) {
    // Turned about the image's centre, as the whole image would be.
    const double w = image.WidthMetres() / 2.0, h = image.HeightMetres() / 2.0;
    const ScreenPoint centre =
        geometry.Mapping().Apply(image.Place().origin.easting + w, image.Place().origin.northing - h);
    ImagePlacement placement;
    // The image id is kBackgroundImageBase plus the entry's index in scene.images, and the size is
    // the region's full-resolution pixels.
    placement.image = {kBackgroundImageBase + index, region.width, region.height};
    placement.at = {HoldPixel(centre.x), HoldPixel(centre.y)};
    placement.pivot = {image.Width() / 2.0 - region.x, image.Height() / 2.0 - region.y};
    // Image pixels to screen pixels: pixel size in metres over the plan units per screen pixel.
    placement.scaleX = image.Place().pixelWidth / geometry.Scale();
    placement.scaleY = image.Place().pixelHeight / geometry.Scale();
    placement.rotationDegrees = geometry.Rotation();
    return placement;
}

// Uses the whole client, not the paint area. The index passed on is the position in scene.images,
// counting hidden entries, so each entry keeps its image id.
void PaintImageCharts(const ChartScene& scene, ChartCanvas& canvas) {
    const ChartGeometry& geometry = scene.state->geometry;
    for (std::size_t i = 0; i < scene.images.size(); ++i) {
        const ChartBackgroundImage& entry = scene.images[i];
        if (!entry.shown || entry.image == nullptr)
            continue;
        const ImageRegion region = VisibleImageRegion(*entry.image, geometry, geometry.Client());
        if (region.Empty())
            continue;
        canvas.DrawImage(ImageChartPlacement(*entry.image, region, geometry, static_cast<int>(i)));
    }
}

// Drawings add the corners of their non-empty extents. Images add their four corners, going down
// from the upper-left origin by the height in metres.
void AddBackgroundExtent(PlanExtent& extent, std::span<const ChartDrawing> drawings,
                         std::span<const ChartBackgroundImage> images) {
    for (const ChartDrawing& entry : drawings) {
        if (!entry.shown || entry.drawing == nullptr || entry.drawing->Extent().empty)
            continue;
        extent.Add(entry.drawing->Extent().min);
        extent.Add(entry.drawing->Extent().max);
    }
    for (const ChartBackgroundImage& entry : images) {
        if (!entry.shown || entry.image == nullptr)
            continue;
        const PlanPoint c = entry.image->Place().origin;
        const double w = entry.image->WidthMetres(), h = entry.image->HeightMetres();
        for (const PlanPoint p : {c, PlanPoint{c.easting + w, c.northing - h},
                                  PlanPoint{c.easting, c.northing - h}, PlanPoint{c.easting + w, c.northing}})
            extent.Add(p);
    }
}

}  // namespace marivane
