/*
 * Implements the desktop prompts: Ask hands its text straight to ShowBilingualMessage, ChooseFiles
 * builds a Qt file dialog from a FileDialogRequest, and the project options and wizard open their
 * dialogs over the parent window. The state shared across calls is the unattended flag, the
 * guarded parent widget and a one-shot scripted path. ChooseFiles consumes the scripted path
 * before it checks the unattended flag, so a scripted answer is still delivered in an unattended
 * run.
 */
#include "marivane/shell/ui/QtUserPrompts.h"

#include <QFileDialog>
#include <QStringList>
#include <cstdio>

#include "marivane/shell/FileDialogFilter.h"
#include "marivane/shell/NewProjectTypes.h"
#include "marivane/shell/ui/CNavigationSheet.h"
#include "marivane/shell/ui/CProjectOptionDlg.h"
#include "platform/Message.h"

namespace marivane::ui {
namespace {

QString FromUtf8(std::string_view text) {
    // The explicit length means the view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each parsed filter entry becomes one Qt name filter; an empty list leaves the dialog's own
// filters in place.
QStringList QtFilters(const std::string& filter) {
    QStringList out;
    for (const FileDialogFilter& f : ParseFileDialogFilter(filter)) out << FromUtf8(DialogFilterText(f));
    return out;
}

// The path is built from the name's UTF-8 bytes.
std::filesystem::path PathOf(const QString& file) {
    const QByteArray bytes = file.toUtf8();
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

platform::MessageAnswer QtUserPrompts::Ask(std::string_view chinese, std::string_view english,
                                           unsigned boxType) {
    return platform::ShowBilingualMessage(chinese, english, boxType);
}

std::vector<std::filesystem::path> QtUserPrompts::ChooseFiles(const FileDialogRequest& request) {
    if (scripted_) {
        // Moving out of an optional leaves it engaged, so the reset is what makes the scripted
        // answer serve one dialog only.
        std::filesystem::path file = std::move(*scripted_);
        scripted_.reset();
        return {std::move(file)};
    }
    const bool english = platform::MessageLanguageEnglish();
    const std::string& title = request.title.In(english);
    if (unattended_) {
        std::fprintf(stderr, "Marivane: the file dialog \"%s\" is not shown in an unattended run\n",
                     title.c_str());
        return {};
    }

    QFileDialog dialog(parent_.data(), FromUtf8(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, !request.save);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save dialog takes any name, whatever request.multiple says; otherwise multiple chooses
    // between several existing files and one.
    dialog.setFileMode(request.save       ? QFileDialog::AnyFile
                       : request.multiple ? QFileDialog::ExistingFiles
                                          : QFileDialog::ExistingFile);
    const QStringList filters = QtFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // A leading dot is dropped, so ".txt" and "txt" give the same default suffix.
    std::string suffix = request.defaultExtension;
    if (!suffix.empty() && suffix.front() == '.')
        suffix.erase(0, 1);
    if (!suffix.empty())
        dialog.setDefaultSuffix(FromUtf8(suffix));
    if (!request.initialFolder.empty())
        dialog.setDirectory(FromUtf8(request.initialFolder.string()));
    if (request.save && !request.defaultName.empty())
        dialog.selectFile(FromUtf8(request.defaultName));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    std::vector<std::filesystem::path> chosen;
    for (const QString& file : dialog.selectedFiles()) chosen.push_back(PathOf(file));
    // A single-file request never returns more than one path.
    if (!request.multiple && chosen.size() > 1)
        chosen.resize(1);
    return chosen;
}

ProjectOption QtUserPrompts::ChooseProjectOption() {
    if (unattended_)
        return ProjectOption::Cancel;
    CProjectOptionDlg dialog(parent_.data());
    // The exec result is ignored: Choice() alone decides the answer.
    dialog.exec();
    return dialog.Choice();
}

std::optional<NewProjectAnswers> QtUserPrompts::RunNewProjectWizard(const NewProjectWizardStart& start) {
    // Unattended: the cautious answer, as if cancelled.
    if (unattended_)
        return std::nullopt;
    // The ui:: qualification calls the free wizard function rather than this member.
    return ui::RunNewProjectWizard(start, this, parent_.data());
}

}  // namespace marivane::ui
