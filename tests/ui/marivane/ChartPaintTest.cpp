// The chart view's picture drawn through the layers: the planned lines and the vessel land where the
// geometry puts them, the marks go back into the geometry, the cached static layers give the very
// picture the layers draw in one pass, and a paint with nothing changed reuses the cache.

#include <QtTest>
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

// Every layer of the full scene at three rotations: the cached static part with the moving layers
// over it is the picture PaintChart draws, pixel for pixel, and the marks agree.
void ChartPaintTest::cachedPictureIsThePictureOfAllLayers() {
    for (const double rotation : {0.0, 33.0, 90.0}) {
        charttest::FullScene full(rotation);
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
#include "ChartPaintTest.moc"
