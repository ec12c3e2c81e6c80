#pragma once
// Survey and recording: the start and stop of the survey (the link's threads), the start and stop of
// recording (the raw data file, the track file and the locked depth grid), and the questions the rest
// of the shell asks about what is being recorded. The survey state and the project's lists belong to
// SessionState; what a recording adds to the project is written through ProjectFiles.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "marivane/acquisition/ProcessedPingHandler.h"
#include "marivane/shell/LoadedFiles.h"

namespace marivane {

class ProjectFiles;
class SessionState;

// The files of the last recording started.
struct RecordingFiles {
    std::filesystem::path raw;    // empty when no raw file opened
    std::filesystem::path track;  // empty when no track file opened
};

// The message of a command that would remove, delete, clear or replace a file being recorded.
void ShowRecordingRefusal(const std::filesystem::path& path);

class RecordingFlow {
  public:
    RecordingFlow(SessionState& state, ProjectFiles& files) : state_(state), files_(files) {}
    RecordingFlow(const RecordingFlow&) = delete;
    RecordingFlow& operator=(const RecordingFlow&) = delete;

    const RecordingFiles& LastRecording() const { return lastRecording_; }

    bool StartSurvey();     // idle -> surveying: the link's threads start
    bool StopSurvey();      // surveying -> idle: the link's threads end
    bool StartRecording();  // surveying -> recording; true when a raw data file is recording
    // Recording -> surveying; every recording file flushed and closed. In automatic line switching
    // (ShiftLineMode 1) the chart view is told to switch to the next line.
    bool StopRecording();
    // Close request: refused with a message while surveying or recording.
    bool RequestClose();
    // Whole GiB free for writing on the project folder's volume; -1 without a project or when the
    // query fails.
    int FreeDiskGiB() const;
    // Where the positioned pings go: the locked grid while it is open for update, else nullptr.
    PositionedPingConsumer* SoundingConsumer();
    // While recording: the entry is the open raw data file, the open track file or the locked grid.
    bool IsRecordingFile(FileKind kind, std::size_t index) const;
    // While recording: the path is the open raw data file, the open track file or the locked grid's.
    bool IsRecordingPath(const std::filesystem::path& path) const;

  private:
    // Each false, with its message, when its file did not open.
    bool OpenRawFile(const std::optional<std::filesystem::path>& folder, const std::string& name);
    bool OpenTrackFile(const std::optional<std::filesystem::path>& folder, const std::string& name);
    void OpenLockedGrid();

    SessionState& state_;
    ProjectFiles& files_;
    RecordingFiles lastRecording_;
};

}  // namespace marivane
