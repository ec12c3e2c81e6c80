#pragma once
// The colour settings command without its windows: the colour settings dialog's working copy of the
// fourteen chart colours and of the depth colour values, the depth colour editor opened on that copy,
// and what OK and Cancel do to the program's colours, the project's files and the loaded grids.
//
// While the dialog is open only the copy changes, except what the depth colour editor does to the
// program-wide legend (and, through its Save, to the colour file on the user's own order). Cancel of
// the dialog puts the colour table back as it was when the dialog opened; Cancel of the editor puts it
// back as it was when the editor opened. OK makes the copy current, writes the chart colours to the
// project file and the depth colours to the project's colour file (each beside the old file, then
// renamed over it) and recolours every loaded grid.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "marivane/grid/ColourEditor.h"
#include "marivane/grid/ColourTable.h"
#include "marivane/shell/ViewColors.h"
#include "platform/Colour.h"

namespace marivane {

class ProjectSession;

// The system colour chooser: the colour picked starting from `start`, nothing when cancelled. The
// desktop opens its colour dialog; tests answer from a script.
class ColourChooser {
  public:
    virtual ~ColourChooser() = default;
    virtual std::optional<platform::ColourRef> Choose(platform::ColourRef start) = 0;
};

class ColourSettingsFlow {
  public:
    // The copy starts as the session's chart colours and the table's depth colour values. `table` is
    // the program-wide depth colour table, which the grids and the chart's legend use.
    ColourSettingsFlow(ProjectSession& session, DepthColourTable& table);
    ~ColourSettingsFlow();
    ColourSettingsFlow(const ColourSettingsFlow&) = delete;
    ColourSettingsFlow& operator=(const ColourSettingsFlow&) = delete;

    const ViewColors& Colours() const { return colours_; }
    const BandSettings& DepthCopy() const { return depthCopy_; }

    // A row's colour button: the chooser starts at the row's colour; a choice the row refuses (white
    // for the vessel) is said aloud and the row keeps its colour. True when the row took a colour.
    bool ChooseRow(ViewColor row, ColourChooser& chooser);

    // "恢复默认": the fourteen start colours and the depth colour start values.
    void RestoreDefaults();

    // ---- The depth colour editor ("水深颜色"), opened on the copy ------------------------------------

    // Opens the editor (the legend and the current depths are rebuilt from the copy, as the editor
    // does on opening); the table as it stood is kept for the editor's Cancel.
    ColourEditor& OpenEditor();
    ColourEditor* Editor() { return editor_.get(); }
    // A key colour button (0 … 4): the chooser starts at that key colour. True when one was chosen.
    bool EditorChooseKey(std::size_t index, ColourChooser& chooser);
    // "应用", "＋", "－": a refused value is said aloud (ShowBandLayoutProblem); true when taken.
    bool EditorApply(std::string_view minText, std::string_view maxText, std::string_view stepText);
    bool EditorFineUp(std::string_view fineText);
    bool EditorFineDown(std::string_view fineText);
    // "打开": only when the project's colour file exists, a file chosen in the file dialog (starting in
    // the project folder); a file that cannot be read is said aloud. True when the editor took a file.
    bool EditorOpen();
    // "保存": only when the project's colour file exists; a failed write is said aloud and leaves the
    // old file as it was. True when written.
    bool EditorSave();
    // The editor's OK: the copy takes the editor's values. Its Cancel: the table goes back to what it
    // was when the editor opened and the copy stays.
    void EditorOk();
    void EditorCancel();

    // ---- The dialog's buttons ---------------------------------------------------------------------

    // OK: the chart colours become current and are written to the project file; the copy of the depth
    // colour values becomes current, the colour file is rewritten when the project has one, the legend
    // is emptied and every loaded grid recoloured. Every failed write is said aloud naming its file.
    // True when everything was written (the colours are in use in either case).
    bool Ok();
    // Cancel: the colour table back to what it was when the dialog opened; nothing written.
    void Cancel();

    // The project's colour file (project folder + ColorFile), empty without one.
    std::filesystem::path ColourFile() const;

  private:
    ProjectSession& session_;
    DepthColourTable& table_;
    const DepthColourTable tableAtOpening_;
    ViewColors colours_;
    BandSettings depthCopy_;
    std::unique_ptr<ColourEditor> editor_;
    std::optional<DepthColourTable> tableAtEditorOpening_;
};

inline constexpr const char* kColourFileNotSavedEn =
    "Failed to save the colour file \"%s\"! The file was left as it was.";
inline constexpr const char* kColourFileNotSavedZh = "颜色文件\"%s\"保存失败！原文件未改变。";
inline constexpr const char* kColourFileNotReadEn =
    "Failed to read the colour file \"%s\"! Nothing was changed.";
inline constexpr const char* kColourFileNotReadZh = "颜色文件\"%s\"读取失败！数值未改变。";

}  // namespace marivane
