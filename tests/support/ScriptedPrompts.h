#pragma once
// Answers Marivane's questions, file dialogs, project options dialog and new-project wizard in the
// order a test queued them, and keeps what was asked. A question, dialog or wizard that the test did
// not script fails the test.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "marivane/messages/UserPrompts.h"
#include "marivane/shell/NewProjectTypes.h"

namespace testsupport {

struct AskedQuestion {
    std::string chinese;
    std::string english;
    unsigned boxType = 0;
};

// What one file dialog answers: one file, several, or nothing (cancelled).
struct ChosenFiles {
    ChosenFiles(std::filesystem::path file) : paths{std::move(file)} {}
    ChosenFiles(std::nullopt_t) {}
    ChosenFiles(std::vector<std::filesystem::path> files) : paths(std::move(files)) {}
    std::vector<std::filesystem::path> paths;
};

class ScriptedPrompts final : public marivane::UserPrompts {
  public:
    using marivane::UserPrompts::Ask;

    platform::MessageAnswer Ask(std::string_view chinese, std::string_view english,
                                unsigned boxType) override {
        asked.push_back({std::string(chinese), std::string(english), boxType});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << english;
            return platform::MessageAnswer::Cancel;
        }
        const platform::MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::vector<std::filesystem::path> ChooseFiles(const marivane::FileDialogRequest& request) override {
        dialogs.push_back(request);
        if (files.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << request.title.english;
            return {};
        }
        std::vector<std::filesystem::path> chosen = std::move(files.front().paths);
        files.pop_front();
        return chosen;
    }
    marivane::ProjectOption ChooseProjectOption() override {
        ++optionDialogs;
        return option;
    }
    std::optional<marivane::NewProjectAnswers> RunNewProjectWizard(
        const marivane::NewProjectWizardStart& start) override {
        wizardStarts.push_back(start);
        if (wizard.empty()) {
            ADD_FAILURE() << "unexpected new-project wizard";
            return std::nullopt;
        }
        std::optional<marivane::NewProjectAnswers> a = std::move(wizard.front());
        wizard.pop_front();
        return a;
    }

    // The English texts of the questions asked so far.
    std::vector<std::string> AskedEnglish() const {
        std::vector<std::string> out;
        for (const AskedQuestion& q : asked) out.push_back(q.english);
        return out;
    }

    // The script.
    std::deque<platform::MessageAnswer> answers;
    std::deque<ChosenFiles> files;
    std::deque<std::optional<marivane::NewProjectAnswers>> wizard;
    marivane::ProjectOption option = marivane::ProjectOption::Cancel;

    // What was asked.
    std::vector<AskedQuestion> asked;
    std::vector<marivane::FileDialogRequest> dialogs;
    std::vector<marivane::NewProjectWizardStart> wizardStarts;
    int optionDialogs = 0;
};

}  // namespace testsupport
