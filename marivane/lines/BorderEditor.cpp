#include "marivane/lines/BorderEditor.h"

namespace marivane {

BorderEditorModel::BorderEditorModel(EditorContext context) : EditorBase(context, EditedFileKind::Borders) {}

std::vector<PointRow> BorderEditorModel::PointRows() const {
    std::vector<PointRow> rows;
    rows.reserve(border_.size());
    for (std::size_t i = 0; i < border_.size(); ++i)
        rows.push_back(PointRow{static_cast<int>(i) + 1,
                                FormatPointTexts(border_[i], mode_, context_.coordinates, "%.2f")});
    return rows;
}

std::array<platform::BilingualText, 2> BorderEditorModel::ColumnTitles() const {
    if (!modeSwitched_)
        return {platform::BilingualText{"X起点坐标", "X start coordinates"},
                platform::BilingualText{"Y起点坐标", "Y start coordinates"}};
    if (mode_ == InputMode::PlanXY)
        return {platform::BilingualText{"X坐标", "X coordinates"},
                platform::BilingualText{"Y坐标", "Y coordinates"}};
    return {platform::BilingualText{"B坐标", "B coordinates"},
            platform::BilingualText{"L坐标", "L coordinates"}};
}

platform::BilingualText BorderEditorModel::Note() const {
    if (mode_ == InputMode::PlanXY)
        return {"注意：X为北方向坐标，Y为东方向坐标",
                "Note: X is north-direction coordinate, y is East-direction coordinate"};
    return {"注意：格式为 纬度（DD MM SS.SSSS N） 经度（DDD MM SS.SSSS E）",
            "Note: the format: latitude (DD MM SS.SSSS N) longitude (DDD MM SS.SSSS E)"};
}

void BorderEditorModel::SelectPoint(int row) {
    selectedPoint_ = ValidRow(row) ? row : -1;
}

void BorderEditorModel::SetInputMode(InputMode mode) {
    mode_ = mode;
    modeSwitched_ = true;
    selectedPoint_ = -1;
}

void BorderEditorModel::Changed() {
    modified_ = true;
    RefreshChart();
}

void BorderEditorModel::ReplaceBorder(std::vector<PlanPoint> border, const std::filesystem::path& path) {
    border_ = std::move(border);
    path_ = path;
    modified_ = false;
    selectedPoint_ = -1;
    RefreshChart();
}

void BorderEditorModel::StartNew() {
    ReplaceBorder({}, {});
}

void BorderEditorModel::Empty() {
    ReplaceBorder({}, {});
}

platform::FileStatus BorderEditorModel::ReadIntoWorkingCopy(const std::filesystem::path& path) {
    platform::FileResult<std::vector<PlanPoint>> border = ReadBrdIntoEditor(path);
    if (!border)
        return border.Status();
    ReplaceBorder(std::move(*border), path);
    return {};
}

bool BorderEditorModel::LoadForEditing(const BorderFileEntry& entry) {
    if (!ResolveUnsavedChanges())
        return false;
    ReplaceBorder(entry.border, entry.path);
    return true;
}

platform::FileStatus BorderEditorModel::WriteWorkingCopy(const std::filesystem::path& path) {
    platform::FileStatus status = WriteBrd(path, border_);
    if (status)
        modified_ = false;
    return status;
}

std::optional<PlanPoint> BorderEditorModel::DefaultPoint() const {
    if (mode_ == InputMode::PlanXY)
        return PlanPoint{0.0, 0.0};
    const DecodedPoint decoded =
        DecodePointTexts(kAddPointLatitude, kAddPointLongitude, mode_, context_.coordinates);
    if (decoded.error != PointTextError::None) {
        Message(PointTextErrorText(decoded.error));
        return std::nullopt;
    }
    return decoded.point;
}

bool BorderEditorModel::AddPoint() {
    const std::optional<PlanPoint> point = DefaultPoint();
    if (!point)
        return false;
    border_.push_back(*point);
    Changed();
    return true;
}

bool BorderEditorModel::InsertPoint() {
    if (!ValidRow(selectedPoint_)) {
        Message("未选择插入点的位置！", "Failed to select the position of the insertion point!");
        return false;
    }
    const std::optional<PlanPoint> point = DefaultPoint();
    if (!point)
        return false;
    border_.insert(border_.begin() + selectedPoint_, *point);
    selectedPoint_ = -1;
    Changed();
    return true;
}

bool BorderEditorModel::DeletePoint() {
    if (!ValidRow(selectedPoint_)) {
        Message("未选择点！", "No point is selected!");
        return false;
    }
    border_.erase(border_.begin() + selectedPoint_);
    selectedPoint_ = -1;
    Changed();
    return true;
}

bool BorderEditorModel::EditPoint(int row, std::string_view first, std::string_view second) {
    if (!ValidRow(row)) {
        Message("未选择点！", "No point is selected!");
        return false;
    }
    const DecodedPoint decoded = DecodePointTexts(first, second, mode_, context_.coordinates);
    if (decoded.error != PointTextError::None) {
        Message(PointTextErrorText(decoded.error));
        return false;
    }
    border_[static_cast<std::size_t>(row)] = decoded.point;
    Changed();
    return true;
}

bool BorderEditorModel::PickPoint(PlanPoint point) {
    if (!picking_)
        return false;
    border_.push_back(point);
    Changed();
    return true;
}

void BorderEditorModel::EndPick() {
    picking_ = false;
    selectedPoint_ = -1;
}

}  // namespace marivane
