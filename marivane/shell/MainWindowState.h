#pragma once
// What the main window shows of the session: its title and the sound velocity text of status pane 1,
// and the filter of the open-project dialog. The flows set them; the window draws them. Nothing here
// is survey state (SessionState owns that).

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "marivane/acquisition/SoundVelocity.h"

namespace marivane {

// Which flow shows the sound velocity source in status pane 1 (the texts differ slightly).
enum class SoundStatusContext { Opened, NewProject, CopiedProject };

// The text of status pane 1 for a sound velocity source.
std::string SoundVelocityStatusText(SoundVelocitySource source, std::string_view profileName,
                                    double averageVelocity, SoundStatusContext context, bool english);

// The filter of the dialogs that choose a project file.
inline constexpr std::string_view kProjectFileFilter = "Project File(*.ngn)|*.ngn||";

class MainWindowState {
  public:
    const std::string& WindowTitle() const { return title_; }
    const std::string& SoundVelocityStatus() const { return soundStatus_; }

    // "Marivane_No Project" in the language of the messages.
    void ShowNoProjectTitle();
    // The project file as the title; at start-up it follows "Marivane_".
    void ShowProjectTitle(const std::filesystem::path& projectFile, bool withProgramName = false);
    // Status pane 1 from the sound velocity source, in the language of the messages.
    void ShowSoundVelocity(const SoundVelocity& sound, SoundStatusContext context);
    // Status pane 1 with a text of its own (the sound velocity dialog words it differently).
    void ShowSoundVelocityText(std::string text) { soundStatus_ = std::move(text); }

  private:
    std::string title_;
    std::string soundStatus_;
};

}  // namespace marivane
