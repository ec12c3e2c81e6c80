#pragma once
// What the line and the border editor share: the current file, the modified flag, the point list
// (its rows, its selection and the point commands on it), the input mode with its column titles and
// note, the pick mode, the file commands New, Open and Exit with the save question before them, Save
// and Save As, and the registration of every saved file in the open project.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marivane/lines/EditorPorts.h"
#include "marivane/lines/PointText.h"
#include "platform/FileStatus.h"

namespace marivane {

// Puts a saved file into the open project: when it already lies in the project's folder of its kind
// its name is listed; otherwise it is copied there (after "The file already exists.\nDo you want to
// replace it?" when a file of that name is there; No leaves the project as it was) and listed. Then
// its key is set to "true" and the project's copy is loaded, shown. Nothing happens without an open
// project. False when the file was not registered.
bool RegisterSavedFile(EditedFileKind kind, const std::filesystem::path& saved, const EditorContext& context);

struct PointRow {
    int number = 0;  // 1-based
    PointTexts texts;
};

class EditorBase {
  public:
    virtual ~EditorBase() = default;
    EditorBase(const EditorBase&) = delete;
    EditorBase& operator=(const EditorBase&) = delete;

    // The file being edited; empty for a new list. The window title shows it.
    const std::filesystem::path& Path() const { return path_; }
    bool Modified() const { return modified_; }
    InputMode Mode() const { return mode_; }
    // The chart's pick mode: left clicks add points (PickPoint of the editor).
    bool Picking() const { return picking_; }

    // File commands. Each starts with the save question and does nothing more when the user stays.
    // New: the working copy a new editor starts with, no file.
    bool New();
    // Open: the file dialog, then the chosen file read into the working copy (its failure shown).
    bool Open();
    // Exit: pick mode ends and the working copy is emptied; true when the window may close.
    bool Exit();

    // Save: Save As without a file, otherwise write the file; then register it in the project. True
    // when the working copy was written.
    bool Save();
    // Save As: the save dialog, then write the chosen file; the editor's file becomes the chosen one
    // only once it is written. True when written.
    bool SaveAs();

    // The rows of the point list: the listed points in the current input mode.
    std::vector<PointRow> PointRows() const;
    // The row selected in the point list, -1 for none.
    int SelectedPoint() const { return selectedPoint_; }
    // Selection change in the point list; an index that names no row clears it.
    void SelectPoint(int row);
    // The input mode; the point selection is cleared.
    void SetInputMode(InputMode mode);
    // The titles of the point list's two value columns in the current input mode.
    virtual std::array<platform::BilingualText, 2> ColumnTitles() const;
    // The note of the input mode for the status bar.
    platform::BilingualText Note() const;

    // Point commands on the listed points.
    virtual bool AddPoint() = 0;
    virtual bool InsertPoint() = 0;
    virtual bool DeletePoint() = 0;
    // The user finished editing a row: its point becomes what the two cells say.
    virtual bool EditPoint(int row, std::string_view first, std::string_view second) = 0;

    // Pick mode: the chart's left clicks go to PickPoint until EndPick.
    void BeginPick();
    // A left click on the chart in pick mode: appends the point to the picking target.
    bool PickPoint(PlanPoint point);
    // A right click, or the editor restored from its minimised state.
    void EndPick();

  protected:
    // `planFormat` is the printf format of the plan coordinates in the point list.
    EditorBase(EditorContext context, EditedFileKind kind, const char* planFormat);

    // The working copy of New, with no file.
    virtual void StartNew() = 0;
    // The empty working copy of Exit, with no file.
    virtual void Empty() = 0;
    // Reads `path` into the working copy, which takes it as its file; on failure nothing changes.
    virtual platform::FileStatus ReadIntoWorkingCopy(const std::filesystem::path& path) = 0;
    // Writes the working copy; clears the modified flag as the format's writer does.
    virtual platform::FileStatus WriteWorkingCopy(const std::filesystem::path& path) = 0;
    // The points the point list shows; nullptr when there are none to show (no line selected).
    virtual const std::vector<PlanPoint>* ListedPoints() const = 0;
    // The note of L,B mode.
    virtual platform::BilingualText GeographicNote() const = 0;
    // Appends a picked point to the picking target; false (and said) when there is none.
    virtual bool AppendPicked(PlanPoint point) = 0;
    // Pick mode began or ended.
    virtual void PickBegun() {}
    virtual void PickEnded() {}

    // The save question of New, Open and Exit (and of editing a file from the project tree). True to go on:
    // nothing to save, the changes were saved, or the user chose No. False to stay as the editor is: Cancel,
    // a cancelled save dialog or a failed write, so that no unsaved change is thrown away against the user's
    // answer.
    bool ResolveUnsavedChanges();
    // A working copy was taken from `path` (empty: none): not modified, no point selected, chart redrawn.
    void WorkingCopyTaken(const std::filesystem::path& path);
    // The working copy changed: modified, chart redrawn.
    void Changed();
    // Whether the input mode was ever chosen since the editor opened.
    bool ModeChosen() const { return modeChosen_; }

    // The point commands on `points` (the listed points): the default point appended, or inserted before
    // the selected row (`noRow` said when there is none); the selected row deleted; row `row` edited.
    bool AppendDefaultPoint(std::vector<PlanPoint>& points, std::string_view latitude,
                            std::string_view longitude);
    bool InsertDefaultPoint(std::vector<PlanPoint>& points, std::string_view latitude,
                            std::string_view longitude, const platform::BilingualText& noRow);
    bool DeleteSelectedPoint(std::vector<PlanPoint>& points);
    bool EditListedPoint(std::vector<PlanPoint>& points, int row, std::string_view first,
                         std::string_view second);

    void RefreshChart() const;
    // An error box.
    void Message(const char* chinese, const char* english) const;
    void Message(const platform::BilingualText& text) const;

    EditorContext context_;
    EditedFileKind kind_;
    std::filesystem::path path_;
    bool modified_ = false;
    InputMode mode_ = InputMode::PlanXY;
    bool picking_ = false;
    int selectedPoint_ = -1;

  private:
    FileDialogRequest DialogRequest(bool save) const;
    // Open's file dialog; nothing when cancelled or when the current file was chosen again.
    std::optional<std::filesystem::path> ChooseFileToOpen();
    bool WriteAndRegister(const std::filesystem::path& path);
    // The point for Add and Insert: (0, 0) in X,Y mode, the given position in L,B mode (nothing, and
    // said, when it does not convert).
    std::optional<PlanPoint> DefaultPoint(std::string_view latitude, std::string_view longitude) const;

    const char* planFormat_;
    bool modeChosen_ = false;
};

}  // namespace marivane
