#pragma once
// The one reader of the sonar packets' fields, shared by the acquisition decoders and the converter's
// raw file reader: the clock block, the model and device texts, the tilt in whole degrees, where a
// ping's beams lie, and the sensor values. Every read is bounded by the packet's length: a caller
// first asks Holds (or a LayOut function) whether the fields it reads lie before the tail.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "marivane/acquisition/BeamAngleTables.h"

namespace marivane {

// Seconds from 1970-01-01 to the given date, plus secondsOfDay; 0.0 (without the seconds) for a
// year before 1970, a month outside 1..12 or a day outside the month.
double SecondsSince1970(std::uint32_t year, std::uint32_t month, std::uint32_t day, double secondsOfDay);

namespace packet {

// True when the fields up to `end` lie before the packet's tail.
bool Holds(std::span<const std::uint8_t> packet, std::size_t end);

// The clock block: uint16 year, five uint8 (month, day, hour, minute, second), a reserved byte,
// uint32 microseconds.
struct PacketClock {
    std::uint32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::uint32_t microseconds = 0;

    // The second with its fraction.
    double Seconds() const { return second + microseconds * 0.000001; }
    double SecondsOfDay() const { return hour * 3600.0 + minute * 60.0 + Seconds(); }
    double Epoch() const { return SecondsSince1970(year, month, day, SecondsOfDay()); }
    // Whole seconds times a million plus the microseconds.
    std::int64_t SecondMicros() const { return static_cast<std::int64_t>(second) * 1000000 + microseconds; }
};
PacketClock ReadClock(const std::uint8_t* p, std::size_t yearAt, std::size_t microsecondsAt);

// The time checks of a ping: year 2000 to 2220, month 1 to 12, day 1 to 31, hour at most 23, minute
// at most 59, seconds with their fraction from 0 to 60.
bool PingClockValid(const PacketClock& clock);

// A tilt in whole degrees, truncated toward zero; a value that is not a number gives 0, one beyond
// the int range saturates.
std::int32_t WholeDegrees(float value);

// The packet's model text at `p`: up to the first zero byte, all 8 bytes when there is none.
std::string ModelText(const std::uint8_t* p);
// The model text at `p` as a record keeps it: at most 7 characters, zero-filled.
void CopyModel(char (&model)[8], const std::uint8_t* p);
// The full ping's device number: its 8-byte decimal text read with leading-number semantics.
int DeviceNumber(std::span<const std::uint8_t> packet);

// Where the beams of a full ping packet lie: the count taken (at most `slots`) and the offset of the
// angles; false when the packet is too short for them.
struct FullPingLayout {
    std::size_t beams = 0;
    std::size_t anglesAt = 0;
};
bool LayOutFullPing(std::span<const std::uint8_t> packet, std::size_t slots, FullPingLayout& layout);
// The beam count of a short ping packet (at most `slots`); false when it is too short for its samples.
bool LayOutShortPing(std::span<const std::uint8_t> packet, std::size_t slots, std::size_t& beams);

// The built-in table a short ping's angles come from: chosen by its model text, mode byte, tilt in
// whole degrees and opening angle. The packet must hold the short ping's fields.
ShortPingAngles ShortPingTableOf(std::span<const std::uint8_t> packet);

// The values of a GNSS fix packet (it must hold packet::sensor::kGnssEnd bytes before its tail).
struct GnssFields {
    double latitude = 0.0;
    double longitude = 0.0;
    std::uint8_t quality = 0;
    std::uint8_t satellites = 0;
    float hdop = 0.0f;
    double height = 0.0;  // altitude plus geoid separation
};
GnssFields ReadGnss(const std::uint8_t* p);

// The values of an attitude packet (kAttitudeEnd), and the heading of a heading packet (kHeadingEnd).
struct AttitudeFields {
    float roll = 0.0f;
    float pitch = 0.0f;
    float heave = 0.0f;
};
AttitudeFields ReadAttitude(const std::uint8_t* p);
float ReadHeading(const std::uint8_t* p);

}  // namespace packet
}  // namespace marivane
