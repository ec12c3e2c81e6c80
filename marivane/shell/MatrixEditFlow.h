#pragma once
// The matrix editor's commands as the project sees them: the editor (grid/MatrixEditor) with the
// file choosers, the questions and the project around it. Its window only forwards the fields, the
// File menu and the chart's notifications here and shows the fields again.
//
// Saving refuses to replace a grid file that recording holds (the locked grid, in its own folder or
// as the copy registered in the project), and asks before it empties a grid file that already
// counts soundings. A saved grid is registered in the project: copied into the matrix folder when it
// lies elsewhere (asking before a file of that name is replaced), listed, marked shown, loaded, the
// matrix branch of the project tree rebuilt and the chart redrawn (both posted).
//
// The editor is modified by every value taken and every change dragged on the chart; opening, new
// and a save make it unmodified. Leaving (Exit, the window closed, the program closed) asks to save
// a modified grid; Cancel, or a save that did not happen, keeps the editor open.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "marivane/grid/MatrixEditor.h"

namespace marivane {

class ProjectSession;

class MatrixEditFlow {
  public:
    explicit MatrixEditFlow(ProjectSession& session) : session_(session) {}

    MatrixEditor& Editor() { return editor_; }
    const MatrixEditor& Editor() const { return editor_; }
    bool Modified() const { return modified_; }

    // Enter in a field (MatrixEditor::TakeField); a taken value makes the editor modified.
    bool TakeField(MatrixField field, std::string_view text);
    // A notification code from the chart's outline handles: the fields to show again.
    std::vector<MatrixField> OnOutlineNotification(int code);

    // "打开": the chooser "Open the Matrix File" in the project folder, then MatrixEditor::Open. True
    // when a file was opened.
    bool Open();
    // "新建".
    void New();

    enum class SaveResult { Saved, Cancelled, Refused, Failed };
    // "保存": the cell count check, save as when there is no current file, then the file written and
    // registered.
    SaveResult Save();
    // "另存为": the chooser "Save the Matrix File as" in the matrix folder ("Matrix1.mtrx"), ".mtrx"
    // appended when missing, then the file written and registered.
    SaveResult SaveAs();

    // Leaving the editor: true when it may close (unmodified, No, or Yes and saved).
    bool ConfirmLeave();

  private:
    SaveResult SaveTo(const std::filesystem::path& target);
    // Where registering `file` would put it in the project (nothing while no project is open).
    std::optional<std::filesystem::path> RegisteredPath(const std::filesystem::path& file) const;
    bool Register(const std::filesystem::path& file);

    ProjectSession& session_;
    MatrixEditor editor_;
    bool modified_ = false;
};

inline constexpr const char* kMatrixHoldsSoundingsZh =
    "矩阵文件%s中已有测深数据，保存将清空所有单元格。是否继续？";
inline constexpr const char* kMatrixHoldsSoundingsEn =
    "The matrix file %s holds soundings; saving empties every cell.\nDo you want to continue?";
inline constexpr const char* kMatrixSaveChangesZh = "矩阵已修改，是否保存？";
inline constexpr const char* kMatrixSaveChangesEn = "The matrix has been changed. Do you want to save it?";

}  // namespace marivane
