// The demo's whole chain, as scripts/demo runs it with its short survey on the offscreen platform: a
// project made by the new-project flow, the simulated sonar served, Marivane recording every planned
// line by automatic line switching and filling the locked grid, Quillfen converting the recordings
// with their coordinate reference files, the summary, and the pictures of the chart and the dialogs.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/SimulatedSurvey.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

// The width and height of a PNG file; (0, 0) when it is none.
std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& file) {
    const std::string png = ReadFile(file);
    if (png.size() < 24 || png.substr(1, 3) != "PNG")
        return {0, 0};
    const auto bigEndian = [&png](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(png[at + i]);
        return v;
    };
    return {bigEndian(16), bigEndian(20)};
}

// A number the summary line `label` gives first.
long SummaryNumber(const std::string& out, const std::string& label) {
    std::smatch m;
    const std::regex line(label + R"(:\s+([0-9]+))");
    return std::regex_search(out, m, line) ? std::stol(m[1]) : -1;
}

TEST(DemoChain, ShortSurveyIsRecordedGriddedConvertedAndPictured) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    testsupport::TempFolder temp("demo-chain");
    const fs::path out = temp.Path() / "demo";
    testsupport::Child demo({"/bin/bash", DEMO_SCRIPT, "--short", "--bin", BIN_DIR, "--out", out.string()},
                            temp.Path(), temp.Path() / "demo.out", temp.Path() / "demo.err");
    const std::optional<int> status = demo.Wait(std::chrono::seconds(180));
    const std::string text = ReadFile(temp.Path() / "demo.out");
    ASSERT_EQ(status, 0) << text << ReadFile(temp.Path() / "demo.err");

    // The summary: both planned lines recorded, pings, a filled grid and both conversions.
    EXPECT_EQ(SummaryNumber(text, "lines recorded"), 2) << text;
    EXPECT_GT(SummaryNumber(text, "pings"), 100) << text;
    EXPECT_GT(SummaryNumber(text, "soundings in the grid"), 10000) << text;
    EXPECT_EQ(SummaryNumber(text, "files converted"), 4) << text;
    EXPECT_NE(text.find("with 4 coordinate reference files"), std::string::npos) << text;

    // What the summary counts is on disk: one raw file a line, the grid's soundings, every output
    // with its .prj and listed.
    const fs::path project = out / "projects" / "Demo";
    std::vector<fs::path> raws;
    for (const auto& e : fs::directory_iterator(project / "Multibeam Files"))
        if (e.path().extension() == ".mbm")
            raws.push_back(e.path());
    EXPECT_EQ(raws.size(), 2u);
    EXPECT_EQ(static_cast<long>(testsupport::SoundingsInGrid(project / "Matrix Files" / "depth.mtrx")),
              SummaryNumber(text, "soundings in the grid"));
    for (const char* type : {"hsx", "xtf1"}) {
        const fs::path folder = out / "converted" / type;
        std::ifstream list(folder / "converted.log");
        int listed = 0;
        for (std::string name; std::getline(list, name); ++listed) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(fs::exists(folder / name));
            EXPECT_NE(ReadFile(fs::path(folder / name).replace_extension(".prj")).find("PROJCS["),
                      std::string::npos);
        }
        EXPECT_EQ(listed, 2) << type;
    }
    // The sounding accuracy line with its three figures.
    EXPECT_TRUE(
        std::regex_search(text, std::regex(R"(sounding accuracy: +[0-9]+ soundings .*median [0-9.]+ mm)")))
        << text;

    // The chart at the window's size and the four dialogs, each named in the output.
    const fs::path pictures = out / "pictures";
    EXPECT_EQ(PngSize(pictures / "chart_en.png"), (std::pair<std::uint32_t, std::uint32_t>{1600, 1000}));
    for (const char* dialog : {"display_settings", "alarm_settings", "coordinate_system", "device_settings",
                               "sound_velocity", "colour_settings", "about", "quillfen"}) {
        const fs::path picture = pictures / (std::string(dialog) + "_en.png");
        SCOPED_TRACE(picture.string());
        const auto [width, height] = PngSize(picture);
        EXPECT_GT(width, 100u);
        EXPECT_GT(height, 50u);
        EXPECT_NE(text.find(picture.string()), std::string::npos);
    }
}

}  // namespace
