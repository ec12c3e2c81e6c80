/*
 * Reads fields out of sonar packets, each multi-byte value little-endian at an offset from
 * PacketFormat. Holds is the bounds check that the ping layout functions use: they cap the
 * declared beam count to the caller's slots and check that the samples and angles both end before
 * the tail. The clock, model and sensor readers take a bare pointer and read fixed offsets without
 * checking the length, so the caller must have checked it. Calendar dates become epoch seconds,
 * and any date not in the calendar gives 0.
 */
#include "marivane/acquisition/PacketFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "marivane/acquisition/PacketFormat.h"
#include "platform/Binary.h"
#include "platform/Calendar.h"
#include "platform/FixedText.h"
#include "platform/NumberText.h"

namespace marivane {
namespace {

using platform::LoadLE;

}  // namespace

double SecondsSince1970(std::uint32_t year, std::uint32_t month, std::uint32_t day, double secondsOfDay) {
    // Any date before 1970 or not in the calendar gives 0.0: 2023-02-29 gives 0 because February
    // 2023 has 28 days.
    if (year < 1970 || month < 1 || month > 12 || day < 1 ||
        day > static_cast<std::uint32_t>(platform::DaysInMonth(year, month)))
        return 0.0;
    return static_cast<double>(platform::DaysFromCivil(year, month, day)) * 24.0 * 3600.0 + secondsOfDay;
}

namespace packet {

bool Holds(std::span<const std::uint8_t> packet, std::size_t end) {
    // `end` is the offset just past the last byte needed, and it must not reach into the tail. The
    // size is compared with kTailSize first, so the subtraction cannot wrap for a packet shorter
    // than its tail.
    return packet.size() >= kTailSize && end <= packet.size() - kTailSize;
}

PacketClock ReadClock(const std::uint8_t* p, std::size_t yearAt, std::size_t microsecondsAt) {
    PacketClock c;
    // The year is two bytes; month, day, hour, minute and second are single bytes right after it.
    // The microseconds are at their own offset.
    c.year = LoadLE<std::uint16_t>(p + yearAt);
    c.month = p[yearAt + 2];
    c.day = p[yearAt + 3];
    c.hour = p[yearAt + 4];
    c.minute = p[yearAt + 5];
    c.second = p[yearAt + 6];
    c.microseconds = LoadLE<std::uint32_t>(p + microsecondsAt);
    return c;
}

bool PingClockValid(const PacketClock& c) {
    const double seconds = c.Seconds();
    // The day is only checked against 31, not against its month; the seconds may reach 60
    // inclusive.
    return c.year >= 2000 && c.year <= 2220 && c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= 31 &&
           c.hour <= 23 && c.minute <= 59 && seconds >= 0.0 && seconds <= 60.0;
}

std::int32_t WholeDegrees(float v) {
    // A float out of the int32 range cannot be converted safely, so NaN gives 0 and values beyond
    // ±2e9 are clamped. Otherwise the cast truncates toward zero: -12.7 gives -12.
    if (std::isnan(v))
        return 0;
    if (v >= 2.0e9f)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2.0e9f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::string ModelText(const std::uint8_t* p) {
    return platform::GetFixedText(reinterpret_cast<const char*>(p), 8);
}

void CopyModel(char (&model)[8], const std::uint8_t* p) {
    // At most 7 bytes are copied and the copy stops at the first zero, so the model text always
    // ends with a zero byte.
    std::memset(model, 0, sizeof model);
    for (std::size_t i = 0; i < 7 && p[i] != 0; ++i) model[i] = static_cast<char>(p[i]);
}

int DeviceNumber(std::span<const std::uint8_t> packet) {
    return platform::LeadingInt(
        platform::GetFixedText(reinterpret_cast<const char*>(packet.data() + ping::kDeviceNumber), 8));
}

bool LayOutFullPing(std::span<const std::uint8_t> packet, std::size_t slots, FullPingLayout& layout) {
    if (!Holds(packet, ping::kSamples))
        return false;
    const std::size_t declared = LoadLE<std::uint16_t>(packet.data() + ping::kBeamCount);
    layout.beams = std::min(declared, slots);
    // The angle array starts after 6 bytes per declared beam, with the count rounded up to even: 5
    // beams declared count as 6, so it starts 36 bytes after the samples. The declared count is
    // used, not the capped one, so the angles are found where the packet put them.
    layout.anglesAt = ping::kSamples + 6 * (declared + (declared & 1));
    // Both the samples and the angles, 2 bytes each per kept beam, must end before the tail.
    return Holds(packet, ping::kSamples + 2 * layout.beams) &&
           Holds(packet, layout.anglesAt + 2 * layout.beams);
}

bool LayOutShortPing(std::span<const std::uint8_t> packet, std::size_t slots, std::size_t& beams) {
    if (!Holds(packet, shortping::kSamples))
        return false;
    beams = std::min<std::size_t>(LoadLE<std::uint16_t>(packet.data() + shortping::kBeamCount), slots);
    return Holds(packet, shortping::kSamples + 2 * beams);
}

ShortPingAngles ShortPingTableOf(std::span<const std::uint8_t> packet) {
    const std::uint8_t* p = packet.data();
    // The table is chosen from the model text, the mode byte, the tilt truncated to whole degrees
    // and the opening angle.
    return ChooseShortPingAngles(ModelText(p + ping::kModel), p[shortping::kMode],
                                 WholeDegrees(LoadLE<float>(p + shortping::kTilt)),
                                 LoadLE<float>(p + shortping::kOpeningAngle));
}

GnssFields ReadGnss(const std::uint8_t* p) {
    GnssFields g;
    g.latitude = LoadLE<double>(p + sensor::kLatitude);
    g.longitude = LoadLE<double>(p + sensor::kLongitude);
    g.quality = p[sensor::kQuality];
    g.satellites = p[sensor::kSatellites];
    g.hdop = LoadLE<float>(p + sensor::kHdop);
    // The height is the altitude plus the geoid separation, both widened to double before the sum.
    g.height = static_cast<double>(LoadLE<float>(p + sensor::kAltitude)) +
               static_cast<double>(LoadLE<float>(p + sensor::kGeoidSeparation));
    return g;
}

AttitudeFields ReadAttitude(const std::uint8_t* p) {
    return {LoadLE<float>(p + sensor::kRoll), LoadLE<float>(p + sensor::kPitch),
            LoadLE<float>(p + sensor::kHeave)};
}

float ReadHeading(const std::uint8_t* p) {
    return LoadLE<float>(p + sensor::kHeading);
}

}  // namespace packet
}  // namespace marivane
