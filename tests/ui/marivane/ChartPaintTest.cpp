// The chart view's picture drawn through the layers: the planned lines and the vessel land where the
// geometry puts them, the marks go back into the geometry, the cached static layers give the very
// picture the layers draw in one pass, and a paint with nothing changed reuses the cache.

#include <QtTest>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChartViewFixture.h"
#include "marivane/chart/ChartLayers.h"
#include "marivane/chart/ChartState.h"
#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/chart/ui/ChartImages.h"
#include "marivane/chart/ui/ChartPictureCache.h"
#include "marivane/chart/ui/QPainterCanvas.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/session/LinePlugin.h"
#include "platform/ui/QtMessageSink.h"
#include "platform/ui/Screenshot.h"
#include "tests/chart/ChartSceneFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ui/QtTestEnvironment.h"

using marivane::ChartCommand;
using marivane::FileKind;
using marivane::PixelPoint;
using marivane::PlanPoint;
using marivane::TrackPoint;
using marivane::ViewColor;
using marivane::ui::CNavigationView;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

QColor Colour(platform::ColourRef c) {
    return marivane::ChartColour(c);
}

// True when a pixel within `reach` of `at` has `colour`.
bool ColourNear(const QImage& picture, PixelPoint at, const QColor& colour, int reach = 1) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (picture.pixelColor(at.x + dx, at.y + dy).rgb() == colour.rgb())
                return true;
    return false;
}

}  // namespace

class ChartPaintTest : public ChartViewFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void cachedPictureIsThePictureOfAllLayers();
    void linesAndVesselWhereTheGeometryPutsThem();
    void unchangedPaintReusesTheCache();
    void cachedPictureFollowsTrackGridAndCoverage();
    void draggedChartShowsTheCachedPictureMoved();

  private:
    void MakeView();
    void AddPlannedLines(std::vector<marivane::SurveyLine> lines, bool shown = true);
    QImage Grab() { return view_->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

void ChartPaintTest::init() {
    StartFixture("chartpaint");
}

void ChartPaintTest::cleanup() {
    FinishFixture();
}

void ChartPaintTest::MakeView() {
    MakeProgramAndView(false, kWidth, kHeight);
}

void ChartPaintTest::AddPlannedLines(std::vector<marivane::SurveyLine> lines, bool shown) {
    marivane::LoadedFile file;
    file.path =
        folder_->Path() /
        ("plan" + std::to_string(survey_->Session().Files().List(FileKind::PlannedLines).size()) + ".lnw");
    file.listedName = file.path.filename().string();
    file.shown = shown;
    file.content = std::make_unique<marivane::LineFileContent>(std::move(lines));
    survey_->Session().Files().Add(FileKind::PlannedLines, std::move(file));
}

// Every layer of the full scene at three rotations, the edited grid outline in its place and held by
// a corner: the cached static part with the moving layers over it is the picture PaintChart draws,
// pixel for pixel, and the marks agree. A held outline's corners are not part of the static layers'
// key, so dragging them draws nothing again below the moving layers.
void ChartPaintTest::cachedPictureIsThePictureOfAllLayers() {
    for (const auto& [rotation, held] :
         {std::pair{0.0, false}, std::pair{33.0, false}, std::pair{90.0, false}, std::pair{0.0, true},
          std::pair{33.0, true}}) {
        charttest::FullScene full(rotation);
        QVERIFY(full.scene.editedMatrixOutline.has_value());
        full.scene.editedMatrixOutlineHeld = held;
        QImage whole(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        marivane::ChartMarks expected;
        {
            marivane::QPainterCanvas canvas(whole);
            marivane::RegisterChartImages(canvas, full.scene);
            expected = marivane::PaintChart(full.scene, canvas);
        }
        marivane::ui::ChartPictureCache cache;
        QImage frame;
        const std::uint64_t key = marivane::ui::StaticLayersKey(full.scene);
        for (int pass = 0; pass < 2; ++pass) {
            const marivane::ChartMarks marks = cache.Draw(full.scene, key, frame);
            QCOMPARE(frame, whole);
            QCOMPARE(marks.lineStart, expected.lineStart);
            QCOMPARE(marks.vessel, expected.vessel);
        }
        QCOMPARE(cache.Rebuilds(), 1);
        auto dragged = full.scene;
        std::array<PlanPoint, 4> moved = *dragged.editedMatrixOutline;
        moved[2].easting += 7.0;
        dragged.editedMatrixOutline = moved;
        QCOMPARE(marivane::ui::StaticLayersKey(dragged) == key, held);
    }
}

void ChartPaintTest::linesAndVesselWhereTheGeometryPutsThem() {
    MakeView();
    // A shown file with an east-west line and a north-south one; a hidden file's line is not drawn.
    // (Off the grid's lines, which are drawn over everything.)
    AddPlannedLines({{"1", {{110, 330}, {610, 330}}}, {"2", {{330, 110}, {330, 510}}}});
    AddPlannedLines({{"9", {{110, 450}, {610, 450}}}}, false);
    std::vector<TrackPoint> track;
    for (int i = 0; i <= 20; ++i) track.push_back({200.0 + 10 * i + 3.0, 230.0, 200.0 + 10 * i, 230.0});
    survey_->Engine().trackList.Set(track);
    survey_->MergeTrackPoints();
    view_->RunCommand(ChartCommand::FitWindow);

    const QImage picture = Grab();
    QVERIFY(platform::ui::SaveScreenshot(*view_, QStringLiteral(SCREENSHOT_DIR "/chart-paint-zh.png")));
    const marivane::ViewColors& colours = survey_->Session().ViewColours();
    const marivane::ChartGeometry& geometry = survey_->Chart().geometry;
    for (const PlanPoint p : {PlanPoint{450, 330}, PlanPoint{330, 430}})
        QVERIFY2(ColourNear(picture, geometry.PixelOf(p), Colour(colours[ViewColor::SurveyLine])),
                 qPrintable(QStringLiteral("%1 %2").arg(p.easting).arg(p.northing)));
    const PixelPoint hidden = geometry.PixelOf({450, 450});
    QVERIFY(!ColourNear(picture, hidden, Colour(colours[ViewColor::SurveyLine])));
    QCOMPARE(picture.pixelColor(hidden.x, hidden.y).rgb(), Colour(colours[ViewColor::Background]).rgb());

    // The vessel: drawn over its point, which the paint stored in the geometry.
    const PixelPoint vessel = marivane::TruncatePixel(geometry.WorldToScreen(PlanPoint{400, 230}));
    QCOMPARE(geometry.VesselScreenPoint(), vessel);
    QVERIFY(picture.pixelColor(vessel.x, vessel.y - 10).rgb() !=
            Colour(colours[ViewColor::Background]).rgb());
    // The live track behind it.
    QVERIFY(ColourNear(picture, geometry.PixelOf({250, 230}), Colour(colours[ViewColor::Track])));
}

void ChartPaintTest::unchangedPaintReusesTheCache() {
    MakeView();
    AddPlannedLines({{"1", {{110, 330}, {610, 330}}}});
    view_->repaint();
    const int first = view_->StaticRebuilds();
    QVERIFY(first >= 1);
    view_->repaint();
    QCOMPARE(view_->StaticRebuilds(), first);

    // The vessel moving and the track growing are drawn over the cached picture.
    survey_->Engine().trackList.Set({{103, 230, 100, 230}, {303, 290, 300, 290}});
    survey_->MergeTrackPoints();
    view_->repaint();
    QCOMPARE(view_->StaticRebuilds(), first);
    const marivane::ViewColors& colours = survey_->Session().ViewColours();
    QVERIFY(
        ColourNear(Grab(), survey_->Chart().geometry.PixelOf({150, 245}), Colour(colours[ViewColor::Track])));
    // So are the grid and the north arrow, whatever their switches.
    view_->ToggleDisplaySwitch(marivane::DisplaySwitch::Grid);
    view_->ToggleDisplaySwitch(marivane::DisplaySwitch::NorthArrow);
    view_->repaint();
    QCOMPARE(view_->StaticRebuilds(), first);

    // The mapping, a list, a colour or a switch rebuilds it once.
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"rotation", [&] { view_->RunCommand(ChartCommand::TurnClockwise10); }},
        {"zoom", [&] { view_->RunCommand(ChartCommand::ZoomIn); }},
        {"line file hidden",
         [&] { survey_->Session().Files().List(FileKind::PlannedLines)[0].shown = false; }},
        {"line file added",
         [&] {
             AddPlannedLines({{"2", {{0, 0}, {10, 10}}}});
         }},
        {"colour", [&] { survey_->Session().ViewColours()[ViewColor::SurveyLine] = platform::Rgb(1, 2, 3); }},
        {"coverage", [&] { view_->ToggleDisplaySwitch(marivane::DisplaySwitch::Coverage); }},
    };
    int expected = first;
    for (const Change& change : changes) {
        change.apply();
        view_->repaint();
        view_->repaint();
        ++expected;
        QVERIFY2(view_->StaticRebuilds() == expected, change.what);
    }
}

SUITE_QTEST_MAIN(ChartPaintTest)

namespace {

// The picture PaintChart draws in one pass, every point of every track drawn (no chunk indexes).
QImage OnePass(const marivane::ChartScene& scene) {
    marivane::ChartScene plain = scene;
    plain.liveTrackChunks = nullptr;
    plain.trackFileChunks = {};
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    marivane::QPainterCanvas canvas(picture);
    marivane::RegisterChartImages(canvas, plain);
    marivane::PaintChart(plain, canvas);
    return picture;
}

// The cached picture may differ from the one-pass picture only along the live track, where a line
// drawn in pieces as records come is thinned from other points than the whole line: a few pixels,
// each next to a pixel of the track's colour.
void ExpectSamePicture(const QImage& cached, const QImage& whole, const QColor& track, const char* step) {
    int differing = 0;
    bool away = false;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (cached.pixel(x, y) != whole.pixel(x, y)) {
                ++differing;
                if (!ColourNear(whole, {x, y}, track, 2) && !ColourNear(cached, {x, y}, track, 2))
                    away = true;
            }
    QVERIFY2(!away, step);
    QVERIFY2(differing <= 40,
             (std::string(step) + ": " + std::to_string(differing) + " pixels differ").c_str());
}

}  // namespace

// The cached picture keeps up with a day of survey without being drawn again: the live track grows
// record by record, soundings fill the grid, the newest swath edges change, the track is cleared; at
// every step it is the picture of all layers, and the static layers were drawn once. A long track that
// leaves the window and comes back is culled by chunks without losing a visible segment.
void ChartPaintTest::cachedPictureFollowsTrackGridAndCoverage() {
    charttest::FullScene full(33.0);
    full.state.geometry.LeftRelease();  // no measurement: its text would sit over the track
    full.live.clear();
    auto addRecords = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            // Loops of 1.6 km about the area's middle: half of each loop lies outside the window.
            const double a = i * 0.01;
            const double e = 500.0 + 800.0 * std::sin(a), n = 600.0 + 700.0 * std::sin(1.3 * a);
            full.live.push_back({e + 2.0, n, e, n});
        }
        full.scene.liveTrack = full.live;
    };
    addRecords(0, 1500);
    marivane::TrackChunks chunks;
    chunks.Extend(full.live);
    full.scene.liveTrackChunks = &chunks;
    const QColor track = Colour(full.scene.colours[ViewColor::Track]);

    marivane::ui::ChartPictureCache cache;
    QImage frame;
    const std::uint64_t key = marivane::ui::StaticLayersKey(full.scene);
    cache.Draw(full.scene, key, frame);
    ExpectSamePicture(frame, OnePass(full.scene), track, "first picture");

    // Records one by one and in a batch.
    for (int i = 1500; i < 1510; ++i) {
        addRecords(i, i + 1);
        chunks.Extend(full.live);
        cache.Draw(full.scene, key, frame);
    }
    addRecords(1510, 2000);
    chunks.Extend(full.live);
    cache.Draw(full.scene, key, frame);
    QCOMPARE(cache.LiveRecordsDrawn(), full.live.size());
    ExpectSamePicture(frame, OnePass(full.scene), track, "track grown");

    // Soundings into the grid: its picture changes where they fall, and only there.
    marivane::DepthMatrix& grid = full.matrices[0].matrix;
    const int redraws = cache.AreaRedraws();
    for (int k = 0; k < 5; ++k)
        QVERIFY(grid.AddSounding(platform::Rgb(255, 0, 255), 650.0 + 10 * k, 850.0, 20.0) >= 0);
    QCOMPARE(marivane::ui::StaticLayersKey(full.scene), key);
    cache.Draw(full.scene, key, frame);
    QVERIFY(cache.AreaRedraws() > redraws);
    ExpectSamePicture(frame, OnePass(full.scene), track, "soundings");

    // The newest swath edges move on.
    full.swaths.erase(full.swaths.begin());
    full.swaths.push_back({9.0, 700.0, 560.0, 700.0, 480.0});
    full.scene.swathEdges = full.swaths;
    cache.Draw(full.scene, key, frame);
    ExpectSamePicture(frame, OnePass(full.scene), track, "coverage");

    // The track cleared and begun again, then switched off.
    full.live.clear();
    addRecords(3000, 3050);
    chunks.Extend(full.live);
    cache.Draw(full.scene, key, frame);
    ExpectSamePicture(frame, OnePass(full.scene), track, "track cleared");
    full.state.switches.track = false;
    cache.Draw(full.scene, key, frame);
    ExpectSamePicture(frame, OnePass(full.scene), track, "track off");
    QCOMPARE(cache.Rebuilds(), 1);
}

// While the chart is dragged, the view shows the cached picture moved with the mouse at once and draws
// the chart again when the mouse rests.
void ChartPaintTest::draggedChartShowsTheCachedPictureMoved() {
    MakeView();
    AddPlannedLines({{"1", {{110, 330}, {610, 330}}}});
    view_->repaint();
    const int rebuilds = view_->StaticRebuilds();
    const marivane::ViewColors& colours = survey_->Session().ViewColours();
    const QColor line = Colour(colours[ViewColor::SurveyLine]);
    const PixelPoint before = survey_->Chart().geometry.PixelOf({360, 330});
    QVERIFY(ColourNear(Grab(), before, line));

    view_->RunCommand(ChartCommand::ToggleDrag);
    QTest::mousePress(view_.get(), Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseMove(view_.get(), QPoint(340, 270));
    QTest::mouseMove(view_.get(), QPoint(380, 240));
    view_->repaint();
    // The line moved with the mouse, from the cached picture: nothing drawn again yet.
    const PixelPoint after = survey_->Chart().geometry.PixelOf({360, 330});
    QCOMPARE(after.x - before.x, 80);
    QCOMPARE(after.y - before.y, -60);
    QVERIFY(ColourNear(Grab(), after, line));
    QCOMPARE(view_->StaticRebuilds(), rebuilds);
    QTest::mouseRelease(view_.get(), Qt::LeftButton, {}, QPoint(380, 240));
    // At rest, the chart is drawn for the new place.
    QTRY_VERIFY_WITH_TIMEOUT(view_->StaticRebuilds() > rebuilds, 2000);
    QVERIFY(ColourNear(Grab(), after, line));
}

#include "ChartPaintTest.moc"
