#pragma once
// What the tests of the project flows share: a session wired to a pipeline that never connects, in a
// temporary folder, with the shared recorder of shown messages and scripted answers to its questions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/CoordinateCal.h"
#include "marivane/acquisition/AcquisitionPipeline.h"
#include "marivane/shell/ProjectSession.h"
#include "marivane/shell/ProjectTree.h"
#include "platform/Clock.h"
#include "platform/Message.h"
#include "platform/MessageSink.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFolder.h"

namespace shelltest {

namespace fs = std::filesystem;

// A program folder, a data folder and everything a session needs. The sonar link is never started.
class ShellFixture : public ::testing::Test {
  protected:
    ShellFixture() : pipeline_(engine_, coordinates_, sink_, clock_) {}

    marivane::SessionEnvironment Environment() {
        return marivane::SessionEnvironment{program_, pipeline_, coordinates_, sink_, clock_, prompts_};
    }

    void SetUp() override {
        root_ = temp_.Path();
        program_ = root_ / "program";
        data_ = root_ / "data";
        fs::create_directories(program_);
        fs::create_directories(data_);
        session_ = std::make_unique<marivane::ProjectSession>(Environment());
        platform::SetMessagePresenter(&presenter_);
        platform::SetMessageLanguageEnglish(true);
        clock_.Set({2024, 3, 1, 14, 5, 9, 0});
    }
    void TearDown() override {
        session_.reset();
        platform::SetMessagePresenter(nullptr);
    }

    // Answers of a wizard that creates `name` under the data folder with default settings.
    marivane::NewProjectAnswers Wizard(const std::string& name) const {
        marivane::NewProjectAnswers a;
        a.name = name;
        a.location = data_.string();
        return a;
    }

    // Creates a project through the new-project flow; fails the test when it does not succeed.
    fs::path CreateProject(const std::string& name, std::optional<marivane::NewProjectAnswers> answers = {}) {
        prompts_.wizard.push_back(answers ? *answers : Wizard(name));
        if (session_->Project().IsOpen())
            prompts_.answers.push_back(platform::MessageAnswer::Yes);
        EXPECT_TRUE(session_->NewProject()) << ::testing::PrintToString(presenter_.Texts());
        presenter_.Clear();
        sink_.Take();
        return data_ / name / (name + ".ngn");
    }

    // A fresh session over the same program folder, as after a restart.
    void Restart() {
        session_ = std::make_unique<marivane::ProjectSession>(Environment());
        engine_.surveyState.Set(marivane::SurveyState::Idle());
    }

    testsupport::TempFolder temp_{"shell"};
    fs::path root_;
    fs::path program_;
    fs::path data_;
    marivane::AcquisitionEngine engine_;
    geodesy::CCoordinateCal coordinates_;
    platform::QueueMessageSink sink_;
    platform::FixedClock clock_;
    marivane::AcquisitionPipeline pipeline_;
    testsupport::ScriptedPrompts prompts_;
    testsupport::MessageRecorder presenter_;
    std::unique_ptr<marivane::ProjectSession> session_;
};

// A planned line file content with named lines, for loaders registered by tests.
class NamedItems final : public marivane::FileContent {
  public:
    explicit NamedItems(std::vector<std::string> names) : names_(std::move(names)) {}
    std::size_t ItemCount() const override { return names_.size(); }
    std::string ItemName(std::size_t i) const override {
        return i < names_.size() ? names_[i] : std::string();
    }

  private:
    std::vector<std::string> names_;
};

// A loader that records what it read: one item per text line of the file.
struct SpyLoader {
    std::vector<fs::path> read;
    marivane::FileLoader Loader() {
        return [this](const fs::path& path) -> std::unique_ptr<marivane::FileContent> {
            read.push_back(path);
            std::ifstream in(path);
            std::vector<std::string> lines;
            for (std::string l; std::getline(in, l);) lines.push_back(l);
            return std::make_unique<NamedItems>(std::move(lines));
        };
    }
};

}  // namespace shelltest
