#pragma once
// The end of the device settings command after OK: the installation page's offsets become the
// program's, the three positioning objects take them, the project's settings file gets its section
// "DeviceLocation" rewritten, the data pane's device row is refreshed, and the outcome is said.

#include <filesystem>

#include "marivane/shell/DeviceSettings.h"
#include "platform/MessageSink.h"

class CBeamora;

namespace marivane {

// The three positioning objects: the first head's, the second head's and the transducer track's.
struct PositioningObjects {
    CBeamora& head1;
    CBeamora& head2;
    CBeamora& track;
};

// In this order: the offsets of `page` (all five blocks; the model index and the dual-head flag of
// `record` stay, as they are fixed when the project is created) copied into `record`; PushDeviceOffsets
// with the second transducer only when `record` runs two heads; section DeviceLocation (all 35 keys)
// written to `settingsFile`; WM_DATA_UPDATE (device) posted to the data pane; "Device parameters set
// successfully!" shown. When `settingsFile` is empty, missing or cannot be written, an error naming
// it is shown instead of the success (the record and the objects keep the new values) and false
// comes back.
bool ConfirmDeviceLocationPage(DeviceSettings& record, const PositioningObjects& objects,
                               const DeviceSettings& page, const std::filesystem::path& settingsFile,
                               platform::MessageSink& sink);

}  // namespace marivane
