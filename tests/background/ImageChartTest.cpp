// Georeferenced images: TIFs written here through GDAL, placed by their world file or their own
// georeferencing, drawn where the plan mapping puts every pixel at rotations 0 and 90, read decimated
// to the zoom level, and damaged images and world files refused with a message and no entry.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "marivane/background/ImageChart.h"
#include "marivane/chart/BackgroundLayers.h"
#include "marivane/chart/ChartLayers.h"
#include "marivane/chart/RecordingCanvas.h"
#include "marivane/session/BackgroundPlugin.h"
#include "marivane/shell/LoadedFiles.h"
#include "tests/background/TifWriter.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace marivane;
namespace fs = std::filesystem;

// Writes the TIF or fails the test.
void WriteTif(const fs::path& path, int width, int height,
              const std::function<std::uint32_t(int, int)>& colour, const double* geotransform = nullptr) {
    ASSERT_TRUE(backgroundtest::WriteTif(path, width, height, colour, geotransform));
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class ImageChartTest : public ::testing::Test {
  protected:
    testsupport::TempFolder folder_{"imagechart"};
    fs::path tif_ = folder_.Path() / "harbour.tif";
    fs::path tfw_ = folder_.Path() / "harbour.tfw";
};

// Where a placement puts a point of the image (in full-image pixels) on the screen.
ScreenPoint Placed(const ImagePlacement& placement, double x, double y) {
    const double a = placement.rotationDegrees * M_PI / 180.0;
    const double dx = (x - placement.pivot.x) * placement.scaleX,
                 dy = (y - placement.pivot.y) * placement.scaleY;
    // Clockwise on a screen whose y points down.
    return {placement.at.x + dx * std::cos(a) - dy * std::sin(a),
            placement.at.y + dx * std::sin(a) + dy * std::cos(a)};
}

TEST_F(ImageChartTest, WorldFilePlacesEveryPixelAtRotationsZeroAndNinety) {
    WriteTif(tif_, 40, 30, [](int x, int y) { return static_cast<std::uint32_t>(x * 6 << 16 | y * 8); });
    // 2 m pixels along the easting, 3 m along the northing, upper-left corner at (1000, 5000).
    WriteText(tfw_, "2.0\n0.0\n0.0\n-3.0\n1000.0\n5000.0\n");
    platform::FileResult<ImageChart> image = ImageChart::Load(tif_);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 40);
    EXPECT_EQ(image->Height(), 30);
    EXPECT_DOUBLE_EQ(image->WidthMetres(), 80.0);
    EXPECT_DOUBLE_EQ(image->HeightMetres(), 90.0);
    EXPECT_TRUE(image->LoadNotes().Messages().empty());

    for (const double rotation : {0.0, 90.0}) {
        ChartState state;
        state.geometry.SetClient({0, 0, 800, 600});
        state.geometry.Rotate(rotation);
        // The image in the middle of the window at 0.5 m per pixel.
        state.geometry.FitWindow([] {
            PlanExtent e;
            e.Add({1000, 4910});
            e.Add({1080, 5000});
            return e;
        }());
        ChartScene scene;
        scene.state = &state;
        const ChartBackgroundImage entry{&*image, true};
        scene.images = std::span<const ChartBackgroundImage>(&entry, 1);
        RecordingCanvas canvas;
        PaintImageCharts(scene, canvas);
        ASSERT_EQ(canvas.Primitives().size(), 1u);
        const ImagePlacement& placement = canvas.Primitives()[0].image;
        EXPECT_EQ(placement.image.id, kBackgroundImageBase);
        // The whole image shows, so the region is the image and its pixels are the image's.
        ASSERT_EQ(placement.image, (ChartImageRef{kBackgroundImageBase, 40, 30}));
        const PlanMapping mapping = state.geometry.Mapping();
        // Every pixel's corners land where the mapping puts their plan points.
        for (int y = 0; y <= 30; y += 5) {
            for (int x = 0; x <= 40; x += 5) {
                const ScreenPoint want = mapping.Apply(1000.0 + 2.0 * x, 5000.0 - 3.0 * y);
                const ScreenPoint got = Placed(placement, x, y);
                EXPECT_NEAR(got.x, want.x, 1e-6) << rotation << " " << x << "," << y;
                EXPECT_NEAR(got.y, want.y, 1e-6) << rotation << " " << x << "," << y;
            }
        }
    }
    // A positive line 4 places the image in the same way.
    WriteText(tfw_, "2.0\n0.0\n0.0\n3.0\n1000.0\n5000.0\n");
    const platform::FileResult<ImageChart> again = ImageChart::Load(tif_);
    ASSERT_TRUE(again);
    EXPECT_DOUBLE_EQ(again->Place().pixelHeight, 3.0);
    EXPECT_EQ(again->Place().origin, (PlanPoint{1000.0, 5000.0}));
}

TEST_F(ImageChartTest, ReadsPixelsAndTheirColours) {
    WriteTif(tif_, 16, 8, [](int x, int y) { return x == 3 && y == 5 ? 0xFF8000u : 0x0000FFu; });
    WriteText(tfw_, "1\n0\n0\n-1\n0\n0\n");
    const platform::FileResult<ImageChart> image = ImageChart::Load(tif_);
    ASSERT_TRUE(image);
    const std::vector<std::uint32_t> pixels = image->Read({0, 0, 16, 8, 16, 8});
    ASSERT_EQ(pixels.size(), 128u);
    EXPECT_EQ(pixels[5 * 16 + 3], 0xFFFF8000u);
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    // Regions outside the image or beyond the buffer limit read nothing.
    EXPECT_TRUE(image->Read({10, 0, 7, 8, 7, 8}).empty());
    EXPECT_TRUE(image->Read({-1, 0, 4, 4, 4, 4}).empty());
    EXPECT_TRUE(image->Read({0, 0, 16, 8, kMaxImageBufferSide + 1, 8}).empty());
}

TEST_F(ImageChartTest, OwnGeoreferencingWithoutAWorldFileAndAMessageWithoutEither) {
    const double gt[6] = {300000.0, 0.5, 0.0, 4000000.0, 0.0, -0.5};
    WriteTif(
        tif_, 10, 10, [](int, int) { return 0u; }, gt);
    platform::FileResult<ImageChart> image = ImageChart::Load(tif_);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->OwnGeoreferencing());
    EXPECT_EQ(image->Place().origin, (PlanPoint{300000.0, 4000000.0}));
    EXPECT_DOUBLE_EQ(image->Place().pixelWidth, 0.5);
    EXPECT_TRUE(image->LoadNotes().Messages().empty());

    // A world file wins over the image's own placement.
    WriteText(tfw_, "4\n0\n0\n-4\n10\n20\n");
    image = ImageChart::Load(tif_);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->OwnGeoreferencing());
    EXPECT_EQ(image->Place().origin, (PlanPoint{10.0, 20.0}));

    // Neither: placed at the origin with 1 m pixels, and the user is told.
    fs::remove(tfw_);
    fs::remove(folder_.Path() / "harbour.tif.aux.xml");
    WriteTif(tif_, 10, 10, [](int, int) { return 0u; });
    image = ImageChart::Load(tif_);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->LoadNotes().Messages().size(), 1u);
    EXPECT_NE(image->LoadNotes().Messages()[0].text.english.find("harbour.tfw\" is missing"),
              std::string::npos);
    EXPECT_EQ(image->Place().origin, (PlanPoint{0.0, 0.0}));
}

TEST_F(ImageChartTest, DecimatedToTheZoomLevel) {
    // Each pixel's colour is its position: x in the upper 12 bits, y in the lower 12.
    WriteTif(tif_, 3000, 2000, [](int x, int y) { return static_cast<std::uint32_t>(x << 12 | y); });
    WriteText(tfw_, "1\n0\n0\n-1\n0\n2000\n");
    const platform::FileResult<ImageChart> image = ImageChart::Load(tif_);
    ASSERT_TRUE(image);
    ChartGeometry geometry;
    geometry.SetClient({0, 0, 800, 600});
    PlanExtent whole;
    whole.Add({0, 0});
    whole.Add({3000, 2000});
    geometry.FitWindow(whole);  // about 4 m per pixel: every second or fourth pixel is read
    ImageRegion region = VisibleImageRegion(*image, geometry, geometry.Client());
    EXPECT_EQ(region.x, 0);
    EXPECT_EQ(region.width, 3000);
    EXPECT_EQ(region.height, 2000);
    EXPECT_LE(region.bufferWidth, 2 * 800);
    EXPECT_GE(region.bufferWidth, 3000 / 8);
    // Drawn from the copy kept in memory; each buffer pixel is an image pixel from its own part.
    EXPECT_GE(region.width / region.bufferWidth, image->PreviewStep());
    const auto sampledFromItsPart = [&](const ImageRegion& r) {
        const std::vector<std::uint32_t> pixels = image->Read(r);
        if (pixels.size() != static_cast<std::size_t>(r.bufferWidth) * r.bufferHeight)
            return false;
        const double sx = static_cast<double>(r.width) / r.bufferWidth,
                     sy = static_cast<double>(r.height) / r.bufferHeight;
        for (int by = 0; by < r.bufferHeight; by += 7) {
            for (int bx = 0; bx < r.bufferWidth; bx += 5) {
                const std::uint32_t p = pixels[static_cast<std::size_t>(by) * r.bufferWidth + bx] & 0xFFFFFFu;
                const double x = p >> 12, y = p & 0xFFF;
                if (x < r.x + bx * sx - 1e-9 || x >= r.x + (bx + 1) * sx || y < r.y + by * sy - 1e-9 ||
                    y >= r.y + (by + 1) * sy)
                    return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(sampledFromItsPart(region));
    // Zoomed in to 0.5 m per pixel: one image pixel per buffer pixel, only the part in the window.
    for (int i = 0; i < 10; ++i) geometry.Apply(ChartCommand::ZoomIn);
    region = VisibleImageRegion(*image, geometry, geometry.Client());
    EXPECT_EQ(region.bufferWidth, region.width);
    EXPECT_LT(region.width, 3000);
    EXPECT_LE(static_cast<std::size_t>(region.bufferWidth) * region.bufferHeight, 2048u * 2048u);
    EXPECT_TRUE(sampledFromItsPart(region));  // read from the file
}

// Loading through the session's loaders: a damaged image or world file adds no entry and says why.
TEST_F(ImageChartTest, DamagedImagesAndWorldFilesAddNoEntry) {
    testsupport::ScopedMessageRecorder messages;
    FileLoaders loaders;
    loaders.Set(FileKind::BackgroundTif, LoadImageChartContent);
    WriteTif(tif_, 64, 64, [](int x, int) { return static_cast<std::uint32_t>(x); });
    std::string tifBytes;
    {
        std::ifstream in(tif_, std::ios::binary);
        tifBytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* what;
        std::string image;
        std::string world;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"not an image", "not a tif at all", "1\n0\n0\n-1\n0\n0\n", "Failed to read the image file"},
        {"cut short", tifBytes.substr(0, tifBytes.size() / 3), "1\n0\n0\n-1\n0\n0\n",
         "Failed to read the image file"},
        {"words in the world file", tifBytes, "one\ntwo\n", "Failed to read the world file"},
        {"too few lines", tifBytes, "1\n0\n0\n", "Failed to read the world file"},
        {"no pixel size", tifBytes, "0\n0\n0\n-1\n0\n0\n", "Failed to read the world file"},
        {"endless corner", tifBytes, "1\n0\n0\n-1\ninf\n0\n", "Failed to read the world file"},
    };
    for (const Case& c : cases) {
        messages->Clear();
        WriteText(tif_, c.image);
        WriteText(tfw_, c.world);
        LoadedFiles files;
        EXPECT_FALSE(files.Load(FileKind::BackgroundTif, tif_, "harbour.tif", true, loaders)) << c.what;
        EXPECT_TRUE(files.List(FileKind::BackgroundTif).empty()) << c.what;
        EXPECT_EQ(messages->Count(c.message), 1u) << c.what;
    }
    // A world file that is a folder.
    WriteText(tif_, tifBytes);
    fs::remove(tfw_);
    fs::create_directory(tfw_);
    messages->Clear();
    LoadedFiles files;
    EXPECT_FALSE(files.Load(FileKind::BackgroundTif, tif_, "harbour.tif", true, loaders));
    EXPECT_EQ(messages->Count("Failed to read the world file"), 1u);

    // Random damage to the image's bytes: loads or says why, never breaks.
    fs::remove(tfw_);
    WriteText(tfw_, "1\n0\n0\n-1\n0\n0\n");
    std::mt19937 random(16);
    for (int round = 0; round < 150; ++round) {
        std::string bytes = tifBytes;
        for (int c = 0; c < 4; ++c) bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        if (round % 3 == 0)
            bytes.resize(random() % bytes.size());
        WriteText(tif_, bytes);
        messages->Clear();
        LoadedFiles loaded;
        const bool listed = loaded.Load(FileKind::BackgroundTif, tif_, "harbour.tif", true, loaders);
        if (!listed) {
            EXPECT_EQ(messages->Size(), 1u);
        }
    }
}

}  // namespace
