#pragma once
// The survey line editor without its window: the working list of lines, the selection, the input
// mode, the commands of the editor's menu and toolbars, the mouse pick mode and line generation. The
// window shows what the model holds and forwards the user's actions; every message and question goes
// through platform::ShowBilingualMessage and the UserPrompts of the context, every change that the
// chart shows posts WM_REFRESH_VIEWS (0, 0). When the window is destroyed it posts WM_EDITOR_CLOSED
// with kEditorLine to the chart view.

#include <string_view>
#include <vector>

#include "marivane/lines/EditorBase.h"
#include "marivane/lines/LineGeneration.h"
#include "marivane/lines/SurveyLines.h"

namespace marivane {

class LineEditorModel final : public EditorBase {
  public:
    // Opens with one line named 1 without points, selected; X,Y mode; no file; not modified.
    explicit LineEditorModel(EditorContext context);

    const std::vector<SurveyLine>& Lines() const { return lines_; }
    // The line selected in the line list, -1 for none; the point list shows its points.
    int SelectedLine() const { return selectedLine_; }
    // Status bar pane 0: "Lines num:%d" (at opening "Lines num: 1").
    const platform::BilingualText& CountStatus() const { return countStatus_; }

    // Selection change in the line list; "Failed to select a line!" when `index` names no line.
    bool SelectLine(int index);

    // Edit from the project tree: the lines of a loaded file become the working list and its path the
    // editor's file.
    bool LoadForEditing(const LineFileEntry& entry);

    // Line commands.
    void AddLine();
    bool DeleteLine();
    bool RenameSelectedLine(std::string_view name);

    // Point commands on the selected line; L,B mode adds and inserts its fixed default positions.
    bool AddPoint() override;
    bool InsertPoint() override;
    bool DeletePoint() override;
    bool EditPoint(int row, std::string_view first, std::string_view second) override;

    // The line the chart's picks go to: the one selected when picking began, -1 when not picking.
    int PickTarget() const { return pickTarget_; }

    // Line generation around the selected (reference) line (LineGenerationCommands). True when lines
    // were added.
    bool GenerateParallelLines(const ParallelLineRequest& request);
    bool GenerateStairSteps(const StairStepRequest& request);

  private:
    void StartNew() override;
    void Empty() override;
    platform::FileStatus ReadIntoWorkingCopy(const std::filesystem::path& path) override;
    platform::FileStatus WriteWorkingCopy(const std::filesystem::path& path) override;
    const std::vector<PlanPoint>* ListedPoints() const override;
    platform::BilingualText GeographicNote() const override;
    bool AppendPicked(PlanPoint point) override;
    void PickBegun() override { pickTarget_ = selectedLine_; }
    void PickEnded() override { pickTarget_ = -1; }
    bool ValidLine(int index) const;
    // The selected line's points; nullptr when no line is selected.
    std::vector<PlanPoint>* SelectedLinePoints();
    void ReplaceLines(std::vector<SurveyLine> lines, const std::filesystem::path& path);
    void ShowCount();
    void InsertGenerated(int reference, GeneratedLines generated);

    std::vector<SurveyLine> lines_;
    int selectedLine_ = -1;
    int pickTarget_ = -1;
    platform::BilingualText countStatus_;
};

}  // namespace marivane
