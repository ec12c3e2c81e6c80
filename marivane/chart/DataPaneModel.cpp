/*
 * Keeps the data pane's 27 bilingual value texts, starting from fixed defaults plus the local
 * date, and updates groups of rows from each kind of record. Every write goes through SetRow,
 * which compares the new text with the stored one and marks the row in the returned DataPaneChange
 * only when it differs; an unprintable value becomes the placeholder. The speed is derived from
 * the model's own fix history, converted to the chosen unit and filtered by a limit for that unit.
 * ShowSpeed and UpdateNadirDepth also keep the overlay values and flag a change only when the
 * value or its kind differs.
 */
#include "marivane/chart/DataPaneModel.h"

#include <array>
#include <cmath>
#include <utility>

namespace marivane {

namespace {

const std::array<platform::BilingualText, 2> kColumnTitles{{
    {"信息项目", "Information"},
    {"项目数据", "Data"},
}};

// These entries are looked up by DataPaneRow, so their order must follow the enum exactly.
const std::array<platform::BilingualText, kDataPaneRowCount> kItemNames{{
    {"设备型号:", "Devie Type:"},  {"工作模式:", "Operator Mode:"},   {"数据帧号:", "Ping Number:"},
    {"Ping   率:", "Ping Rate:"},  {"声纳日期:", "Sonar Date:"},      {"声纳时间:", "Sonar Time:"},
    {"波束数目:", "Beam Number:"}, {"波束模式:", "Beam Mode:"},       {"波束开角:", "Open Angle:"},
    {"垂直深度:", "Depth:"},       {"GPS 日期:", "GPS Date:"},        {"GPS 时间:", "GPS Time:"},
    {"定位状态:", "GPS Quality:"}, {"卫星数量:", "Satellites Used:"}, {"H D O P:", "HDOP:"},
    {"纬      度:", "Latitude:"},  {"经      度:", "Longitude:"},     {"椭 球 高:", "Ellipsoid Height:"},
    {"东坐标X:", "East X:"},       {"北坐标Y:", "North Y:"},          {"高程 h:", "height h:"},
    {"航      速:", "Speed:"},     {"艏      向:", "Heading:"},       {"横      摇:", "Roll:"},
    {"纵      摇:", "Pitch:"},     {"升      沉:", "Heave:"},         {"声纳声速:", "Sound velocity:"},
}};

// The values at creation; the two date rows are filled with the local date.
const std::array<platform::BilingualText, kDataPaneRowCount> kInitialValues{{
    {"TR240", "TR240"},
    {"测量模式", "Realtime"},
    {"0", "0"},
    {"1", "1"},
    {},
    {"08:00:00", "08:00:00"},
    {"512", "512"},
    {"等距模式", "Equi-Distant"},
    {"126", "126"},
    {"00.00米", "00.00 m"},
    {},
    {"08:00:00", "08:00:00"},
    {"未知状态", "Unknown state"},
    {"0", "0"},
    {"0.0", "0.0"},
    {" 00:00:00.000000N", " 00:00:00.000000N"},
    {"000:00:00.000000E", "000:00:00.000000E"},
    {"0.00", "0.00"},
    {"0.000", "0.000"},
    {"0.000", "0.000"},
    {"0.00", "0.00"},
    {"00.00节", "00.00 knot"},
    {"00.00°", "00.00 deg"},
    {"00.00°", "00.00 deg"},
    {"00.00°", "00.00 deg"},
    {"00.00米", "00.00 m"},
    {"1500.00米/秒", "1500.00 m/s"},
}};

// Per speed unit (knots, m/s, km/h): the row's formats, the overlay kind, the conversion from m/s
// and the speed from which a value is taken for a jump of the fix rather than the vessel's speed.
struct SpeedUnitTexts {
    const char* chineseFormat;
    const char* englishFormat;
    int overlayKind;
    double limit;
};
// This table is indexed by the normalised speed unit, so its entry order must follow the numbering
// of the speed unit constants.
constexpr std::array<SpeedUnitTexts, 3> kSpeedUnits{{
    {"%.2f 节", "%.2f knot", kOverlayKnots, 100.0},
    {"%.2f 米/秒", "%.2f m/s", kOverlayMetresPerSecond, 60.0},
    {"%.2f 千米/小时", "%.2f km/h", kOverlayKilometresPerHour, 160.0},
}};

// For example, 10 m/s gives 10 × 3600 / 1852 ≈ 19.44 knots, or 36 km/h. Any unit other than knots
// or km/h returns the value unchanged.
double FromMetresPerSecond(double metresPerSecond, int unit) {
    if (unit == kSpeedKnots)
        return metresPerSecond * 3600.0 / 1852.0;
    if (unit == kSpeedKilometresPerHour)
        return metresPerSecond * 3.6;
    return metresPerSecond;
}

// This always holds a value; the optional only lets it feed the overload of SetRow that takes one.
std::optional<platform::BilingualText> UnsignedText(std::uint64_t value) {
    // Counters are unsigned in the records: a large one is shown as it is, never as a negative number.
    const std::string text = std::to_string(value);
    return platform::BilingualText{text, text};
}

// An absent text stays absent, so SetRow shows the placeholder instead.
std::optional<platform::BilingualText> SameText(std::optional<std::string> text) {
    if (!text)
        return std::nullopt;
    return platform::BilingualText{*text, *text};
}

}  // namespace

DataPaneModel::DataPaneModel(const platform::LocalDateTime& today, int speedUnit)
    : values_(kInitialValues), speedUnit_(NormalSpeedUnit(speedUnit)) {
    // The sum year × 10000 + month × 100 + day gives an eight-digit number for four-digit years,
    // and the same layout as DateNumberText.
    const std::string date =
        std::to_string(static_cast<long long>(today.year) * 10000 + today.month * 100 + today.day);
    values_[kRowSonarDate] = {date, date};
    values_[kRowGpsDate] = {date, date};
}

const platform::BilingualText& DataPaneModel::ColumnTitle(int column) {
    // at() throws std::out_of_range for a column other than 0 or 1, and likewise below for a row
    // outside 0..26.
    return kColumnTitles.at(static_cast<std::size_t>(column));
}

const platform::BilingualText& DataPaneModel::ItemName(int row) {
    return kItemNames.at(static_cast<std::size_t>(row));
}

void DataPaneModel::SetRow(int row, platform::BilingualText text, DataPaneChange& change) {
    platform::BilingualText& value = values_[static_cast<std::size_t>(row)];
    // An equal text leaves the row's bit clear, so the window does not repaint it.
    if (value == text)
        return;
    value = std::move(text);
    change.rows.set(static_cast<std::size_t>(row));
}

void DataPaneModel::SetRow(int row, std::optional<platform::BilingualText> text, DataPaneChange& change) {
    if (text) {
        SetRow(row, std::move(*text), change);
    } else {
        // The placeholder is stored and compared like any text, so repeated failures report no
        // change after the first.
        const std::string placeholder(kDataPanePlaceholder);
        SetRow(row, platform::BilingualText{placeholder, placeholder}, change);
    }
}

void DataPaneModel::SetDateTimeRows(int dateRow, int timeRow, const ReceivedDateTime& received,
                                    DataPaneChange& change) {
    const std::optional<ReceivedDateTime> shifted = ShiftedEightHours(received);
    // An invalid received time blanks both rows together, so a date is never shown next to a time
    // it does not belong to.
    if (!shifted) {
        SetRow(dateRow, std::nullopt, change);
        SetRow(timeRow, std::nullopt, change);
        return;
    }
    SetRow(dateRow, SameText(DateNumberText(*shifted)), change);
    SetRow(timeRow, SameText(TimeOfDayText(*shifted)), change);
}

DataPaneChange DataPaneModel::UpdateFixes(std::span<const GnssFix> movedFixes) {
    DataPaneChange change;
    // Appending before reading Newest lets the newest moved fix win. With no fix moved, the
    // previous newest fix is shown again, and SetRow then reports no change.
    history_.Append(movedFixes);
    const GnssFix* newest = history_.Newest();
    // No fix has arrived yet (an update without one): nothing to show.
    if (newest == nullptr)
        return change;
    const GnssFix& fix = *newest;
    SetDateTimeRows(kRowGpsDate, kRowGpsTime,
                    {fix.year, fix.month, fix.day, fix.hour, fix.minute, fix.seconds}, change);
    SetRow(kRowGpsQuality, GnssQualityText(fix.quality), change);
    SetRow(kRowSatellites, UnsignedText(fix.satellites), change);
    SetRow(kRowHdop, SameText(FormattedValue("%.1f", fix.hdop)), change);
    SetRow(kRowLatitude, SameText(LatitudeText(fix.latitude)), change);
    SetRow(kRowLongitude, SameText(LongitudeText(fix.longitude)), change);
    SetRow(kRowEllipsoidHeight, SameText(FormattedValue("%.2f", fix.height)), change);
    SetRow(kRowEasting, SameText(FormattedValue("%.3f", fix.easting)), change);
    SetRow(kRowNorthing, SameText(FormattedValue("%.3f", fix.northing)), change);
    SetRow(kRowGridHeight, SameText(FormattedValue("%.2f", fix.gridHeight)), change);

    // A speed at or above the unit's limit comes from a jump of the position, not from the vessel:
    // it is neither shown nor kept, so the speed stays the last one shown (and a later change of the
    // unit shows that one again, never the jump).
    if (const std::optional<double> metresPerSecond = history_.MetresPerSecond()) {
        // The speed is converted into the current unit before the limit check, so the limit is in
        // that unit: 100 knots is about 51.4 m/s, for example.
        const double speed = FromMetresPerSecond(*metresPerSecond, speedUnit_);
        if (speed < kSpeedUnits[static_cast<std::size_t>(speedUnit_)].limit)
            speed_ = speed;
    }
    // This runs even when no speed could be computed, and then shows the stored speed.
    ShowSpeed(change);
    return change;
}

void DataPaneModel::ShowSpeed(DataPaneChange& change) {
    const SpeedUnitTexts& unit = kSpeedUnits[static_cast<std::size_t>(speedUnit_)];
    // The stored speed may have been computed in another unit (a unit change does not convert it).
    if (!(speed_ < unit.limit))
        return;
    // The row text and the overlay both take the current unit's formats and overlay kind.
    SetRow(kRowSpeed, FormattedValue(unit.chineseFormat, unit.englishFormat, speed_), change);
    const OverlayValue overlay{speed_, unit.overlayKind};
    // The first shown speed always sets the flag, because the optional starts empty.
    if (speedOverlay_ != overlay) {
        speedOverlay_ = overlay;
        change.speedOverlay = true;
    }
}

DataPaneChange DataPaneModel::ChangeSpeedUnit(int speedUnit) {
    DataPaneChange change;
    speedUnit_ = NormalSpeedUnit(speedUnit);
    const SpeedUnitTexts& unit = kSpeedUnits[static_cast<std::size_t>(speedUnit_)];
    // Here neither the limit is checked nor the overlay touched. A stored 19.44 computed in knots
    // reads 19.44 m/s after a switch to m/s, until the next fix recomputes it.
    SetRow(kRowSpeed, FormattedValue(unit.chineseFormat, unit.englishFormat, speed_), change);
    return change;
}

DataPaneChange DataPaneModel::UpdateHeading(double heading) {
    DataPaneChange change;
    // The ship symbol keeps the last heading that is a number.
    if (std::isfinite(heading))
        heading_ = heading;
    // A non-finite heading still goes to the row, where FormattedValue returns nothing and the
    // placeholder appears.
    SetRow(kRowHeading, FormattedValue("%.2f°", "%.2f deg", heading), change);
    return change;
}

DataPaneChange DataPaneModel::UpdateAttitude(const AttitudeSample& attitude) {
    DataPaneChange change;
    // The whole sample is kept even when some of its fields cannot be printed and their rows show
    // the placeholder.
    attitude_ = attitude;
    SetRow(kRowRoll, FormattedValue("%.2f°", "%.2f  deg", attitude.roll), change);
    SetRow(kRowPitch, FormattedValue("%.2f°", "%.2f  deg", attitude.pitch), change);
    SetRow(kRowHeave, FormattedValue("%.2f米", "%.2f m", attitude.heave), change);
    return change;
}

DataPaneChange DataPaneModel::UpdatePing(const PingRecord& ping) {
    DataPaneChange change;
    ping_ = ping;
    SetRow(kRowPingNumber, UnsignedText(ping.pingNumber), change);
    SetRow(kRowPingRate, SameText(TrimmedRateText(ping.pingRate)), change);
    SetDateTimeRows(kRowSonarDate, kRowSonarTime,
                    {ping.year, ping.month, ping.day, ping.hour, ping.minute, ping.second}, change);
    SetRow(kRowBeamNumber, UnsignedText(ping.beamCount), change);
    SetRow(kRowBeamMode, BeamModeText(ping.beamSpacingMode), change);
    // The opening angle is shown with no decimals: 126.4 reads 126.
    SetRow(kRowOpenAngle, SameText(FormattedValue("%.0f", ping.openingAngle)), change);
    SetRow(kRowSoundVelocity, FormattedValue("%.2f米/秒", "%.2f m/s", ping.surfaceSoundVelocity), change);
    return change;
}

DataPaneChange DataPaneModel::UpdateNadirDepth(double depth) {
    DataPaneChange change;
    std::optional<platform::BilingualText> text = FormattedValue("%.2f米", "%.2f m", depth);
    // A depth that cannot be printed goes to neither the row's text nor the overlay.
    if (text) {
        // Only a printable depth is kept, so NadirDepth() and the overlay hold the last depth that
        // could be shown.
        nadirDepth_ = depth;
        const OverlayValue overlay{depth, kOverlayDepth};
        if (depthOverlay_ != overlay) {
            depthOverlay_ = overlay;
            change.depthOverlay = true;
        }
    }
    // An unprintable depth still replaces the row's text with the placeholder, even though the
    // overlay keeps the old value.
    SetRow(kRowDepth, std::move(text), change);
    return change;
}

DataPaneChange DataPaneModel::UpdateDevice(const DeviceSettings& device) {
    DataPaneChange change;
    // This row is written only here, from the project's device, not from any record.
    SetRow(kRowDeviceType, DeviceTypeText(device.modelNo, device.dualHead), change);
    return change;
}

}  // namespace marivane
