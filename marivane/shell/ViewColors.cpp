/*
 * Keeps the table of the fourteen chart colours, each with its key, dialog label and start colour,
 * and moves colours between a ViewColors set, the project file and the colour dialog.
 * ReadViewColors lays valid stored values over an existing set, and WriteViewColors writes every
 * key. ChooseViewColor vets one pick made in the dialog. ConfirmViewColors adopts the dialog's set
 * and saves it, showing an error when the write fails.
 */
#include "marivane/shell/ViewColors.h"

#include <optional>
#include <string>

#include "platform/Message.h"
#include "platform/NumberText.h"
#include "platform/Profile.h"

namespace marivane {
namespace {

// Rows must stay in ViewColor order: StartValues copies start colours by position, while reading
// and writing use each row's own colour field.
constexpr std::array<ViewColorInfo, kViewColorCount> kTable{{
    {ViewColor::Border, "PBorderColor", "边界线", platform::Rgb(0, 128, 192)},
    {ViewColor::SurveyLine, "PSurColor", "测线", platform::Rgb(61, 94, 0)},
    {ViewColor::CurrentLine, "PReSurColor", "选中测线", platform::Rgb(128, 0, 128)},
    {ViewColor::DirectionArrow, "PShipOrientColor", "测线方向箭头", platform::Rgb(255, 0, 0)},
    {ViewColor::Track, "PTrackColor", "航迹线", platform::Rgb(0, 255, 255)},
    {ViewColor::MatrixOutline, "PMatrixLineColor", "矩形文件", platform::Rgb(128, 128, 0)},
    {ViewColor::Coverage, "PCoverLineColor", "覆盖线", platform::Rgb(153, 217, 234)},
    {ViewColor::Measure, "PMeasurDisCorlor", "测距线", platform::Rgb(255, 128, 0)},
    {ViewColor::HelperSolid, "PFuzhuSolidLineColor", "辅助实线", platform::Rgb(255, 255, 0)},
    {ViewColor::HelperDashed, "PFuzhuDotLineColor", "辅助虚线", platform::Rgb(255, 55, 55)},
    {ViewColor::Text, "PTextColor", "文字", platform::Rgb(0, 0, 0)},
    {ViewColor::Vessel, "PBoatColor", "船", platform::Rgb(255, 0, 0)},
    {ViewColor::Background, "PViewBKColor", "视图背景色", platform::Rgb(255, 255, 255)},
    {ViewColor::Navigation, "PViewNaviColor", "视图导航色", platform::Rgb(255, 104, 32)},
}};

// Above this a value has bits outside the 24 colour bits: such values are skipped when read and
// masked off when chosen.
constexpr platform::ColourRef kLargestColour = 0x00FFFFFF;

}  // namespace

std::span<const ViewColorInfo, kViewColorCount> ViewColorTable() {
    return kTable;
}

std::array<platform::ColourRef, kViewColorCount> ViewColors::StartValues() {
    std::array<platform::ColourRef, kViewColorCount> values{};
    for (std::size_t i = 0; i < kViewColorCount; ++i) values[i] = kTable[i].start;
    return values;
}

bool ReadViewColors(ViewColors& colours, const std::filesystem::path& projectFile) {
    // A file that cannot be loaded returns false before any colour is touched.
    const std::optional<platform::ProfileText> text = platform::ProfileText::Load(projectFile);
    if (!text)
        return false;
    for (const ViewColorInfo& info : kTable) {
        const std::optional<std::string> value = text->Value(kViewColorSection, info.key);
        // A missing or empty key keeps the caller's colour, so reading over a fresh ViewColors
        // leaves start colours for absent keys.
        if (!value || value->empty())
            continue;
        // Text that does not begin with a number parses to nothing and becomes 0, black; negative
        // numbers and numbers over kLargestColour are skipped instead.
        const std::int64_t number = platform::ParseLeadingInteger(*value).value_or(0);
        if (number < 0 || number > kLargestColour)
            continue;
        colours[info.colour] = static_cast<platform::ColourRef>(number);
    }
    return true;
}

bool WriteViewColors(const ViewColors& colours, const std::filesystem::path& projectFile) {
    // No project means nothing to write, which counts as success.
    if (projectFile.empty())
        return true;
    bool ok = true;
    for (const ViewColorInfo& info : kTable) {
        // The write comes before `&& ok`, so one failed key does not stop the remaining keys from
        // being written.
        ok = platform::WriteProfileString(projectFile, kViewColorSection, info.key,
                                          std::to_string(colours[info.colour])) &&
             ok;
    }
    return ok;
}

bool ChooseViewColor(ViewColors& dialogColours, ViewColor row, platform::ColourRef chosen) {
    // Masking first means a value with stray high bits, e.g. 0x01FFFFFF, is still caught as white
    // below.
    chosen &= kLargestColour;
    if (row == ViewColor::Vessel && chosen == kWhite) {
        platform::ShowBilingualMessage("请选择其他颜色！", "Please select a different color!",
                                       platform::kBoxWarning);
        return false;
    }
    dialogColours[row] = chosen;
    return true;
}

bool ConfirmViewColors(ViewColors& current, const ViewColors& chosen,
                       const std::filesystem::path& projectFile) {
    // The new set is in use before the write, so a failed save leaves it shown but not stored.
    current = chosen;
    if (WriteViewColors(current, projectFile))
        return true;
    const std::string shown = projectFile.string();
    platform::ShowBilingualMessage(
        platform::FormatMessageText("视图颜色保存到\"%s\"失败！", shown),
        platform::FormatMessageText("Failed to save the view colours to \"%s\"!", shown),
        platform::kBoxError);
    return false;
}

}  // namespace marivane
