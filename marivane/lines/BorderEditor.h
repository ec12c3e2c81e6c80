#pragma once
// The border editor without its window: one working border (a closed polygon of plan points), its
// point list, the input mode, the file commands and the mouse pick mode. It works as the survey line
// editor does, without lines, line commands and generation. When the window is destroyed it posts
// WM_EDITOR_CLOSED with kEditorBorder to the chart view.

#include <array>
#include <string_view>
#include <vector>

#include "marivane/lines/BrdFile.h"
#include "marivane/lines/EditorBase.h"

namespace marivane {

class BorderEditorModel final : public EditorBase {
  public:
    // Opens with an empty border, X,Y mode, no file, not modified.
    explicit BorderEditorModel(EditorContext context);

    const std::vector<PlanPoint>& Border() const { return border_; }
    // "X start coordinates" / "Y start coordinates" until the input mode is first chosen.
    std::array<platform::BilingualText, 2> ColumnTitles() const override;

    // Edit from the project tree: the loaded border becomes the working border and its path the file.
    bool LoadForEditing(const BorderFileEntry& entry);

    // Appends the default point ((0, 0), or the fixed L,B position); no selection needed.
    bool AddPoint() override;
    // Inserts the default point before the selected row.
    bool InsertPoint() override;
    bool DeletePoint() override;
    bool EditPoint(int row, std::string_view first, std::string_view second) override;

  private:
    void StartNew() override;
    void Empty() override;
    platform::FileStatus ReadIntoWorkingCopy(const std::filesystem::path& path) override;
    platform::FileStatus WriteWorkingCopy(const std::filesystem::path& path) override;
    const std::vector<PlanPoint>* ListedPoints() const override { return &border_; }
    platform::BilingualText GeographicNote() const override;
    bool AppendPicked(PlanPoint point) override;
    void ReplaceBorder(std::vector<PlanPoint> border, const std::filesystem::path& path);

    std::vector<PlanPoint> border_;
};

}  // namespace marivane
