// Thin strokes set straight into pixels: the pixels of lines one and two pixels wide, of dashed lines
// and of circles are the expected ones; a stroke sets the same pixels whichever way it is drawn and whatever
// the clip (so a part of the window drawn again matches the whole picture); ends a billion pixels away cost
// no overflow; nothing is written outside the clip or the buffer's rows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "marivane/chart/PixelRaster.h"

namespace {

using namespace marivane;

constexpr std::uint32_t kInk = 0xFF102030u;
constexpr std::uint32_t kGuard = 0xDEADBEEFu;

// A buffer of width × height pixels with `spare` guard pixels at the end of each row.
struct Buffer {
    Buffer(int w, int h, int spare = 0)
        : width(w), height(h), stride(w + spare), pixels(std::size_t(stride) * h, 0) {
        for (int y = 0; y < h; ++y)
            for (int x = w; x < stride; ++x) pixels[std::size_t(y) * stride + x] = kGuard;
    }
    PixelRaster Raster(ClientRect clip) { return PixelRaster(pixels.data(), width, height, stride, clip); }
    PixelRaster Raster() { return Raster({0, 0, width, height}); }
    std::set<std::pair<int, int>> Inked() const {
        std::set<std::pair<int, int>> inked;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixels[std::size_t(y) * stride + x] == kInk)
                    inked.insert({x, y});
        return inked;
    }
    bool GuardsKept() const {
        for (int y = 0; y < height; ++y)
            for (int x = width; x < stride; ++x)
                if (pixels[std::size_t(y) * stride + x] != kGuard)
                    return false;
        return true;
    }
    int width, height, stride;
    std::vector<std::uint32_t> pixels;
};

using Pixels = std::set<std::pair<int, int>>;

// The pixels of `pixels` inside `clip`.
Pixels Cut(const Pixels& pixels, const ClientRect& clip) {
    Pixels inside;
    for (const auto& [x, y] : pixels)
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
            inside.insert({x, y});
    return inside;
}

TEST(PixelRaster, LinesSetTheExpectedPixels) {
    struct Case {
        const char* name;
        PixelPoint a, b;
        int width;
        Pixels expected;
    };
    const Case cases[] = {
        {"a point", {2, 2}, {2, 2}, 1, {{2, 2}}},
        {"across", {1, 2}, {4, 2}, 1, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"down", {3, 4}, {3, 1}, 1, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {"diagonal", {0, 0}, {3, 3}, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // y = x / 4, halves rounded up.
        {"shallow", {0, 0}, {4, 1}, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {"steep", {5, 5}, {6, 1}, 1, {{5, 5}, {5, 4}, {6, 3}, {6, 2}, {6, 1}}},
        // Two wide: the rows either side of the line and a two-by-two square at each end.
        {"wide across", {1, 2}, {3, 2}, 2, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {"wide down", {2, 1}, {2, 3}, 2, {{1, 0}, {2, 0}, {1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}}},
        {"wide point", {1, 1}, {1, 1}, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        Buffer buffer(8, 8, 3);
        buffer.Raster().Line(c.a, c.b, kInk, c.width);
        EXPECT_EQ(buffer.Inked(), c.expected) << c.name;
        EXPECT_TRUE(buffer.GuardsKept()) << c.name;
    }
}

TEST(PixelRaster, PolylinesAreTheirLines) {
    const std::vector<PixelPoint> points{{1, 1}, {6, 1}, {6, 5}, {2, 7}};
    Buffer polyline(9, 9), lines(9, 9);
    polyline.Raster().Polyline(points, kInk, 2);
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        lines.Raster().Line(points[i], points[i + 1], kInk, 2);
    EXPECT_EQ(polyline.Inked(), lines.Inked());
    // A polyline of one point is that point.
    Buffer single(4, 4);
    single.Raster().Polyline(std::vector<PixelPoint>{{2, 3}}, kInk, 1);
    EXPECT_EQ(single.Inked(), (Pixels{{2, 3}}));
}

// Random lines, some reaching far outside: the same pixels both ways round, and a clipped drawing is
// the full drawing cut to the clip. Every pixel of a thin line lies within half a pixel (along the
// minor axis) of the true line.
TEST(PixelRaster, PixelsDependOnlyOnTheEnds) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> near(-40, 140), far(-1000000000, 1000000000);
    const ClientRect clips[] = {{0, 0, 100, 80}, {13, 7, 61, 44}, {50, 50, 51, 51}, {-20, -20, 300, 300}};
    for (int trial = 0; trial < 400; ++trial) {
        const bool wild = trial % 4 == 3;
        const PixelPoint a{wild ? far(random) : near(random), near(random)};
        const PixelPoint b{near(random), wild ? far(random) : near(random)};
        const int width = 1 + trial % 2;
        // A dashed polyline through the ends and a third point, cut by each clip below.
        const std::vector<PixelPoint> dashed{a, b, {near(random), near(random)}};
        const std::vector<double> pattern{3.0 + trial % 5, 2.0};
        Buffer dashedWhole(100, 80);
        dashedWhole.Raster().DashedPolyline(dashed, pattern, kInk, width);
        Buffer whole(100, 80), reversed(100, 80);
        whole.Raster().Line(a, b, kInk, width);
        reversed.Raster().Line(b, a, kInk, width);
        ASSERT_EQ(whole.Inked(), reversed.Inked()) << trial;
        for (const ClientRect& clip : clips) {
            Buffer part(100, 80, 2);
            part.Raster(clip).Line(a, b, kInk, width);
            ASSERT_EQ(part.Inked(), Cut(whole.Inked(), clip))
                << trial << " clip " << clip.left << "," << clip.top;
            ASSERT_TRUE(part.GuardsKept());
            Buffer dashedPart(100, 80, 2);
            dashedPart.Raster(clip).DashedPolyline(dashed, pattern, kInk, width);
            ASSERT_EQ(dashedPart.Inked(), Cut(dashedWhole.Inked(), clip))
                << trial << " dashed, clip " << clip.left << "," << clip.top;
            ASSERT_TRUE(dashedPart.GuardsKept());
        }
        if (width == 1 && !wild) {
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length = std::hypot(dx, dy);
            const double major = std::max(std::fabs(dx), std::fabs(dy));
            for (const auto& [x, y] : whole.Inked()) {
                const double distance = length == 0.0 ? std::hypot(x - a.x, y - a.y)
                                                      : std::fabs((x - a.x) * dy - (y - a.y) * dx) / length;
                // Half a pixel along the minor axis is at most this far across the line.
                EXPECT_LE(distance, length == 0.0 ? 0.0 : 0.5 * major / length + 1e-9) << trial;
            }
        }
    }
}

Pixels Row(int y, std::initializer_list<std::pair<int, int>> runs) {
    Pixels pixels;
    for (const auto& [from, to] : runs)
        for (int x = from; x <= to; ++x) pixels.insert({x, y});
    return pixels;
}

TEST(PixelRaster, DashesFollowThePatternAlongTheWholeLine) {
    const std::vector<double> dashes{4.0, 2.0};
    {
        Buffer buffer(24, 3);
        buffer.Raster().DashedPolyline(std::vector<PixelPoint>{{0, 1}, {20, 1}}, dashes, kInk, 1);
        EXPECT_EQ(buffer.Inked(), Row(1, {{0, 4}, {6, 10}, {12, 16}, {18, 20}}));
    }
    {
        // The pattern runs on round a corner: the first dash turns it, the others go down.
        Buffer buffer(6, 14);
        buffer.Raster().DashedPolyline(std::vector<PixelPoint>{{0, 0}, {3, 0}, {3, 10}}, dashes, kInk, 1);
        const Pixels expected{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 3},
                              {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 9}, {3, 10}};
        EXPECT_EQ(buffer.Inked(), expected);
    }
    // Patterns that cannot dash draw solid.
    const std::vector<std::vector<double>> solid{{},          {0.0, 0.0}, {NAN, 1.0},
                                                 {-1.0, 3.0}, {0.3, 0.4}, {INFINITY, 1.0}};
    for (const std::vector<double>& pattern : solid) {
        Buffer buffer(24, 3);
        buffer.Raster().DashedPolyline(std::vector<PixelPoint>{{0, 1}, {20, 1}}, pattern, kInk, 1);
        EXPECT_EQ(buffer.Inked(), Row(1, {{0, 20}})) << pattern.size();
    }
    {
        // A line two billion pixels long dashes only where the buffer sees it, in its own pattern.
        Buffer buffer(60, 5, 2);
        buffer.Raster().DashedPolyline(std::vector<PixelPoint>{{-1000000000, 2}, {1000000000, 2}}, dashes,
                                       kInk, 1);
        const Pixels inked = buffer.Inked();
        int row = 0;
        for (int x = 0; x < 60; ++x) row += inked.count({x, 2}) ? 1 : 0;
        // Marks of 4 + 1 pixels (both ends count) every 6.
        EXPECT_NEAR(row, 60 * 5 / 6, 2);
        EXPECT_TRUE(buffer.GuardsKept());
    }
}

TEST(PixelRaster, CirclesAreRoundAndWhole) {
    {
        Buffer buffer(5, 5);
        buffer.Raster().Circle({2, 2}, 0, kInk);
        EXPECT_EQ(buffer.Inked(), (Pixels{{2, 2}}));
        EXPECT_TRUE(buffer.Raster().Circle({2, 2}, -3, kInk));
        EXPECT_EQ(buffer.Inked(), (Pixels{{2, 2}}));
    }
    for (const int radius : {1, 4, 9, 17}) {
        Buffer buffer(40, 40);
        buffer.Raster().Circle({20, 20}, radius, kInk);
        const Pixels inked = buffer.Inked();
        ASSERT_FALSE(inked.empty());
        for (const auto& [x, y] : inked) {
            // Within half a pixel of the circle, mirrored both ways and across the diagonal.
            EXPECT_NEAR(std::hypot(x - 20, y - 20), radius, 0.5 + 1e-9) << radius;
            EXPECT_TRUE(inked.count({40 - x, y}) && inked.count({x, 40 - y}) &&
                        inked.count({20 + (y - 20), 20 + (x - 20)}))
                << radius;
        }
        // Closed: every pixel touches two others (eight-connected).
        for (const auto& [x, y] : inked) {
            int neighbours = 0;
            for (int ny = -1; ny <= 1; ++ny)
                for (int nx = -1; nx <= 1; ++nx)
                    neighbours += (nx != 0 || ny != 0) && inked.count({x + nx, y + ny}) ? 1 : 0;
            EXPECT_GE(neighbours, 2) << radius;
        }
        // Cut by a clip: the same pixels inside it.
        Buffer part(40, 40, 1);
        const ClientRect clip{18, 3, 33, 25};
        part.Raster(clip).Circle({20, 20}, radius, kInk);
        EXPECT_EQ(part.Inked(), Cut(inked, clip)) << radius;
        EXPECT_TRUE(part.GuardsKept());
    }
}

TEST(PixelRaster, NothingIsWrittenOutsideTheBuffer) {
    Buffer buffer(10, 6, 4);
    // A clip reaching past the buffer is held to it; an empty or missing buffer draws nothing.
    PixelRaster raster = buffer.Raster({-50, -50, 500, 500});
    raster.Line({-1000000000, 3}, {1000000000, 3}, kInk, 2);
    raster.Line({5, -1000000000}, {5, 1000000000}, kInk, 2);
    EXPECT_TRUE(raster.Circle({5, 3}, 30, kInk));
    // A circle too large to walk is refused, drawing nothing.
    EXPECT_FALSE(raster.Circle({5, 3}, PixelRaster::kMaxCircleRadius + 1, kInk));
    EXPECT_TRUE(raster.Circle({1000000000, 1000000000}, PixelRaster::kMaxCircleRadius, kInk));
    EXPECT_TRUE(buffer.GuardsKept());
    EXPECT_EQ(buffer.Inked().count({0, 3}), 1u);
    EXPECT_EQ(buffer.Inked().count({5, 0}), 1u);
    PixelRaster none(nullptr, 10, 6, 14, {0, 0, 10, 6});
    none.Line({0, 0}, {9, 5}, kInk, 1);
    none.Circle({4, 4}, 2, kInk);
    Buffer empty(10, 6, 4);
    empty.Raster({4, 4, 4, 9}).Line({0, 4}, {9, 4}, kInk, 1);
    EXPECT_TRUE(empty.Inked().empty());
}

}  // namespace
