// The project flows over real files: start-up load, open project, the project file read in its order,
// the file list with its missing files, and the settings sections through their hooks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/FileList.h"
#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;
using namespace marivane;
using platform::MessageAnswer;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Posted drains every queued message from the sink and keeps only those with the given id.
// Messages of other ids are discarded by the call.
class ProjectFlow : public shelltest::ShellFixture {
  protected:
    std::vector<platform::PostedMessage> Posted(unsigned id) {
        std::vector<platform::PostedMessage> out;
        for (const auto& m : sink_.Take()) {
            if (m.id == id)
                out.push_back(m);
        }
        return out;
    }
};

// Without a program ini, start-up asks nothing, shows nothing and writes no ini. Commands that
// need a project stay disabled.
TEST_F(ProjectFlow, StartWithoutProgramIniHasNoProjectAndAsksNothing) {
    session_->StartupLoad();
    EXPECT_EQ(session_->State(), SurveyState::NoProject());
    EXPECT_FALSE(session_->Enabled(ShellCommand::StartSurvey));
    EXPECT_FALSE(session_->Enabled(ShellCommand::DeviceSettings));
    EXPECT_EQ(session_->WindowTitle(), "Marivane_No Project");
    EXPECT_EQ(prompts_.optionDialogs, 0);
    EXPECT_TRUE(presenter_.Texts().empty());
    EXPECT_FALSE(fs::exists(program_ / "Marivane.ini"));
}

TEST_F(ProjectFlow, CreatedProjectReopensAtStartWithEveryPart) {
    // A restart followed by StartupLoad reopens the last project through the program ini.
    const fs::path ngn = CreateProject("Bay");
    Restart();
    session_->StartupLoad();

    EXPECT_TRUE(presenter_.Texts().empty()) << ::testing::PrintToString(presenter_.Texts());
    const ProjectState& p = session_->Project();
    EXPECT_EQ(p.projectFile, ngn);
    EXPECT_EQ(p.projectFolder, data_ / "Bay");
    // Folder names keep the trailing backslash from the project file, while FolderPath joins them
    // into absolute paths.
    EXPECT_EQ(p.FolderName(DataFolder::Multibeam), "Multibeam Files\\");
    EXPECT_EQ(p.FolderName(DataFolder::PlannedLines), "Planned Line Files\\");
    EXPECT_EQ(p.settingsFile, "Bay.ini");
    EXPECT_EQ(p.colourFile, "Bay.clr");
    EXPECT_EQ(p.fileList, "Bay.flst");
    EXPECT_EQ(*p.FolderPath(DataFolder::Tracks), data_ / "Bay" / "Track Line Files");
    EXPECT_EQ(session_->WindowTitle(), "Marivane_" + ngn.string());
    EXPECT_EQ(session_->State(), SurveyState::Idle());
    EXPECT_TRUE(session_->LastLoad().Recordable());

    const auto messages = sink_.Take();
    // Tree refreshes are posted for wParam 0 through 6, in that order.
    std::vector<std::uintptr_t> tree;
    bool opened = false;
    for (const auto& m : messages) {
        if (m.id == WM_REFRESH_PROJECT_TREE)
            tree.push_back(m.wParam);
        opened |= m.id == WM_DATA_UPDATE && m.wParam == kDataProjectOpened;
    }
    EXPECT_EQ(tree, (std::vector<std::uintptr_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(opened);
}

TEST_F(ProjectFlow, DeletedLastProjectOffersTheOptionsEveryStartWithoutMessage) {
    const fs::path ngn = CreateProject("Gone");
    fs::remove_all(data_ / "Gone");
    // The options dialog appears on every start, because the missing project's keys are left empty
    // rather than pointing at it.
    for (int start = 0; start < 2; ++start) {
        Restart();
        session_->StartupLoad();
        EXPECT_EQ(prompts_.optionDialogs, start + 1);
        EXPECT_EQ(session_->State(), SurveyState::NoProject());
        // The default "x" would come back for a missing key, so "" shows each key exists and was
        // emptied.
        EXPECT_EQ(
            platform::GetProfileString(program_ / "Marivane.ini", "PreProjectInfo", "StructionName", "x"),
            "");
        EXPECT_EQ(platform::GetProfileString(program_ / "Marivane.ini", "PreProjectInfo", "PathName", "x"),
                  "");
        EXPECT_TRUE(presenter_.Texts().empty());
    }
}

// The program ini points at a missing project, so the options dialog appears. Choosing Open picks
// the queued file.
TEST_F(ProjectFlow, ProjectOptionsLeadToOpenOrNewProject) {
    const fs::path kept = CreateProject("Kept");
    platform::WriteProfileString(program_ / "Marivane.ini", "PreProjectInfo", "StructionName",
                                 (data_ / "gone.ngn").string());
    Restart();
    prompts_.option = ProjectOption::OpenProject;
    prompts_.files.push_back({kept});
    session_->StartupLoad();
    EXPECT_EQ(session_->Project().projectFile, kept);
    EXPECT_EQ(session_->State(), SurveyState::Idle());
    // With no project open, the open dialog starts in the program folder.
    EXPECT_EQ(prompts_.dialogs.back().initialFolder, program_);  // no project open when asked

    // An empty StructionName also leads to the options. Choosing New runs the wizard without a
    // confirm question, since no project is open.
    platform::WriteProfileString(program_ / "Marivane.ini", "PreProjectInfo", "StructionName", "");
    Restart();
    prompts_.option = ProjectOption::NewProject;
    prompts_.wizard.push_back(Wizard("Fresh"));
    session_->StartupLoad();
    EXPECT_EQ(session_->Project().projectFile, data_ / "Fresh" / "Fresh.ngn");
    EXPECT_TRUE(prompts_.asked.empty());  // no project to leave
}

// Every key of FileOfProject that is missing, empty or leads out of the project folder gives its own
// message, and the rest of the project still loads.
TEST_F(ProjectFlow, DamagedProjectFileGivesOneMessagePerKeyAndLoadsTheRest) {
    struct Case {
        const char* key;
        const char* message;
    };
    const Case cases[] = {
        {"PlanSurLinePath", "Failed to get planned line folder path"},
        {"BorderLinePath", "Failed to get border folder path"},
        {"SurveyDataPath", "Failed to get track line folder path"},
        {"BackgroundSeaChartPath", "Failed to get background folder path"},
        {"MatrixPath", "Failed to get matrix folder path"},
        {"MultipleBeamPath", "Failed to get multibeam data folder path"},
        {"ColorFile", "Failed to get color file path"},
        {"FileListOfFolder", "Failed to get file list file path"},
        {"ProjectNameINIF", "Failed to get the device parameter file path"},
    };
    // A border file is listed and keyed shown, so each case can also check whether borders still
    // load. The content with the border is restored before every damage.
    const fs::path ngn = CreateProject("Damaged");
    WriteFile(data_ / "Damaged" / "Border Files" / "b.brd", "b");
    ASSERT_TRUE(session_->AppendFileListEntry("Border Files\\", "b.brd"));
    ASSERT_TRUE(session_->WriteProjectKey("BorderLineFolder", "b.brd", "true"));
    const std::string withBorder = ReadFile(ngn);

    for (const Case& c : cases) {
        // Four damages are tried for each key: key removed, empty value, relative escape and
        // absolute path.
        for (const char* damage : {"missing", "", "..\\..\\elsewhere\\", "/tmp/"}) {
            WriteFile(ngn, withBorder);
            if (std::string(damage) == "missing")
                platform::DeleteProfileKey(ngn, "FileOfProject", c.key);
            else
                platform::WriteProfileString(ngn, "FileOfProject", c.key, damage);
            presenter_.Clear();
            Restart();
            session_->StartupLoad();
            SCOPED_TRACE(std::string(c.key) + " = " + damage);
            // Each damaged key yields exactly one error box, and the load continues past it.
            ASSERT_EQ(presenter_.Size(), 1u) << ::testing::PrintToString(presenter_.Texts());
            EXPECT_EQ(presenter_.Shown()[0].text, c.message);
            EXPECT_EQ(presenter_.Shown()[0].boxType, platform::kBoxError);
            // LastLoad records the key as missing.
            EXPECT_TRUE(session_->LastLoad().Missing(c.key));
            // The border file loads unless its folder or the list is what is damaged.
            const bool bordersLost =
                std::string(c.key) == "BorderLinePath" || std::string(c.key) == "FileListOfFolder";
            EXPECT_EQ(session_->Files().List(FileKind::Borders).size(), bordersLost ? 0u : 1u);
            // The settings file name is empty only when its own key is damaged.
            EXPECT_EQ(session_->Project().settingsFile.empty(), std::string(c.key) == "ProjectNameINIF");
        }
    }
}

// Three project files with nothing usable: an empty file, binary bytes with an unclosed section
// header, and a key line without '='. Each gives one message per key and a load that cannot
// record.
TEST_F(ProjectFlow, ProjectFileWithoutAnythingGivesEveryMessageOnceAndNoCrash) {
    const fs::path ngn = CreateProject("Empty");
    for (const std::string& content : {std::string(), std::string("\x00\xff[FileOfProject\n=\n", 20),
                                       std::string("[FileOfProject]\nPlanSurLinePath\n")}) {
        WriteFile(ngn, content);
        Restart();
        presenter_.Clear();
        session_->StartupLoad();
        // Nine messages are expected, one per FileOfProject key checked in the damaged-key test.
        EXPECT_EQ(presenter_.Size(), 9u) << ::testing::PrintToString(presenter_.Texts());
        EXPECT_FALSE(session_->LastLoad().Recordable());
    }
}

// Every test starts from a created project, with spy loaders for planned lines and TIF
// backgrounds. Reload sets the spies again after Restart, so reads after a reload are recorded by
// the same spies.
class FileLists : public ProjectFlow {
  protected:
    void SetUp() override {
        ProjectFlow::SetUp();
        ngn_ = CreateProject("Lists");
        folder_ = data_ / "Lists";
        session_->Loaders().Set(FileKind::PlannedLines, lines_.Loader());
        session_->Loaders().Set(FileKind::BackgroundTif, tifs_.Loader());
    }
    // Lists and keys one file of a folder (the file itself is written when `content` is given).
    void Add(const std::string& folder, const std::string& section, const std::string& name,
             const char* shown, const char* content = "x") {
        if (content != nullptr) {
            // The folder entry ends in a backslash, which substr drops to get the directory name:
            // "Planned Line Files\\" gives "Planned Line Files".
            const fs::path dir = folder_ / folder.substr(0, folder.size() - 1);
            fs::create_directories(dir);
            WriteFile(dir / name, content);
        }
        ASSERT_TRUE(session_->AppendFileListEntry(folder, name));
        // A null shown value lists the file without writing its key.
        if (shown != nullptr) {
            ASSERT_TRUE(session_->WriteProjectKey(section, name, shown));
        }
    }
    void Reload() {
        presenter_.Clear();
        Restart();
        session_->Loaders().Set(FileKind::PlannedLines, lines_.Loader());
        session_->Loaders().Set(FileKind::BackgroundTif, tifs_.Loader());
        session_->StartupLoad();
    }
    fs::path ngn_, folder_;
    shelltest::SpyLoader lines_, tifs_;
};

TEST_F(FileLists, ListedFilesLoadWithTheirShownFlags) {
    Add("Planned Line Files\\", "SurLineFolder", "a.lnw", "true");
    Add("Planned Line Files\\", "SurLineFolder", "b.lnw", "false");
    Add("Planned Line Files\\", "SurLineFolder", "c.lnw", "TRUE");
    Add("Planned Line Files\\", "SurLineFolder", "nokey.lnw", nullptr);
    Add("Background Files\\", "BKGRDSeaCharFolder", "chart.TIF", "true");
    Add("Background Files\\", "BKGRDSeaCharFolder", "photo.png", "true");
    Add("Unknown Folder\\", "SurLineFolder", "d.lnw", "true");
    // c.lnw is keyed "TRUE", nokey.lnw has no key, photo.png is neither TIF nor DXF, and d.lnw is
    // under an unknown folder.
    Reload();

    EXPECT_TRUE(presenter_.Texts().empty()) << ::testing::PrintToString(presenter_.Texts());
    const auto& lines = session_->Files().List(FileKind::PlannedLines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].listedName, "a.lnw");
    EXPECT_TRUE(lines[0].shown);
    EXPECT_FALSE(lines[1].shown);
    EXPECT_FALSE(lines[2].shown);  // only "true" shows
    // Three planned-line reads show that hidden files are still read; only the file without a key
    // is skipped.
    EXPECT_EQ(lines_.read.size(), 3u);
    ASSERT_EQ(session_->Files().List(FileKind::BackgroundTif).size(), 1u);
    EXPECT_TRUE(session_->Files().List(FileKind::BackgroundDxf).empty());
    // A file without a key is not loaded but stays listed.
    EXPECT_NE(ReadFile(folder_ / "Lists.flst").find("nokey.lnw"), std::string::npos);
}

TEST_F(FileLists, MissingFilesAreReportedOnceAndForgotten) {
    Add("Planned Line Files\\", "SurLineFolder", "kept.lnw", "true");
    Add("Planned Line Files\\", "SurLineFolder", "gone.lnw", "true");
    // The same name is listed under Border Files without a file, and a multibeam entry has neither
    // file nor key. That gives three messages in all.
    Add("Border Files\\", "BorderLineFolder", "gone.lnw", "false", nullptr);  // same name, other folder
    Add("Multibeam Files\\", "", "gone.mbm", nullptr, nullptr);
    fs::remove(folder_ / "Planned Line Files" / "gone.lnw");
    Reload();

    ASSERT_EQ(presenter_.Size(), 3u) << ::testing::PrintToString(presenter_.Texts());
    EXPECT_EQ(presenter_.Shown()[0].text, (folder_ / "Planned Line Files" / "gone.lnw").string() +
                                              "\n The file has been destroyed or not exist!");
    EXPECT_EQ(presenter_.Count("gone.mbm"), 1u);
    // The list is rewritten to keep only the existing file, and the keys of the missing names are
    // deleted from both sections.
    EXPECT_EQ(ReadFile(folder_ / "Lists.flst"), "Planned Line Files\\=kept.lnw\n");
    EXPECT_FALSE(platform::ReadProfileValue(ngn_, "SurLineFolder", "gone.lnw"));
    EXPECT_FALSE(platform::ReadProfileValue(ngn_, "BorderLineFolder", "gone.lnw"));
    EXPECT_TRUE(platform::ReadProfileValue(ngn_, "SurLineFolder", "kept.lnw"));

    // After the cleanup a second load finds nothing to report.
    Reload();
    EXPECT_TRUE(presenter_.Texts().empty());
    EXPECT_EQ(session_->Files().List(FileKind::PlannedLines).size(), 1u);
}

TEST_F(FileLists, NamesLeadingOutOfTheProjectAreNeverReadOrTouched) {
    WriteFile(data_ / "outside.lnw", "secret");
    // Backslash escape, slash escape and an absolute path are each reported as missing and never
    // read. The file they name keeps its content, and their entries are removed from the list.
    Add("Planned Line Files\\", "SurLineFolder", "..\\..\\outside.lnw", "true", nullptr);
    Add("Planned Line Files\\", "SurLineFolder", "../../outside.lnw", "true", nullptr);
    Add("Planned Line Files\\", "SurLineFolder", (data_ / "outside.lnw").string(), "true", nullptr);
    Add("Planned Line Files\\", "SurLineFolder", "inside.lnw", "true");
    Reload();

    EXPECT_EQ(presenter_.Count("The file has been destroyed or not exist!"), 3u);
    ASSERT_EQ(lines_.read.size(), 1u);
    EXPECT_EQ(lines_.read[0], folder_ / "Planned Line Files" / "inside.lnw");
    EXPECT_EQ(ReadFile(data_ / "outside.lnw"), "secret");
    EXPECT_EQ(ReadFile(folder_ / "Lists.flst"), "Planned Line Files\\=inside.lnw\n");
}

// The list path is made a directory, so reading it fails with one message quoting the path.
TEST_F(FileLists, UnreadableListIsReportedWithItsPath) {
    fs::remove(folder_ / "Lists.flst");
    fs::create_directory(folder_ / "Lists.flst");
    Reload();
    ASSERT_EQ(presenter_.Size(), 1u);
    EXPECT_EQ(presenter_.Shown()[0].text,
              "Failed to read the file \"" + (folder_ / "Lists.flst").string() + "\"");
}

// Two matrices are listed, so only 0 and 1 are in range. Out-of-range values ("2", "-1") and
// trailing junk or empty text all give -1, while "x" gives 0.
TEST_F(FileLists, LockedMatrixIndexIsReadAfterTheListAndKeptInRange) {
    Add("Matrix Files\\", "MatrixFolder", "a.mtrx", "true");
    Add("Matrix Files\\", "MatrixFolder", "b.mtrx", "true");
    for (const auto& [stored, expected] : std::vector<std::pair<std::string, int>>{
             {"1", 1}, {"0", 0}, {"-1", -1}, {"2", -1}, {"7x", -1}, {"", -1}, {"x", 0}}) {
        ASSERT_TRUE(platform::WriteProfileString(ngn_, "MatrixFolder", "PosMatrixFileLocked", stored));
        Reload();
        EXPECT_EQ(session_->Files().LockedMatrix(), expected) << "\"" << stored << "\"";
    }
}

// The parts are handed over in their order, each section through its owner's hooks.
TEST_F(ProjectFlow, LoadProjectReadsThePartsInOrder) {
    // One track file is listed and shown so the track loader runs between the colours and the
    // sections.
    CreateProject("Order");
    const fs::path folder = data_ / "Order";
    WriteFile(folder / "Track Line Files" / "t.tra", "1 2\n");
    ASSERT_TRUE(session_->AppendFileListEntry("Track Line Files\\", "t.tra"));
    ASSERT_TRUE(session_->WriteProjectKey("TrackLineFolder", "t.tra", "true"));
    Restart();

    std::vector<std::string> order;
    // The colour loader and track loader are replaced after Restart, so they record into the same
    // order list during StartupLoad.
    session_->Loaders().colourTable = [&](const fs::path& p) {
        order.push_back("colours " + p.filename().string());
        return true;
    };
    session_->Loaders().Set(FileKind::Tracks, [&](const fs::path& p) {
        order.push_back("track " + p.filename().string());
        return LoadTrackFileContent(p);
    });
    for (const char* section : {"ParaOfGeo", "DeviceModel", "DeviceLocation", "ParaOfAlarm", "ShengPou",
                                "DisplaySet", "ParaOfViewColor"}) {
        // Each section gets a read hook that records its name and file, and an empty second hook.
        session_->Sections().Register(
            section, {[&order, section](const fs::path& p) {
                          order.push_back(std::string(section) + " " + p.filename().string());
                          return true;
                      },
                      {}});
    }
    session_->StartupLoad();
    // The colour table loads first, then the listed data files, then five settings sections from
    // the .ini, and last two sections from the .ngn.
    EXPECT_EQ(order, (std::vector<std::string>{"colours Order.clr", "track t.tra", "ParaOfGeo Order.ini",
                                               "DeviceModel Order.ini", "DeviceLocation Order.ini",
                                               "ParaOfAlarm Order.ini", "ShengPou Order.ini",
                                               "DisplaySet Order.ngn", "ParaOfViewColor Order.ngn"}));
    const auto& tracks = session_->Files().List(FileKind::Tracks);
    ASSERT_EQ(tracks.size(), 1u);
    // The recording loader passes on LoadTrackFileContent's result, so the track line "1 2" yields
    // one point with antennaNorthing 2.0.
    const auto* content = dynamic_cast<const TrackFileContent*>(tracks[0].content.get());
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->points.size(), 1u);
    EXPECT_EQ(content->points[0].antennaNorthing, 2.0);
}

TEST_F(ProjectFlow, DisplaySettingsAndViewColoursComeFromTheProjectFile) {
    const fs::path ngn = CreateProject("Display");
    // The display values are written straight into the project file before the restart, so only
    // the load path can bring them in.
    platform::WriteProfileString(ngn, "DisplaySet", "bBeamAngleSet", "true");
    platform::WriteProfileString(ngn, "DisplaySet", "fBeamAngleSet", "90.5");
    platform::WriteProfileString(ngn, "DisplaySet", "ShipTrackMode", "3");
    platform::WriteProfileString(ngn, "DisplaySet", "ShiftLineMode", "1");
    platform::WriteProfileString(ngn, "ParaOfViewColor", "PTrackColor", "255");
    Restart();
    session_->StartupLoad();
    EXPECT_TRUE(session_->Display().beamAngleLimitOn);
    EXPECT_EQ(session_->Display().lineSwitchMode, 1);
    // The beam-angle limit reaches the engine's atomics as well as the session.
    EXPECT_TRUE(engine_.beamAngleLimitOn.load());
    EXPECT_EQ(engine_.beamAngleLimit.load(), 90.5);
    EXPECT_EQ(session_->ViewColours()[ViewColor::Track], 255u);
    bool trackMode = false, speedUnit = false;
    // The track mode goes to the chart view and a speed-unit notice to the data pane.
    for (const auto& m : sink_.Take()) {
        trackMode |= m.id == WM_SET_TRACK_MODE && m.wParam == 3 && m.target == marivane::window::ChartView;
        speedUnit |= m.id == WM_SPEED_UNIT_CHANGED && m.target == marivane::window::DataPane;
    }
    EXPECT_TRUE(trackMode);
    EXPECT_TRUE(speedUnit);
}

TEST_F(ProjectFlow, MissingSettingsFileIsReportedBySection) {
    CreateProject("NoSettings");
    fs::remove(data_ / "NoSettings" / "NoSettings.ini");
    Restart();
    session_->StartupLoad();
    const std::string path = (data_ / "NoSettings" / "NoSettings.ini").string();
    // Four sections name their own message. Five texts contain the path, so one more section
    // reports the missing file with other wording.
    for (const char* message : {"file path error, can not read the ellipsoid parameter information!",
                                "file path error, can not read device model information!",
                                "file path error, can not read device OffSet information!",
                                "file path error, can not read the sound velocity profile information!"}) {
        EXPECT_EQ(presenter_.Count(path + " " + message), 1u) << message;
    }
    EXPECT_EQ(presenter_.Count(path), 5u) << ::testing::PrintToString(presenter_.Texts());
}

TEST_F(ProjectFlow, ProfileNameLeadingOutOfTheProjectIsNotRead) {
    CreateProject("Svp");
    WriteFile(data_ / "outside.vel", "FTP NEW 2\n0 1500\n10 1510\n");
    const fs::path ini = data_ / "Svp" / "Svp.ini";
    platform::WriteProfileString(ini, "ShengPou", "SoundVelocitySource", "0");
    // "../outside.vel" leaves the project folder, so it is not read: a "File open failed!" message
    // and an empty profile.
    platform::WriteProfileString(ini, "ShengPou", "sAcousticVelFile", "../outside.vel");
    Restart();
    session_->StartupLoad();
    EXPECT_EQ(presenter_.Count("File open failed!"), 1u);
    EXPECT_TRUE(session_->Sound().Profile().empty());

    // A contained name loads, and the status shows it after "SVP File:" with no space.
    platform::WriteProfileString(ini, "ShengPou", "sAcousticVelFile", "inside.vel");
    fs::copy_file(data_ / "outside.vel", data_ / "Svp" / "inside.vel");
    Restart();
    presenter_.Clear();
    session_->StartupLoad();
    EXPECT_TRUE(presenter_.Texts().empty());
    EXPECT_EQ(session_->Sound().Profile().size(), 2u);
    EXPECT_EQ(session_->SoundVelocityStatus(), "SVP File:inside.vel");
}

// English "Opened" texts have no space after "SVP File:", while "NewProject" adds one. The average
// velocity prints with two decimals. An out-of-range source value 7 gives the sonar text.
TEST(SoundVelocityStatus, TextsByFlowAndLanguage) {
    using S = SoundVelocitySource;
    using C = SoundStatusContext;
    struct Case {
        S source;
        C context;
        bool english;
        const char* text;
    };
    const Case cases[] = {
        {S::ProfileFile, C::Opened, true, "SVP File:p.vel"},
        {S::ProfileFile, C::NewProject, true, "SVP File: p.vel"},
        {S::ProfileFile, C::Opened, false, "当前声剖文件：p.vel"},
        {S::AverageVelocity, C::Opened, true, "Sound Velocity: 1498.25 m/s"},
        {S::AverageVelocity, C::CopiedProject, false, "当前使用默认声速：1498.25米/秒"},
        {S::Sonar, C::Opened, true, "Sound Velocity: From Sonar"},
        {S::Sonar, C::CopiedProject, true, "Sound Velocity: From Sonar"},
        {S::Sonar, C::NewProject, false, "声速源：声纳声速"},
        {S::Sonar, C::CopiedProject, false, "声速源：声纳表面声速"},
        {static_cast<S>(7), C::Opened, true, "Sound Velocity: From Sonar"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundVelocityStatusText(c.source, "p.vel", 1498.25, c.context, c.english), c.text);
}

TEST_F(ProjectFlow, OpenProjectAsksFirstAndRefusesWhatItCannotOpen) {
    const fs::path first = CreateProject("First");
    const fs::path second = CreateProject("Second");
    sink_.Take();

    // Refused while surveying.
    engine_.surveyState.Set(SurveyState::Surveying());
    EXPECT_FALSE(session_->OpenProject());
    EXPECT_EQ(presenter_.Count("Can not open project, while recording or surveying!"), 1u);
    engine_.surveyState.Set(SurveyState::Idle());

    // Cancelled dialog, then "No".
    prompts_.files.push_back(std::nullopt);
    EXPECT_FALSE(session_->OpenProject());
    prompts_.files.push_back({first});
    prompts_.answers.push_back(MessageAnswer::No);
    EXPECT_FALSE(session_->OpenProject());
    EXPECT_EQ(session_->Project().projectFile, second);
    // With a project open, the dialog starts in the parent of its folder: data_ for data_/Second.
    EXPECT_EQ(prompts_.dialogs.back().initialFolder, data_);
    EXPECT_EQ(prompts_.asked.back().boxType, platform::kBoxConfirm);

    // The current project again: nothing happens. A missing file: its message.
    prompts_.files.push_back({data_ / "Second" / "." / "Second.ngn"});
    prompts_.answers.push_back(MessageAnswer::Yes);
    EXPECT_FALSE(session_->OpenProject());
    prompts_.files.push_back({data_ / "none.ngn"});
    prompts_.answers.push_back(MessageAnswer::Yes);
    EXPECT_FALSE(session_->OpenProject());
    // The message is prefixed by the path given, which ends in none.ngn.
    EXPECT_EQ(presenter_.Count("none.ngn file path error, can not read project information file!"), 1u);
    EXPECT_EQ(session_->Project().projectFile, second);

    // Opened: title is the bare path, Marivane.ini follows.
    sink_.Take();
    prompts_.files.push_back({first});
    prompts_.answers.push_back(MessageAnswer::Yes);
    EXPECT_TRUE(session_->OpenProject());
    EXPECT_EQ(session_->Project().projectFile, first);
    EXPECT_EQ(session_->WindowTitle(), first.string());
    // Opening updates both keys of the program ini, with PathName ending in '/'.
    EXPECT_EQ(platform::GetProfileString(program_ / "Marivane.ini", "PreProjectInfo", "StructionName", ""),
              first.string());
    EXPECT_EQ(platform::GetProfileString(program_ / "Marivane.ini", "PreProjectInfo", "PathName", ""),
              (data_ / "First").string() + "/");
    // Seven tree refreshes are posted, as at start-up.
    EXPECT_EQ(Posted(WM_REFRESH_PROJECT_TREE).size(), 7u);

    // Without Marivane.ini the project still opens, with a message.
    fs::remove(program_ / "Marivane.ini");
    prompts_.files.push_back({second});
    prompts_.answers.push_back(MessageAnswer::Yes);
    presenter_.Clear();
    EXPECT_TRUE(session_->OpenProject());
    EXPECT_EQ(session_->Project().projectFile, second);
    EXPECT_EQ(presenter_.Count("file path error, can not read initialization information!"), 1u);
}

TEST_F(ProjectFlow, OpeningReleasesThePreviousProjectsData) {
    const fs::path first = CreateProject("A");
    WriteFile(data_ / "A" / "Border Files" / "b.brd", "b");
    ASSERT_TRUE(session_->AppendFileListEntry("Border Files\\", "b.brd"));
    ASSERT_TRUE(session_->WriteProjectKey("BorderLineFolder", "b.brd", "true"));
    const fs::path second = CreateProject("B");
    // A track point is put in the engine's list; opening another project must clear it.
    engine_.trackList.With([](auto& points) { points.push_back({}); });
    prompts_.files.push_back({first});
    prompts_.answers.push_back(MessageAnswer::Yes);
    ASSERT_TRUE(session_->OpenProject());
    EXPECT_EQ(session_->Files().List(FileKind::Borders).size(), 1u);
    EXPECT_TRUE(engine_.trackList.Copy().empty());

    bool released = false;
    // The release hook runs when the open project is left, and the previous project's border list
    // is emptied.
    session_->SetReleaseHook([&] { released = true; });
    prompts_.files.push_back({second});
    prompts_.answers.push_back(MessageAnswer::Yes);
    ASSERT_TRUE(session_->OpenProject());
    EXPECT_TRUE(released);
    EXPECT_TRUE(session_->Files().List(FileKind::Borders).empty());
}

// Sections written by the flows read back identically; lines written by hand stay.
TEST_F(ProjectFlow, SettingsSectionsReadBackIdenticallyAndKeepHandEditedLines) {
    NewProjectAnswers a = Wizard("Round");
    a.device.modelNo = 3;
    a.device.dualHead = 1;
    // Multiples of 0.125, 0.5 and 1 plus 2.25 and -3.0 are exact in binary and in six-decimal
    // text, so values read back equal.
    for (std::size_t f = 0; f < 7; ++f) {
        a.device.transducer[f] = 0.125 * static_cast<double>(f + 1);
        a.device.transducer2[f] = -0.5 * static_cast<double>(f + 1);
        a.device.gnss[f] = 1.0 + static_cast<double>(f);
        a.device.motion[f] = 2.25;
        a.device.heading[f] = -3.0;
    }
    a.alarm.deviceDataAlarm = 0;
    a.alarm.gnssQualityThreshold = 2;
    a.alarm.shallowDepth = 0.0f;
    // The geo fields are char arrays compared bytewise below, so snprintf writes each text with
    // its terminator within the array size.
    std::snprintf(a.geo.CentralMeridian, sizeof a.geo.CentralMeridian, "%s", "120300000000E");
    std::snprintf(a.geo.PTransRa, sizeof a.geo.PTransRa, "%s", " 000100000000");
    a.geo.ProjectionType = 2;
    a.soundSource = SoundVelocitySource::AverageVelocity;
    a.averageVelocity = 1487.5;
    CreateProject("Round", a);

    const fs::path ini = data_ / "Round" / "Round.ini";
    const std::string written = ReadFile(ini);
    // Lines written by hand are placed before and after the generated sections, to check they
    // survive the load and the rewrite.
    WriteFile(ini, "; notes by the surveyor\n[Mine]\nkey = value\n" + written + "[Other]\nx=1\n");

    Restart();
    session_->StartupLoad();
    EXPECT_TRUE(presenter_.Texts().empty()) << ::testing::PrintToString(presenter_.Texts());
    EXPECT_EQ(session_->Device(), a.device);
    EXPECT_EQ(session_->Alarm(), a.alarm);
    EXPECT_EQ(std::memcmp(&session_->Geo(), &a.geo, sizeof a.geo), 0);
    EXPECT_EQ(std::memcmp(&coordinates_.Parameters(), &a.geo, sizeof a.geo), 0);
    EXPECT_EQ(session_->Sound().Source(), SoundVelocitySource::AverageVelocity);
    EXPECT_EQ(session_->Sound().AverageVelocity(), 1487.5);
    EXPECT_EQ(session_->SoundVelocityStatus(), "Sound Velocity: 1487.50 m/s");

    // Writing every section again changes nothing, and the hand-made lines stay.
    const std::string before = ReadFile(ini);
    // Writing each section again must leave the file byte-identical, including the hand-made
    // lines.
    for (const char* section : {"ParaOfGeo", "DeviceModel", "DeviceLocation", "ParaOfAlarm", "ShengPou"})
        EXPECT_TRUE(session_->WriteProjectSettings(section, ini)) << section;
    EXPECT_EQ(ReadFile(ini), before);
    EXPECT_EQ(ReadFile(ini).rfind("; notes by the surveyor\n[Mine]\nkey = value\n", 0), 0u);
    EXPECT_NE(ReadFile(ini).find("[Other]\nx=1\n"), std::string::npos);
    // A section without registered hooks cannot be written, and the call returns false.
    EXPECT_FALSE(session_->WriteProjectSettings("NoSuchSection", ini));
}

}  // namespace
