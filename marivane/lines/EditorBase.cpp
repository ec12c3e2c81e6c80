/*
 * Implements the file and point commands shared by the line and border editors, around a working
 * copy that the subclasses own and reach through the virtual hooks. The file commands first ask
 * the save question, then run the subclass hook (StartNew, ReadIntoWorkingCopy or Empty). A
 * successful write sets the editor's file, then copies the file into the project and lists it
 * there. Every change to the point list goes through Changed or WorkingCopyTaken, which set or
 * clear the modified flag and post a chart redraw.
 */
#include "marivane/lines/EditorBase.h"

#include <system_error>

#include "marivane/messages/WindowMessages.h"
#include "platform/WholeFile.h"

namespace marivane {
namespace {

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Errors such as a missing target are kept in ec and give false; the lexical comparison then
    // decides.
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    return a.lexically_normal() == b.lexically_normal();
}

bool ValidRow(const std::vector<PlanPoint>& points, int row) {
    return row >= 0 && static_cast<std::size_t>(row) < points.size();
}

}  // namespace

bool RegisterSavedFile(EditedFileKind kind, const std::filesystem::path& saved,
                       const EditorContext& context) {
    if (context.registrar == nullptr)
        return false;
    const std::optional<std::filesystem::path> folder = context.registrar->DataFolder(kind);
    if (!folder)
        return false;
    const std::string name = saved.filename().string();
    if (name.empty())
        return false;
    const std::filesystem::path target = *folder / name;
    // A file saved straight into the project folder is not copied onto itself; it is only listed
    // and loaded.
    if (!SameFile(saved, target)) {
        std::error_code ec;
        if (std::filesystem::exists(target, ec)) {
            const char* chinese = kind == EditedFileKind::PlannedLines
                                      ? "此位置已经包含同名文件，是否替换当前文件？"
                                      : "当前工程文件夹下已有该文件，是否覆盖该文件？";
            if (context.prompt.Ask(chinese, "The file already exists.\nDo you want to replace it?",
                                   platform::kBoxConfirm) != platform::MessageAnswer::Yes)
                return false;
        }
        if (!platform::CopyFileReplacing(saved, target)) {
            platform::ShowBilingualMessage(
                platform::WithValue({"复制文件到\"%s\"失败，该文件未加入工程！",
                                     "Failed to copy the file to \"%s\"; it was not added to the project!"},
                                    target.string()),
                platform::kBoxError);
            return false;
        }
    }
    // Listing, marking and loading all use the project's copy at the target, not the saved file.
    context.registrar->AddToFileList(kind, name);
    context.registrar->MarkShown(kind, name);
    context.registrar->LoadShown(kind, target);
    return true;
}

EditorBase::EditorBase(EditorContext context, EditedFileKind kind, const char* planFormat)
    : context_(context), kind_(kind), planFormat_(planFormat) {}

bool EditorBase::New() {
    if (!ResolveUnsavedChanges())
        return false;
    StartNew();
    return true;
}

bool EditorBase::Open() {
    if (!ResolveUnsavedChanges())
        return false;
    const std::optional<std::filesystem::path> chosen = ChooseFileToOpen();
    if (!chosen)
        return false;
    // The working copy changes only when the read succeeds; the result of ShowMessages is the
    // command's result.
    return ReadIntoWorkingCopy(*chosen).ShowMessages();
}

bool EditorBase::Exit() {
    if (!ResolveUnsavedChanges())
        return false;
    // Pick mode is left before the working copy is emptied, so PickPoint refuses later clicks.
    picking_ = false;
    Empty();
    return true;
}

bool EditorBase::Save() {
    if (path_.empty())
        return SaveAs();
    return WriteAndRegister(path_);
}

bool EditorBase::SaveAs() {
    const std::optional<std::filesystem::path> chosen = context_.prompt.ChooseFile(DialogRequest(true));
    // An empty chosen path counts as a cancelled dialog.
    if (!chosen || chosen->empty())
        return false;
    return WriteAndRegister(*chosen);
}

bool EditorBase::WriteAndRegister(const std::filesystem::path& path) {
    if (!WriteWorkingCopy(path).ShowMessages())
        return false;
    // The file is taken over only after a successful write, so a failed Save As keeps the old
    // file. The registration result is ignored, so a file the project declined still counts as
    // saved.
    path_ = path;
    RegisterSavedFile(kind_, path, context_);
    return true;
}

bool EditorBase::ResolveUnsavedChanges() {
    if (!modified_)
        return true;
    platform::MessageAnswer answer;
    if (path_.empty()) {
        answer = context_.prompt.Ask("是否保存修改？", "Save Changes?", kBoxSaveQuestion);
    } else {
        answer = context_.prompt.Ask(
            platform::WithValue({"是否保存对%s的修改？", "Save changes to %s"}, path_.string()),
            kBoxSaveQuestion);
    }
    // Yes goes on only when the save succeeds, and Save may open the Save As dialog. Any answer
    // other than Yes or No, such as Cancel, stays.
    switch (answer) {
        case platform::MessageAnswer::Yes:
            return Save();
        case platform::MessageAnswer::No:
            return true;
        default:
            return false;
    }
}

std::optional<std::filesystem::path> EditorBase::ChooseFileToOpen() {
    std::optional<std::filesystem::path> chosen = context_.prompt.ChooseFile(DialogRequest(false));
    // Choosing the current file again is refused by its exact path spelling, so the working copy
    // is not read again from the same file.
    if (!chosen || chosen->empty() || chosen->native() == path_.native())
        return std::nullopt;
    return chosen;
}

FileDialogRequest EditorBase::DialogRequest(bool save) const {
    FileDialogRequest request;
    request.save = save;
    if (kind_ == EditedFileKind::PlannedLines) {
        request.title = save ? platform::BilingualText{"测线文件另存为：", "Save the Line File as:"}
                             : platform::BilingualText{"打开测线文件", "Open the Line File"};
        request.filter = "Surveyline File(*.lnw)|*.lnw||";
        request.defaultName = save ? "surveyline1.lnw" : "";
        request.defaultExtension = ".lnw";
    } else {
        request.title = save ? platform::BilingualText{"边界线文件另存为", "Save Border File as"}
                             : platform::BilingualText{"打开边界线文件", "Open the Border File"};
        request.filter = "BorderLine File(*.brd)|*.brd||";
        request.defaultName = save ? "borderLine1.brd" : "";
        request.defaultExtension = ".brd";
    }
    // When a project is open, the dialog starts in the project's folder for this kind; otherwise
    // initialFolder keeps the value FileDialogRequest gives it.
    if (context_.registrar != nullptr) {
        if (const std::optional<std::filesystem::path> folder = context_.registrar->DataFolder(kind_))
            request.initialFolder = *folder;
    }
    return request;
}

std::vector<PointRow> EditorBase::PointRows() const {
    std::vector<PointRow> rows;
    const std::vector<PlanPoint>* points = ListedPoints();
    if (points == nullptr)
        return rows;
    rows.reserve(points->size());
    for (std::size_t i = 0; i < points->size(); ++i)
        rows.push_back(PointRow{static_cast<int>(i) + 1,
                                FormatPointTexts((*points)[i], mode_, context_.coordinates, planFormat_)});
    return rows;
}

void EditorBase::SelectPoint(int row) {
    const std::vector<PlanPoint>* points = ListedPoints();
    // A row is kept only when it indexes the listed points; with no listed points (nullptr), any
    // row clears the selection.
    selectedPoint_ = points != nullptr && ValidRow(*points, row) ? row : -1;
}

void EditorBase::SetInputMode(InputMode mode) {
    mode_ = mode;
    // The flag is set even when the chosen mode is the current one.
    modeChosen_ = true;
    selectedPoint_ = -1;
}

std::array<platform::BilingualText, 2> EditorBase::ColumnTitles() const {
    // Any mode other than X,Y gets the B,L titles.
    if (mode_ == InputMode::PlanXY)
        return {platform::BilingualText{"X坐标", "X coordinates"},
                platform::BilingualText{"Y坐标", "Y coordinates"}};
    return {platform::BilingualText{"B坐标", "B coordinates"},
            platform::BilingualText{"L坐标", "L coordinates"}};
}

platform::BilingualText EditorBase::Note() const {
    if (mode_ == InputMode::PlanXY)
        return {"注意：X为北方向坐标，Y为东方向坐标",
                "Note: X is north-direction coordinate, y is East-direction coordinate"};
    return GeographicNote();
}

void EditorBase::BeginPick() {
    picking_ = true;
    PickBegun();
}

bool EditorBase::PickPoint(PlanPoint point) {
    // A click outside pick mode, or one the subclass refuses, changes nothing and does not set the
    // modified flag.
    if (!picking_ || !AppendPicked(point))
        return false;
    Changed();
    return true;
}

void EditorBase::EndPick() {
    picking_ = false;
    selectedPoint_ = -1;
    PickEnded();
}

void EditorBase::WorkingCopyTaken(const std::filesystem::path& path) {
    path_ = path;
    modified_ = false;
    selectedPoint_ = -1;
    RefreshChart();
}

void EditorBase::Changed() {
    modified_ = true;
    RefreshChart();
}

std::optional<PlanPoint> EditorBase::DefaultPoint(std::string_view latitude,
                                                  std::string_view longitude) const {
    if (mode_ == InputMode::PlanXY)
        return PlanPoint{0.0, 0.0};
    // In L,B mode the default position is decoded like a typed cell, through the coordinate
    // calculator. A text that does not convert shows its error instead of adding a point.
    const DecodedPoint decoded = DecodePointTexts(latitude, longitude, mode_, context_.coordinates);
    if (decoded.error != PointTextError::None) {
        Message(PointTextErrorText(decoded.error));
        return std::nullopt;
    }
    return decoded.point;
}

bool EditorBase::AppendDefaultPoint(std::vector<PlanPoint>& points, std::string_view latitude,
                                    std::string_view longitude) {
    const std::optional<PlanPoint> point = DefaultPoint(latitude, longitude);
    if (!point)
        return false;
    points.push_back(*point);
    Changed();
    return true;
}

bool EditorBase::InsertDefaultPoint(std::vector<PlanPoint>& points, std::string_view latitude,
                                    std::string_view longitude, const platform::BilingualText& noRow) {
    // The row is checked before the default point is built, so a missing selection is reported
    // with noRow rather than with a conversion error.
    if (!ValidRow(points, selectedPoint_)) {
        Message(noRow);
        return false;
    }
    const std::optional<PlanPoint> point = DefaultPoint(latitude, longitude);
    if (!point)
        return false;
    // Inserting at the selected index puts the point before that row: with rows 0 to 4 and row 2
    // selected, the new point becomes index 2 and the old one index 3.
    points.insert(points.begin() + selectedPoint_, *point);
    selectedPoint_ = -1;
    Changed();
    return true;
}

bool EditorBase::DeleteSelectedPoint(std::vector<PlanPoint>& points) {
    if (!ValidRow(points, selectedPoint_)) {
        Message("未选择点！", "No point is selected!");
        return false;
    }
    points.erase(points.begin() + selectedPoint_);
    selectedPoint_ = -1;
    Changed();
    return true;
}

bool EditorBase::EditListedPoint(std::vector<PlanPoint>& points, int row, std::string_view first,
                                 std::string_view second) {
    // The row is checked against the given points, not against the selection.
    if (!ValidRow(points, row)) {
        Message("未选择点！", "No point is selected!");
        return false;
    }
    const DecodedPoint decoded = DecodePointTexts(first, second, mode_, context_.coordinates);
    if (decoded.error != PointTextError::None) {
        Message(PointTextErrorText(decoded.error));
        return false;
    }
    points[static_cast<std::size_t>(row)] = decoded.point;
    Changed();
    return true;
}

void EditorBase::RefreshChart() const {
    // Without a sink no redraw is posted; with one, the message carries kRefreshChart and 0 to the
    // main frame.
    if (context_.sink != nullptr)
        context_.sink->Post(marivane::window::MainFrame, WM_REFRESH_VIEWS, kRefreshChart, 0);
}

void EditorBase::Message(const char* chinese, const char* english) const {
    platform::ShowBilingualMessage(chinese, english, platform::kBoxError);
}

void EditorBase::Message(const platform::BilingualText& text) const {
    platform::ShowBilingualMessage(text, platform::kBoxError);
}

}  // namespace marivane
