#pragma once
// The conversion dialog without its widgets: what its fields hold, which controls are enabled, what
// the browse commands and the mode and type buttons change, the checks of the convert command and the
// request it hands to the batch driver, the texts of the progress and the message shown at the end of
// a run. The dialog only binds its controls to this.

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/BilingualText.h"
#include "quillfen/BatchDriver.h"

namespace quillfen {

// What the controls hold. Numbers are kept as typed and read when the convert command runs.
struct FormFields {
    int outputType = kOutputHsx;
    int mode = kFolder;
    std::string dataFile;
    std::string dataFolder;
    std::string targetFolder;
    std::string targetName;
    std::string listName;
    bool surfaceSoundVelocity = false;
    std::string surfaceSoundVelocityValue = "1500.0";
    bool resetCoordinateSystem = false;
    std::string adjustment = "0";
    bool rtkTideFree = false;
    bool resetAntennaHeight = false;  // false: the height entered during the survey
    std::string antennaHeight = "0.0";
};

// Which controls take input. The output type and mode buttons, the option check boxes and the convert
// button follow `idle`; the exit button is always enabled.
struct FormEnabling {
    bool idle = true;  // no conversion running
    bool dataFolder = false, browseDataFolder = false, listName = false;
    bool dataFile = false, browseDataFile = false, targetName = false;
    bool targetFolder = false, browseTargetFolder = false;
    bool surfaceSoundVelocityValue = false;
    bool resetCoordinateSystem = false;
    bool coordinateSettings = false;
    bool antennaHeightSource = false;  // the two buttons "as entered" and "reset"
    bool antennaHeight = false;

    friend bool operator==(const FormEnabling&, const FormEnabling&) = default;
};

// The extension of `name` (what follows its last ".") replaced by that of the output type; a name
// without a "." gets the extension added, an empty name stays empty.
std::string RetypedName(const std::string& name, int outputType);
// A folder as the browse commands write it: ending in "/".
std::string FolderText(const std::filesystem::path& folder);

// The refusals of the convert command that come before any file is read.
namespace formmsg {
extern const platform::BilingualText kTargetIsSource;      // "%s": the path
extern const platform::BilingualText kAdjustmentNotWhole;  // the field is not a whole number
extern const platform::BilingualText kSoundVelocityNeeded;
extern const platform::BilingualText kAntennaHeightNeeded;
extern const platform::BilingualText kExitWhileRunning;  // the question of Exit during a run
extern const platform::BilingualText kCoordinatesSaved;
extern const platform::BilingualText kCoordinatesNotSaved;  // "%s": the file
}  // namespace formmsg

class ConversionForm {
  public:
    FormFields fields;
    bool running = false;

    FormEnabling Enabling() const;

    // The mode buttons: every path and name is cleared.
    void SetMode(int mode);
    // The output type buttons: in single-file mode the target name takes the type's extension.
    void SetOutputType(int outputType);
    // The browse commands, after a folder or file was chosen.
    void DataFolderChosen(const std::filesystem::path& folder);
    void DataFileChosen(const std::filesystem::path& file);
    void TargetFolderChosen(const std::filesystem::path& folder);

    struct Checked {
        std::optional<BatchRequest> request;  // nothing: refused with `refusal`
        platform::BilingualText refusal;
    };
    // The checks of the convert command, in its order: the adjustment constant, the paths and names
    // the mode needs, the numbers, the target not the source; then the request, with `own` as the
    // converter's own coordinate system.
    Checked Check(const geodesy::ParaOfGeo& own) const;
    // A folder run with the antenna height reset asks first whether every file has the same antenna.
    static bool AsksAboutAntenna(const BatchRequest& request);
};

// The percentage text of a run: "Init ..." while a file is read, else the percentage, "n %".
platform::BilingualText ProgressText(const BatchProgress& progress);

// The messages a run shows while it works on another thread are kept and shown in one box at its
// end: the last one (the outcome of the run) first, then the warnings and failures before it, each
// after an empty line, in their order. The box type is the last message's.
struct RunMessage {
    platform::BilingualText text;
    unsigned boxType = 0;
};
std::optional<RunMessage> CombinedRunMessage(const std::vector<RunMessage>& shown);

// The latest progress of a run on another thread, taken by the user-interface thread when it next
// draws: however often the run reports, the dialog redraws only as often as it polls.
class ProgressMailbox {
  public:
    void Post(const BatchProgress& progress);
    // The progress posted since the last Take, if any.
    std::optional<BatchProgress> Take();

  private:
    std::mutex mutex_;
    std::optional<BatchProgress> latest_;
};

}  // namespace quillfen
