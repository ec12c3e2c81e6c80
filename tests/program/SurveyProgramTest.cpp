#include "marivane/program/SurveyProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "marivane/lines/LnwFile.h"
#include "platform/Profile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using marivane::SurveyState;

TEST(LanguageSetting, FileOverrideAndSwitch) {
    testsupport::TempFolder folder("language");
    // No file: Chinese, and nothing is written by reading.
    EXPECT_FALSE(marivane::ReadLanguageSetting(folder.Path()));
    EXPECT_FALSE(fs::exists(folder / "MultiLangSet.lang"));
    EXPECT_TRUE(marivane::ReadLanguageSetting(folder.Path(), true));

    struct Case {
        const char* content;
        std::optional<bool> override;
        bool english;
    };
    const Case cases[] = {
        {"[English]\nbEnglish=1\n", std::nullopt, true}, {"[English]\nbEnglish=0\n", std::nullopt, false},
        {"[english]\nBENGLISH=2\n", std::nullopt, true}, {"[English]\nbEnglish=x\n", std::nullopt, false},
        {"[English]\nbEnglish=1\n", false, false},       {"[Other]\nbEnglish=1\n", std::nullopt, false},
    };
    for (const Case& c : cases) {
        folder.Write("MultiLangSet.lang", c.content);
        EXPECT_EQ(marivane::ReadLanguageSetting(folder.Path(), c.override), c.english) << c.content;
    }

    // The switch writes the key for the next start and keeps the rest of the file.
    folder.Write("MultiLangSet.lang", "; chosen at installation\n[English]\nbEnglish=0\n");
    ASSERT_TRUE(marivane::WriteLanguageSetting(folder.Path(), true));
    EXPECT_TRUE(marivane::ReadLanguageSetting(folder.Path()));
    EXPECT_NE(testsupport::ReadFile(folder / "MultiLangSet.lang").find("; chosen at installation"),
              std::string::npos);
    // A folder that cannot take the file: the failure is reported.
    EXPECT_FALSE(marivane::WriteLanguageSetting(folder / "MultiLangSet.lang" / "sub", true));
}

class SurveyProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(temp_ / "program");
        fs::create_directories(temp_ / "data");
    }
    std::unique_ptr<marivane::SurveyProgram> MakeProgram(const std::string& netConfig = "") {
        if (!netConfig.empty())
            temp_.Write("program/NetCfg.ini", netConfig);
        return std::make_unique<marivane::SurveyProgram>(marivane::SurveyProgramEnvironment{
            marivane::ReadStartupSettings(temp_ / "program", false), sink_, prompts_});
    }
    // A project made through the new-project flow of `program`, which becomes its current project.
    void CreateProject(marivane::SurveyProgram& program) {
        marivane::NewProjectAnswers answers;
        answers.name = "Bay";
        answers.location = (temp_ / "data").string();
        prompts_.wizard.push_back(answers);
        ASSERT_TRUE(program.Session().NewProject());
        ASSERT_EQ(program.Session().State(), SurveyState::Idle());
    }

    testsupport::TempFolder temp_{"program"};
    platform::NullMessageSink sink_;
    testsupport::ScriptedPrompts prompts_;
};

TEST_F(SurveyProgramTest, WithoutAProjectNothingStartsAndThePanesStayQuiet) {
    testsupport::ScopedMessageRecorder messages;
    auto program = MakeProgram();
    EXPECT_EQ(program->Coverage(), nullptr);
    EXPECT_FALSE(program->StartSurvey());
    program->OnKeepAliveTimer();
    const marivane::StatusPanes panes = program->OnStatusTimer();
    EXPECT_FALSE(panes.Beep());
    for (int pane = 2; pane <= 7; ++pane) EXPECT_EQ(panes.Pane(pane).look, marivane::PaneLook::Normal);
    const std::string line = marivane::StateLogLine(program->Snapshot(1.5));
    EXPECT_NE(line.find("\"state\":\"none\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"raw\":null"), std::string::npos) << line;
    EXPECT_EQ(messages->Size(), 0u);
}

TEST_F(SurveyProgramTest, SurveyAndRecordingThroughTheProgram) {
    testsupport::ScopedMessageRecorder messages;
    // Nothing listens on the sonar's port: the link stays down.
    auto program = MakeProgram("[Net]\nIP=127.0.0.1\nPORT=9\nIP_Spare=127.0.0.1\nPORT_Spare=9\n");
    CreateProject(*program);
    EXPECT_EQ(messages->TakeTexts(), std::vector<std::string>{"新建工程成功！"});
    ASSERT_TRUE(program->StartSurvey());
    EXPECT_EQ(program->Session().State(), SurveyState::Surveying());

    // The link is down: pane 2 blinks (off, then on), and the beep goes with each update.
    program->OnKeepAliveTimer();
    EXPECT_FALSE(program->LinkAlive());
    program->OnStatusTimer();
    const marivane::StatusPanes panes = program->OnStatusTimer();
    EXPECT_EQ(panes.Pane(marivane::kPaneNetwork).look, marivane::PaneLook::Alarm);
    EXPECT_EQ(panes.Pane(marivane::kPaneNetwork).text, "网络已断开");
    EXPECT_TRUE(panes.Beep());
    EXPECT_EQ(program->PaneTexts()[2], "网络已断开");

    ASSERT_TRUE(program->StartRecording());
    const marivane::StateSnapshot recording = program->Snapshot(3.0);
    EXPECT_EQ(recording.state, SurveyState::Recording());
    ASSERT_TRUE(recording.raw && recording.track);
    EXPECT_TRUE(fs::exists(*recording.raw));
    EXPECT_TRUE(fs::exists(*recording.track));

    // Track points wait for the chart until the refresh message merges them.
    program->Engine().trackList.With([](std::vector<marivane::TrackPoint>& q) {
        q.push_back({1, 2, 3, 4});
        q.push_back({5, 6, 7, 8});
    });
    EXPECT_EQ(program->MergeTrackPoints(), 2u);
    EXPECT_EQ(program->LiveTrack().size(), 2u);

    // The orderly stop: recording, then the survey; the files stay listed in the project.
    program->StopEverything();
    EXPECT_EQ(program->Session().State(), SurveyState::Idle());
    EXPECT_FALSE(program->Snapshot(4.0).raw);
    const std::string list = testsupport::ReadFile(temp_ / "data" / "Bay" / "Bay.flst");
    EXPECT_NE(list.find(fs::path(*recording.raw).filename().string()), std::string::npos) << list;

    // Shut-down empties the project's lists, the live track with them, and may run twice.
    program->Shutdown();
    EXPECT_TRUE(program->LiveTrack().empty());
    program->Shutdown();
    EXPECT_EQ(messages->Size(), 0u) << messages->Texts().front();
}

// Guidance runs as track points are merged, with no chart drawn: on a north-south line run from its
// last point to its first, recording starts within the capture distance of the start, stops past the
// end, and the recording's end moves the current line on by the increment.
// A write that fails while recording (here the track file reaching a size limit, as on a full disk):
// the status update stops recording, says so once naming the file and the error, and the recording
// alarm stands in pane 0 until recording starts again.
TEST_F(SurveyProgramTest, AFailedWriteStopsRecordingWithOneMessageAndTheAlarm) {
    testsupport::ScopedMessageRecorder messages(false);
    auto program = MakeProgram("[Net]\nIP=127.0.0.1\nPORT=9\nIP_Spare=127.0.0.1\nPORT_Spare=9\n");
    CreateProject(*program);
    messages->Clear();
    ASSERT_TRUE(program->StartSurvey());
    ASSERT_TRUE(program->StartRecording());
    const fs::path track = program->Session().LastRecording().track;
    ASSERT_FALSE(track.empty());
    {
        // The link is down, so the receiving thread writes nothing meanwhile.
        const testsupport::FileSizeLimit limit(64 + 32 + 5);
        EXPECT_TRUE(program->Pipeline().Track().WriteTrackPoint({1, 2, 3, 4}));
        EXPECT_FALSE(program->Pipeline().Track().WriteTrackPoint({5, 6, 7, 8}));
    }
    EXPECT_EQ(program->Session().State(), SurveyState::Recording()) << "stopped by the user-interface thread";
    EXPECT_EQ(program->OnStatusTimer().recording.look, marivane::PaneLook::Alarm);
    EXPECT_EQ(program->Session().State(), SurveyState::Surveying());
    EXPECT_EQ(fs::file_size(track), 64u + 32u);
    const std::vector<std::string> said = messages->TakeTexts();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(track.string()), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("File too large"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("记录已停止"), std::string::npos) << said[0];
    EXPECT_EQ(program->RecordingFaults(), 1u);

    const marivane::StatusPanes later = program->OnStatusTimer();
    EXPECT_EQ(later.recording.look, marivane::PaneLook::Alarm);
    EXPECT_EQ(later.recording.text, "写入失败，记录已停止");
    EXPECT_EQ(messages->Size(), 0u) << "said once";

    ASSERT_TRUE(program->StartRecording());
    EXPECT_EQ(program->OnStatusTimer().recording.look, marivane::PaneLook::Normal);
    EXPECT_TRUE(program->Pipeline().Track().WriteTrackPoint({1, 2, 3, 4}));
    EXPECT_EQ(program->Pipeline().Track().PointsWritten(), 1u);
    program->StopEverything();
    EXPECT_EQ(messages->Size(), 0u);
}

TEST_F(SurveyProgramTest, AutomaticLineSwitchingWithoutAChart) {
    testsupport::ScopedMessageRecorder messages;
    auto program = MakeProgram("[Net]\nIP=127.0.0.1\nPORT=9\nIP_Spare=127.0.0.1\nPORT_Spare=9\n");
    CreateProject(*program);
    messages->Clear();
    marivane::ProjectSession& session = program->Session();
    const fs::path lnw = temp_ / "data" / "Bay" / "Planned Line Files" / "N.lnw";
    const std::vector<marivane::SurveyLine> lines = {{"L1", {{1000, 5000}, {1000, 5400}}},
                                                     {"L2", {{1050, 5000}, {1050, 5400}}},
                                                     {"L3", {{1100, 5000}, {1100, 5400}}}};
    ASSERT_TRUE(marivane::WriteLnw(lnw, lines).Ok());
    ASSERT_TRUE(
        session.Files().Load(marivane::FileKind::PlannedLines, lnw, "N.lnw", true, session.Loaders()));

    // A file that is not listed and a line that is not there are refused, with a message each.
    EXPECT_FALSE(program->SelectLine("n.lnw", 0));
    EXPECT_FALSE(program->SelectLine("N.lnw", 3));
    EXPECT_EQ(messages->TakeTexts().size(), 2u);
    ASSERT_TRUE(program->SelectLine("N.lnw", 0));
    EXPECT_EQ(session.Files().Current(), (marivane::CurrentLine{0, 0}));
    EXPECT_FALSE(program->Chart().guidance.FirstToLast());

    marivane::DisplaySettings& display = session.Display();
    display.lineSwitchMode = 1;
    display.lineIncrement = 2;
    display.captureDistance = 20;
    display.trackPointMode = marivane::kTrackPointAntenna;
    ASSERT_TRUE(program->StartSurvey());

    // The vessel runs south along the line, 3 m east of it, from north of its last point.
    const auto sail = [&](double northing) {
        program->Engine().trackList.With([&](std::vector<marivane::TrackPoint>& q) {
            q.push_back({1003, northing, 1003, northing});
        });
        program->MergeTrackPoints();
    };
    sail(5440);
    EXPECT_EQ(session.State(), SurveyState::Surveying()) << "outside the capture distance";
    sail(5410);
    EXPECT_EQ(session.State(), SurveyState::Recording());
    const marivane::StateSnapshot running = program->Snapshot(1);
    ASSERT_TRUE(running.line);
    EXPECT_EQ(running.line->line, 0);
    EXPECT_EQ(running.direction, 0);
    sail(5200);
    EXPECT_NEAR(program->Snapshot(2).deviation, 3.0, 1e-9);
    EXPECT_EQ(session.State(), SurveyState::Recording());
    sail(4990);
    EXPECT_EQ(session.State(), SurveyState::Surveying()) << "past the line's end";

    // The recording's end in the automatic mode (posted to the chart): the line moves on by 2.
    EXPECT_TRUE(program->OnRecordingStopped());
    EXPECT_EQ(session.Files().Current(), (marivane::CurrentLine{0, 2}));
    program->StopEverything();
    EXPECT_EQ(messages->Size(), 0u);
}

TEST_F(SurveyProgramTest, RefusedNetworkSettingsAreSaidAtStartAndNoEndpointStartsNoSurvey) {
    testsupport::ScopedMessageRecorder messages;
    auto program = MakeProgram("[Net]\nPORT=99999\nIP_Spare=spare\n");  // the program speaks Chinese
    const std::vector<std::string> said = messages->TakeTexts();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find("[Net] PORT=\"99999\""), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("[Net] IP_Spare=\"spare\""), std::string::npos) << said[1];
    CreateProject(*program);
    messages->TakeTexts();
    EXPECT_FALSE(program->StartSurvey());
    EXPECT_EQ(program->Session().State(), SurveyState::Idle());
    EXPECT_EQ(messages->TakeTexts(),
              std::vector<std::string>{"NetCfg.ini中没有可用的声呐地址和端口，不能开始测量！"});
}

TEST_F(SurveyProgramTest, CoverageOutputListensWhenTheNetworkSettingsEnableIt) {
    testsupport::ScopedMessageRecorder messages;
    auto program = MakeProgram("[NetCoverage]\nCoverageOn=1\nPORT=0\n");
    ASSERT_NE(program->Coverage(), nullptr);
    EXPECT_TRUE(program->StartCoverageServer());
    EXPECT_NE(program->Coverage()->Port(), 0);
    program->OnCoverageTimer();  // no client: nothing to do, nothing said
    EXPECT_EQ(messages->Size(), 0u);
}

}  // namespace
