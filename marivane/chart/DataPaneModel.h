#pragma once
// What the data pane shows: the latest values received from the sonar and the sensors, as a table
// of 27 rows (an item name and its value) in both languages, and the speed and depth values the
// chart shows in its overlay.
//
// The window reads the engine's snapshots under their locks when a data update arrives and hands
// copies to the update of that kind; the model itself touches no lock. Each update reports the rows
// whose text changed, so that the window repaints only those, and whether an overlay value changed,
// so that the chart view reads SpeedOverlay() or DepthOverlay() again.
//
// Sonar and GNSS dates and times are shown 8 hours ahead of the received clock (the records
// themselves stay as they were received).

#include <array>
#include <bitset>
#include <optional>
#include <span>
#include <string>

#include "marivane/acquisition/Records.h"
#include "marivane/chart/DataPaneText.h"
#include "marivane/chart/FixSpeedHistory.h"
#include "marivane/shell/DeviceSettings.h"
#include "marivane/shell/DisplaySettings.h"
#include "platform/BilingualText.h"
#include "platform/Clock.h"

namespace marivane {

enum DataPaneRow : int {
    kRowDeviceType,
    kRowOperatorMode,
    kRowPingNumber,
    kRowPingRate,
    kRowSonarDate,
    kRowSonarTime,
    kRowBeamNumber,
    kRowBeamMode,
    kRowOpenAngle,
    kRowDepth,
    kRowGpsDate,
    kRowGpsTime,
    kRowGpsQuality,
    kRowSatellites,
    kRowHdop,
    kRowLatitude,
    kRowLongitude,
    kRowEllipsoidHeight,
    kRowEasting,
    kRowNorthing,
    kRowGridHeight,
    kRowSpeed,
    kRowHeading,
    kRowRoll,
    kRowPitch,
    kRowHeave,
    kRowSoundVelocity,
    kDataPaneRowCount
};

using DataPaneRows = std::bitset<kDataPaneRowCount>;

// The kinds of the chart overlay's values.
enum OverlayKind : int {
    kOverlayDepth = 2,
    kOverlayKnots = 11,
    kOverlayMetresPerSecond = 12,
    kOverlayKilometresPerHour = 13,
};

struct OverlayValue {
    double value = 0.0;
    int kind = kOverlayDepth;
    friend bool operator==(const OverlayValue&, const OverlayValue&) = default;
};

struct DataPaneChange {
    DataPaneRows rows;          // rows whose text changed
    bool speedOverlay = false;  // SpeedOverlay() changed
    bool depthOverlay = false;  // DepthOverlay() changed
    bool Any() const { return rows.any() || speedOverlay || depthOverlay; }
};

class DataPaneModel {
  public:
    // `today` is the computer's local date, which the two date rows show until the first record.
    explicit DataPaneModel(const platform::LocalDateTime& today, int speedUnit = kSpeedKnots);

    // Column 0 "Information", column 1 "Data".
    static const platform::BilingualText& ColumnTitle(int column);
    static const platform::BilingualText& ItemName(int row);
    const platform::BilingualText& Value(int row) const { return values_.at(static_cast<std::size_t>(row)); }
    static const std::string& ItemText(int row, bool english) { return ItemName(row).In(english); }
    const std::string& ValueText(int row, bool english) const { return Value(row).In(english); }

    // GNSS fix: the fixes moved out of the engine's history since the last update (possibly none).
    // The newest fix fills the GNSS rows; the speed comes from the pane's own history.
    DataPaneChange UpdateFixes(std::span<const GnssFix> movedFixes);
    DataPaneChange UpdateHeading(double heading);
    DataPaneChange UpdateAttitude(const AttitudeSample& attitude);
    DataPaneChange UpdatePing(const PingRecord& ping);
    DataPaneChange UpdateNadirDepth(double depth);
    // The device type of the project just opened or created.
    DataPaneChange UpdateDevice(const DeviceSettings& device);
    // Shows the stored speed again with the unit text of `speedUnit` (SheepVelFormat), unconverted:
    // the next fix computes it in the new unit.
    DataPaneChange ChangeSpeedUnit(int speedUnit);

    int SpeedUnit() const { return speedUnit_; }
    double Speed() const { return speed_; }      // in SpeedUnit() as it was when computed
    double Heading() const { return heading_; }  // for the ship symbol of the chart
    double NadirDepth() const { return nadirDepth_; }
    const PingRecord& Ping() const { return ping_; }
    const AttitudeSample& Attitude() const { return attitude_; }
    const FixSpeedHistory& History() const { return history_; }
    // Nothing until the first speed or depth is shown.
    const std::optional<OverlayValue>& SpeedOverlay() const { return speedOverlay_; }
    const std::optional<OverlayValue>& DepthOverlay() const { return depthOverlay_; }

  private:
    void SetRow(int row, platform::BilingualText text, DataPaneChange& change);
    // The text, or the placeholder when the value could not be printed.
    void SetRow(int row, std::optional<platform::BilingualText> text, DataPaneChange& change);
    void SetDateTimeRows(int dateRow, int timeRow, const ReceivedDateTime& received, DataPaneChange& change);
    void ShowSpeed(DataPaneChange& change);

    std::array<platform::BilingualText, kDataPaneRowCount> values_;
    PingRecord ping_{};
    AttitudeSample attitude_{};
    double heading_ = 0.0;
    double nadirDepth_ = 0.0;
    FixSpeedHistory history_;
    int speedUnit_ = kSpeedKnots;
    double speed_ = 0.0;
    std::optional<OverlayValue> speedOverlay_;
    std::optional<OverlayValue> depthOverlay_;
};

}  // namespace marivane
