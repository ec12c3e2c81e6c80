/*
 * Drives the survey and recording states and the files a recording creates. StartRecording picks a
 * free time-stamped name, sets the recording state, then opens the raw data file, the track file
 * and the locked depth grid in that order, skipping any already open. Newly created files are
 * appended to their folder's list file, added to the loaded lists, and their tree branch is
 * refreshed. StopRecording returns to surveying and closes them, and IsRecordingFile and
 * IsRecordingPath let other commands refuse to touch a file in use.
 */
#include "marivane/shell/RecordingFlow.h"

#include <system_error>

#include "geodesy/CoordinateCal.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/ProjectFiles.h"
#include "marivane/shell/ProjectPaths.h"
#include "marivane/shell/SessionState.h"
#include "platform/Message.h"

namespace marivane {

namespace fs = std::filesystem;

namespace {

void ShowError(std::string_view chinese, std::string_view english) {
    platform::ShowBilingualMessage(chinese, english, platform::kBoxError);
}

}  // namespace

// The %s is filled with the path's string in both languages.
void ShowRecordingRefusal(const fs::path& path) {
    platform::ShowBilingualMessage(
        platform::WithValue({"%s正在记录中，停止记录前不能移除、删除、清空或替换！",
                             "%s is being recorded: it cannot be removed, deleted, cleared or replaced until "
                             "recording stops!"},
                            path.string()),
        platform::kBoxError);
}

bool RecordingFlow::StartSurvey() {
    // Starting needs an open project and the command enabled in the current state; StopSurvey
    // checks only the enabling.
    if (!state_.Project().IsOpen() || !state_.Enabled(ShellCommand::StartSurvey))
        return false;
    state_.Pipeline().Link().StartAcquisition();
    return true;
}

bool RecordingFlow::StopSurvey() {
    if (!state_.Enabled(ShellCommand::StopSurvey))
        return false;
    state_.Pipeline().Link().StopAcquisition();
    return true;
}

bool RecordingFlow::RequestClose() {
    if (ProjectReplaceable(state_.State()))
        return true;
    ShowError("当前正在测量或者正在记录，不能关闭软件！",
              "Can not quit Marivane, while recording or surveying!");
    return false;
}

bool RecordingFlow::StartRecording() {
    const ProjectState& project = state_.Project();
    if (!project.IsOpen() || state_.State() != SurveyState::Surveying())
        return false;
    const auto rawFolder = project.FolderPath(DataFolder::Multibeam);
    const auto trackFolder = project.FolderPath(DataFolder::Tracks);

    // Names from the local time; a name in use already (a second start within the same second) gets
    // a suffix, so that no recording is ever appended to another.
    const std::string stamp = TimeStampName(state_.Clock().LocalNow());
    std::string base = stamp;
    // Example: with stamp S, if S.mbm or S.tra exists the next tries are S_2, S_3 and so on; one
    // taken file blocks the base, so both files share it. A missing folder or an exists() that
    // fails counts as free.
    for (int n = 2; n < 1000; ++n) {
        std::error_code ec;
        const bool rawTaken = rawFolder && fs::exists(*rawFolder / (base + ".mbm"), ec);
        const bool trackTaken = trackFolder && fs::exists(*trackFolder / (base + ".tra"), ec);
        if (!rawTaken && !trackTaken)
            break;
        base = stamp + "_" + std::to_string(n);
    }
    // Cleared before anything opens, so it lists only files this start created, not ones already
    // open.
    lastRecording_ = RecordingFiles{};

    state_.SetState(SurveyState::Recording());
    // A raw data file that did not open properly is not recording: back to surveying. Without a
    // track file the raw data file records all the same, but the locked grid is left closed.
    if (!state_.Pipeline().Raw().IsOpen() && !OpenRawFile(rawFolder, base + ".mbm")) {
        state_.SetState(SurveyState::Surveying());
        return false;
    }
    if (!state_.Pipeline().Track().IsOpen() && !OpenTrackFile(trackFolder, base + ".tra"))
        return true;
    OpenLockedGrid();
    return true;
}

bool RecordingFlow::OpenRawFile(const std::optional<fs::path>& folder, const std::string& name) {
    const auto failed = [] {
        ShowError("网络数据文件创建失败！", "Failed to create Data file!");
        return false;
    };
    if (!folder)
        return failed();
    RawRecorder& raw = state_.Pipeline().Raw();
    const fs::path path = *folder / name;
    const RecordingOpenResult opened =
        raw.Open(path, ToRawFileDevice(state_.Device()), state_.Coordinates().Parameters());
    // A file whose header could not be written is closed and deleted, then reported as a failure
    // below; an error from the removal is ignored.
    if (opened == RecordingOpenResult::HeaderWriteFailed) {
        raw.Close();
        std::error_code ec;
        fs::remove(path, ec);
    }
    // AlreadyOpen succeeds without listing the file again or touching lastRecording_.
    if (opened != RecordingOpenResult::Opened && opened != RecordingOpenResult::AlreadyOpen)
        return failed();
    if (opened == RecordingOpenResult::Opened) {
        lastRecording_.raw = path;
        // A failed list append is only reported; the file is still loaded and recording goes on.
        if (!files_.AppendFileListEntry(state_.Project().FolderName(DataFolder::Multibeam), name))
            ShowError("创建网络文件时打开文件列表文件写入失败", "Failed to open the list file");
        state_.Files().Add(FileKind::Multibeam, LoadedFile{path, name, false, nullptr});
        state_.PostTreeRefresh(static_cast<int>(DataFolder::Multibeam),
                               static_cast<int>(DataFolder::Multibeam));
    }
    return true;
}

bool RecordingFlow::OpenTrackFile(const std::optional<fs::path>& folder, const std::string& name) {
    const auto failed = [] {
        ShowError("航迹线文件创建失败！", "Failed to create Track line file!");
        return false;
    };
    if (!folder)
        return failed();
    TrackRecorder& track = state_.Pipeline().Track();
    const fs::path path = *folder / name;
    const RecordingOpenResult opened = track.Open(path);
    if (opened == RecordingOpenResult::HeaderWriteFailed) {
        track.Close();
        std::error_code ec;
        fs::remove(path, ec);
    }
    if (opened != RecordingOpenResult::Opened && opened != RecordingOpenResult::AlreadyOpen)
        return failed();
    if (opened == RecordingOpenResult::Opened) {
        lastRecording_.track = path;
        if (!files_.AppendFileListEntry(state_.Project().FolderName(DataFolder::Tracks), name)) {
            ShowError("创建航迹线文件时打开文件列表文件写入失败",
                      "Failed to open the list file when creating a trackline file");
        }
        // The new track's key is written as "false", like the false flag of its loaded entry, and
        // it starts with empty content.
        files_.WriteProjectKey(FolderSection(DataFolder::Tracks), name, "false");
        state_.Files().Add(FileKind::Tracks,
                           LoadedFile{path, name, false, std::make_unique<TrackFileContent>()});
        state_.PostTreeRefresh(static_cast<int>(DataFolder::Tracks), static_cast<int>(DataFolder::Tracks));
    }
    return true;
}

void RecordingFlow::OpenLockedGrid() {
    auto& matrices = state_.Files().List(FileKind::Matrices);
    const int locked = state_.Files().LockedMatrix();
    GridUpdater& grid = state_.Grid();
    // Nothing opens when the grid is already open or the locked index is outside the matrix list;
    // for example, LockedMatrix -1 leaves it closed.
    if (matrices.empty() || grid.IsOpen() || locked < 0 ||
        static_cast<std::size_t>(locked) >= matrices.size())
        return;
    // Only a successful open writes the locked matrix to the project files.
    if (grid.Open(matrices[static_cast<std::size_t>(locked)]))
        files_.WriteLockedMatrix();
    else
        ShowError("矩阵文件打开失败！", "Failed to open the Matrix file!");
}

bool RecordingFlow::StopRecording() {
    if (!state_.Enabled(ShellCommand::StopRecording))
        return false;
    // The state goes back to surveying before the raw, track and grid files close.
    state_.SetState(SurveyState::Surveying());
    state_.Pipeline().Raw().Close();
    state_.Pipeline().Track().Close();
    state_.Grid().Close();
    if (state_.Display().lineSwitchMode == 1)
        state_.Sink().Post(window::ChartView, WM_RECORDING_STOPPED, 0, 0);
    return true;
}

int RecordingFlow::FreeDiskGiB() const {
    const ProjectState& project = state_.Project();
    // Without a project or with an empty project folder there is no volume to ask, so -1.
    if (!project.IsOpen() || project.projectFolder.empty())
        return -1;
    std::error_code ec;
    const fs::space_info space = fs::space(project.projectFolder, ec);
    if (ec)
        return -1;
    // space.available is the bytes free to this process, which WholeGiB turns into whole GiB.
    return WholeGiB(space.available);
}

PositionedPingConsumer* RecordingFlow::SoundingConsumer() {
    return state_.Grid().IsOpen() ? state_.Grid().Soundings() : nullptr;
}

bool RecordingFlow::IsRecordingFile(FileKind kind, std::size_t index) const {
    if (!state_.State().recording)
        return false;
    const auto& list = state_.Files().List(kind);
    if (index >= list.size())
        return false;
    // The locked matrix counts by its index even if its grid did not open, so it stays guarded for
    // the whole recording.
    if (kind == FileKind::Matrices && static_cast<int>(index) == state_.Files().LockedMatrix())
        return true;
    return IsRecordingPath(list[index].path);
}

bool RecordingFlow::IsRecordingPath(const fs::path& path) const {
    if (!state_.State().recording)
        return false;
    const auto same = [&](const fs::path& open) {
        // An empty path matches nothing; other paths are compared as written first, then through
        // SameFile.
        return !open.empty() && (open == path || SameFile(open, path));
    };
    const auto& matrices = state_.Files().List(FileKind::Matrices);
    const int locked = state_.Files().LockedMatrix();
    // Four paths count: the raw file, the track file, the grid's open file, and the locked matrix
    // entry when its index is in range.
    return same(state_.Pipeline().Raw().Path()) || same(state_.Pipeline().Track().Path()) ||
           same(state_.Grid().OpenPath()) ||
           (locked >= 0 && static_cast<std::size_t>(locked) < matrices.size() &&
            same(matrices[static_cast<std::size_t>(locked)].path));
}

}  // namespace marivane
