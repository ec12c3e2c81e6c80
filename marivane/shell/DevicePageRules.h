#pragma once
// What the two device pages show and take, without their widgets: the model page's list and choice,
// the installation page's rows, columns and cell texts, the check of every typed cell, and where the
// installation diagram places each sensor. The pages only draw these and hand the user's input back.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marivane/shell/DeviceSettings.h"
#include "platform/BilingualText.h"

namespace marivane {

// ---- Model page ------------------------------------------------------------------------------------

// The list row shown for a stored model index: the index itself when it names a model, else 0 (the
// first model), so a damaged index never leaves the list without a selection.
int ShownModelRow(int modelNo);

// The model page's answer: the selected row (-1 when none) and the dual-head check. Nothing selected
// is refused with "Not selected!" and leaves `device` as it was; otherwise the row becomes the model
// index and the check the dual-head flag (1 or 0).
std::optional<platform::BilingualText> StoreModelChoice(int selectedRow, bool dualHead,
                                                        DeviceSettings& device);

// ---- Installation page ------------------------------------------------------------------------------

// At most this many characters may be typed into a cell.
inline constexpr std::size_t kDeviceCellTextLimit = 31;

// One row of the installation list: the sensor whose offsets it shows and its name.
struct DeviceRow {
    DeviceSensor sensor;
    platform::BilingualText name;
};

// Transducer (or Transducer1 and Transducer2 with two heads), GPS, Motion, Heading, in this order.
std::vector<DeviceRow> DeviceLocationRows(bool dualHead);

// The first column's title ("Device") and the seven offset columns' titles, in storage order.
inline constexpr std::size_t kDeviceColumnCount = 1 + kOffsetsPerSensor;
const platform::BilingualText& DeviceColumnTitle(std::size_t column);
// The narrowest width of each column, in pixels, in each language.
int DeviceColumnWidth(std::size_t column, bool english);

// How a value is shown in a cell: "%.3f".
std::string DeviceCellText(double value);

// The value of a typed cell text as the page keeps it (the text parsed, written back with "%.3f" and
// read again), or nothing when the text is refused.
std::optional<double> DeviceCellValue(std::string_view text, std::size_t field);

// Why a typed cell text is refused, without the cell's name: too long, not a plain finite decimal
// number ("nan", "1e999", letters, empty), or outside the field's range. Nothing when it is taken.
std::optional<platform::BilingualText> CheckDeviceCell(std::string_view text, std::size_t field);

// The texts of the installation list: one row of seven cells per DeviceLocationRows(dualHead).
using DeviceCells = std::vector<std::array<std::string, kOffsetsPerSensor>>;
DeviceCells DeviceCellsFor(const DeviceSettings& device, bool dualHead);

// A refused cell: its place in the list and the message naming it.
struct DeviceCellRefusal {
    std::size_t row = 0;
    std::size_t field = 0;
    platform::BilingualText message;
};

// Reads the list back into `device`. A cell whose text is still DeviceCellText of the value held for it
// keeps that value exactly; any other text must pass CheckDeviceCell and gives DeviceCellValue. The
// first refused cell (row by row, left to right) comes back and `device` is left unchanged; rows of
// sensors not shown (the second transducer with one head) keep their values.
std::optional<DeviceCellRefusal> ReadDeviceCells(const DeviceCells& cells, bool dualHead,
                                                 DeviceSettings& device);

// ---- Installation diagram --------------------------------------------------------------------------

// One sensor's marker in the plan view of the vessel: the row it stands for and its place, with
// `across` towards starboard and `along` towards the bow, each within -1 to 1 (the largest lever arm
// shown reaches 1; all markers sit at the centre while every lever arm is 0).
struct DiagramMarker {
    std::size_t row = 0;
    double across = 0.0;
    double along = 0.0;
};
std::vector<DiagramMarker> InstallationDiagram(const DeviceSettings& device, bool dualHead);

}  // namespace marivane
