/*
 * Judges each data stream by how long ago it last arrived and turns that into the look, text and
 * beep count of the status panes. Ages come from the engine's stamps within one day.
 * UpdateStatusPanes checks the network link first, then the device alarm switch, then each stream,
 * while StatusMonitor supplies an advancing tick whose phase makes alarms blink. The disk checks
 * are separate: each shows a warning and reports whether it did.
 */
#include "marivane/shell/StatusMonitor.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "marivane/acquisition/AcquisitionEngine.h"
#include "platform/BilingualText.h"
#include "platform/Message.h"

namespace marivane {
namespace {

// NextTick wraps to 0 on reaching this value, so tick + 1 never overflows an int.
constexpr int kTickLimit = 2147483639;

const platform::BilingualText kNetDisconnected{"网络已断开", "Net Disconnected"};
const platform::BilingualText kNetConnected{"网络已连接", "Net Connected"};
const platform::BilingualText kNoTime{"无ZDA时间同步", "No ZDA Data"};
const platform::BilingualText kNoGnss{"无GGA定位数据", "No GPS data"};
const platform::BilingualText kNoMotion{"无姿态数据", "No Motion data"};
const platform::BilingualText kNoHeading{"无艏向数据", "No Heading data"};
const platform::BilingualText kNoSonar{"无声呐数据", "No Sonar Data"};
const platform::BilingualText kNoDualSonar{"两个探头无数据", "Dual Sonar NO Data"};
const platform::BilingualText kNoSlaveSonar{"从探头无数据", "Slave Sonar NO Data"};
const platform::BilingualText kNoMasterSonar{"主探头无数据", "Master Sonar NO Data"};
const platform::BilingualText kRecordingStopped{"写入失败，记录已停止", "Write failed: recording stopped"};

struct QualityEntry {
    int quality;
    platform::BilingualText name;
    int level;
};

// Each quality code with its pane name and the level compared with the alarm threshold. Codes 3
// and 5 share a name, and unlisted codes get level 0.
const QualityEntry kQualities[] = {
    {0, {"初始化", "Initializing"}, 0}, {1, {"单点定位", "Stand Alone"}, 1},
    {2, {"码差分", "Differential"}, 2}, {3, {"浮点解", "RTK Float"}, 2},
    {4, {"固定解", "RTK Fixed"}, 4},    {5, {"浮点解", "RTK Float"}, 2},
    {6, {"正在估算", "Estimated"}, 0},  {9, {"WAAS差分", "WAAS Diff"}, 2},
};

const QualityEntry* FindQuality(int quality) {
    for (const QualityEntry& e : kQualities) {
        if (e.quality == quality)
            return &e;
    }
    return nullptr;
}

// Strictly greater, so an age equal to kStreamSilentAfter still counts as live.
bool Silent(std::uint32_t age) {
    return age > kStreamSilentAfter;
}

// Shows the alarm in the on phase (with one beep) and the normal look in the off phase.
void Blink(StatusPanes& out, int pane, std::string text, bool on) {
    // In the off phase the pane keeps the look StatusPanes starts with, and no beep is counted.
    if (!on)
        return;
    out.Pane(pane) = PaneView{PaneLook::Alarm, std::move(text)};
    ++out.beeps;
}

}  // namespace

// Both times are reduced within a day, so a stamp from before midnight still gives a small age.
// With D seconds per day, now 5 and stamp D-3 give 8. A stamp later than now reads as almost a day
// old.
std::uint32_t StreamAge(std::uint32_t now, std::uint32_t stamp) {
    return (now % kSecondsPerDay + kSecondsPerDay - stamp % kSecondsPerDay) % kSecondsPerDay;
}

StreamAges AgesAt(const LastSeenStamps& stamps, std::uint32_t now) {
    StreamAges ages;
    ages.timeSignal = StreamAge(now, stamps.timeSignal);
    ages.gnss = StreamAge(now, stamps.gnss);
    ages.attitude = StreamAge(now, stamps.attitude);
    ages.heading = StreamAge(now, stamps.heading);
    ages.head1 = StreamAge(now, stamps.pingHead1);
    ages.head2 = StreamAge(now, stamps.pingHead2);
    ages.gnssQuality = stamps.gnssQuality;
    return ages;
}

StreamAges ReadStreamAges(const AcquisitionEngine& engine, const platform::Clock& clock) {
    // One copy of the stamps and one clock reading serve all six ages.
    const LastSeenStamps stamps = engine.stamps.Copy();
    return AgesAt(stamps, LocalSecondsOfDay(clock));
}

std::string GnssQualityName(int quality, bool english) {
    if (const QualityEntry* e = FindQuality(quality))
        return e->name.In(english);
    return (english ? std::string("Unknown mode ") : std::string("未知模式 ")) + std::to_string(quality);
}

int GnssQualityLevel(int quality) {
    const QualityEntry* e = FindQuality(quality);
    return e ? e->level : 0;
}

std::string GnssQualityPaneText(int quality, bool english) {
    return (english ? std::string("GPS status:") : std::string("GPS状态：")) +
           GnssQualityName(quality, english);
}

PaneColours PaneColoursOf(PaneLook look) {
    switch (look) {
        case PaneLook::Alarm:
            return {platform::Rgb(255, 255, 255), platform::Rgb(225, 0, 0)};
        case PaneLook::Connected:
            return {platform::Rgb(0, 0, 0), platform::Rgb(238, 238, 238)};
        case PaneLook::Normal:
            break;
    }
    return {platform::Rgb(238, 238, 238), platform::Rgb(238, 238, 238)};
}

int NextTick(int tick) {
    if (tick < 0 || tick >= kTickLimit)
        return 0;
    return tick + 1;
}

StatusPanes UpdateStatusPanes(const StatusInputs& in, const AlarmSettings& alarm, int tick) {
    StatusPanes out;
    // No project or an idle survey gives the panes as StatusPanes starts them, with no beep.
    if (!in.projectOpen || in.idle)
        return out;
    const bool on = BlinkOn(tick);
    const bool en = in.english;
    const StreamAges& a = in.ages;

    // With the link down only the network pane can alarm, and no stream is judged.
    if (!in.linkAlive) {
        Blink(out, kPaneNetwork, kNetDisconnected.In(en), on);
        return out;
    }
    out.Pane(kPaneNetwork) = PaneView{PaneLook::Connected, kNetConnected.In(en)};
    if (!alarm.DeviceDataAlarmOn())
        return out;

    if (Silent(a.timeSignal))
        Blink(out, kPaneTimeSignal, kNoTime.In(en), on);

    // A silent GNSS stream takes the pane before any quality check, and a negative quality is
    // never judged. For example, threshold 4 and quality 5 give level 2 < 4, so "GPS status:RTK
    // Float" blinks.
    if (Silent(a.gnss)) {
        Blink(out, kPaneGnss, kNoGnss.In(en), on);
    } else if (alarm.GnssQualityAlarmOn() && a.gnssQuality >= 0 &&
               GnssQualityLevel(a.gnssQuality) < alarm.gnssQualityThreshold) {
        Blink(out, kPaneGnss, GnssQualityPaneText(a.gnssQuality, en), on);
    }

    if (Silent(a.attitude))
        Blink(out, kPaneMotion, kNoMotion.In(en), on);
    if (Silent(a.heading))
        Blink(out, kPaneHeading, kNoHeading.In(en), on);

    const bool head1Silent = Silent(a.head1);
    if (!in.dualHead) {
        if (head1Silent)
            Blink(out, kPaneSonar, kNoSonar.In(en), on);
    } else {
        // Checked as both heads silent, then the second alone, then the first alone, so the pane
        // shows at most one of these texts.
        const bool head2Silent = Silent(a.head2);
        if (head1Silent && head2Silent)
            Blink(out, kPaneSonar, kNoDualSonar.In(en), on);
        else if (head2Silent)
            Blink(out, kPaneSonar, kNoSlaveSonar.In(en), on);
        else if (head1Silent)
            Blink(out, kPaneSonar, kNoMasterSonar.In(en), on);
    }
    return out;
}

StatusPanes StatusMonitor::Update(const StatusInputs& inputs, const AlarmSettings& alarm) {
    // The tick advances before each build, so every call hands BlinkOn a new value.
    tick_ = NextTick(tick_);
    return UpdateStatusPanes(inputs, alarm, tick_);
}

bool CheckFreeDisk(int freeGiB) {
    // Only exactly 0 warns. Any other value, negative included, returns false without a message.
    if (freeGiB != 0)
        return false;
    platform::ShowBilingualMessage("当前工程所在磁盘剩余空间不足1G！",
                                   "The free hard disk space is less than 1G !", platform::kBoxWarning);
    return true;
}

}  // namespace marivane

namespace marivane {

PaneView RecordingAlarmPane(bool english) {
    return PaneView{PaneLook::Alarm, kRecordingStopped.In(english)};
}

bool CheckRecordingTimeLeft(std::uintmax_t freeBytes, double bytesPerSecond) {
    // Zero, negative and NaN rates are refused before dividing. For example, 629145600 bytes free
    // at 1048576 bytes per second last 600 s. If that is under kRecordingTimeWarning, the message
    // reads about 10.0 minutes, 600.0 MB free and 60.0 MB per minute.
    if (!(bytesPerSecond > 0.0))
        return false;
    const double seconds = static_cast<double>(freeBytes) / bytesPerSecond;
    if (seconds >= kRecordingTimeWarning)
        return false;
    char minutes[32], freeMiB[32], rate[32];
    std::snprintf(minutes, sizeof minutes, "%.1f", seconds / 60.0);
    std::snprintf(freeMiB, sizeof freeMiB, "%.1f", static_cast<double>(freeBytes) / 1048576.0);
    std::snprintf(rate, sizeof rate, "%.1f", bytesPerSecond * 60.0 / 1048576.0);
    const std::string chinese = std::string("当前工程所在磁盘剩余空间仅够记录约") + minutes + "分钟（剩余" +
                                freeMiB + " MB，每分钟记录" + rate + " MB）！";
    const std::string english = std::string("The free hard disk space holds only about ") + minutes +
                                " minutes of recording (" + freeMiB + " MB free, " + rate +
                                " MB recorded per minute)!";
    platform::ShowBilingualMessage(chinese, english, platform::kBoxWarning);
    return true;
}

}  // namespace marivane
