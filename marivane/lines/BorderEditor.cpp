/*
 * Holds a border as plan points in border_ and hands them to the shared editor helpers for adding,
 * inserting, deleting and editing rows. Every replacement of the whole border goes through
 * ReplaceBorder, which also tells the base which file the working copy now stands for. That covers
 * a new border, an emptied one, one read with ReadBrdIntoEditor, and one taken from a loaded
 * entry. Saving writes border_ with WriteBrd.
 */
#include "marivane/lines/BorderEditor.h"

namespace marivane {

BorderEditorModel::BorderEditorModel(EditorContext context)
    : EditorBase(context, EditedFileKind::Borders, "%.2f") {}

std::array<platform::BilingualText, 2> BorderEditorModel::ColumnTitles() const {
    // Before a coordinate mode is chosen, the columns are titled as start coordinates; afterwards
    // the base's titles apply.
    if (!ModeChosen())
        return {platform::BilingualText{"X起点坐标", "X start coordinates"},
                platform::BilingualText{"Y起点坐标", "Y start coordinates"}};
    return EditorBase::ColumnTitles();
}

platform::BilingualText BorderEditorModel::GeographicNote() const {
    return {"注意：格式为 纬度（DD MM SS.SSSS N） 经度（DDD MM SS.SSSS E）",
            "Note: the format: latitude (DD MM SS.SSSS N) longitude (DDD MM SS.SSSS E)"};
}

void BorderEditorModel::ReplaceBorder(std::vector<PlanPoint> border, const std::filesystem::path& path) {
    border_ = std::move(border);
    WorkingCopyTaken(path);
}

void BorderEditorModel::StartNew() {
    ReplaceBorder({}, {});
}

// Behaves the same as StartNew: no points and an empty path.
void BorderEditorModel::Empty() {
    ReplaceBorder({}, {});
}

platform::FileStatus BorderEditorModel::ReadIntoWorkingCopy(const std::filesystem::path& path) {
    platform::FileResult<std::vector<PlanPoint>> border = ReadBrdIntoEditor(path);
    // A failed read returns its status and leaves the current points and path unchanged.
    if (!border)
        return border.Status();
    ReplaceBorder(std::move(*border), path);
    return {};
}

bool BorderEditorModel::LoadForEditing(const BorderFileEntry& entry) {
    // Loading is abandoned when the unsaved changes are not resolved, so the current border stays.
    if (!ResolveUnsavedChanges())
        return false;
    ReplaceBorder(entry.border, entry.path);
    return true;
}

platform::FileStatus BorderEditorModel::WriteWorkingCopy(const std::filesystem::path& path) {
    platform::FileStatus status = WriteBrd(path, border_);
    // modified_ stays set when writing fails, so the changes still count as unsaved.
    if (status)
        modified_ = false;
    return status;
}

bool BorderEditorModel::AddPoint() {
    return AppendDefaultPoint(border_, kAddPointLatitude, kAddPointLongitude);
}

bool BorderEditorModel::InsertPoint() {
    // The message passed here is the one used when no insertion position has been selected.
    return InsertDefaultPoint(
        border_, kAddPointLatitude, kAddPointLongitude,
        {"未选择插入点的位置！", "Failed to select the position of the insertion point!"});
}

bool BorderEditorModel::DeletePoint() {
    return DeleteSelectedPoint(border_);
}

bool BorderEditorModel::EditPoint(int row, std::string_view first, std::string_view second) {
    return EditListedPoint(border_, row, first, second);
}

// The point is appended at the end of the border, and the result is always true.
bool BorderEditorModel::AppendPicked(PlanPoint point) {
    border_.push_back(point);
    return true;
}

}  // namespace marivane
