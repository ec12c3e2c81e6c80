/*
 * Turns device settings into the texts, widths and diagram positions the device pages show, and
 * turns the user's typed cells back into settings. Rows come from DeviceLocationRows, which every
 * function here reuses, so cell lists, refusals and markers all number rows the same way. Typed
 * text goes through CheckDeviceCell and DeviceCellValue, and ReadDeviceCells applies them to a
 * copy, so a refusal changes nothing.
 */
#include "marivane/shell/DevicePageRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geodesy/CoordinatePageRules.h"
#include "platform/NumberText.h"

namespace marivane {
namespace {

// Index 0 is the device-name column; indexes 1 to 7 follow the offset storage order, which is why
// CellName adds one to a field.
const std::array<platform::BilingualText, kDeviceColumnCount> kColumnTitles{{
    {"设备名", "Device"},
    {"右/米", "Starboard(m)"},
    {"前/米", "Forward(m)"},
    {"下/米", "Vertical(m)"},
    {"艏向/度", "Yaw(Deg)"},
    {"横摇/度", "Roll(Deg)"},
    {"纵摇/度", "Pitch(Deg)"},
    {"时延/秒", "Latency(s)"},
}};

constexpr std::array<int, kDeviceColumnCount> kEnglishWidths{100, 109, 96, 91, 85, 85, 85, 85};
constexpr std::array<int, kDeviceColumnCount> kChineseWidths{76, 76, 76, 76, 76, 78, 78, 78};

std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// The first column's name of a row and the column's title: "换能器，右/米" / "Transducer, Starboard(m)".
platform::BilingualText CellName(const DeviceRow& row, std::size_t field) {
    // at() throws for a field of 7 or more instead of reading past the titles.
    const platform::BilingualText& column = kColumnTitles.at(field + 1);
    return {row.name.chinese + "，" + column.chinese, row.name.english + ", " + column.english};
}

}  // namespace

int ShownModelRow(int modelNo) {
    const auto count = static_cast<int>(DeviceModels().size());
    // Example: with the five models, 4 is shown as is, while -1 or 7 select row 0.
    return modelNo >= 0 && modelNo < count ? modelNo : 0;
}

std::optional<platform::BilingualText> StoreModelChoice(int selectedRow, bool dualHead,
                                                        DeviceSettings& device) {
    if (selectedRow < 0 || selectedRow >= static_cast<int>(DeviceModels().size()))
        return platform::BilingualText{"设备型号未选中！", "Not selected!"};
    device.modelNo = selectedRow;
    device.dualHead = dualHead ? 1 : 0;
    return std::nullopt;
}

std::vector<DeviceRow> DeviceLocationRows(bool dualHead) {
    std::vector<DeviceRow> rows;
    if (dualHead) {
        rows.push_back({DeviceSensor::Transducer, {"换能器1", "Transducer1"}});
        rows.push_back({DeviceSensor::Transducer2, {"换能器2", "Transducer2"}});
    } else {
        rows.push_back({DeviceSensor::Transducer, {"换能器", "Transducer"}});
    }
    rows.push_back({DeviceSensor::Gnss, {"GPS", "GPS"}});
    rows.push_back({DeviceSensor::Motion, {"姿态仪", "Motion"}});
    rows.push_back({DeviceSensor::Heading, {"罗经", "Heading"}});
    return rows;
}

const platform::BilingualText& DeviceColumnTitle(std::size_t column) {
    return kColumnTitles.at(column);
}

int DeviceColumnWidth(std::size_t column, bool english) {
    return english ? kEnglishWidths.at(column) : kChineseWidths.at(column);
}

std::string DeviceCellText(double value) {
    return platform::FormatDouble("%.3f", value);
}

std::optional<platform::BilingualText> CheckDeviceCell(std::string_view text, std::size_t field) {
    const std::string shown(text);
    // size() counts chars, not visible characters; the limit is checked before parsing, so an
    // overlong text is refused for its length alone.
    if (text.size() > kDeviceCellTextLimit)
        return platform::BilingualText{"最多31个字符。", "at most 31 characters may be entered."};
    const std::optional<double> value = geodesy::ParseDecimal(text);
    if (!value)
        return platform::BilingualText{"\"" + shown + "\"不是十进制数字。",
                                       "\"" + shown + "\" is not a decimal number."};
    const platform::SettingRange range = DeviceOffsetRange(field);
    if (!range.Holds(*value))
        return platform::BilingualText{
            "必须在" + Number(range.low) + "到" + Number(range.high) + "之间。",
            "must be between " + Number(range.low) + " and " + Number(range.high) + "."};
    return std::nullopt;
}

std::optional<double> DeviceCellValue(std::string_view text, std::size_t field) {
    // Refused text gives nothing, so the dereferences below only see text that parsed. Example:
    // "1.23456" is kept as 1.235, the value its "%.3f" text shows.
    if (CheckDeviceCell(text, field))
        return std::nullopt;
    // What the cell shows after the edit is what the page keeps.
    return geodesy::ParseDecimal(DeviceCellText(*geodesy::ParseDecimal(text)));
}

DeviceCells DeviceCellsFor(const DeviceSettings& device, bool dualHead) {
    DeviceCells cells;
    // One array of seven texts per shown row, in DeviceLocationRows order: with one head, row 1 is
    // GPS; with two heads, it is the second transducer.
    for (const DeviceRow& row : DeviceLocationRows(dualHead)) {
        const SensorOffsets& offsets = device.Offsets(row.sensor);
        auto& texts = cells.emplace_back();
        for (std::size_t field = 0; field < kOffsetsPerSensor; ++field)
            texts[field] = DeviceCellText(offsets[field]);
    }
    return cells;
}

std::optional<DeviceCellRefusal> ReadDeviceCells(const DeviceCells& cells, bool dualHead,
                                                 DeviceSettings& device) {
    const std::vector<DeviceRow> rows = DeviceLocationRows(dualHead);
    // Edits go to a copy; device is assigned only after every cell has passed, so the first
    // refusal returns with device unchanged.
    DeviceSettings read = device;
    // Bounded by both counts, so a shorter cell list leaves the remaining sensors' values as they
    // were.
    for (std::size_t r = 0; r < rows.size() && r < cells.size(); ++r) {
        SensorOffsets& offsets = read.Offsets(rows[r].sensor);
        for (std::size_t field = 0; field < kOffsetsPerSensor; ++field) {
            const std::string& text = cells[r][field];
            // Example: a held 0.12345 shows "0.123"; if that text comes back unchanged, 0.12345
            // stays rather than becoming 0.123.
            if (text == DeviceCellText(offsets[field]))
                continue;  // untouched: the value keeps every digit it had
            if (const auto why = CheckDeviceCell(text, field)) {
                const platform::BilingualText name = CellName(rows[r], field);
                return DeviceCellRefusal{
                    r, field, {name.chinese + "：" + why->chinese, name.english + ": " + why->english}};
            }
            offsets[field] = *DeviceCellValue(text, field);
        }
    }
    device = read;
    return std::nullopt;
}

std::vector<DiagramMarker> InstallationDiagram(const DeviceSettings& device, bool dualHead) {
    const std::vector<DeviceRow> rows = DeviceLocationRows(dualHead);
    // The largest absolute X or Y over the shown sensors; Z is not used, since the diagram is a
    // plan view.
    double reach = 0.0;
    for (const DeviceRow& row : rows) {
        const SensorOffsets& o = device.Offsets(row.sensor);
        reach = std::max({reach, std::fabs(o[kOffsetX]), std::fabs(o[kOffsetY])});
    }
    std::vector<DiagramMarker> markers;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const SensorOffsets& o = device.Offsets(rows[r].sensor);
        DiagramMarker m{r, 0.0, 0.0};
        // With every X and Y at 0 the markers stay at the centre instead of dividing by zero.
        // Example: transducer X 2 and GPS Y -4 give reach 4, so the transducer's across is 0.5 and
        // the GPS's along is -1.
        if (reach > 0.0) {
            m.across = std::clamp(o[kOffsetX] / reach, -1.0, 1.0);
            m.along = std::clamp(o[kOffsetY] / reach, -1.0, 1.0);
        }
        markers.push_back(m);
    }
    return markers;
}

}  // namespace marivane
