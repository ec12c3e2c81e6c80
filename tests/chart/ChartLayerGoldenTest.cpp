// The whole chart picture as primitives, compared line for line with the golden lists in
// tests/fixtures/chart/ for a scene with every layer at rotations 0, 33 and 90 degrees.
//
// The test fails on any difference. After a deliberate change of the picture, rewrite the golden
// files by running this test with MARIVANE_REWRITE_GOLDENS=1 in the environment, then read the
// difference of the files (git diff) before committing them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "marivane/chart/ChartLayers.h"
#include "marivane/chart/RecordingCanvas.h"
#include "tests/chart/ChartSceneFixture.h"

namespace marivane {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ChartGolden : public ::testing::TestWithParam<int> {};

TEST_P(ChartGolden, EveryLayerAsRecorded) {
    charttest::FullScene f(GetParam());
    RecordingCanvas canvas;
    const ChartMarks marks = PaintChart(f.scene, canvas);
    const std::string actual = canvas.ToString() + "# marks: line start (" +
                               std::to_string(marks.lineStart.x) + "," + std::to_string(marks.lineStart.y) +
                               ") vessel (" + std::to_string(marks.vessel.x) + "," +
                               std::to_string(marks.vessel.y) + ")\n";
    const std::string path =
        std::string(CHART_FIXTURE_DIR) + "/scene_rotation_" + std::to_string(GetParam()) + ".txt";

    const char* rewrite = std::getenv("MARIVANE_REWRITE_GOLDENS");
    if (rewrite != nullptr && std::string(rewrite) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        GTEST_SKIP() << "rewrote " << path;
    }
    const std::string expected = ReadFile(path);
    ASSERT_FALSE(expected.empty()) << "no golden list at " << path;
    std::istringstream a(actual), e(expected);
    std::string lineA, lineE;
    for (int n = 1; std::getline(e, lineE); ++n) {
        ASSERT_TRUE(std::getline(a, lineA)) << path << ":" << n << ": the picture ends before\n  " << lineE;
        ASSERT_EQ(lineA, lineE) << path << ":" << n;
    }
    ASSERT_FALSE(std::getline(a, lineA)) << path << ": the picture has more, from\n  " << lineA;
}

INSTANTIATE_TEST_SUITE_P(Rotations, ChartGolden, ::testing::Values(0, 33, 90));

}  // namespace
}  // namespace marivane
