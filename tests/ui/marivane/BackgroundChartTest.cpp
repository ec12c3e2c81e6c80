// Background charts in the chart window: a drawing and a georeferenced image loaded into the
// project's lists are drawn where their coordinates say at rotations 0 and 90, count in fit to
// window, disappear when hidden or unloaded, and hold only the pixels the window shows.

#include <QtTest>
#include <filesystem>
#include <fstream>

#include "ChartViewFixture.h"
#include "marivane/chart/ui/BackgroundImages.h"
#include "marivane/session/BackgroundPlugin.h"
#include "platform/ui/Screenshot.h"
#include "tests/background/DxfText.h"
#include "tests/background/TifWriter.h"
#include "tests/support/ui/QtTestEnvironment.h"

using marivane::ChartCommand;
using marivane::FileKind;
using marivane::PixelPoint;
using marivane::PlanPoint;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr QRgb kMarker = 0xFFFF8000;  // one pixel of the image
constexpr QRgb kImageGround = 0xFF2060A0;

// The image: 200 × 100 pixels of 1 m × 2 m, upper-left corner at (1000, 2200), so it covers 1000 … 1200
// east and 2000 … 2200 north; pixel (150, 25) is the marker, its centre at (1150.5, 2149).
void WriteImage(const std::filesystem::path& folder) {
    QVERIFY(backgroundtest::WriteTif(folder / "harbour.tif", 200, 100, [](int x, int y) {
        return x == 150 && y == 25 ? kMarker & 0xFFFFFFu : kImageGround & 0xFFFFFFu;
    }));
    std::ofstream(folder / "harbour.tfw") << "1.0\n0.0\n0.0\n-2.0\n1000.0\n2200.0\n";
}

// The drawing: a red square frame round the image and a cyan line across it below.
void WriteDrawing(const std::filesystem::path& folder) {
    backgroundtest::DxfText d;
    d.Section("TABLES").Layer("Quay", 1).Layer("Depth", 4).EndSection();
    d.Section("ENTITIES")
        .Add({{0, "LWPOLYLINE"},
              {8, "Quay"},
              {90, "4"},
              {70, "1"},
              {10, "980"},
              {20, "1980"},
              {10, "1220"},
              {20, "1980"},
              {10, "1220"},
              {20, "2220"},
              {10, "980"},
              {20, "2220"}})
        .Line(980, 1950, 1220, 1950, "Depth")
        .Add({{0, "TEXT"}, {8, "Quay"}, {10, "990"}, {20, "1960"}, {40, "1.5"}, {1, "Harbour 1:1000"}})
        .EndSection()
        .Eof();
    d.Write(folder / "harbour.dxf");
}

bool NearColour(const QImage& picture, PixelPoint at, QRgb colour, int reach = 1) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (picture.pixel(at.x + dx, at.y + dy) == colour)
                return true;
    return false;
}

}  // namespace

class BackgroundChartTest : public ChartViewFixture {
    Q_OBJECT

  private slots:
    void init() { StartFixture("backgroundchart"); }
    void cleanup() { FinishFixture(); }

    void drawingAndImageWhereTheirCoordinatesSay_data();
    void drawingAndImageWhereTheirCoordinatesSay();
    void missingWorldFileIsToldAndDamagedImageAddsNoEntry();

  private:
    void LoadBoth();
    QImage Grab() { return view_->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

void BackgroundChartTest::LoadBoth() {
    WriteImage(folder_->Path());
    WriteDrawing(folder_->Path());
    marivane::ProjectSession& session = survey_->Session();
    QVERIFY(session.Files().Load(FileKind::BackgroundDxf, folder_->Path() / "harbour.dxf", "harbour.dxf",
                                 true, session.Loaders()));
    QVERIFY(session.Files().Load(FileKind::BackgroundTif, folder_->Path() / "harbour.tif", "harbour.tif",
                                 true, session.Loaders()));
}

void BackgroundChartTest::drawingAndImageWhereTheirCoordinatesSay_data() {
    QTest::addColumn<bool>("english");
    QTest::newRow("zh") << false;
    QTest::newRow("en") << true;
}

void BackgroundChartTest::drawingAndImageWhereTheirCoordinatesSay() {
    QFETCH(bool, english);
    MakeProgramAndView(english, kWidth, kHeight);
    LoadBoth();
    // Fit to window takes in the drawing's extent and the image's corners.
    view_->RunCommand(ChartCommand::FitWindow);
    const marivane::ChartGeometry& geometry = survey_->Chart().geometry;
    const PixelPoint lowerLeft = geometry.PixelOf({980, 1950}), upperRight = geometry.PixelOf({1220, 2220});
    QVERIFY(lowerLeft.x >= 0 && upperRight.x < kWidth - marivane::kViewToolbarWidth);
    QVERIFY(upperRight.y >= 0 && lowerLeft.y < kHeight);
    QVERIFY(upperRight.x - lowerLeft.x > kWidth / 3 || lowerLeft.y - upperRight.y > kHeight / 3);

    for (const double rotation : {0.0, 90.0}) {
        survey_->Chart().geometry.Rotate(rotation - geometry.Rotation());
        // Zoomed in about the marker so that one image pixel is several screen pixels.
        marivane::PlanExtent near;
        near.Add({1140, 2140});
        near.Add({1160, 2160});
        survey_->Chart().geometry.FitWindow(near);
        QVERIFY(geometry.Scale() < 0.25);
        const QImage picture = Grab();
        const PixelPoint marker = geometry.PixelOf({1150.5, 2149.0});
        QVERIFY2(
            NearColour(picture, marker, kMarker),
            qPrintable(
                QStringLiteral("marker at %1,%2, rotation %3").arg(marker.x).arg(marker.y).arg(rotation)));
        // Two image pixels away (2 m east, 4 m north) is the image's ground.
        const PixelPoint beside = geometry.PixelOf({1152.5, 2153.0});
        QCOMPARE(picture.pixel(beside.x, beside.y), kImageGround);
        view_->RunCommand(ChartCommand::FitWindow);
        const QImage whole = Grab();
        // The frame's side (red) and the line (cyan), off the grid's lines.
        QVERIFY(NearColour(whole, geometry.PixelOf({1220, 2030}), 0xFFFF0000));
        QVERIFY(NearColour(whole, geometry.PixelOf({1120, 1950}), 0xFF00FFFF));
        QVERIFY(NearColour(whole, geometry.PixelOf({1100, 2100}), kImageGround));
        if (rotation == 0.0)
            QVERIFY(platform::ui::SaveScreenshot(
                *view_,
                QStringLiteral(SCREENSHOT_DIR "/chart-background-%1.png").arg(english ? "en" : "zh")));
    }
    // Only the part shown is held, at the window's resolution.
    QVERIFY(view_->BackgroundImages().BytesHeld() <= std::size_t{4} * 2 * kWidth * 2 * kHeight);

    // Hidden, the image is no longer drawn; unloaded, neither is the drawing.
    auto& images = survey_->Session().Files().List(FileKind::BackgroundTif);
    images[0].shown = false;
    QVERIFY(!NearColour(Grab(), geometry.PixelOf({1100, 2100}), kImageGround, 3));
    survey_->Session().Files().Remove(FileKind::BackgroundDxf, 0);
    QVERIFY(!NearColour(Grab(), geometry.PixelOf({1120, 1950}), 0xFF00FFFF, 2));
}

void BackgroundChartTest::missingWorldFileIsToldAndDamagedImageAddsNoEntry() {
    MakeProgramAndView(true, kWidth, kHeight);
    WriteImage(folder_->Path());
    std::filesystem::remove(folder_->Path() / "harbour.tfw");
    marivane::ProjectSession& session = survey_->Session();
    QVERIFY(session.Files().Load(FileKind::BackgroundTif, folder_->Path() / "harbour.tif", "harbour.tif",
                                 true, session.Loaders()));
    QCOMPARE((*messages_)->Count("is missing"), std::size_t{1});
    { std::ofstream(folder_->Path() / "bad.tif") << "II*\0garbage"; }
    QVERIFY(!session.Files().Load(FileKind::BackgroundTif, folder_->Path() / "bad.tif", "bad.tif", true,
                                  session.Loaders()));
    QCOMPARE(session.Files().List(FileKind::BackgroundTif).size(), std::size_t{1});
    QCOMPARE((*messages_)->Count("Failed to read the image file"), std::size_t{1});
    { std::ofstream(folder_->Path() / "bad.dxf") << "garbage"; }
    QVERIFY(!session.Files().Load(FileKind::BackgroundDxf, folder_->Path() / "bad.dxf", "bad.dxf", true,
                                  session.Loaders()));
    QCOMPARE((*messages_)->Count("Error while loading dxf file!"), std::size_t{1});
    (*messages_)->Clear();
}

SUITE_QTEST_MAIN(BackgroundChartTest)
#include "BackgroundChartTest.moc"
