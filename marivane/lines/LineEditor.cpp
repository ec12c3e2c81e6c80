/*
 * Implements the survey line editor on top of EditorBase. The working copy is a list of named
 * lines, and the point commands act on the points of the selected line. The line commands add,
 * delete and rename lines, and ShowCount keeps the line count text up to date. Generated parallel
 * and stair-step lines are spliced in around the selected line, and every line is then renumbered.
 * A new working copy from a file, the project tree, New or Exit goes through ReplaceLines, which
 * resets the line selection and pick target before EditorBase clears the modified flag and
 * redraws.
 */
#include "marivane/lines/LineEditor.h"

#include <string>

#include "marivane/lines/LineGenerationCommands.h"
#include "marivane/lines/LnwFile.h"
#include "platform/NumberText.h"

namespace marivane {
LineEditorModel::LineEditorModel(EditorContext context)
    : EditorBase(context, EditedFileKind::PlannedLines, "%.6f") {
    // A new editor starts with one empty line named "1", already selected, the same working copy
    // that StartNew builds.
    lines_.push_back(SurveyLine{"1", {}});
    selectedLine_ = 0;
    countStatus_ = platform::BilingualText{"测线数： 1", "Lines num: 1"};
}

bool LineEditorModel::ValidLine(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < lines_.size();
}

std::vector<PlanPoint>* LineEditorModel::SelectedLinePoints() {
    return ValidLine(selectedLine_) ? &lines_[static_cast<std::size_t>(selectedLine_)].points : nullptr;
}

const std::vector<PlanPoint>* LineEditorModel::ListedPoints() const {
    return ValidLine(selectedLine_) ? &lines_[static_cast<std::size_t>(selectedLine_)].points : nullptr;
}

platform::BilingualText LineEditorModel::GeographicNote() const {
    return {"注意：格式为 纬度（XX XX xx.xxxx N） 经度（XXX XX xx.xxxx E）",
            "Note: the format: latitude (XX XX xx.xxxx N) longitude (XXX XX xx.xxxx E)"};
}

bool LineEditorModel::SelectLine(int index) {
    // The point selection is cleared whether or not the index is valid; an invalid index also
    // leaves no line selected.
    selectedPoint_ = -1;
    if (!ValidLine(index)) {
        selectedLine_ = -1;
        Message("未选择测线！", "Failed to select a line!");
        return false;
    }
    selectedLine_ = index;
    return true;
}

void LineEditorModel::ShowCount() {
    const int count = static_cast<int>(lines_.size());
    countStatus_ = platform::WithValue({"测线数：%s", "Lines num:%s"}, std::to_string(count));
}

void LineEditorModel::ReplaceLines(std::vector<SurveyLine> lines, const std::filesystem::path& path) {
    lines_ = std::move(lines);
    // Indices into the old list are dropped here, since they could point past the end of the new
    // one.
    selectedLine_ = -1;
    pickTarget_ = -1;
    ShowCount();
    WorkingCopyTaken(path);
}

void LineEditorModel::StartNew() {
    ReplaceLines({SurveyLine{"1", {}}}, {});
    // ReplaceLines has just cleared the selection, so the single new line is selected after it.
    selectedLine_ = 0;
}

void LineEditorModel::Empty() {
    ReplaceLines({}, {});
}

platform::FileStatus LineEditorModel::ReadIntoWorkingCopy(const std::filesystem::path& path) {
    platform::FileResult<std::vector<SurveyLine>> lines = ReadLnwIntoEditor(path);
    if (!lines)
        return lines.Status();
    ReplaceLines(std::move(*lines), path);
    return {};
}

bool LineEditorModel::LoadForEditing(const LineFileEntry& entry) {
    if (!ResolveUnsavedChanges())
        return false;
    ReplaceLines(entry.lines, entry.path);
    return true;
}

platform::FileStatus LineEditorModel::WriteWorkingCopy(const std::filesystem::path& path) {
    platform::FileStatus status = WriteLnw(path, lines_);
    // A file without lines (the header alone) cannot be read back, so the changes stay unsaved.
    if (status && !lines_.empty())
        modified_ = false;
    return status;
}

void LineEditorModel::AddLine() {
    // The integer value of the last name plus one; a name that is no number counts as 0.
    const long long next =
        lines_.empty() ? 1 : static_cast<long long>(platform::LeadingInt(lines_.back().name)) + 1;
    lines_.push_back(SurveyLine{std::to_string(next), {}});
    // The new line becomes the selected one: after lines "1" and "12", line "13" is added at index
    // 2 and selected.
    selectedLine_ = static_cast<int>(lines_.size()) - 1;
    selectedPoint_ = -1;
    ShowCount();
    Changed();
}

bool LineEditorModel::DeleteLine() {
    if (!ValidLine(selectedLine_)) {
        Message("未选择测线！", "Failed to select a line!");
        return false;
    }
    const int deleted = selectedLine_;
    lines_.erase(lines_.begin() + deleted);
    // The selection moves to the line before the deleted one, or to the last line when the first
    // was deleted. With three lines, deleting index 0 selects index 1 of the two left, and
    // deleting index 2 also selects index 1.
    if (lines_.empty())
        selectedLine_ = -1;
    else
        selectedLine_ = deleted == 0 ? static_cast<int>(lines_.size()) - 1 : deleted - 1;
    selectedPoint_ = -1;
    ShowCount();
    Changed();
    return true;
}

bool LineEditorModel::RenameSelectedLine(std::string_view name) {
    if (!ValidLine(selectedLine_)) {
        Message("未选择测线！", "Failed to select a line!");
        return false;
    }
    lines_[static_cast<std::size_t>(selectedLine_)].name = std::string(name);
    Changed();
    return true;
}

bool LineEditorModel::AddPoint() {
    // Each point command needs a selected line and has its own message when there is none.
    std::vector<PlanPoint>* points = SelectedLinePoints();
    if (points == nullptr) {
        Message("请选择插入点所属的测线！", "Please select a line that the insertion point belongs to!");
        return false;
    }
    return AppendDefaultPoint(*points, kAddPointLatitude, kAddPointLongitude);
}

bool LineEditorModel::InsertPoint() {
    std::vector<PlanPoint>* points = SelectedLinePoints();
    if (points == nullptr) {
        Message("请选择插入点所属的测线！！", "Please select a line that the insertion point belongs to!!");
        return false;
    }
    return InsertDefaultPoint(*points, kInsertPointLatitude, kInsertPointLongitude,
                              {"未选择点！", "No point is selected!"});
}

bool LineEditorModel::DeletePoint() {
    std::vector<PlanPoint>* points = SelectedLinePoints();
    if (points == nullptr) {
        Message("没有选中测线！", "No line is selected!");
        return false;
    }
    return DeleteSelectedPoint(*points);
}

bool LineEditorModel::EditPoint(int row, std::string_view first, std::string_view second) {
    std::vector<PlanPoint>* points = SelectedLinePoints();
    if (points == nullptr) {
        Message("未选择测线！", "Failed to select a line!");
        return false;
    }
    return EditListedPoint(*points, row, first, second);
}

bool LineEditorModel::AppendPicked(PlanPoint point) {
    // Picked points go to the line at pickTarget_, not to the selected line. ReplaceLines resets
    // pickTarget_ to -1, so picking is refused after a new working copy while it stays -1.
    if (!ValidLine(pickTarget_)) {
        Message("没有选中测线，无法添加点！", "No line is selected, can not add point!");
        return false;
    }
    lines_[static_cast<std::size_t>(pickTarget_)].points.push_back(point);
    return true;
}

void LineEditorModel::InsertGenerated(int reference, GeneratedLines generated) {
    const auto at = lines_.begin() + reference;
    // The lines after the reference go in first, so the reference index still names the reference
    // line when the lines before it are inserted.
    lines_.insert(at + 1, std::make_move_iterator(generated.after.begin()),
                  std::make_move_iterator(generated.after.end()));
    lines_.insert(lines_.begin() + reference, std::make_move_iterator(generated.before.begin()),
                  std::make_move_iterator(generated.before.end()));
    // Every line is renamed to its 1-based position, which replaces all earlier names.
    for (std::size_t i = 0; i < lines_.size(); ++i) lines_[i].name = std::to_string(i + 1);
    // The reference line has moved down by the number of lines inserted before it: reference 2
    // with three lines before it ends at index 5.
    selectedLine_ = reference + static_cast<int>(generated.before.size());
    selectedPoint_ = -1;
    ShowCount();
    // The flag is set and the chart redrawn directly, after the information box, rather than
    // through Changed.
    modified_ = true;
    platform::ShowBilingualMessage("偏移完成", "Offset completed", platform::kBoxInformation);
    RefreshChart();
}

bool LineEditorModel::GenerateParallelLines(const ParallelLineRequest& request) {
    std::optional<GeneratedLines> generated =
        LineGenerationCommands(context_.prompt).ParallelLines(lines_, selectedLine_, request);
    // When the generator returns nothing, the working copy is left unchanged.
    if (!generated)
        return false;
    InsertGenerated(selectedLine_, std::move(*generated));
    return true;
}

bool LineEditorModel::GenerateStairSteps(const StairStepRequest& request) {
    std::optional<GeneratedLines> generated =
        LineGenerationCommands(context_.prompt).StairSteps(lines_, selectedLine_, request);
    if (!generated)
        return false;
    InsertGenerated(selectedLine_, std::move(*generated));
    return true;
}

}  // namespace marivane
