#pragma once
// What the new-project wizard starts with and what it answers (UserPrompts::RunNewProjectWizard).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/ParaOfGeo.h"
#include "marivane/acquisition/SoundVelocity.h"
#include "marivane/messages/UserPrompts.h"
#include "marivane/shell/AlarmSettings.h"
#include "marivane/shell/DeviceSettings.h"

namespace marivane {

// What the new-project wizard starts with.
struct NewProjectWizardStart {
    std::string name;                // the local time as "%Y%m%d_%H%M%S"
    std::filesystem::path location;  // the folder that holds the last project, or the default data folder
    std::optional<std::filesystem::path> dataFolder;  // ~/MarivaneData, made on Next when chosen
    std::filesystem::path templateFolder;             // where the template chooser starts
    std::filesystem::path profileFolder;  // where the profile chooser starts: the current project folder
    geodesy::ParaOfGeo geo;               // copy of the current coordinate system
    AlarmSettings alarm;                  // copy of the current alarm record
    DeviceSettings device;                // the current device record (installation page)
};

// The wizard's answers when it ends with Finish.
struct NewProjectAnswers {
    std::string name;      // project name as typed
    std::string location;  // folder that will hold the project folder, as typed

    // Copy-from-project: settings, colours and (optionally) borders, planned lines and matrices are
    // taken from the template project; the pages below are then not used.
    bool copyProject = false;
    std::filesystem::path templateProject;  // its .ngn
    bool copyBorders = false;
    bool copyPlannedLines = false;
    bool copyMatrices = false;

    // The pages of the settings branch.
    geodesy::ParaOfGeo geo;
    DeviceSettings device;  // model index, dual-head flag and installation offsets
    AlarmSettings alarm;
    SoundVelocitySource soundSource = SoundVelocitySource::Sonar;
    double averageVelocity = kDefaultSoundVelocity;
    std::filesystem::path profileFile;  // the chosen profile, for source 0
};

}  // namespace marivane
