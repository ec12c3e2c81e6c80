/*
 * Applies a confirmed coordinate page. The record and the calculator take the new parameters
 * first; then the settings file is rewritten only if it exists, and a bilingual box reports the
 * outcome.
 */
#include "marivane/shell/CoordinateSettingsFlow.h"

#include <string>
#include <system_error>

#include "platform/Message.h"

namespace marivane {

bool ConfirmCoordinatePage(geodesy::ParaOfGeo& record, geodesy::CCoordinateCal& calculator,
                           const geodesy::ParaOfGeo& page, const std::filesystem::path& settingsFile) {
    record = page;
    calculator.Parameters() = record;
    calculator.LoadParameters();
    calculator.SetReady(true);
    std::error_code ec;
    // With the error_code form of exists, a path that cannot be checked counts as absent rather
    // than throwing, so nothing is written and success is still shown.
    if (!settingsFile.empty() && std::filesystem::exists(settingsFile, ec) &&
        !geodesy::WriteParaOfGeo(record, settingsFile)) {
        const std::string shown = settingsFile.string();
        platform::ShowBilingualMessage(
            platform::FormatMessageText("坐标系统参数保存到\"%s\"失败！", shown),
            platform::FormatMessageText("Failed to save the coordinate system parameters to \"%s\"!", shown),
            platform::kBoxError);
        return false;
    }
    platform::ShowBilingualMessage("坐标系统参数设置成功！",
                                   "Coordinate system parameter setted successfully!",
                                   platform::kBoxInformation);
    return true;
}

}  // namespace marivane
