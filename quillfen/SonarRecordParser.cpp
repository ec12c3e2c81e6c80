/*
 * Turns the "$TR2400", "$TR1200" and "$TR2401" sonar records of a text body into pings in the
 * sample lists. Each entry point cuts the record into fields and drops it when its length, sound
 * velocity or sample rate is unusable. It then picks a pulse width and a beam angle table from the
 * record's code fields, opens a ping through lists_.BeginPing, fills its header, and decodes the
 * hexadecimal beam data into travel times with DecodeBeams. pulseWidth_ and angles_ persist
 * between calls, so a record whose codes select nothing keeps the previous record's values.
 */
#include "quillfen/SonarRecordParser.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "marivane/acquisition/BeamAngleTables.h"
#include "platform/NumberText.h"
#include "quillfen/TextBody.h"
#include "quillfen/TextFields.h"

namespace quillfen {
namespace {

using platform::LeadingDouble;
using platform::LeadingInt;

constexpr double kDegrees = 180.0 / 3.14159265358979323846;
constexpr double kRadians = 3.14159265358979323846 / 180.0;

// Half the swath of an angle table, u = (2i - 511) / 511.
double TableU(std::size_t i) {
    // Slot 0 maps to -1, slot 511 to +1 and slot 255 to -1/511, so both tables below are symmetric
    // about the centre of slots 0 to 511.
    return (2.0 * static_cast<double>(i) - 511.0) / 511.0;
}

void EquiAngleTable(double halfOpeningDegrees, std::array<float, kBeamSlots>& out) {
    // The angles step evenly: with a half opening of 64°, slot 0 gets -64° and slot 511 gets +64°.
    for (std::size_t i = 0; i < kBeamSlots; ++i) out[i] = static_cast<float>(halfOpeningDegrees * TableU(i));
}

void EquiDistantTable(double halfOpeningDegrees, std::array<float, kBeamSlots>& out) {
    // Here the tangents, not the angles, step evenly. That spaces the beams evenly in distance
    // across a flat bottom. With 45°, t is 1 and slot 0 gets atan(-1) = -45°.
    const double t = std::tan(halfOpeningDegrees * kRadians);
    for (std::size_t i = 0; i < kBeamSlots; ++i)
        out[i] = static_cast<float>(std::atan(t * TableU(i)) * kDegrees);
}

// One-way travel times of the beams of a sonar record from its hexadecimal beam data.
void DecodeBeams(std::string_view data, std::size_t beams, double rate, double velocity, double halfWidth,
                 PingBeams& ping) {
    // Counts below this offset are discarded and the rest are measured from it. Example: rate 100,
    // velocity 1500 and halfWidth 0.05 give trunc(100 × (0.0267 + 0.05)) + 18 = 7 + 18 = 25.
    const double offset = std::trunc(rate * (40.0 / velocity + halfWidth)) + 18.0;
    for (std::size_t i = 0; i < beams; ++i) {
        // Beam i is the four characters starting at 4·i.
        const int v = HexBeam(data.substr(4 * i, 4));
        if (v < 0 || static_cast<double>(v) < offset)
            continue;  // stays 0
        // Continuing the example, a count of 0x0100 = 256 gives (256 - 25) × 0.5 / 100000 =
        // 0.001155. The half turns a two-way count into one-way time.
        ping.travelTime[i] = FiniteFloat((v - offset) * 0.5 / (rate * 1000.0));
    }
}

void SetModel(RawPing& ping, std::string_view model) {
    // Copies at most seven characters and writes no terminator. "TR240S1" fills all seven, and
    // shorter names leave the rest of the field as it was.
    for (std::size_t i = 0; i < model.size() && i < 7; ++i) ping.model[i] = model[i];
}

bool UsableRateAndVelocity(double rate, double velocity) {
    // Both values are divisors in DecodeBeams, so zero, negative, NaN and infinite values are
    // refused before any ping is begun.
    return rate > 0.0 && std::isfinite(rate) && velocity > 0.0 && std::isfinite(velocity);
}

}  // namespace

// Reads only exactly four digits, upper or lower case, giving 0 to 65535. "00ff" gives 255, while
// "12G4" or "123" gives -1, which DecodeBeams treats as an empty beam.
int HexBeam(std::string_view digits) {
    if (digits.size() != 4)
        return -1;
    int v = 0;
    for (const char c : digits) {
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else {
            return -1;
        }
        v = v * 16 + d;
    }
    return v;
}

void SonarRecordParser::Tr2400(std::string_view record) {
    constexpr std::size_t kMinLength = 2256;
    constexpr std::size_t kCommaSeparators = 14;
    constexpr std::size_t kBeamData = 2048;
    if (record.size() < kMinLength)
        return;
    // Separators: the first 14 commas, then "#".
    std::vector<std::size_t> separators;
    // After the fourteenth comma only '#' counts, and every later '#' is also a separator; commas
    // past that point never shift the field numbers.
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char want = separators.size() < kCommaSeparators ? ',' : '#';
        if (record[i] == want)
            separators.push_back(i);
    }
    // field(k) is the text between separator k-1 and separator k, so field 1 follows the first
    // comma, as in SplitFields. The last field found runs to the record end, and a number beyond
    // the separators gives an empty view.
    const auto field = [&](std::size_t k) -> std::string_view {
        if (k == 0 || k > separators.size())
            return {};
        const std::size_t start = separators[k - 1] + 1;
        const std::size_t end = k < separators.size() ? separators[k] : record.size();
        return record.substr(start, end - start);
    };
    // The beam data is the 2048 characters after the thirteenth comma, four hex digits for each of
    // 512 beams. A record too short to hold them is dropped.
    if (separators.size() < 13 || separators[12] + 1 + kBeamData > record.size())
        return;
    const std::string_view beamData = record.substr(separators[12] + 1, kBeamData);

    const double velocity = LeadingDouble(field(10));
    // Written as a negated range test so that a NaN velocity is refused too.
    if (!(velocity >= 1000.0 && velocity <= 2000.0))
        return;
    const double rate = LeadingDouble(field(12));
    if (!UsableRateAndVelocity(rate, velocity))
        return;
    // Code 4, and any unknown or missing code, falls to the default 0.1, which matches the fourth
    // entry of the Tr1200 table.
    switch (LeadingInt(field(21))) {
        case 1:
            pulseWidth_ = 0.01;
            break;
        case 2:
            pulseWidth_ = 0.025;
            break;
        case 3:
            pulseWidth_ = 0.05;
            break;
        case 5:
            pulseWidth_ = 0.25;
            break;
        case 6:
            pulseWidth_ = 0.5;
            break;
        case 7:
            pulseWidth_ = 1.0;
            break;
        case 8:
            pulseWidth_ = 2.0;
            break;
        case 9:
            pulseWidth_ = 4.0;
            break;
        default:
            pulseWidth_ = 0.1;
            break;
    }
    const int mode = LeadingInt(field(9));
    // Outside 1 to 8, angles_ keeps what the previous record set. Mode 2 gives atan(1) = 45° and
    // mode 4 gives atan(2) ≈ 63.43°.
    if (mode >= 1 && mode <= 8) {
        const double halfOpening = std::atan(mode / 2.0) * kDegrees;
        // A nonzero field 8 selects evenly stepped angles; zero selects evenly stepped tangents.
        if (LeadingInt(field(8)) != 0) {
            EquiAngleTable(halfOpening, angles_);
        } else {
            EquiDistantTable(halfOpening, angles_);
        }
    }
    // Clamped to 0 ... kBeamSlots, so a negative count decodes nothing and a large one stops at
    // the last slot.
    const int beams = std::min(std::max(LeadingInt(field(7)), 0), static_cast<int>(kBeamSlots));

    ClockReading clock;
    ParseTimeOfDay(field(3), clock);
    clock.day = LeadingInt(field(4));
    clock.month = LeadingInt(field(5));
    clock.year = LeadingInt(field(6));
    RawPing* ping = lists_.BeginPing(clock, 0);
    // When no ping is begun, pulseWidth_ and angles_ have already changed and still carry over to
    // the next record.
    if (ping == nullptr)
        return;
    ping->pingNumber = static_cast<std::uint32_t>(LeadingInt(field(2)));
    SetModel(*ping, "TR240");
    ping->soundVelocity = FiniteFloat(velocity);
    PingBeams& stored = lists_.StoreBeams(*ping);
    // Only the first `beams` slots are decoded, and the offset uses half the pulse width.
    DecodeBeams(beamData, static_cast<std::size_t>(beams), rate, velocity, pulseWidth_ / 2.0, stored);
    stored.angle = angles_;
    // beamCount and lastPingModel take the latest record's values over anything earlier records
    // set.
    lists_.beamCount = beams;
    lists_.lastPingModel = "TR240";
}

void SonarRecordParser::Tr1200(std::string_view record, bool s1) {
    constexpr std::size_t kMinLength = 2352;
    constexpr std::size_t kCommas = 34;
    constexpr std::size_t kBeamData = 2048;
    // At least 34 commas makes SplitFields yield at least 35 fields, so f[1] to f[33] below exist.
    if (record.size() < kMinLength || CountOf(record, ',') < kCommas)
        return;
    const std::vector<std::string_view> f = SplitFields(record);
    // Field 1 must be exactly five characters, and field 13, the beam data, must hold at least
    // 2048.
    if (f[1].size() != 5 || f[13].size() < kBeamData)
        return;
    const double velocity = LeadingDouble(f[10]);
    const double rate = LeadingDouble(f[12]);
    if (!UsableRateAndVelocity(rate, velocity))
        return;

    // '1' gives 0.01, '4' gives 0.1, 'a' gives 8.0 and 'b' gives 16.0. An unlisted character, or a
    // field longer than one character, keeps the previous width.
    if (f[15].size() == 1) {
        static constexpr std::string_view kCodes = "123456789ab";
        static constexpr double kWidths[] = {0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0};
        const std::size_t code = kCodes.find(f[15][0]);
        if (code != std::string_view::npos)
            pulseWidth_ = kWidths[code];
    }
    // A field 25 of 1 halves the width used for the DecodeBeams offset; any other value uses it
    // whole.
    const double halfWidth = LeadingInt(f[25]) == 1 ? pulseWidth_ / 2.0 : pulseWidth_;

    static constexpr std::string_view kLetters = "abcd";
    const std::string_view kind = f[8];
    const std::size_t letter = kind.size() == 1 ? kLetters.find(kind[0]) : std::string_view::npos;
    // Given a letter and a 12-character field 27, characters 4 to 6 of that field are the tilt.
    // 'a' to 'c' take TiltedTable 4 to 6, with a flag set for a tilt of at least 1. 'd' shifts
    // evenly stepped ±64° angles down by the tilt, so a tilt of 10 turns -64...64 into -74...54.
    if (letter != std::string_view::npos && f[27].size() == 12) {
        const int tilt = LeadingInt(f[27].substr(4, 3));
        if (letter < 3) {
            angles_ = marivane::TiltedTable(static_cast<int>(letter) + 4, tilt >= 1);
        } else {
            EquiAngleTable(64.0, angles_);
            for (float& a : angles_) a -= static_cast<float>(tilt);
        }
    } else {
        static constexpr double kHalfOpenings[] = {14, 26.5, 45, 56.5, 64, 71.5, 76, 78.5, 80, 82};
        // A letter without a usable field 27 still chooses the table: 'a' (0) gives evenly stepped
        // tangents, and 'b' to 'd' give evenly stepped angles. Otherwise field 8 is read as a
        // number.
        const int value = letter != std::string_view::npos ? static_cast<int>(letter) : LeadingInt(kind);
        const int mode = LeadingInt(f[9]);
        // The mode indexes the half openings, so mode 2 gives 45°; a mode outside 0 to 9 uses 64°.
        const double halfOpening = mode >= 0 && mode <= 9 ? kHalfOpenings[mode] : 64.0;
        if (value == 0) {
            EquiDistantTable(halfOpening, angles_);
        } else {
            EquiAngleTable(halfOpening, angles_);
        }
    }

    ClockReading clock;
    ParseTimeOfDay(f[3], clock);
    clock.day = LeadingInt(f[4]);
    clock.month = LeadingInt(f[5]);
    clock.year = LeadingInt(f[6]);
    RawPing* ping = lists_.BeginPing(clock, 0);
    if (ping == nullptr)
        return;
    // s1 changes only the model name written to the ping and the lists.
    const std::string_view model = s1 ? "TR240S1" : "TR120";
    ping->firstInteger = LeadingInt(f[33]);
    ping->pingNumber = static_cast<std::uint32_t>(LeadingInt(f[2]));
    SetModel(*ping, model);
    ping->flags = LeadingInt(f[26]);
    ping->soundVelocity = FiniteFloat(velocity);
    PingBeams& stored = lists_.StoreBeams(*ping);
    // Every slot is decoded here, whereas Tr2400 decodes only the count in field 7.
    DecodeBeams(f[13], kBeamSlots, rate, velocity, halfWidth, stored);
    stored.angle = angles_;
    lists_.beamCount = static_cast<int>(kBeamSlots);
    lists_.lastPingModel = std::string(model);
}

}  // namespace quillfen
