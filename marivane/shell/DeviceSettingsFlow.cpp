/*
 * Copies the offsets first and pushes them to the positioning objects, so a failed write still
 * leaves positioning on the new values. Only after that does it write the file, post the device
 * refresh to the data pane and show one bilingual box.
 */
#include "marivane/shell/DeviceSettingsFlow.h"

#include <string>
#include <system_error>

#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "platform/Message.h"

namespace marivane {

bool ConfirmDeviceLocationPage(DeviceSettings& record, const PositioningObjects& objects,
                               const DeviceSettings& page, const std::filesystem::path& settingsFile,
                               platform::MessageSink& sink) {
    // Only the five offset blocks are copied. The record keeps its own modelNo and dualHead, so
    // the dual-head test on the next line reads the project's flag, not the page's.
    for (const DeviceSensor sensor : {DeviceSensor::Transducer, DeviceSensor::Transducer2, DeviceSensor::Gnss,
                                      DeviceSensor::Motion, DeviceSensor::Heading})
        record.Offsets(sensor) = page.Offsets(sensor);
    PushDeviceOffsets(record, objects.head1, objects.head2, objects.track, record.DualHeadOn());

    std::error_code ec;
    // is_regular_file reports through ec instead of throwing, so an unreadable path counts as
    // missing. Because of short-circuiting, WriteDeviceLocation is not tried for an empty or
    // missing path.
    const bool written = !settingsFile.empty() && std::filesystem::is_regular_file(settingsFile, ec) &&
                         WriteDeviceLocation(record, settingsFile);
    // Posted before either message box and whatever the outcome, since the record already holds
    // the new values.
    sink.Post(window::DataPane, WM_DATA_UPDATE, kDataProjectOpened, 0);
    if (!written) {
        const std::string shown = settingsFile.string();
        platform::ShowBilingualMessage(
            platform::FormatMessageText(
                "设备参数保存到\"%s\"失败！新的参数已用于定位，但未写入工程设置文件。", shown),
            platform::FormatMessageText("Failed to save the device parameters to \"%s\"! The new values are "
                                        "used for positioning but are not in the project settings file.",
                                        shown),
            platform::kBoxError);
        return false;
    }
    platform::ShowBilingualMessage("设备参数设置成功！", "Device parameters set successfully!",
                                   platform::kBoxInformation);
    return true;
}

}  // namespace marivane
