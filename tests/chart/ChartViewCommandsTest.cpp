// The chart view's commands beyond the mapping: the track mode of Ctrl+1 to Ctrl+4 kept in the
// project file, the clear-track question, which track files clearing unloads, and the track points
// that fit to window takes in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "marivane/chart/BottomGaugeDrawing.h"
#include "marivane/chart/ChartViewCommands.h"
#include "marivane/chart/RecordingCanvas.h"
#include "platform/Profile.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"

namespace marivane {
namespace {

namespace fs = std::filesystem;

// Starts from a project file holding mode 1 and runs the cases in order on the same geometry and
// display settings; each call must set the mode in both and write it to ShipTrackMode under
// DisplaySet.
TEST(ChartViewCommands, TrackModeIsKeptInTheProjectFileAndAFailedWriteIsSaid) {
    testsupport::ScopedMessageRecorder messages;
    testsupport::TempFolder folder("trackmode");
    const fs::path project = folder.Path() / "p.ngn";
    std::ofstream(project) << "[DisplaySet]\nShipTrackMode=1\n";

    ChartGeometry geometry;
    DisplaySettings display;
    struct Case {
        int asked, kept;
    };
    // 0, 3 and 2 are kept as asked. 7 comes after 2 and still gives 1, so an out-of-range mode
    // becomes 1 rather than keeping the previous mode, and -1 does the same.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{2, 2}, Case{7, 1}, Case{-1, 1}}) {
        EXPECT_TRUE(ChooseTrackMode(geometry, display, c.asked, project));
        EXPECT_EQ(geometry.TrackMode(), c.kept) << c.asked;
        EXPECT_EQ(display.trackMode, c.kept) << c.asked;
        EXPECT_EQ(platform::GetProfileString(project, "DisplaySet", "ShipTrackMode", ""),
                  std::to_string(c.kept));
    }
    // No project: only memory changes, silently.
    EXPECT_TRUE(ChooseTrackMode(geometry, display, 2, {}));
    EXPECT_EQ(display.trackMode, 2);
    // No call so far has shown any message, so successful writes are silent too.
    EXPECT_EQ((*messages).Size(), 0u);

    // A project file that cannot be written (a folder stands in its place): said once, mode taken.
    const fs::path blocked = folder.Path() / "blocked.ngn";
    // A directory sitting at the project's path makes the write fail.
    fs::create_directories(blocked);
    EXPECT_FALSE(ChooseTrackMode(geometry, display, 0, blocked));
    // The mode is still taken in memory even though the call returned false.
    EXPECT_EQ(geometry.TrackMode(), 0);
    EXPECT_EQ((*messages).TakeTexts(), std::vector<std::string>{"Failed to save the display settings to \"" +
                                                                blocked.string() + "\"!"});
}

TEST(ChartViewCommands, ClearTrackRefusesWhileRecordingAndOtherwiseAsks) {
    // Every question is answered Ok until SetAnswer changes it.
    testsupport::ScopedMessageRecorder messages(true, platform::MessageAnswer::Ok);
    // While recording, only the warning is shown and false is returned with no question asked,
    // which is why three calls produce three messages.
    EXPECT_FALSE(ConfirmClearTrack(SurveyState::Recording()));
    EXPECT_TRUE(ConfirmClearTrack(SurveyState::Surveying()));
    (*messages).SetAnswer(platform::MessageAnswer::Cancel);
    // Idle asks the same question as Surveying; here Cancel makes the answer false.
    EXPECT_FALSE(ConfirmClearTrack(SurveyState::Idle()));
    const std::vector<testsupport::ShownMessage> shown = (*messages).Take();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Please stop recording before cleaning the track data!");
    EXPECT_EQ(shown[0].boxType, platform::kBoxWarning);
    for (int i : {1, 2}) {
        EXPECT_EQ(shown[i].text, "Are you sure you want to clean the track data?");
        EXPECT_EQ(shown[i].boxType, platform::kBoxDestructiveConfirm);
    }
}

// Builds a track entry whose listed name is the bare file name, so tests can compare names without
// their folder.
LoadedFile TrackFile(const char* name, bool shown, std::unique_ptr<FileContent> content) {
    LoadedFile file;
    file.path = fs::path("/survey/Track Line Files") / name;
    file.listedName = name;
    file.shown = shown;
    file.content = std::move(content);
    return file;
}

// The antenna sits 3 m east of the transducer, so the wrong choice of point shows.
TrackPoint At(double e, double n) {
    // For example, At(50, 260) gives {53, 260, 50, 260}: antenna first, then transducer.
    return {e + 3.0, n, e, n};
}

// a.tra has no points and c.tra has no content at all, so both go. b.tra and d.tra each hold one
// point and stay, d.tra even though it is hidden, and the two keep their order.
TEST(ChartViewCommands, ClearingUnloadsOnlyTrackFilesWithoutRecords) {
    LoadedFiles files;
    files.Add(FileKind::Tracks, TrackFile("a.tra", true, std::make_unique<TrackFileContent>()));
    files.Add(FileKind::Tracks,
              TrackFile("b.tra", true, std::make_unique<TrackFileContent>(std::vector{At(1, 2)})));
    files.Add(FileKind::Tracks, TrackFile("c.tra", false, nullptr));
    files.Add(FileKind::Tracks,
              TrackFile("d.tra", false, std::make_unique<TrackFileContent>(std::vector{At(3, 4)})));
    EXPECT_EQ(UnloadEmptyTrackFiles(files), 2u);
    std::vector<std::string> left;
    for (const LoadedFile& f : files.List(FileKind::Tracks)) left.push_back(f.listedName);
    EXPECT_EQ(left, (std::vector<std::string>{"b.tra", "d.tra"}));
}

// The hidden file's point at -900 would stretch the extent if it were taken, so its absence shows
// hidden files are skipped while the live track is used.
TEST(ChartViewCommands, FitTakesTheChosenPointOfShownTracksAndTheLiveTrack) {
    LoadedFiles files;
    files.Add(FileKind::Tracks,
              TrackFile("shown.tra", true, std::make_unique<TrackFileContent>(std::vector{At(100, 200)})));
    files.Add(FileKind::Tracks, TrackFile("hidden.tra", false,
                                          std::make_unique<TrackFileContent>(std::vector{At(-900, -900)})));
    const std::vector<TrackPoint> live{At(50, 260), At(120, 210)};

    struct Case {
        int mode;
        double minE, maxE;
    };
    // 0: antenna; 1 and anything else: transducer.
    for (const Case c : {Case{0, 53, 123}, Case{1, 50, 120}, Case{2, 50, 120}}) {
        PlanExtent extent;
        AddTrackExtent(extent, files, live, c.mode);
        ASSERT_FALSE(extent.Empty());
        EXPECT_EQ(extent.Min(), (PlanPoint{c.minE, 200})) << c.mode;
        EXPECT_EQ(extent.Max(), (PlanPoint{c.maxE, 260})) << c.mode;
    }
    PlanExtent nothing;
    // With no files and no live points nothing is added, so the extent stays empty.
    AddTrackExtent(nothing, LoadedFiles{}, {}, 1);
    EXPECT_TRUE(nothing.Empty());
}

TEST(ChartViewCommands, SwitchesToggleOneByOne) {
    DisplaySwitches switches;
    // NorthArrow, Grid and Track start on, and Coverage starts off.
    EXPECT_TRUE(SwitchOn(switches, DisplaySwitch::NorthArrow));
    EXPECT_TRUE(SwitchOn(switches, DisplaySwitch::Grid));
    EXPECT_TRUE(SwitchOn(switches, DisplaySwitch::Track));
    EXPECT_FALSE(SwitchOn(switches, DisplaySwitch::Coverage));
    // Each toggle flips only the switch it names.
    ToggleSwitch(switches, DisplaySwitch::Grid);
    ToggleSwitch(switches, DisplaySwitch::Coverage);
    EXPECT_FALSE(switches.grid);
    EXPECT_TRUE(switches.coverage);
    EXPECT_TRUE(switches.northArrow && switches.track);
}

// The bottom view's picture: ground and frame first, the pointer where the gauge puts it (or none),
// the distance last, centred on the gauge.
TEST(BottomGaugeDrawing, PointerAndDistanceAtAFewDistances) {
    constexpr int kWidth = 1000, kHeight = 80;
    struct Case {
        double distance;
        bool left;
        const char* text;
        std::optional<int> tipX;  // none: no pointer
    };
    // The expected tip positions are built from a probe gauge's centre, h and q, so the cases
    // follow MakeBottomGauge's layout rather than fixed pixels.
    const BottomGauge probe = MakeBottomGauge(kWidth, kHeight, 0.0, false, true);
    const int c = probe.centre;
    const double h = probe.h, q = probe.q;
    // A left distance reads with a minus sign. 1500 and 0 draw no pointer, but every case still
    // ends with the text.
    const Case cases[] = {
        {5.0, false, "5.0", static_cast<int>(c + 5 * h)},
        {50.0, true, "-50.0", static_cast<int>(c - 24 * q)},
        {1000.0, false, "1000.0", static_cast<int>(c + 39 * q)},
        {1500.0, false, "1500.0", std::nullopt},
        {0.0, false, "0.0", std::nullopt},
    };
    for (const Case& k : cases) {
        RecordingCanvas canvas;
        DrawBottomGauge(canvas, MakeBottomGauge(kWidth, kHeight, k.distance, k.left, true), kWidth, kHeight);
        const std::vector<CanvasPrimitive>& p = canvas.Primitives();
        // A clear, a frame and a text are the fewest primitives expected.
        ASSERT_GE(p.size(), 3u);
        EXPECT_EQ(p[0].kind, PrimitiveKind::Clear);
        EXPECT_EQ(p[0].colour, kWhiteGround);
        EXPECT_EQ(p[1].kind, PrimitiveKind::Rectangle);
        EXPECT_EQ(p[1].rect, (ClientRect{0, 0, kWidth, kHeight}));
        std::optional<int> tip;
        // tip holds the first point of the last polygon drawn, and stays empty when no polygon is
        // drawn.
        for (const CanvasPrimitive& prim : p)
            if (prim.kind == PrimitiveKind::Polygon)
                tip = prim.points.at(0).x;
        EXPECT_EQ(tip, k.tipX) << k.distance;
        EXPECT_EQ(p.back().kind, PrimitiveKind::Text);
        EXPECT_EQ(p.back().text, k.text);
        // Every case is checked against the probe's centre, so the text's position depends on
        // neither the distance nor the side.
        EXPECT_EQ(p.back().points.at(0).x, c);
        EXPECT_EQ(p.back().font.face, "Times New Roman");
        EXPECT_EQ(p.back().colour, BottomGauge::kTextColour);
    }
}

}  // namespace
}  // namespace marivane
