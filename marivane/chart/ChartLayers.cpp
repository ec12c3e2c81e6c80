/*
 * Paints the chart's layers onto a ChartCanvas from a ChartScene, mapping plan points through the
 * view's ChartGeometry. PaintChart clears the canvas and runs three passes: the static layers, the
 * live track, and then the layers that lie over it. The split functions let a caller repaint only
 * the live track and the vessel. A ChartMarks value starts from the screen points stored in the
 * geometry and is updated as the planned lines and the vessel are painted, so the pointer to the
 * line start, painted later, uses this paint's positions.
 */
#include "marivane/chart/ChartLayers.h"

#include "marivane/chart/GuidanceMaths.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "marivane/chart/ChartLayerMaths.h"

namespace marivane {

namespace {

// Formats into a 96-byte buffer; snprintf cuts any longer output to 95 characters.
std::string Printf(const char* format, auto... values) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

const ChartGeometry& Geometry(const ChartScene& scene) {
    return scene.state->geometry;
}

// Pixel rounds through the mapping, while TruncatedPixel truncates; the coverage edges use the
// truncated form.
PixelPoint Pixel(const ChartScene& scene, PlanPoint p) {
    return Geometry(scene).Mapping().PixelOf(p);
}

PixelPoint TruncatedPixel(const ChartScene& scene, PlanPoint p) {
    return TruncatePixel(Geometry(scene).Mapping().Apply(p));
}

// The points of a plan polyline on the screen; consecutive points on the same pixel are drawn once
// (the picture is the same, and a long track at a coarse scale shrinks to a few points).
void AppendPixel(PixelPoint q, std::vector<PixelPoint>& out) {
    if (out.empty() || !(out.back() == q))
        out.push_back(q);
}

// One mapping is built for the whole list, so every point uses the same scale, offsets and
// rotation. Repeated pixels are dropped through AppendPixel, so the result can be shorter than
// points.
std::vector<PixelPoint> Pixels(const ChartScene& scene, std::span<const PlanPoint> points) {
    const PlanMapping mapping = Geometry(scene).Mapping();
    std::vector<PixelPoint> out;
    out.reserve(points.size());
    for (const PlanPoint& p : points) AppendPixel(mapping.PixelOf(p), out);
    return out;
}

// A polyline of a single pixel still shows as a dot, as a two-point line on one pixel does.
void DrawPixelLine(ChartCanvas& canvas, const ChartPen& pen, std::vector<PixelPoint>& pixels) {
    // This changes the caller's vector: the single pixel is doubled in place before drawing.
    if (pixels.size() == 1)
        pixels.push_back(pixels.front());
    canvas.DrawPolyline(pen, pixels);
}

// The bounding rectangle of a circle, in the form DrawEllipse takes; for example, centre (100, 50)
// and radius 4 give 96, 46, 104, 54.
ClientRect Circle(PixelPoint centre, int radius) {
    return {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
}

// Whether any of a plan box can show in the window, a margin of `margin` pixels around it counted.
bool BoxVisible(const PlanBox& box, const PlanMapping& mapping, const ClientRect& client, int margin) {
    if (box.empty)
        return false;
    // All four corners are mapped because the rotation can put any of them at an extreme of the
    // screen box.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const PlanPoint corner : {PlanPoint{box.minE, box.minN}, PlanPoint{box.maxE, box.minN},
                                   PlanPoint{box.minE, box.maxN}, PlanPoint{box.maxE, box.maxN}}) {
        const ScreenPoint s = mapping.Apply(corner);
        minX = std::fmin(minX, s.x);
        maxX = std::fmax(maxX, s.x);
        minY = std::fmin(minY, s.y);
        maxY = std::fmax(maxY, s.y);
    }
    // Compares the corners' screen bounding box with the client rectangle grown by margin on every
    // side. A rotated chunk's box can pass while its points lie outside; those points are then
    // drawn anyway.
    return maxX >= client.left - margin && minX <= client.right + margin && maxY >= client.top - margin &&
           minY <= client.bottom + margin;
}

// Draws a track from record `from` on (joined to the record before it), thinned to one point per
// pixel. With a chunk index that covers the track, chunks outside the window are skipped and the line
// is broken there; the points kept for drawing are reused from call to call.
void DrawTrack(const ChartScene& scene, ChartCanvas& canvas, const ChartPen& pen,
               std::span<const TrackPoint> records, const TrackChunks* chunks, std::size_t from = 0) {
    // Mode 0 draws the antenna positions and mode 1 the transducer positions; any other mode draws
    // nothing.
    const int mode = scene.display.trackPointMode;
    if ((mode != 0 && mode != 1) || records.empty() || from >= records.size())
        return;
    // An index covering fewer points than there are records is ignored, so every chunk is drawn.
    if (chunks != nullptr && chunks->Points() < records.size())
        chunks = nullptr;
    const PlanMapping mapping = Geometry(scene).Mapping();
    // Visibility is judged against the paint area when the scene gives one, and against the whole
    // client rectangle otherwise.
    const ClientRect& client = scene.paintArea ? *scene.paintArea : Geometry(scene).Client();
    // thread_local keeps the buffer's capacity between calls on the same thread. It is cleared
    // here and after each flush, so no points carry over.
    thread_local std::vector<PixelPoint> pixels;
    pixels.clear();
    // Thinned to the pixel: a point within a pixel of the last one kept (either way) is skipped, the
    // line's last point excepted; the drawn line strays from the track by at most a pixel, less than
    // its width. Most points of a track seen whole lie that close to the one before; they are told by
    // their plan distance, without mapping them: |ΔE| + |ΔN| under a pixel's metres keeps the screen
    // offset under a pixel both ways at any rotation, so their rounded pixels are at most one apart.
    const double withinPixel = mapping.scale * 0.999;
    PlanPoint lastKept{};  // the plan point of pixels.back()
    // pending holds the newest skipped point, so a run of close points still ends at its true last
    // point when it is flushed.
    std::optional<PlanPoint> pending;
    // Ends the current run: adds the pending point unless it lands on the last pixel, draws what
    // was kept, and empties the buffer so the next run starts a separate polyline.
    auto flush = [&] {
        if (pending) {
            const PixelPoint q = mapping.PixelOf(*pending);
            if (pixels.empty() || !(pixels.back() == q))
                pixels.push_back(q);
        }
        pending.reset();
        if (!pixels.empty())
            DrawPixelLine(canvas, pen, pixels);
        pixels.clear();
    };
    auto add = [&](PlanPoint p) {
        if (!pixels.empty()) {
            if (std::fabs(p.easting - lastKept.easting) + std::fabs(p.northing - lastKept.northing) <
                withinPixel) {
                pending = p;
                return;
            }
        }
        // A point that passed the plan test is still skipped when its rounded pixel is at most one
        // away on both axes from the last kept pixel.
        const PixelPoint q = mapping.PixelOf(p);
        if (!pixels.empty() && std::abs(q.x - pixels.back().x) <= 1 && std::abs(q.y - pixels.back().y) <= 1) {
            pending = p;
            return;
        }
        pixels.push_back(q);
        lastKept = p;
        pending.reset();
    };
    // Starting one record early joins this drawing to the part of the track that was drawn before.
    std::size_t i = from > 0 ? from - 1 : 0;
    while (i < records.size()) {
        // Records are grouped by kTrackChunk: chunk indexes the boxes, and next is the first
        // record of the following chunk.
        const std::size_t chunk = i / kTrackChunk;
        const std::size_t next = (chunk + 1) * kTrackChunk;
        // An invisible chunk ends the current run and is skipped whole, which breaks the line
        // there. The margin counts the pen's width and two pixels more.
        if (chunks != nullptr && !BoxVisible(chunks->Boxes()[chunk], mapping, client, pen.width + 2)) {
            flush();
            i = next;
            continue;
        }
        const std::size_t end = std::min(records.size(), next + 1);  // with the joining point
        for (; i < end; ++i) {
            const TrackPoint& r = records[i];
            add(mode == 0 ? PlanPoint{r.antennaEasting, r.antennaNorthing}
                          : PlanPoint{r.transducerEasting, r.transducerNorthing});
        }
        // If the following chunk is drawn, record next is added again at its start. It is either
        // the last kept point or one already skipped, so it only becomes pending.
        i = next;
    }
    flush();
}

void DrawLineLabel(const ChartScene& scene, ChartCanvas& canvas, const SurveyLine& line) {
    if (line.points.empty())
        return;
    // The label sits 5 pixels right of the line's first point and shows the number read from the
    // name, so a name without a leading number is labelled 0.
    const PixelPoint p = Pixel(scene, line.points.front());
    canvas.DrawText(ChartLabelFont(), scene.colours[ViewColor::Text], {p.x + 5, p.y},
                    Printf("%d", LineLabelNumber(line.name)));
}

// A picked point and the cursor, each taken as whole metres (toward zero).
RubberBand WholeMetres(const RubberBand& band) {
    return {{std::trunc(band.from.easting), std::trunc(band.from.northing)},
            {std::trunc(band.to.easting), std::trunc(band.to.northing)}};
}

}  // namespace

ChartFont ChartLabelFont() {
    return {"Arial", 12, 400, 0.0, TextAlign::TopLeft};
}

// The Chinese interface uses a different face; the size, weight and alignment are the same for
// both.
ChartFont OverlayFont(bool chineseInterface) {
    return {chineseInterface ? "宋体" : "Times New Roman", 22, 900, 0.0, TextAlign::TopLeft};
}

ChartFont GridLabelFont(double angleDegrees) {
    return {"Arial", 14, 200, angleDegrees, TextAlign::TopLeft};
}

// The lineStart and vessel marks start from the last screen points stored in the geometry. They
// are replaced only when this paint draws a two-point current line or the vessel.
ChartMarks PaintChart(const ChartScene& scene, ChartCanvas& canvas) {
    ChartMarks marks{Geometry(scene).LineStartScreenPoint(), Geometry(scene).VesselScreenPoint()};
    canvas.Clear(scene.colours[ViewColor::Background]);
    PaintStaticLayers(scene, canvas, marks);
    // The live track is drawn from its first record here, between the static layers and the layers
    // that must lie over it.
    PaintLiveTrack(scene, canvas, 0);
    PaintLayersOverTrack(scene, canvas, marks);
    return marks;
}

void PaintStaticLayers(const ChartScene& scene, ChartCanvas& canvas, ChartMarks& marks) {
    PaintDxfCharts(scene, canvas);
    PaintImageCharts(scene, canvas);
    PaintMatrixImages(scene, canvas);
    PaintDepthLegend(scene, canvas);
    PaintMatrixOutlines(scene, canvas);
    // The edited matrix outline is drawn in exactly one of the two passes: here, under the track,
    // unless the scene holds it for the pass over the track.
    if (!scene.editedMatrixOutlineHeld)
        PaintEditedMatrix(scene, canvas);
    PaintCoverage(scene, canvas);
    PaintBorders(scene, canvas);
    PaintPlannedLines(scene, canvas, marks);
    PaintTrackFiles(scene, canvas);
}

void PaintLayersOverTrack(const ChartScene& scene, ChartCanvas& canvas, ChartMarks& marks) {
    if (scene.editedMatrixOutlineHeld)
        PaintEditedMatrix(scene, canvas);
    // The vessel is painted before the line start pointer, which draws from marks.vessel.
    PaintVessel(scene, canvas, marks);
    PaintLineStartPointer(scene, canvas, marks);
    PaintEditorOverlays(scene, canvas);
    PaintMeasurement(scene, canvas);
    PaintOverlayTexts(scene, canvas);
    PaintNorthArrow(scene, canvas);
    PaintGrid(scene, canvas);
}

void PaintMatrixImages(const ChartScene& scene, ChartCanvas& canvas) {
    const ChartGeometry& geometry = Geometry(scene);
    for (std::size_t i = 0; i < scene.grids.size(); ++i) {
        const ChartGrid& shown = scene.grids[i];
        if (!shown.shown || shown.grid == nullptr || !shown.grid->matrix.Valid())
            continue;
        const LoadedMatrix& entry = *shown.grid;
        const MatrixHeader& h = entry.header;
        ImagePlacement placement;
        // Each shown grid's image is named by kMatrixImageBase plus its index in scene.grids and
        // is sized columns by rows.
        placement.image = {kMatrixImageBase + static_cast<int>(i), static_cast<int>(entry.matrix.Columns()),
                           static_cast<int>(entry.matrix.Rows())};
        // Row 0 of the grid is the bottom row of its image: the base point is the image's
        // bottom-left corner. The grid's axes are turned clockwise by its rotation in the plan,
        // and the chart turns the plan clockwise again.
        const ScreenPoint base = geometry.Mapping().Apply(h.baseX, h.baseY);
        placement.at = {HoldPixel(base.x), HoldPixel(base.y)};
        // The pivot is the image's bottom-left corner in its own pixels, with y downward, so the
        // base point is placed there.
        placement.pivot = {0.0, static_cast<double>(entry.matrix.Rows())};
        // Cells are drawn cellLength by cellWidth metres; for example, cells of 0.5 m at 2 m per
        // pixel are drawn 0.25 pixel wide.
        placement.scaleX = h.cellLength / geometry.Scale();
        placement.scaleY = h.cellWidth / geometry.Scale();
        // The two clockwise turns add: a grid rotated 30 degrees on a chart turned 45 is drawn at
        // 75.
        placement.rotationDegrees = h.rotation + geometry.Rotation();
        canvas.DrawImage(placement);
    }
}

void PaintDepthLegend(const ChartScene& scene, ChartCanvas& canvas) {
    if (scene.colourTable == nullptr || scene.colourTable->Legend().empty())
        return;
    const auto& legend = scene.colourTable->Legend();
    const ClientRect& client = Geometry(scene).Client();
    const int n = static_cast<int>(legend.size());
    // The client height less 20 pixels is split into one slot per colour; for example, 520 pixels
    // and 10 colours give 50-pixel slots.
    const double h = static_cast<double>(client.Height() - 20) / n;
    // Only n − 1 cells are filled, matching LegendLabels, which spreads the depth range over
    // colourCount − 1 cells; with 10 colours of 50 pixels the scale ends at 450.
    for (int i = 0; i + 1 < n; ++i) {
        const ClientRect cell{client.left, client.top + TruncatePixel(i * h), client.left + kLegendWidth,
                              client.top + TruncatePixel((i + 1) * h)};
        canvas.DrawRectangle(ChartPen::NoPen(),
                             ChartBrush::Filled(legend[static_cast<std::size_t>(i)].colour), cell);
    }
    const BandSettings& settings = scene.colourTable->Settings();
    for (const LegendLabel& label : LegendLabels(settings.minDepth, settings.maxDepth, n, h))
        canvas.DrawText(ChartLabelFont(), scene.colours[ViewColor::Text],
                        {client.left + kLegendWidth, client.top + label.y}, label.text);
}

void PaintMatrixOutlines(const ChartScene& scene, ChartCanvas& canvas) {
    const ChartPen pen = ChartPen::Solid(scene.colours[ViewColor::MatrixOutline]);
    for (const ChartGrid& entry : scene.grids) {
        if (!entry.shown || entry.grid == nullptr)
            continue;
        std::vector<PixelPoint> corners;
        for (const PlanPoint& p : entry.grid->header.outline) corners.push_back(Pixel(scene, p));
        // Every outline vertex is rounded to a pixel, and the outline is drawn as a hollow polygon
        // in the matrix outline colour.
        canvas.DrawPolygon(pen, ChartBrush::Hollow(), corners);
    }
}

void PaintEditedMatrix(const ChartScene& scene, ChartCanvas& canvas) {
    if (!scene.editedMatrixOutline)
        return;
    std::vector<PixelPoint> corners;
    for (const PlanPoint& p : *scene.editedMatrixOutline) corners.push_back(Pixel(scene, p));
    canvas.DrawPolygon(ChartPen::Solid(scene.colours[ViewColor::MatrixOutline]), ChartBrush::Hollow(),
                       corners);
    // Each corner gets a filled grey handle of kHandleRadius, drawn after the outline so that it
    // covers the line ends.
    for (const PixelPoint& corner : corners)
        canvas.DrawEllipse(ChartPen::Solid(kHandleGrey), ChartBrush::Filled(kHandleGrey),
                           Circle(corner, kHandleRadius));
}

void PaintCoverage(const ChartScene& scene, ChartCanvas& canvas) {
    if (!scene.state->switches.coverage)
        return;
    const ChartPen pen = ChartPen::Solid(scene.colours[ViewColor::Coverage]);
    // Each swath edge is a straight line from its port point to its starboard point, truncated to
    // pixels.
    for (const SwathEdge& edge : scene.swathEdges)
        canvas.DrawLine(pen, TruncatedPixel(scene, {edge.portEasting, edge.portNorthing}),
                        TruncatedPixel(scene, {edge.starboardEasting, edge.starboardNorthing}));
}

void PaintBorders(const ChartScene& scene, ChartCanvas& canvas) {
    if (scene.borders == nullptr)
        return;
    const ChartPen pen = ChartPen::Dashed(scene.colours[ViewColor::Border], 2);
    const PlanMapping mapping = Geometry(scene).Mapping();
    const ClientRect& client = Geometry(scene).Client();
    const ChartFont font = ChartLabelFont();
    for (const BorderFileEntry& entry : *scene.borders) {
        if (!entry.shown || entry.border.empty())
            continue;
        std::vector<PixelPoint> corners = Pixels(scene, entry.border);
        canvas.DrawPolygon(pen, ChartBrush::Hollow(), corners);
        // Every vertex is numbered, except where a number would be printed over the one before it
        // (closer than a text height both ways) or could not show in the window: a border of
        // thousands of vertices at a coarse scale stays readable and quick to draw.
        std::optional<PixelPoint> last;
        // number counts every vertex, whether drawn or not, so a label always shows the vertex's
        // place in the border counted from 1.
        int number = 1;
        for (const PlanPoint& p : entry.border) {
            const PixelPoint q = TruncatePixel(mapping.Apply(p));
            const PixelPoint at{q.x - 5, q.y + 5};
            const int n = number++;
            // The 60-pixel margin on the left and one text height at the top let a number whose
            // text reaches into the window still be drawn.
            if (at.x < client.left - 60 || at.x > client.right || at.y < client.top - font.height ||
                at.y > client.bottom)
                continue;
            // Each number is compared only with the last number drawn, so two numbers far apart in
            // the list can still overlap.
            if (last && std::abs(at.x - last->x) < font.height && std::abs(at.y - last->y) < font.height)
                continue;
            canvas.DrawText(font, scene.colours[ViewColor::Text], at, Printf("%d", n));
            last = at;
        }
    }
}

void PaintPlannedLines(const ChartScene& scene, ChartCanvas& canvas, ChartMarks& marks) {
    if (scene.lines == nullptr)
        return;
    const ChartPen pen = ChartPen::Solid(scene.colours[ViewColor::SurveyLine]);
    for (const LineFileEntry& file : scene.lines->files) {
        if (!file.shown)
            continue;
        for (const SurveyLine& line : file.lines) {
            if (line.points.empty())
                continue;
            // Every shown file's lines are drawn in the line colour with their labels; the current
            // line is then drawn again over them.
            std::vector<PixelPoint> pixels = Pixels(scene, line.points);
            DrawPixelLine(canvas, pen, pixels);
            DrawLineLabel(scene, canvas, line);
        }
    }

    const SurveyLine* current = CurrentSurveyLine(*scene.lines);
    // current.file indexes lines->files directly, and the current line is left out when its file
    // is hidden.
    if (current == nullptr || current->points.empty() ||
        !scene.lines->files[static_cast<std::size_t>(scene.lines->current.file)].shown)
        return;
    std::vector<PixelPoint> pixels = Pixels(scene, current->points);
    // The current line is redrawn over the others with a 2-pixel pen in its own colour.
    DrawPixelLine(canvas, ChartPen::Solid(scene.colours[ViewColor::CurrentLine], 2), pixels);
    const PixelPoint first = Pixel(scene, current->points.front());
    const PixelPoint last = Pixel(scene, current->points.back());
    const bool firstToLast = scene.state->guidance.FirstToLast();
    // Only a two-point line gives a start mark: the first point when the line is run first to
    // last, and the last point otherwise.
    if (current->points.size() == 2)
        marks.lineStart = firstToLast ? first : last;

    // The arrows follow the straight direction from the first point to the last, even on a line of
    // more points, and sit only on the visible part of that chord.
    const double angle = ArrowAngle(first, last, firstToLast);
    const ChartPen arrowPen = ChartPen::Solid(scene.colours[ViewColor::DirectionArrow]);
    for (const PixelPoint& anchor : ArrowAnchors(first, last, Geometry(scene).Client()))
        canvas.DrawPolygon(arrowPen, ChartBrush::Hollow(), ArrowOutline(anchor, angle));
}

void PaintTrackFiles(const ChartScene& scene, ChartCanvas& canvas) {
    if (scene.trackFiles == nullptr)
        return;
    const ChartPen pen = ChartPen::Solid(scene.colours[ViewColor::Track], 2);
    for (std::size_t i = 0; i < scene.trackFiles->size(); ++i) {
        const LoadedFile& file = (*scene.trackFiles)[i];
        // Only files whose content is a track are drawn; dynamic_cast gives null for any other
        // loaded file.
        const auto* track = dynamic_cast<const TrackFileContent*>(file.content.get());
        if (!file.shown || track == nullptr || track->points.empty())
            continue;
        // trackFileChunks can be shorter than trackFiles; a file with no index entry is drawn
        // without chunk skipping.
        const TrackChunks* chunks = i < scene.trackFileChunks.size() ? scene.trackFileChunks[i] : nullptr;
        DrawTrack(scene, canvas, pen, track->points, chunks);
    }
}

void PaintLiveTrack(const ChartScene& scene, ChartCanvas& canvas, std::size_t from) {
    // Nothing is drawn when the newest record has no point for the chosen mode, even if earlier
    // records have one.
    if (!scene.state->switches.track || scene.liveTrack.empty() ||
        !ChosenTrackPoint(scene.liveTrack.back(), scene.display.trackPointMode))
        return;
    DrawTrack(scene, canvas, ChartPen::Solid(scene.colours[ViewColor::Track], 2), scene.liveTrack,
              scene.liveTrackChunks, from);
}

void PaintVessel(const ChartScene& scene, ChartCanvas& canvas, ChartMarks& marks) {
    if (!scene.state->switches.track || scene.liveTrack.empty())
        return;
    const auto vessel = ChosenTrackPoint(scene.liveTrack.back(), scene.display.trackPointMode);
    if (!vessel)
        return;
    const ChartGeometry& geometry = Geometry(scene);
    const ScreenPoint at = geometry.Mapping().Apply(*vessel);
    ImagePlacement placement;
    placement.image = scene.vessel.image;
    placement.at = {HoldPixel(at.x), HoldPixel(at.y)};
    placement.pivot = scene.vessel.pivot;
    // The heading and the chart rotation add and are brought into 0 ≤ a < 360; for example,
    // heading 350 on a chart turned 30 gives 20.
    placement.rotationDegrees = NormalDegrees(scene.vesselHeading + geometry.Rotation());
    canvas.DrawImage(placement);
    // The vessel mark is the screen point truncated; the line start pointer draws from it.
    marks.vessel = TruncatePixel(at);
}

void PaintLiveTrackAndVessel(const ChartScene& scene, ChartCanvas& canvas, ChartMarks& marks) {
    PaintLiveTrack(scene, canvas, 0);
    PaintVessel(scene, canvas, marks);
}

void PaintLineStartPointer(const ChartScene& scene, ChartCanvas& canvas, const ChartMarks& marks) {
    if (scene.lines == nullptr || scene.liveTrack.empty())
        return;
    const SurveyLine* current = CurrentSurveyLine(*scene.lines);
    // The pointer is drawn only when the line start mark lies outside the client rectangle, as a
    // dashed line from the vessel mark to it.
    if (current == nullptr || current->points.size() < 2 ||
        Geometry(scene).Client().Contains(marks.lineStart))
        return;
    canvas.DrawLine(ChartPen::Dashed(scene.colours[ViewColor::Measure]), marks.vessel, marks.lineStart);
}

void PaintEditorOverlays(const ChartScene& scene, ChartCanvas& canvas) {
    if (scene.editorLines != nullptr) {
        const ChartPen pen = ChartPen::Solid(scene.colours[ViewColor::HelperSolid]);
        for (const SurveyLine& line : *scene.editorLines) {
            if (line.points.empty())
                continue;
            std::vector<PixelPoint> pixels = Pixels(scene, line.points);
            DrawPixelLine(canvas, pen, pixels);
            DrawLineLabel(scene, canvas, line);
        }
    }
    if (scene.lineRubberBand) {
        // The band is drawn and measured between whole-metre points; for example, −3.7 becomes −3,
        // because truncation goes toward zero.
        const RubberBand band = WholeMetres(*scene.lineRubberBand);
        const PixelPoint to = Pixel(scene, band.to);
        canvas.DrawLine(ChartPen::Dotted(scene.colours[ViewColor::HelperDashed]), Pixel(scene, band.from),
                        to);
        const double length =
            std::hypot(band.to.easting - band.from.easting, band.to.northing - band.from.northing);
        // The length is printed with four decimals, 15 pixels above the cursor's end.
        canvas.DrawText(ChartLabelFont(), kChartTextGreen, {to.x, to.y - 15}, Printf("%.4f", length));
    }
    if (scene.editorBorder != nullptr && !scene.editorBorder->empty()) {
        const ChartPen pen = ChartPen::Solid(kBorderEditorYellow);
        std::vector<PixelPoint> corners;
        for (const PlanPoint& p : *scene.editorBorder) {
            corners.push_back(Pixel(scene, p));
            // Each vertex gets a 3-pixel hollow circle as it is mapped; the polygon is drawn after
            // all of them.
            canvas.DrawEllipse(pen, ChartBrush::Hollow(), Circle(corners.back(), 3));
        }
        canvas.DrawPolygon(pen, ChartBrush::Hollow(), corners);
    }
    if (scene.borderRubberBand)
        canvas.DrawLine(ChartPen::Dotted(kBorderRubberBand), Pixel(scene, scene.borderRubberBand->from),
                        Pixel(scene, scene.borderRubberBand->to));
}

void PaintMeasurement(const ChartScene& scene, ChartCanvas& canvas) {
    const ChartGeometry& geometry = Geometry(scene);
    // Only an active measurement is drawn. Its ends are stored as plan points, so it follows zoom
    // and pan.
    if (!geometry.Measuring())
        return;
    const ChartPen pen = ChartPen::Solid(scene.colours[ViewColor::Measure]);
    const PixelPoint start = Pixel(scene, geometry.MeasureStart());
    const PixelPoint end = Pixel(scene, geometry.MeasureEnd());
    canvas.DrawEllipse(pen, ChartBrush::Hollow(), Circle(start, 4));
    canvas.DrawEllipse(pen, ChartBrush::Hollow(), Circle(end, 4));
    canvas.DrawLine(pen, start, end);
    canvas.DrawText(ChartLabelFont(), kChartTextGreen, {end.x + 3, end.y + 3}, geometry.MeasureText());
}

void PaintOverlayTexts(const ChartScene& scene, ChartCanvas& canvas) {
    const ClientRect& client = Geometry(scene).Client();
    const ChartFont font = OverlayFont(scene.chineseInterface);
    const platform::ColourRef colour = scene.colours[ViewColor::Navigation];
    // A nonzero flag shows its text in one of two fixed rows, 270 pixels in from the right edge;
    // the texts come ready formatted in the scene.
    if (scene.display.showSpeed != 0)
        canvas.DrawText(font, colour, {client.right - 270, client.top + 50}, "Speed:" + scene.speedText);
    if (scene.display.showDepth != 0)
        canvas.DrawText(font, colour, {client.right - 270, client.top + 75}, "Depth:" + scene.depthText);
}

void PaintNorthArrow(const ChartScene& scene, ChartCanvas& canvas) {
    if (!scene.state->switches.northArrow)
        return;
    const ClientRect& client = Geometry(scene).Client();
    ImagePlacement placement;
    placement.image = scene.northArrow.image;
    placement.at = {static_cast<double>(client.right - 77), static_cast<double>(client.bottom - 45)};
    placement.pivot = scene.northArrow.pivot;
    // The arrow image is placed 77 and 45 pixels in from the bottom-right corner and turned by the
    // chart's rotation about its pivot.
    placement.rotationDegrees = Geometry(scene).Rotation();
    canvas.DrawImage(placement);
}

void PaintGrid(const ChartScene& scene, ChartCanvas& canvas) {
    if (!scene.state->switches.grid)
        return;
    const ChartGeometry& geometry = Geometry(scene);
    const ClientRect& client = geometry.Client();
    if (client.Empty())
        return;

    // The window's plan box is found from its four mapped corners, since under rotation any corner
    // can be an extreme.
    double minE = INFINITY, maxE = -INFINITY, minN = INFINITY, maxN = -INFINITY;
    for (const PixelPoint corner :
         {PixelPoint{client.left, client.top}, PixelPoint{client.right, client.top},
          PixelPoint{client.left, client.bottom}, PixelPoint{client.right, client.bottom}}) {
        const PlanPoint p = geometry.ScreenToWorld(corner);
        minE = std::fmin(minE, p.easting);
        maxE = std::fmax(maxE, p.easting);
        minN = std::fmin(minN, p.northing);
        maxN = std::fmax(maxN, p.northing);
    }
    const auto spacing = GridSpacing(maxE - minE, maxN - minN);
    if (!spacing)
        return;

    // Truncated to whole degrees: a rotation of 90.5 counts as 90 and is treated as square, while
    // 89.5 counts as 89 and is not.
    const int turn = static_cast<int>(geometry.Rotation());
    // At a square angle the lines are snapped to exact verticals or horizontals. upright means
    // easting lines run vertically, as at 0 and 180; at 90 and 270 they run across.
    const bool square = turn % 90 == 0;
    const bool upright = turn % 180 == 0;  // lines of constant easting run up the screen
    ChartPen pen = ChartPen::Solid(kGridGrey);
    pen.antialias = true;
    const bool legend = scene.colourTable != nullptr && !scene.colourTable->Legend().empty();
    const int labelInset = legend ? kLegendWidth + kLegendLabelWidth : 0;
    const ClientRect labelArea = geometry.RedrawRect();  // the window less the view toolbar

    // One family of lines: constant easting (`eastingLines`) or constant northing.
    auto family = [&](bool eastingLines) {
        const double low = eastingLines ? minE : minN;
        const double extent = eastingLines ? maxE - minE : maxN - minN;
        const double startIndex = std::trunc(low / *spacing);
        // Lines start at the multiple of spacing that low truncates to; count is the extent in
        // spacings, capped at 1000, plus 2. For example, extent 950 and spacing 200 give 6 lines.
        const int count = static_cast<int>(std::fmin(extent / *spacing, 1000.0)) + 2;
        // The label runs along the line, turned with the chart and kept the right way up.
        double angle = (eastingLines ? 90.0 : 0.0) - geometry.Rotation();
        while (angle > 90.0) angle -= 180.0;
        while (angle <= -90.0) angle += 180.0;
        // The label direction is first brought into (−90, 90] so text never reads upside down; for
        // example, easting lines on a chart turned 200 get 90 − 200 = −110, then 70. uy is negated
        // because screen y grows downward.
        const double ux = std::cos(angle * 3.1415926535 / 180.0);
        const double uy = -std::sin(angle * 3.1415926535 / 180.0);
        const ChartFont font = GridLabelFont(angle);
        for (int i = 0; i < count; ++i) {
            const double value = (startIndex + i) * *spacing;
            PixelPoint from, to;
            if (eastingLines) {
                // Each line spans the whole plan box, which covers the window at any rotation; the
                // clip below keeps only the part inside.
                from = RoundPixel(geometry.WorldToScreen(value, minN));
                to = RoundPixel(geometry.WorldToScreen(value, maxN));
            } else {
                from = RoundPixel(geometry.WorldToScreen(minE, value));
                to = RoundPixel(geometry.WorldToScreen(maxE, value));
            }
            if (square) {
                // Snapping copies one coordinate so that rounding cannot tilt the line by a pixel;
                // for example, at rotation 90 an easting line takes to.y = from.y.
                if (upright == eastingLines)
                    to.x = from.x;
                else
                    to.y = from.y;
            }
            canvas.DrawLine(pen, from, to);

            // Labels go where the lines cross the window's pixels (right and bottom lie outside),
            // clear of the legend and its labels along the left edge and of the view toolbar along
            // the right one.
            const ClientRect pixels{client.left + labelInset, client.top, labelArea.right - 1,
                                    client.bottom - 1};
            // The clip rectangle is the window's last pixels, less the legend and its labels on
            // the left when a legend shows, and less the toolbar strip on the right.
            const auto visible = ClipSegment({static_cast<double>(from.x), static_cast<double>(from.y)},
                                             {static_cast<double>(to.x), static_cast<double>(to.y)}, pixels);
            if (!visible)
                continue;
            auto [a, b] = *visible;
            // A line that crosses the window for less than a pixel is drawn but gets no label.
            if (std::hypot(b.x - a.x, b.y - a.y) < 1.0)
                continue;
            // The label starts where the line enters the window in the text's own direction.
            const ScreenPoint start = (b.x - a.x) * ux + (b.y - a.y) * uy >= 0.0 ? a : b;
            // Of the two clipped ends, the label uses the one from which the text direction points
            // into the segment, moved 3 pixels along the text.
            const PixelPoint anchor = TruncatePixel(ScreenPoint{start.x + 3.0 * ux, start.y + 3.0 * uy});
            // Easting lines are labelled with an X suffix and northing lines with Y, each value to
            // one decimal.
            const std::string text = Printf("%.1f", value) + (eastingLines ? "X" : "Y");
            // A label that would run out of the window (near a corner) is left out; its box is
            // estimated generously from the font height.
            const double length = 0.6 * font.height * static_cast<double>(text.size());
            const double height = font.height;
            const ScreenPoint far{anchor.x + length * ux - height * uy, anchor.y + length * uy + height * ux};
            // All four corners of the estimated text box, running along the line and one font
            // height across it, must lie in the window less the toolbar.
            if (!labelArea.Contains(anchor) || !labelArea.Contains(TruncatePixel(far)) ||
                !labelArea.Contains(
                    TruncatePixel(ScreenPoint{anchor.x + length * ux, anchor.y + length * uy})) ||
                !labelArea.Contains(
                    TruncatePixel(ScreenPoint{anchor.x - height * uy, anchor.y + height * ux})))
                continue;
            canvas.DrawText(font, kGridGrey, anchor, text);
        }
    };
    // Easting lines and their labels are drawn before the northing family; both families use the
    // same spacing.
    family(true);
    family(false);
}

}  // namespace marivane
