#pragma once
// The desktop's answers to the core's questions: questions as message boxes (through
// ShowBilingualMessage, so that an unattended run answers them cautiously on standard error), file
// choices with the file dialog, the project options with their small dialog and the new-project
// wizard (CNavigationSheet).
//
// A script may name the file that the next file dialog answers (the project of --project): that
// dialog is then not shown. In an unattended run no dialog is ever shown: file dialogs and the wizard
// answer as cancelled and the project options as "cancel".

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <optional>

#include "marivane/messages/UserPrompts.h"

namespace marivane::ui {

class QtUserPrompts final : public marivane::UserPrompts {
  public:
    explicit QtUserPrompts(bool unattended = false) : unattended_(unattended) {}

    // The window the dialogs belong to.
    void SetParent(QWidget* parent) { parent_ = parent; }
    // The next file dialog answers `file` without being shown.
    void AnswerNextFileDialog(std::filesystem::path file) { scripted_ = std::move(file); }

    using marivane::UserPrompts::Ask;
    platform::MessageAnswer Ask(std::string_view chinese, std::string_view english,
                                unsigned boxType) override;
    std::vector<std::filesystem::path> ChooseFiles(const FileDialogRequest& request) override;
    ProjectOption ChooseProjectOption() override;
    std::optional<NewProjectAnswers> RunNewProjectWizard(const NewProjectWizardStart& start) override;

  private:
    bool unattended_;
    QPointer<QWidget> parent_;
    std::optional<std::filesystem::path> scripted_;
};

}  // namespace marivane::ui
