// The chunk index of a track: every point lies in the box of its chunk, the joining point in the box
// before it too, an index grown record by record is the index made at once, and a track that got
// shorter or was replaced is indexed afresh. Not-a-number points are left out of the boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "marivane/chart/TrackChunks.h"
#include "marivane/grid/DepthMatrix.h"

namespace {

using namespace marivane;

std::vector<TrackPoint> Track(std::size_t count, double shift = 0.0) {
    std::vector<TrackPoint> track;
    for (std::size_t i = 0; i < count; ++i) {
        const double e = 1000.0 + 3.0 * static_cast<double>(i) + shift;
        const double n = 500.0 + 100.0 * std::sin(static_cast<double>(i) * 0.01);
        track.push_back({e + 1.5, n - 0.5, e, n});
    }
    return track;
}

bool Holds(const PlanBox& box, double e, double n) {
    return !box.empty && e >= box.minE && e <= box.maxE && n >= box.minN && n <= box.maxN;
}

void ExpectCovers(const TrackChunks& chunks, const std::vector<TrackPoint>& track) {
    ASSERT_EQ(chunks.Points(), track.size());
    ASSERT_EQ(chunks.Boxes().size(), (track.size() + kTrackChunk - 1) / kTrackChunk);
    for (std::size_t i = 0; i < track.size(); ++i) {
        const std::size_t c = i / kTrackChunk;
        for (const std::size_t box : {c, i % kTrackChunk == 0 && c > 0 ? c - 1 : c}) {
            EXPECT_TRUE(Holds(chunks.Boxes()[box], track[i].antennaEasting, track[i].antennaNorthing)) << i;
            EXPECT_TRUE(Holds(chunks.Boxes()[box], track[i].transducerEasting, track[i].transducerNorthing))
                << i;
        }
    }
}

TEST(TrackChunks, BoxesHoldTheirPointsHoweverTheTrackGrew) {
    const std::vector<TrackPoint> whole = Track(1000);
    TrackChunks atOnce;
    atOnce.Extend(whole);
    ExpectCovers(atOnce, whole);

    TrackChunks grown;
    for (const std::size_t size : {std::size_t{1}, std::size_t{255}, std::size_t{256}, std::size_t{257},
                                   std::size_t{600}, std::size_t{1000}})
        grown.Extend(std::span(whole).first(size));
    ExpectCovers(grown, whole);
    for (std::size_t c = 0; c < whole.size() / kTrackChunk; ++c) {
        EXPECT_EQ(grown.Boxes()[c].minE, atOnce.Boxes()[c].minE);
        EXPECT_EQ(grown.Boxes()[c].maxN, atOnce.Boxes()[c].maxN);
    }

    // Shorter, or other points: indexed again.
    const std::vector<TrackPoint> cleared = Track(40, 5000.0);
    grown.Extend(cleared);
    ExpectCovers(grown, cleared);
    std::vector<TrackPoint> replaced = whole;
    replaced[999].antennaEasting = 99999.0;  // same first point and size, the last one differs
    TrackChunks index;
    index.Extend(std::span(whole).first(999));
    replaced.push_back(replaced.back());
    index.Extend(replaced);
    ExpectCovers(index, replaced);
}

TEST(TrackChunks, PointsThatAreNotNumbersStayOutOfTheBoxes) {
    std::vector<TrackPoint> track = Track(10);
    track[3] = {NAN, NAN, INFINITY, -INFINITY};
    TrackChunks chunks;
    chunks.Extend(track);
    ASSERT_EQ(chunks.Boxes().size(), 1u);
    EXPECT_TRUE(std::isfinite(chunks.Boxes()[0].minE));
    EXPECT_TRUE(std::isfinite(chunks.Boxes()[0].maxE));
    EXPECT_TRUE(std::isfinite(chunks.Boxes()[0].minN));
    EXPECT_TRUE(std::isfinite(chunks.Boxes()[0].maxN));
    chunks.Extend(std::span(track).first(4).last(1));  // a one-point track of nothing
    ASSERT_EQ(chunks.Boxes().size(), 1u);
    EXPECT_TRUE(chunks.Boxes()[0].empty);
}

// The grid's tiles tell which parts of its picture changed since a version: a sounding its own tile,
// recolouring and clearing every tile.
TEST(DepthMatrixTiles, ASoundingMarksItsTileAndRecolouringMarksAll) {
    MatrixHeader header;
    header.baseX = 0;
    header.baseY = 0;
    header.cellLength = 1;
    header.cellWidth = 1;
    header.columns = 200;
    header.rows = 130;
    header.length = 200;
    header.width = 130;
    header.outline = {{{0, 0}, {200, 0}, {200, 130}, {0, 130}}};
    DepthMatrix grid;
    ASSERT_TRUE(grid.Build(header));
    ASSERT_EQ(grid.TilesAcross(), 4u);
    ASSERT_EQ(grid.TileVersions().size(), 12u);  // 4 across, 3 up
    const std::uint64_t seen = grid.PixelVersion();
    ASSERT_GE(grid.AddSounding(platform::Rgb(1, 2, 3), 150.5, 70.5, 12.0), 0);  // column 150, row 70
    for (std::size_t t = 0; t < 12; ++t)
        EXPECT_EQ(grid.TileVersions()[t] > seen, t == 6) << t;                  // tile row 1, tile column 2
    EXPECT_LT(grid.AddSounding(platform::Rgb(1, 2, 3), 500.0, 70.5, 12.0), 0);  // outside: nothing
    for (std::size_t t = 0; t < 12; ++t) EXPECT_EQ(grid.TileVersions()[t] > seen, t == 6) << t;

    const std::uint64_t before = grid.PixelVersion();
    DepthColourTable colours;
    grid.Recolour(colours);
    for (const std::uint64_t v : grid.TileVersions()) EXPECT_GT(v, before);
    const std::uint64_t recoloured = grid.PixelVersion();
    grid.Clear();
    for (const std::uint64_t v : grid.TileVersions()) EXPECT_GT(v, recoloured);
}

}  // namespace
