// The sound velocity dialog and page without widgets: the form shown for a project, the profile
// chooser and its preview, the page's checks, and what OK does: the settings file written exactly as
// the core writer writes the same values, the profile copied and loaded, the three positioning objects
// and status pane 1; every refusal keeps the dialog open with nothing written and nothing changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../project/ShellTestSupport.h"
#include "beamora/Beamora.h"
#include "marivane/acquisition/SoundVelocitySettings.h"
#include "marivane/shell/SoundVelocityFlow.h"
#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;
using namespace marivane;
using platform::MessageAnswer;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Depth and velocity pairs follow the header line in the order 10, 0, 5, 20, so the tests can
// check that the graph is sorted by depth. The file holds four points, which the loaded profile's
// size confirms.
constexpr const char* kProfile = "FTP NEW 2\n10 1500\n0 1490\n5 1495\n20 1510\n";
// This second, two-point profile gives other depths than kProfile, so the tests can tell from the
// depths which of the two files was loaded.
constexpr const char* kOtherProfile = "FTP NEW 2\n0 1440\n50 1460\n";

// Returning the path lets a test write a file and name it in the same initializer or call
// argument.
fs::path Put(const fs::path& path, std::string_view content) {
    WriteFile(path, content);
    return path;
}

// Depth of a vertical beam of one-way time 0.1 s, transducer at the surface.
double VerticalDepth(CBeamora& b) {
    // Motion and the GPS-to-transducer offset are zeroed, so the depth depends only on the
    // velocity or profile the object holds. The same call on two equally set objects can then be
    // compared with exact equality.
    b.SetMotion(0.0, 0.0, 0.0, 0.0);
    b.PosGPSToTransducer(0.0, 0.0, 0.0);
    double e = 0, n = 0, d = 0, a = 0;
    // Only the depth output is used; the other three outputs are discarded.
    b.PotitonOneBeam(0.0, 0.1, e, n, d, a);
    return d;
}

// Every test starts with a project named "Survey" created by the fixture and its settings file
// already on disk.
class SoundVelocityFlowTest : public shelltest::ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        CreateProject("Survey");
        folder_ = data_ / "Survey";
        // The optional settings path is dereferenced without a check; the assertion that follows
        // then makes sure the file the wizard wrote really exists.
        settings_ = *session_->Project().SettingsPath();
        ASSERT_TRUE(fs::exists(settings_));
    }

    // The depths of the three positioning objects.
    std::vector<double> Depths() {
        // The order head1, head2, track must match the order of the DepthsWith vectors, since they
        // are compared as whole vectors.
        return {VerticalDepth(engine_.head1), VerticalDepth(engine_.head2), VerticalDepth(engine_.track)};
    }
    // What the three objects would give with one velocity, or with a profile file.
    static std::vector<double> DepthsWith(double velocity) {
        // A fresh object that is given only the velocity is the expected result, computed apart
        // from the session under test.
        CBeamora b;
        b.SetAsv(velocity);
        const double d = VerticalDepth(b);
        return {d, d, d};
    }
    static std::vector<double> DepthsWith(const fs::path& profile) {
        // Three fresh objects are loaded through a separate SoundVelocity, so the session's
        // objects must have received the same profile for the depths to match. A profile that
        // fails to load is an expectation failure here.
        CBeamora a, b, c;
        SoundVelocity reference(a, b, c);
        EXPECT_TRUE(reference.LoadSvpFile(profile).Ok());
        return {VerticalDepth(a), VerticalDepth(b), VerticalDepth(c)};
    }

    // The settings file as the core writer leaves it when given `settings`, from the file as it is now.
    std::string CoreWritten(const SoundVelocitySettings& settings) {
        // The current settings file is copied to reference.ini and the core writer is run on the
        // copy. This must be called before Confirm, because it starts from the file as it stands
        // and Confirm would already have changed it.
        const fs::path reference = root_ / "reference.ini";
        WriteFile(reference, ReadFile(settings_));
        EXPECT_TRUE(WriteSoundVelocitySettings(reference, settings));
        return ReadFile(reference);
    }

    // Defaults build a form with the text "1500" and no profile file. The result is the dialog's
    // answer: true when OK was accepted, false when the dialog would stay open.
    bool Confirm(SoundVelocitySource source, std::string velocityText = "1500", fs::path profile = {}) {
        SoundVelocityForm form;
        form.source = source;
        form.velocityText = std::move(velocityText);
        form.profileFile = std::move(profile);
        return ConfirmSoundVelocityDialog(*session_, form);
    }

    fs::path folder_;
    fs::path settings_;
};

// ---- What the dialog shows ------------------------------------------------------------------------------

TEST_F(SoundVelocityFlowTest, ShowsTheProjectsSourceAndValues) {
    SoundVelocity& sound = session_->Sound();
    // A project with the sonar's velocity (the wizard's default).
    SoundVelocityForm form = SoundVelocityFormFor(sound, session_->Project());
    // A fresh project from the wizard uses the sonar as its source and the text "1500".
    EXPECT_EQ(form.source, SoundVelocitySource::Sonar);
    EXPECT_EQ(form.velocityText, "1500");
    EXPECT_TRUE(form.profileFile.empty());

    sound.SetSource(SoundVelocitySource::AverageVelocity);
    sound.SetAverageVelocity(1480.25);
    form = SoundVelocityFormFor(sound, session_->Project());
    EXPECT_EQ(form.source, SoundVelocitySource::AverageVelocity);
    // The velocity is shown without trailing zeros, and a source other than a profile leaves the
    // graph empty.
    EXPECT_EQ(form.velocityText, "1480.25");
    EXPECT_TRUE(form.graph.empty());

    // Source 0: the stored profile of the project folder, read for the graph in depth order.
    WriteFile(folder_ / "stored.vel", kProfile);
    sound.SetSource(SoundVelocitySource::ProfileFile);
    // The stored name is relative; the form joins it with the project folder, as the profileFile
    // check below shows.
    sound.SetProfileFileName("stored.vel");
    form = SoundVelocityFormFor(sound, session_->Project());
    EXPECT_EQ(form.source, SoundVelocitySource::ProfileFile);
    EXPECT_EQ(form.velocityText, "1500");
    EXPECT_EQ(form.profileFile, folder_ / "stored.vel");
    // The file gives its points in the order 10, 0, 5, 20; the graph holds them sorted by depth.
    EXPECT_EQ(form.graph, (std::vector<SvpPoint>{{0, 1490}, {5, 1495}, {10, 1500}, {20, 1510}}));
    EXPECT_TRUE(presenter_.Texts().empty());

    // Without a project: the sonar, 1500 and nothing else, whatever is in memory.
    ProjectState closed;
    // With a default ProjectState the sound object's in-memory source, velocity and profile are
    // all ignored.
    form = SoundVelocityFormFor(sound, closed);
    EXPECT_EQ(form.source, SoundVelocitySource::Sonar);
    EXPECT_EQ(form.velocityText, "1500");
    EXPECT_TRUE(form.profileFile.empty());
    EXPECT_TRUE(form.graph.empty());
}

TEST_F(SoundVelocityFlowTest, AStoredProfileThatCannotBeReadIsSaid) {
    SoundVelocity& sound = session_->Sound();
    sound.SetSource(SoundVelocitySource::ProfileFile);
    // A nullptr in content means no file is written. "../outside.vel" is therefore never created
    // and is reported exactly as a missing file is.
    const struct {
        const char* name;
        const char* content;  // nullptr: no such file
        const char* message;
    } cases[] = {{"missing.vel", nullptr, "Failure to read the sound velocity file"},
                 {"header.vel", "NEW 2\n0 1490\n20 1500\n", "File format error!"},
                 {"../outside.vel", nullptr, "Failure to read the sound velocity file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.content != nullptr)
            WriteFile(folder_ / c.name, c.content);
        sound.SetProfileFileName(c.name);
        const SoundVelocityForm form = SoundVelocityFormFor(sound, session_->Project());
        EXPECT_EQ(form.source, SoundVelocitySource::ProfileFile);
        EXPECT_TRUE(form.graph.empty());
        // TakeTexts empties the presenter, so each case sees only its own message.
        EXPECT_EQ(presenter_.TakeTexts(), std::vector<std::string>{c.message});
    }
}

// ---- Open ------------------------------------------------------------------------------------------------

TEST_F(SoundVelocityFlowTest, OpenAsksForAProfileAndReadsItForTheGraph) {
    // The .txt profile has no header and unsorted depths; bad.vel lacks the "FTP" header.
    WriteFile(root_ / "cast.txt", "30 1520\n0 1500\n10 1490\n");
    WriteFile(root_ / "bad.vel", "NEW 2\n0 1490\n");
    SoundVelocityForm form;
    // These earlier values let the test see whether a refused choice leaves the form as it was.
    form.profileFile = root_ / "before.vel";
    form.graph = {{0, 1}, {1, 2}};

    // Cancelled: nothing changes.
    prompts_.files.push_back(std::nullopt);
    EXPECT_FALSE(ChooseSvpFile(prompts_, folder_, form));
    ASSERT_EQ(prompts_.dialogs.size(), 1u);
    const FileDialogRequest& request = prompts_.dialogs[0];
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.title.english, "Open the SVP file");
    EXPECT_EQ(request.title.chinese, "打开声速文件");
    EXPECT_EQ(request.filter, "AcousticVelocity File(*.vel)|*.vel|Text File(*.txt)|*.txt|||");
    EXPECT_EQ(request.initialFolder, folder_);
    EXPECT_EQ(form.profileFile, root_ / "before.vel");

    // A file that cannot be opened is said and changes nothing.
    prompts_.files.push_back(root_ / "absent.vel");
    // The result is true because a file was picked, yet an unopenable file leaves both the earlier
    // choice and the two-point graph untouched.
    EXPECT_TRUE(ChooseSvpFile(prompts_, folder_, form));
    EXPECT_EQ(presenter_.TakeTexts(), std::vector<std::string>{"Failed to read the SVP file"});
    EXPECT_EQ(form.profileFile, root_ / "before.vel");
    EXPECT_EQ(form.graph.size(), 2u);

    // A .txt file has no header; its points are ordered by depth, without range checks.
    prompts_.files.push_back(root_ / "cast.txt");
    EXPECT_TRUE(ChooseSvpFile(prompts_, folder_, form));
    EXPECT_EQ(form.profileFile, root_ / "cast.txt");
    // The depths 30, 0, 10 from the file come out as 0, 10, 30.
    EXPECT_EQ(form.graph, (std::vector<SvpPoint>{{0, 1500}, {10, 1490}, {30, 1520}}));
    EXPECT_TRUE(presenter_.Texts().empty());

    // A .vel file without "FTP": said, chosen, graph empty.
    prompts_.files.push_back(root_ / "bad.vel");
    // Unlike an unopenable file, a .vel file that opens but fails its format check still becomes
    // the chosen file, and it clears the graph.
    EXPECT_TRUE(ChooseSvpFile(prompts_, folder_, form));
    ASSERT_EQ(presenter_.Size(), 1u);
    EXPECT_EQ(presenter_.Shown()[0].boxType, platform::kBoxError);  // a warning with OK and Cancel
    EXPECT_EQ(presenter_.TakeTexts(), std::vector<std::string>{"File format error!"});
    EXPECT_EQ(form.profileFile, root_ / "bad.vel");
    EXPECT_TRUE(form.graph.empty());
}

// ---- The page's checks -----------------------------------------------------------------------------------

TEST_F(SoundVelocityFlowTest, ThePageNeedsAFileOrAVelocityFrom1400To1600) {
    // The page accepts any velocity text for a profile source as long as a file is named, and any
    // text at all for the sonar. An average velocity must be plain decimal from 1400 to 1600
    // inclusive; surrounding spaces pass, while exponents, units, "nan" and empty text do not. The
    // trailing numbers are string lengths: zero-padded texts of 30 and 31 characters pass, and 32
    // characters are refused.
    const struct {
        SoundVelocitySource source;
        const char* velocity;
        const char* file;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {SoundVelocitySource::ProfileFile, "1500", "", "No SVP file is selected!"},
        {SoundVelocitySource::ProfileFile, "nonsense", "/data/cast.vel", nullptr},
        {SoundVelocitySource::AverageVelocity, "1400", "", nullptr},
        {SoundVelocitySource::AverageVelocity, "1600", "", nullptr},
        {SoundVelocitySource::AverageVelocity, " 1500.5 ", "", nullptr},
        {SoundVelocitySource::AverageVelocity, "1399", "", "Sound Speed Error!"},
        {SoundVelocitySource::AverageVelocity, "1600.01", "", "Sound Speed Error!"},
        {SoundVelocitySource::AverageVelocity, "", "", "Sound Speed Error!"},
        {SoundVelocitySource::AverageVelocity, "nan", "", "Sound Speed Error!"},
        {SoundVelocitySource::AverageVelocity, "1.5e3", "", "Sound Speed Error!"},
        {SoundVelocitySource::AverageVelocity, "1500m/s", "", "Sound Speed Error!"},
        {SoundVelocitySource::AverageVelocity, "000000000000000000000000001500", "", nullptr},   // 30
        {SoundVelocitySource::AverageVelocity, "0000000000000000000000000001500", "", nullptr},  // 31
        {SoundVelocitySource::AverageVelocity, "00000000000000000000000000001500", "", "Sound Speed Error!"},
        {SoundVelocitySource::Sonar, "nonsense", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity);
        SoundVelocityForm form;
        form.source = c.source;
        form.velocityText = c.velocity;
        form.profileFile = c.file;
        const auto refusal = CheckSoundVelocityPage(form);
        if (c.refusal == nullptr) {
            // The streamed text is only built when the expectation fails, which is exactly when
            // refusal holds a value, so it never dereferences an empty optional.
            EXPECT_FALSE(refusal) << refusal->english;
        } else {
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->english, c.refusal);
        }
    }
    SoundVelocityForm form;
    form.source = SoundVelocitySource::AverageVelocity;
    form.velocityText = "1399";
    // A single case checks that the refusal also carries its Chinese text.
    EXPECT_EQ(CheckSoundVelocityPage(form)->chinese, "声速值错误！");
}

// ---- OK --------------------------------------------------------------------------------------------------

TEST_F(SoundVelocityFlowTest, AnAverageVelocityIsWrittenSetAndShown) {
    // 1399 m/s: the page would refuse it, the dialog takes it.
    const std::string expected =
        CoreWritten({SoundVelocitySource::AverageVelocity, 1399.5, session_->Sound().ProfileFileName()});
    // 1399.5 passes because the dialog's own range, checked in a later test, runs from 1300 to
    // 1700 rather than the page's 1400 to 1600.
    ASSERT_TRUE(Confirm(SoundVelocitySource::AverageVelocity, "1399.5"));
    EXPECT_EQ(ReadFile(settings_), expected);
    // The velocity is stored with six decimals, and the source is stored as "1".
    EXPECT_EQ(platform::ReadProfileValue(settings_, "ShengPou", "dAverAcousticVel"), "1399.500000");
    EXPECT_EQ(platform::ReadProfileValue(settings_, "ShengPou", "SoundVelocitySource"), "1");
    EXPECT_EQ(session_->Sound().Source(), SoundVelocitySource::AverageVelocity);
    EXPECT_EQ(session_->Sound().AverageVelocity(), 1399.5);
    EXPECT_EQ(Depths(), DepthsWith(1399.5));
    // The status pane shows 1399.5 without padding.
    EXPECT_EQ(session_->SoundVelocityStatus(), "Sound Velocity:1399.5m/s");
    EXPECT_TRUE(presenter_.Texts().empty());

    // After the language switch the status pane is written in Chinese.
    platform::SetMessageLanguageEnglish(false);
    ASSERT_TRUE(Confirm(SoundVelocitySource::AverageVelocity, "1520"));
    EXPECT_EQ(session_->SoundVelocityStatus(), "当前使用默认声速：1520米/秒");
    EXPECT_EQ(Depths(), DepthsWith(1520.0));
}

TEST_F(SoundVelocityFlowTest, TheSonarsVelocityIsWrittenSetAndShown) {
    // Setting an average velocity of 1450 first makes the expected file keep 1450 while only the
    // source turns to the sonar.
    ASSERT_TRUE(Confirm(SoundVelocitySource::AverageVelocity, "1450"));
    const std::string expected =
        CoreWritten({SoundVelocitySource::Sonar, 1450.0, session_->Sound().ProfileFileName()});
    // The text is not read for the sonar source, and the positioning objects then work with 1500
    // m/s, not with the stored 1450.
    ASSERT_TRUE(Confirm(SoundVelocitySource::Sonar, "not read"));
    EXPECT_EQ(ReadFile(settings_), expected);
    EXPECT_EQ(session_->Sound().Source(), SoundVelocitySource::Sonar);
    EXPECT_EQ(Depths(), DepthsWith(1500.0));
    EXPECT_EQ(session_->SoundVelocityStatus(), "Sound Velocity: From Sonar");
    platform::SetMessageLanguageEnglish(false);
    // The default text of Confirm is used here; the sonar source ignores it anyway.
    ASSERT_TRUE(Confirm(SoundVelocitySource::Sonar));
    EXPECT_EQ(session_->SoundVelocityStatus(), "声速源：声纳声速");
    EXPECT_TRUE(presenter_.Texts().empty());
}

TEST_F(SoundVelocityFlowTest, AVelocityOutside1300To1700OrNoNumberIsRefused) {
    // A first accepted value gives a known file, velocity and status that every refusal below must
    // leave as they are.
    ASSERT_TRUE(Confirm(SoundVelocitySource::AverageVelocity, "1450"));
    const std::string before = ReadFile(settings_);
    const std::string status = session_->SoundVelocityStatus();
    // The dialog's range is 1300 to 1700 inclusive and plain decimal only: signs outside the
    // range, inf, exponent, hex, trailing letters, an inner space and the 32-character padded form
    // are all refused.
    for (const char* text : {"1299.99", "1700.01", "-1500", "", "nan", "inf", "1e3", "0x5DC", "1500abc",
                             "15 00", "00000000000000000000000000001500"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Confirm(SoundVelocitySource::AverageVelocity, text));
        EXPECT_EQ(presenter_.TakeTexts(),
                  std::vector<std::string>{
                      "The average sound velocity must be a decimal number from 1300 to 1700 m/s!"});
        EXPECT_EQ(ReadFile(settings_), before);
        EXPECT_EQ(session_->Sound().AverageVelocity(), 1450.0);
        EXPECT_EQ(Depths(), DepthsWith(1450.0));
        EXPECT_EQ(session_->SoundVelocityStatus(), status);
    }
    // Both bounds are accepted.
    for (const char* text : {"1300", "1700"})
        EXPECT_TRUE(Confirm(SoundVelocitySource::AverageVelocity, text));
}

TEST_F(SoundVelocityFlowTest, AProfileIsCopiedIntoTheProjectWrittenLoadedAndShown) {
    // The chosen file lies outside the project folder, so OK copies it into the folder under the
    // same name. The settings then record only that name, "cast.vel".
    const fs::path chosen = Put(root_ / "cast.vel", kProfile), copy = folder_ / "cast.vel";
    const std::string expected = CoreWritten({SoundVelocitySource::ProfileFile, 1500.0, "cast.vel"});
    ASSERT_TRUE(Confirm(SoundVelocitySource::ProfileFile, "1500", chosen));
    EXPECT_EQ(ReadFile(copy), kProfile);
    EXPECT_EQ(ReadFile(settings_), expected);
    EXPECT_EQ(session_->Sound().Source(), SoundVelocitySource::ProfileFile);
    EXPECT_EQ(session_->Sound().ProfileFileName(), "cast.vel");
    EXPECT_EQ(session_->Sound().Profile().size(), 4u);
    EXPECT_EQ(Depths(), DepthsWith(chosen));
    // This shows that the profile really changes the depths compared with a constant 1500.
    EXPECT_NE(Depths(), DepthsWith(1500.0));
    EXPECT_EQ(session_->SoundVelocityStatus(), "Current SVP: cast.vel");
    // No file of that name was in the folder, so no replace question was asked.
    EXPECT_TRUE(prompts_.asked.empty());

    // The project's own file again: no copy, no question.
    platform::SetMessageLanguageEnglish(false);
    // Choosing the copy already in the project neither copies nor asks, and the file keeps its
    // content.
    ASSERT_TRUE(Confirm(SoundVelocitySource::ProfileFile, "1500", copy));
    EXPECT_EQ(ReadFile(copy), kProfile);
    EXPECT_TRUE(prompts_.asked.empty());
    EXPECT_EQ(session_->SoundVelocityStatus(), "当前声剖文件：cast.vel");
    EXPECT_TRUE(presenter_.Texts().empty());
}

TEST_F(SoundVelocityFlowTest, AFileOfTheSameNameIsReplacedOnlyOnYes) {
    const fs::path chosen = Put(root_ / "cast.vel", kProfile), existing = folder_ / "cast.vel";
    // A file of the same name but with other content is already in the project.
    WriteFile(existing, kOtherProfile);

    prompts_.answers.push_back(MessageAnswer::No);
    // Answering No keeps the project's file; OK still succeeds, loads that kept file and records
    // its name in the settings.
    ASSERT_TRUE(Confirm(SoundVelocitySource::ProfileFile, "1500", chosen));
    ASSERT_EQ(prompts_.asked.size(), 1u);
    EXPECT_EQ(prompts_.asked[0].english, "The file already exists.\nDo you want to replace it?");
    EXPECT_EQ(prompts_.asked[0].chinese, "此位置已经包含同名文件，是否替换当前文件？");
    EXPECT_EQ(prompts_.asked[0].boxType, platform::kBoxConfirm);
    EXPECT_EQ(ReadFile(existing), kOtherProfile);
    EXPECT_EQ(Depths(), DepthsWith(existing));  // the file in the project is the one loaded
    EXPECT_EQ(platform::ReadProfileValue(settings_, "ShengPou", "sAcousticVelFile"), "cast.vel");

    prompts_.answers.push_back(MessageAnswer::Yes);
    // Answering Yes overwrites the project's file with the chosen one, which is then loaded.
    ASSERT_TRUE(Confirm(SoundVelocitySource::ProfileFile, "1500", chosen));
    EXPECT_EQ(ReadFile(existing), kProfile);
    EXPECT_EQ(Depths(), DepthsWith(chosen));
    EXPECT_TRUE(presenter_.Texts().empty());
}

TEST_F(SoundVelocityFlowTest, AProfileThatDoesNotLoadKeepsTheDialogOpenWithNothingWritten) {
    // A good profile in use first.
    const fs::path good = Put(root_ / "good.vel", kOtherProfile);
    // An accepted profile first sets the file, depths, name and status that every refusal below
    // must keep.
    ASSERT_TRUE(Confirm(SoundVelocitySource::ProfileFile, "1500", good));
    const std::vector<double> inUse = Depths();
    const std::string before = ReadFile(settings_);
    const std::string status = session_->SoundVelocityStatus();

    const fs::path onePoint = Put(root_ / "one.vel", "FTP NEW 2\n0 1490\n");
    const fs::path header = Put(root_ / "header.vel", "NEW 2\n0 1490\n10 1500\n");
    const struct {
        fs::path file;
        std::string message;
    } cases[] = {{fs::path(), "No SVP file is selected!"},
                 {onePoint, "SVP File format error!"},
                 {header, header.string() + ": File format error!"},
                 {root_ / "absent.vel", (root_ / "absent.vel").string() + ": File open failed!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_FALSE(Confirm(SoundVelocitySource::ProfileFile, "1500", c.file));
        EXPECT_EQ(presenter_.TakeTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(ReadFile(settings_), before);
        // The !c.file.empty() term keeps the empty-path case from testing folder_ itself, since an
        // empty filename joins to the folder, which exists.
        EXPECT_FALSE(fs::exists(folder_ / c.file.filename()) && !c.file.empty());
        EXPECT_EQ(session_->Sound().ProfileFileName(), "good.vel");
        EXPECT_EQ(Depths(), inUse);
        EXPECT_EQ(session_->SoundVelocityStatus(), status);
    }
    // None of the refused names existed in the project, so no replace question was asked.
    EXPECT_TRUE(prompts_.asked.empty());

    // Kept, the project's file of that name must load in its place.
    WriteFile(folder_ / "cast.vel", "FTP NEW 2\n0 1490\n");
    prompts_.answers.push_back(MessageAnswer::No);
    EXPECT_FALSE(Confirm(SoundVelocitySource::ProfileFile, "1500", Put(root_ / "cast.vel", kProfile)));
    EXPECT_EQ(presenter_.TakeTexts(), std::vector<std::string>{"SVP File format error!"});
    EXPECT_EQ(ReadFile(settings_), before);
    EXPECT_EQ(Depths(), inUse);
}

TEST_F(SoundVelocityFlowTest, ASettingsFileThatCannotBeWrittenIsSaidAndNothingIsApplied) {
    fs::remove(settings_);
    // A directory in place of the settings file makes the write fail.
    fs::create_directories(settings_);  // a folder where the file should be
    EXPECT_FALSE(Confirm(SoundVelocitySource::AverageVelocity, "1490"));
    EXPECT_EQ(presenter_.TakeTexts(),
              std::vector<std::string>{"Failed to save the sound velocity settings to \"" +
                                       settings_.string() + "\"!"});
    // Nothing was applied: the fixture's sonar source and the 1500 m/s depths remain.
    EXPECT_EQ(session_->Sound().Source(), SoundVelocitySource::Sonar);
    EXPECT_EQ(Depths(), DepthsWith(1500.0));

    // Without a project there is nowhere to write.
    session_->Project().Clear();
    // After Clear there is no settings path, so even the sonar source is refused, with its own
    // message.
    EXPECT_FALSE(Confirm(SoundVelocitySource::Sonar));
    EXPECT_EQ(presenter_.TakeTexts(),
              std::vector<std::string>{
                  "No project is open: there is nowhere to keep the sound velocity settings."});
}

}  // namespace
