#pragma once
// The questions Marivane's core puts to the user: questions with buttons, file choices, the project
// options dialog and the new-project wizard. The desktop program answers them with dialogs; tests
// and command-line tools answer them from a script. Plain messages, which need no answer, go
// through platform::ShowBilingualMessage instead.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BilingualText.h"
#include "platform/Message.h"

namespace marivane {

// A save question with the buttons Yes, No and Cancel and the question icon.
inline constexpr unsigned kBoxSaveQuestion = 0x03 | platform::kBoxIconQuestion;

// An open or save dialog.
struct FileDialogRequest {
    bool save = false;
    bool multiple = false;                // open dialogs: several files may be chosen
    platform::BilingualText title;        // empty: the system's default title
    std::string filter;                   // "Surveyline File(*.lnw)|*.lnw||"
    std::string defaultName;              // save dialogs only
    std::string defaultExtension;         // ".lnw"
    std::filesystem::path initialFolder;  // empty: the dialog's own choice
};

// The buttons of the project options dialog shown when start-up finds no project.
enum class ProjectOption { NewProject, OpenProject, Cancel };

// What the new-project wizard starts with and what it answers; defined with the project flows
// (marivane/shell/NewProjectTypes.h).
struct NewProjectWizardStart;
struct NewProjectAnswers;

class UserPrompts {
  public:
    virtual ~UserPrompts() = default;

    // A question with the buttons and icon of `boxType` (kBoxSaveQuestion, platform::kBoxConfirm,
    // platform::kBoxDestructiveConfirm); the button pressed.
    virtual platform::MessageAnswer Ask(std::string_view chinese, std::string_view english,
                                        unsigned boxType) = 0;
    platform::MessageAnswer Ask(const platform::BilingualText& text, unsigned boxType) {
        return Ask(text.chinese, text.english, boxType);
    }

    // An open or save dialog; empty when cancelled. At most one path unless request.multiple.
    virtual std::vector<std::filesystem::path> ChooseFiles(const FileDialogRequest& request) = 0;
    // The one file of a dialog, or nothing when cancelled.
    std::optional<std::filesystem::path> ChooseFile(const FileDialogRequest& request) {
        std::vector<std::filesystem::path> chosen = ChooseFiles(request);
        if (chosen.empty())
            return std::nullopt;
        return std::move(chosen.front());
    }

    // The project options dialog ("new project", "open project", "cancel").
    virtual ProjectOption ChooseProjectOption() = 0;

    // The new-project wizard; nothing unless it ends with Finish.
    virtual std::optional<NewProjectAnswers> RunNewProjectWizard(const NewProjectWizardStart& start) = 0;
};

}  // namespace marivane
