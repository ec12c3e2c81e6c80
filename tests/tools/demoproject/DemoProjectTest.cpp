// The demo's project: made through the new-project flow with every file listed and shown, planned
// lines over the simulator's lines inside the border and the locked grid; and the filled cells of a
// grid listed at the centres where the grid puts soundings, turned or not.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "marivane/grid/DepthMatrix.h"
#include "marivane/grid/MatrixFile.h"
#include "marivane/lines/BrdFile.h"
#include "marivane/lines/LnwFile.h"
#include "platform/Binary.h"
#include "platform/Profile.h"
#include "tests/support/SimulatedSurvey.h"
#include "tests/support/TempFolder.h"
#include "tools/demoproject/DemoProject.h"

namespace {

namespace fs = std::filesystem;
using marivane::PlanPoint;

// Makes a three-line demo project at heading 120 in a fresh folder, then checks the files it
// lists, the lines it plans, the grid's margin round them and the background drawing; an empty
// `error` is what marks success here.
TEST(DemoProject, MadeWithEveryFileListedAndTheGridCoveringThePlannedLines) {
    testsupport::TempFolder temp("demoproject");
    fs::create_directories(temp.Path() / "program");
    fs::create_directories(temp.Path() / "data");
    demoproject::Layout layout;
    layout.lines = 3;
    layout.heading = 120.0;
    const demoproject::MadeProject made =
        demoproject::MakeDemoProject(temp.Path() / "program", temp.Path() / "data", "Bay", layout);
    ASSERT_EQ(made.error, "");
    ASSERT_TRUE(fs::exists(made.ngn));

    const std::string list = testsupport::ReadFile(made.folder / "Bay.flst");
    // Each pair names a profile section of the .ngn and a file; the file must be set "true" under
    // its section, and the .flst must hold a line ending in "\=" plus the file name and a newline.
    for (const auto& [section, file] : {std::pair<const char*, const char*>{"SurLineFolder", "plan.lnw"},
                                        {"BorderLineFolder", "survey_area.brd"},
                                        {"MatrixFolder", "depth.mtrx"},
                                        {"BKGRDSeaCharFolder", "demo_bay.dxf"}}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(platform::ReadProfileValue(made.ngn, section, file), "true");
        EXPECT_NE(list.find(std::string("\\=") + file + "\n"), std::string::npos) << list;
    }
    // The grid's position must come unlocked ("0") and the line shift mode set to "1".
    EXPECT_EQ(platform::ReadProfileValue(made.ngn, "MatrixFolder", "PosMatrixFileLocked"), "0");
    EXPECT_EQ(platform::ReadProfileValue(made.ngn, "DisplaySet", "ShiftLineMode"), "1");

    // The planned lines as written, each its planned length, the first against the vessel's way.
    const auto lines = marivane::ReadLnwIntoEditor(made.folder / "Planned Line Files" / "plan.lnw");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 3u);
    // PlannedLines recomputes the lines from the same layout, so the file read back is held to it
    // within 1 cm, point by point and in order.
    const std::vector<marivane::SurveyLine> planned = demoproject::PlannedLines(layout);
    for (std::size_t k = 0; k < planned.size(); ++k) {
        EXPECT_EQ((*lines)[k].name, planned[k].name);
        ASSERT_EQ((*lines)[k].points.size(), 2u);
        for (std::size_t p = 0; p < 2; ++p) {
            EXPECT_NEAR((*lines)[k].points[p].easting, planned[k].points[p].easting, 0.01);
            EXPECT_NEAR((*lines)[k].points[p].northing, planned[k].points[p].northing, 0.01);
        }
    }
    const auto header = marivane::ReadMatrixHeader(made.folder / "Matrix Files" / "depth.mtrx");
    ASSERT_TRUE(header);
    const auto border = marivane::ReadBrdIntoEditor(made.folder / "Border Files" / "survey_area.brd");
    ASSERT_TRUE(border);
    ASSERT_EQ(border->size(), 4u);
    for (const marivane::SurveyLine& line : *lines) {
        ASSERT_EQ(line.points.size(), 2u);
        const PlanPoint a = line.points[0], b = line.points[1];
        // Each line is trimmed by `inset` at both ends, so its length is the layout length less
        // two insets.
        EXPECT_NEAR(std::hypot(b.easting - a.easting, b.northing - a.northing),
                    layout.length - 2 * layout.inset, 0.01);
        // Half a swath beyond every line end lies in the grid.
        for (const PlanPoint p : {a, b}) {
            // The margins are taken against the grid's extents straight from its base, easting up
            // to baseX + length and northing up to baseY + width, each at least 100 m.
            EXPECT_GT(p.easting - header->baseX, 100.0);
            EXPECT_GT(header->baseX + header->length - p.easting, 100.0);
            EXPECT_GT(p.northing - header->baseY, 100.0);
            EXPECT_GT(header->baseY + header->width - p.northing, 100.0);
        }
    }
    const std::string dxf = testsupport::ReadFile(made.folder / "Background Files" / "demo_bay.dxf");
    // rfind from position 0 is a starts-with test: the drawing must open a section, hold an
    // ENTITIES section and end with the EOF group.
    EXPECT_EQ(dxf.rfind("0\nSECTION\n", 0), 0u);
    EXPECT_NE(dxf.find("ENTITIES"), std::string::npos);
    EXPECT_EQ(dxf.substr(dxf.size() - 6), "0\nEOF\n");

    // A second project of the same name is refused, and said so.
    const demoproject::MadeProject again =
        demoproject::MakeDemoProject(temp.Path() / "program", temp.Path() / "data", "Bay", layout);
    // The folder from the first call is still there, so this call must fail with a message.
    EXPECT_NE(again.error, "");
}

// For three rotations, a 400 by 250 m grid of 5 by 2.5 m cells (80 by 100 cells) gets three
// soundings through its own placing; FilledCells must list those cells with centres that place
// back into the same cells.
TEST(DemoProject, FilledCellsSitWhereTheGridPutsTheirSoundings) {
    testsupport::TempFolder temp("demoproject-cells");
    for (const double rotation : {0.0, 30.0, 200.0}) {
        SCOPED_TRACE(rotation);
        marivane::MatrixHeader header;
        header.baseX = 500000.0;
        header.baseY = 3300000.0;
        header.length = 400.0;
        header.width = 250.0;
        header.cellLength = 5.0;
        header.cellWidth = 2.5;
        header.rotation = rotation;
        const fs::path file = temp.Path() / "grid.mtrx";
        ASSERT_TRUE(marivane::CreateMatrixFile(file, header).Ok());
        marivane::DepthMatrix grid;
        ASSERT_TRUE(grid.Build(header));

        // Soundings through the grid's own placing, written into their cells.
        const double t = -rotation * 3.14159265 / 180.0;  // clockwise
        // Two points sit just inside opposite corners and one inside, all within the 400 by 250
        // extent, so each lands in its own cell.
        const std::vector<std::pair<double, double>> along = {{1.0, 1.0}, {212.4, 37.3}, {398.0, 248.0}};
        std::vector<std::int32_t> placed;
        {
            // Opened for reading and writing so the file made by CreateMatrixFile is kept; only
            // the three touched cells are written, each at its own offset.
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            for (const auto& [u, v] : along) {
                const double x = header.baseX + u * std::cos(t) - v * std::sin(t);
                const double y = header.baseY + u * std::sin(t) + v * std::cos(t);
                // AddSounding gives the cell's index, negative when the point misses the grid; the
                // depth 40 + u/100 differs per sounding, 42.124 for u = 212.4.
                const std::int32_t index = grid.AddSounding(0, x, y, 40.0 + u / 100.0);
                ASSERT_GE(index, 0);
                placed.push_back(index);
                const marivane::MatrixCell cell = grid.Cells()[static_cast<std::size_t>(index)];
                f.seekp(static_cast<std::streamoff>(
                    marivane::MatrixCellOffset(static_cast<std::uint64_t>(index))));
                f.write(reinterpret_cast<const char*>(&cell), sizeof cell);
            }
        }
        std::string error;
        const auto cells = demoproject::FilledCells(file, error);
        ASSERT_TRUE(cells) << error;
        // The cells are compared with `along` by position, so they must come back in the order the
        // soundings were placed.
        ASSERT_EQ(cells->size(), along.size());
        for (std::size_t k = 0; k < along.size(); ++k) {
            const demoproject::FilledCell& c = (*cells)[k];
            EXPECT_EQ(c.count, 1u);
            // One sounding per cell, so its mean is that depth as a float.
            EXPECT_FLOAT_EQ(c.mean, static_cast<float>(40.0 + along[k].first / 100.0));
            // The centre falls into the same cell.
            marivane::DepthMatrix fresh;
            // A fresh grid keeps the earlier soundings out of the check; a centre placed through
            // it must give the index stored in `placed`.
            ASSERT_TRUE(fresh.Build(header));
            EXPECT_EQ(fresh.AddSounding(0, c.east, c.north, 10.0), placed[k]);
        }

        // A file cut inside its cells is named, not listed in part.
        fs::resize_file(file, marivane::MatrixCellOffset(10));
        EXPECT_FALSE(demoproject::FilledCells(file, error));
        EXPECT_NE(error.find("shorter"), std::string::npos) << error;
    }
}

}  // namespace
