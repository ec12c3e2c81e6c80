/*
 * Runs the colour settings dialog without its windows, working on copies of the session's chart
 * colours and the depth colour values. The depth colour editor works on the program-wide table and
 * the depth copy, and its Open and Save report file problems bilingually. Two snapshots of the
 * table, one taken when the dialog opens and one when the editor opens, let each Cancel undo the
 * other's changes. Ok commits everything and recolours the loaded grids.
 */
#include "marivane/session/ColourSettingsFlow.h"

#include <system_error>

#include "marivane/grid/ColourFile.h"
#include "marivane/session/GridPlugin.h"
#include "marivane/shell/ProjectSession.h"
#include "platform/BilingualText.h"
#include "platform/Message.h"

namespace marivane {

namespace fs = std::filesystem;

namespace {

// An empty path counts as absent without touching the filesystem, and the error_code overload
// makes a failed query count as absent instead of throwing.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

void ShowFileMessage(const char* chinese, const char* english, const fs::path& path) {
    platform::ShowBilingualMessage(platform::WithValue({chinese, english}, path.string()),
                                   platform::kBoxError);
}

}  // namespace

// tableAtOpening_ is copied here, before the editor can change the live table, so Cancel can
// always restore the state from when the dialog opened.
ColourSettingsFlow::ColourSettingsFlow(ProjectSession& session, DepthColourTable& table)
    : session_(session),
      table_(table),
      tableAtOpening_(table),
      colours_(session.ViewColours()),
      depthCopy_(table.Settings()) {}

ColourSettingsFlow::~ColourSettingsFlow() = default;

fs::path ColourSettingsFlow::ColourFile() const {
    // With no colour path this gives an empty path, which Exists treats as no file.
    return session_.Project().ColourPath().value_or(fs::path());
}

bool ColourSettingsFlow::ChooseRow(ViewColor row, ColourChooser& chooser) {
    // A cancelled chooser and a colour the row refuses both leave the row as it was and give
    // false.
    const std::optional<platform::ColourRef> chosen = chooser.Choose(colours_[row]);
    return chosen && ChooseViewColor(colours_, row, *chosen);
}

void ColourSettingsFlow::RestoreDefaults() {
    // Only the copies change; the live table stays as it is until the editor or Ok touches it.
    colours_ = ViewColors{};
    depthCopy_ = BandSettings{};
}

ColourEditor& ColourSettingsFlow::OpenEditor() {
    // The snapshot must come before the editor is built, because the editor changes table_.
    // Opening the editor again replaces both, so the new snapshot holds whatever the earlier
    // editor left.
    tableAtEditorOpening_ = table_;
    editor_ = std::make_unique<ColourEditor>(table_, depthCopy_);
    return *editor_;
}

bool ColourSettingsFlow::EditorChooseKey(std::size_t index, ColourChooser& chooser) {
    if (!editor_ || index >= editor_->Values().keys.size())
        return false;
    const std::optional<platform::ColourRef> chosen = chooser.Choose(editor_->Values().keys[index]);
    if (!chosen)
        return false;
    // The mask keeps the low 24 bits, so any top byte the chooser returns is dropped before the
    // key takes the colour.
    editor_->SetKeyColour(index, *chosen & 0xFFFFFFu);
    return true;
}

bool ColourSettingsFlow::EditorApply(std::string_view minText, std::string_view maxText,
                                     std::string_view stepText) {
    return editor_ && ShowBandLayoutProblem(editor_->Apply(minText, maxText, stepText));
}

bool ColourSettingsFlow::EditorFineUp(std::string_view fineText) {
    return editor_ && ShowBandLayoutProblem(editor_->FineUp(fineText));
}

bool ColourSettingsFlow::EditorFineDown(std::string_view fineText) {
    return editor_ && ShowBandLayoutProblem(editor_->FineDown(fineText));
}

bool ColourSettingsFlow::EditorOpen() {
    const fs::path projectFile = ColourFile();
    if (!editor_ || !Exists(projectFile))
        return false;
    FileDialogRequest request;
    request.title = {"打开颜色文件", "Open Color File"};
    request.filter = "Pexa Color Files (*.ckr)|*.clr||";
    request.defaultExtension = ".clr";
    request.initialFolder = session_.Project().projectFolder;
    const std::optional<fs::path> chosen = session_.Prompts().ChooseFile(request);
    if (!chosen)
        return false;
    // Damaged has already been reported by the editor, and NoProjectFile is silent, so only
    // Unreadable is reported here.
    switch (editor_->Open(projectFile, *chosen)) {
        case ColourEditor::OpenResult::Opened:
            return true;
        case ColourEditor::OpenResult::Unreadable:
            ShowFileMessage(kColourFileNotReadZh, kColourFileNotReadEn, *chosen);
            return false;
        case ColourEditor::OpenResult::Damaged:  // said by the editor
        case ColourEditor::OpenResult::NoProjectFile:
            return false;
    }
    return false;
}

bool ColourSettingsFlow::EditorSave() {
    if (!editor_)
        return false;
    const fs::path projectFile = ColourFile();
    switch (editor_->Save(projectFile)) {
        case ColourEditor::SaveResult::Written:
            return true;
        case ColourEditor::SaveResult::Failed:
            ShowFileMessage(kColourFileNotSavedZh, kColourFileNotSavedEn, projectFile);
            return false;
        case ColourEditor::SaveResult::NoProjectFile:
            return false;
    }
    return false;
}

void ColourSettingsFlow::EditorOk() {
    if (!editor_)
        return;
    // The copy takes the editor's values, and the table keeps what the editor did to it.
    depthCopy_ = editor_->Ok();
    editor_.reset();
    tableAtEditorOpening_.reset();
}

void ColourSettingsFlow::EditorCancel() {
    if (!editor_)
        return;
    // OpenEditor sets the snapshot together with editor_, and every path that resets editor_ also
    // resets the snapshot, so it is present here.
    table_ = *tableAtEditorOpening_;
    editor_.reset();
    tableAtEditorOpening_.reset();
}

bool ColourSettingsFlow::Ok() {
    EditorCancel();  // an editor still open has not been confirmed
    // A failed chart-colour write only makes the result false; the depth colours and the
    // recolouring still go ahead.
    bool ok = ConfirmViewColors(session_.ViewColours(), colours_, session_.Project().projectFile);
    const fs::path colourFile = ColourFile();
    if (ConfirmColourSettings(table_, depthCopy_, colourFile) == ColourFileWrite::Failed) {
        ShowFileMessage(kColourFileNotSavedZh, kColourFileNotSavedEn, colourFile);
        ok = false;
    }
    // Only entries holding a matrix with a valid grid are recoloured, and other entries are
    // skipped.
    for (LoadedFile& file : session_.Files().List(FileKind::Matrices)) {
        auto* content = dynamic_cast<MatrixContent*>(file.content.get());
        if (content != nullptr && content->grid.matrix.Valid())
            content->grid.matrix.Recolour(table_);
    }
    return ok;
}

void ColourSettingsFlow::Cancel() {
    editor_.reset();
    tableAtEditorOpening_.reset();
    // The editor's own snapshot is dropped, not restored, because the dialog's snapshot is older
    // and covers the editor's changes too.
    table_ = tableAtOpening_;
}

}  // namespace marivane
