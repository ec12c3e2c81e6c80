/*
 * Builds XTF records into buffers the caller supplies: one file header, attitude and position
 * packets, and ping packets. Ping packets come in flavour 1, with a fixed little-endian payload,
 * or any other flavour, with a big-endian "BTH0" payload. The constructor builds the payload
 * template once, and each Ping copies it after the header and overwrites the per-ping fields.
 * Sound velocity, refraction ratio and the radian angle cache are worked out per ping. The
 * velocity chooser searches only forward, so pings must come in time order.
 */
#include "quillfen/XtfFormatter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "platform/Binary.h"
#include "quillfen/SampleLists.h"

namespace quillfen {
namespace {

using platform::StoreLE;

constexpr double kPi = 3.14159265;  // the value the angles have always been converted with
constexpr std::uint16_t kMagic = 0xFACE;
constexpr std::uint8_t kTypeAttitude = 3;
constexpr std::uint8_t kTypePosition = 107;

template <typename T>
void StoreBE(std::uint8_t* p, T v) {
    // Byte-swaps the value's bit pattern and stores it little-endian, which leaves the bytes
    // big-endian in memory; floats pass through bit_cast unchanged.
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    if constexpr (sizeof(T) == 2) {
        StoreLE<std::uint16_t>(p, __builtin_bswap16(std::bit_cast<std::uint16_t>(v)));
    } else {
        StoreLE<std::uint32_t>(p, __builtin_bswap32(std::bit_cast<std::uint32_t>(v)));
    }
}

void PutText(std::uint8_t* p, std::size_t width, std::string_view text) {
    // Copies at most `width` bytes with no terminator. Callers zero the buffer first, so shorter
    // text ends in zeros and longer text is cut.
    std::memcpy(p, text.data(), std::min(text.size(), width));
}

// Keeps only the low eight bits.
void PutU8(std::uint8_t* p, int v) {
    *p = static_cast<std::uint8_t>(v);
}

void PutFloat(std::uint8_t* p, double v) {
    StoreLE<float>(p, FiniteFloat(v));
}

// Year, month, day, hour, minute and whole seconds as u16 and five u8.
void PutClock(std::uint8_t* p, const TimeHead& t) {
    // Seven bytes in all: the year at p, then month through seconds at p+2 to p+6.
    StoreLE<std::uint16_t>(p, static_cast<std::uint16_t>(t.year));
    PutU8(p + 2, t.month);
    PutU8(p + 3, t.day);
    PutU8(p + 4, t.hour);
    PutU8(p + 5, t.minute);
    PutU8(p + 6, t.WholeSeconds());
}

}  // namespace

XtfFormatter::XtfFormatter(const RawDataReader& reader, int flavour, const ConversionSettings& settings)
    : reader_(reader),
      flavour_(flavour),
      settings_(settings),
      velocity_(reader.SoundVelocities(), settings),
      headingForAttitude_(reader.Headings()),
      headingForFix_(reader.Headings()),
      attitudeForFix_(reader.Attitudes()),
      beams_(static_cast<std::size_t>(std::clamp(reader.BeamCount(), 0, static_cast<int>(kBeamSlots)))),
      arrayConstant_(ArrayConstant(reader.LastPingModel())) {
    // Must run before the first Ping, which copies payload_.
    BuildPayloadTemplate();
}

void XtfFormatter::Record(std::uint8_t* p, int list, std::size_t index) {
    switch (list) {
        case kAttitudeList:
            Attitude(p, reader_.Attitudes()[index]);
            break;
        case kFixList:
            Position(p, reader_.Fixes()[index]);
            break;
        // Any list other than the attitude and fix lists means a ping.
        default:
            Ping(p, index);
            break;
    }
}

void XtfFormatter::FileHeader(std::uint8_t* p, const std::filesystem::path& path) const {
    // Every byte not written below stays zero, which PutText relies on.
    std::memset(p, 0, kXtfFileHeaderSize);
    const bool one = flavour_ == 1;
    p[0] = 0x7B;
    p[1] = one ? 1 : 0xCA;
    PutText(p + 2, 8, one ? "Isis" : "QINSy");
    PutText(p + 10, 8, one ? "7.1.42" : "223");
    PutText(p + 18, 16, one ? "Reason7125.exe" : "R2SONIC.exe");
    StoreLE<std::uint16_t>(p + 34, one ? 46 : 53);
    PutText(p + 36, 64, one ? "Reason 7125" : "R2SONIC");
    // At most 63 bytes of the path are copied, so byte 163 stays zero.
    PutText(p + 100, 63, path.string());
    StoreLE<std::uint16_t>(p + 164, 3);
    StoreLE<std::uint16_t>(p + 168, 1);
    // Only flavour 1 carries installation values. They are reordered: the first two GNSS antenna
    // values swap, the motion sensor's first two and last two swap, and the sonar head's last two
    // swap.
    if (one) {
        const InstallationSet& inst = reader_.Installation();
        const SensorValues& gnss = inst[kGnssAntenna];
        const SensorValues& motion = inst[kMotionSensor];
        const SensorValues& head = inst[kSonarHead1];
        const float navigation[4] = {gnss[1], gnss[0], gnss[2], gnss[3]};
        const float mru[6] = {motion[1], motion[0], motion[2], motion[3], motion[5], motion[4]};
        const float sonar[6] = {head[0], head[1], head[2], head[3], head[5], head[4]};
        for (std::size_t k = 0; k < 4; ++k) StoreLE<float>(p + 216 + 4 * k, navigation[k]);
        for (std::size_t k = 0; k < 6; ++k) StoreLE<float>(p + 232 + 4 * k, mru[k]);
        for (std::size_t k = 0; k < 6; ++k) StoreLE<float>(p + 304 + 4 * k, sonar[k]);
    }
    // The one bathymetry channel.
    p[256] = 3;
    p[257] = 0;
    StoreLE<std::uint16_t>(p + 258, 1);
    StoreLE<std::uint16_t>(p + 260, one ? 0 : 1);
    StoreLE<std::uint16_t>(p + 262, one ? 0 : 2);
    StoreLE<std::uint32_t>(p + 264, 140);
    PutText(p + 268, 16, one ? "BATH #1" : "BATHY");
    StoreLE<float>(p + 284, one ? 0.0f : 5.0f);
    StoreLE<float>(p + 288, 400.0f);
    StoreLE<float>(p + 292, one ? 15.0f : 1.0f);
    StoreLE<float>(p + 296, 0.0f);
    StoreLE<float>(p + 300, one ? 90.0f : 1.0f);
}

void XtfFormatter::Attitude(std::uint8_t* p, const RawAttitude& a) {
    std::memset(p, 0, kXtfPacketSize);
    StoreLE<std::uint16_t>(p, kMagic);
    p[2] = kTypeAttitude;
    StoreLE<std::uint32_t>(p + 10, kXtfPacketSize);
    PutFloat(p + 30, a.values[0]);
    PutFloat(p + 34, a.values[1]);
    PutFloat(p + 38, a.values[2]);
    StoreLE<std::uint32_t>(p + 46, static_cast<std::uint32_t>(a.time.MillisecondsOfDay()));
    PutFloat(p + 50, headingForAttitude_.At(a.time.absolute));
    PutClock(p + 54, a.time);
    // The clock ends at byte 60, and the milliseconds of the second follow at 61: 250000 µs stores
    // 250.
    StoreLE<std::uint16_t>(p + 61, static_cast<std::uint16_t>(a.time.FractionMicros() / 1000));
}

void XtfFormatter::Position(std::uint8_t* p, const RawFix& f) {
    std::memset(p, 0, kXtfPacketSize);
    StoreLE<std::uint16_t>(p, kMagic);
    p[2] = kTypePosition;
    StoreLE<std::uint32_t>(p + 10, kXtfPacketSize);
    PutClock(p + 14, f.time);
    // Here the fraction is in units of 100 µs, so 250000 µs stores 2500.
    StoreLE<std::uint16_t>(p + 21, static_cast<std::uint16_t>(f.time.FractionMicros() / 100));
    StoreLE<double>(p + 23, f.latitude);
    StoreLE<double>(p + 31, f.longitude);
    StoreLE<double>(p + 39, f.height);
    double attitude[3];
    // Attitude and heading at the fix time come from objects separate from those used for the
    // attitude packets.
    attitudeForFix_.At(f.time.absolute, attitude);
    PutFloat(p + 47, attitude[0]);
    PutFloat(p + 51, attitude[1]);
    PutFloat(p + 55, attitude[2]);
    PutFloat(p + 59, headingForFix_.At(f.time.absolute));
}

const std::array<float, kBeamSlots>& XtfFormatter::Radians(const PingBeams& p, double ratio) {
    // The cache is used only when the ratio and every angle match the previous call; otherwise
    // radians_ and steps_ are rebuilt together.
    if (radiansValid_ && cachedRatio_ == ratio && cachedAngles_ == p.angle)
        return radians_;
    for (std::size_t i = 0; i < kBeamSlots; ++i) {
        const double degrees = p.angle[i];
        // Slots from beams_ on are converted without refraction correction.
        radians_[i] =
            static_cast<float>(i < beams_ ? CorrectedAngleRadians(degrees, ratio) : degrees * kPi / 180.0);
    }
    cachedAngles_ = p.angle;
    cachedRatio_ = ratio;
    radiansValid_ = true;
    // Flavour 2 carries the angles as steps from one beam to the next, big-endian.
    steps_[0] = 0;
    // Slot 0 holds no step because Payload2 writes the first angle itself at its own offset. Each
    // later slot is the difference between neighbouring angles in units of kBthAngleScale, passed
    // through ClampedCount.
    for (std::size_t i = 0; i + 1 < kBeamSlots; ++i) {
        const double step = (static_cast<double>(radians_[i + 1]) - static_cast<double>(radians_[i])) /
                            static_cast<double>(kBthAngleScale);
        steps_[i + 1] = __builtin_bswap16(ClampedCount(step));
    }
    return radians_;
}

void XtfFormatter::PingHeader(std::uint8_t* p, const RawPing& ping, double c) {
    const TimeHead& t = ping.time;
    // 250000 µs gives 25 hundredths.
    const int hundredths = t.FractionMicros() / 10000;
    const auto millis = static_cast<std::uint32_t>(t.MillisecondsOfDay());
    StoreLE<std::uint16_t>(p, kMagic);
    p[2] = flavour_ == 1 ? 61 : 65;
    StoreLE<std::uint16_t>(p + 4, 1);
    // The record length covers the header plus the payload of the flavour in use.
    StoreLE<std::uint32_t>(p + 10,
                           static_cast<std::uint32_t>(kXtfPingHeaderSize +
                                                      (flavour_ == 1 ? kXtfPayload1Size : kXtfPayload2Size)));
    PutClock(p + 14, t);
    PutU8(p + 21, hundredths);
    StoreLE<std::uint16_t>(p + 22, static_cast<std::uint16_t>(t.DayOfYear()));
    StoreLE<std::uint32_t>(p + 28, ping.pingNumber);
    PutFloat(p + 32, c * 0.5);
    PutU8(p + 148, t.hour);
    PutU8(p + 149, t.minute);
    PutU8(p + 150, t.WholeSeconds());
    PutU8(p + 151, hundredths);
    StoreLE<std::uint32_t>(p + 224, millis);
    StoreLE<std::uint32_t>(p + 232, millis);
}

void XtfFormatter::BuildPayloadTemplate() {
    if (flavour_ == 1) {
        payload_.assign(kXtfPayload1Size, 0);
        std::uint8_t* p = payload_.data();
        StoreLE<std::uint16_t>(p, 5);
        StoreLE<std::uint16_t>(p + 2, 60);
        StoreLE<std::uint32_t>(p + 4, 0x0000FFFF);
        StoreLE<std::uint32_t>(p + 8, 8796);
        StoreLE<std::uint32_t>(p + 32, 7006);
        StoreLE<std::uint32_t>(p + 36, 7125);
        StoreLE<std::uint32_t>(p + 78, 512);
        // Each slot of these per-beam arrays gets the same constant, and Payload1 rewrites only
        // travel times and angles.
        for (std::size_t i = 0; i < kBeamSlots; ++i) {
            p[2136 + i] = 15;
            StoreLE<float>(p + 2648 + 4 * i, 100.0f);
            StoreLE<float>(p + 6744 + 4 * i, 2.0f);
            StoreLE<float>(p + 12904 + 4 * i, 0.017453292f);
            StoreLE<float>(p + 14952 + 4 * i, 0.017453292f);
        }
        StoreLE<std::uint32_t>(p + 8804, 512);
        return;
    }
    payload_.assign(kXtfPayload2Size, 0);
    std::uint8_t* p = payload_.data();
    PutText(p, 4, "BTH0");
    StoreBE<std::uint32_t>(p + 4, 3512);
    PutText(p + 12, 2, "H0");
    StoreBE<std::uint16_t>(p + 14, 116);
    PutText(p + 16, 12, "2024");
    PutText(p + 28, 12, "10017");
    // Frequency, sample rate, pulse length, power, gain, transmit steering (0: none), then the
    // rest of the sonar settings.
    const float settings[15] = {400.0f,  220.0f, 0.0001f, 1.0f,  1.0f,
                                0.0f,    0.0f,   0.0f,    60.0f, std::bit_cast<float>(0x473D64D9u),
                                1000.0f, 240.0f, 0.0f,    0.0f,  0.0f};
    for (std::size_t k = 0; k < 15; ++k) StoreBE<float>(p + 60 + 4 * k, settings[k]);
    StoreBE<std::uint16_t>(p + 126, 512);
    PutText(p + 128, 2, "R0");
    StoreBE<std::uint16_t>(p + 130, 1032);
    StoreBE<float>(p + 132, kBthRangeScale);
    PutText(p + 1160, 2, "A2");
    StoreBE<std::uint16_t>(p + 1162, 1060);
    StoreBE<float>(p + 1168, kBthAngleScale);
    PutText(p + 2220, 2, "I1");
    StoreBE<std::uint16_t>(p + 2222, 1032);
    StoreBE<float>(p + 2224, 1.0f);
    PutText(p + 3252, 2, "Q0");
    StoreBE<std::uint16_t>(p + 3254, 260);
    std::memset(p + 3256, 0x77, 256);
}

void XtfFormatter::Payload1(std::uint8_t* p, const RawPing& ping, const PingBeams& beams, double c,
                            const std::array<float, kBeamSlots>& radians) {
    const TimeHead& t = ping.time;
    StoreLE<std::uint16_t>(p + 20, static_cast<std::uint16_t>(t.year));
    StoreLE<std::uint16_t>(p + 22, static_cast<std::uint16_t>(t.DayOfYear()));
    PutFloat(p + 24, t.Seconds());
    PutU8(p + 28, t.hour);
    PutU8(p + 29, t.minute);
    StoreLE<std::uint32_t>(p + 72, ping.pingNumber);
    PutFloat(p + 84, c);
    // Travel times are stored one-way, so they are doubled back to two-way.
    for (std::size_t i = 0; i < kBeamSlots; ++i) StoreLE<float>(p + 88 + 4 * i, 2.0f * beams.travelTime[i]);
    std::memcpy(p + 10856, radians.data(), kBeamSlots * sizeof(float));
}

void XtfFormatter::Payload2(std::uint8_t* p, std::size_t index, const PingBeams& beams, double c,
                            const std::array<float, kBeamSlots>& radians) {
    const PingList& pings = reader_.Pings();
    const RawPing& ping = pings[index];
    const TimeHead& t = ping.time;
    // Whole seconds counted from day number zero: day 2 at 00:01:05 gives 2 × 86400 + 65 = 172865.
    const std::int64_t whole = t.dayNumber * 86400 + t.hour * 3600 + t.minute * 60 + t.WholeSeconds();
    double period = 1.0;
    if (index > 0) {
        // The period is the gap to the previous ping. The first ping uses the gap to the second,
        // and a lone ping uses 1 s. Pings at 100.0 and 100.2 give 0.2.
        period = t.absolute - pings[index - 1].time.absolute;
    } else if (pings.size() > 1) {
        period = pings[1].time.absolute - t.absolute;
    }
    StoreBE<std::uint32_t>(p + 40, static_cast<std::uint32_t>(whole));
    // Microseconds times 1000 give nanoseconds.
    StoreBE<std::uint32_t>(p + 44, static_cast<std::uint32_t>(t.FractionMicros()) * 1000u);
    StoreBE<std::uint32_t>(p + 48, ping.pingNumber);
    StoreBE<float>(p + 52, FiniteFloat(period));
    StoreBE<float>(p + 56, FiniteFloat(c));
    std::uint16_t counts[kBeamSlots];
    // Each count is the two-way time in units of kBthRangeScale, passed through ClampedCount and
    // swapped to big-endian.
    for (std::size_t i = 0; i < kBeamSlots; ++i) {
        const double count =
            2.0 * static_cast<double>(beams.travelTime[i]) / static_cast<double>(kBthRangeScale);
        counts[i] = __builtin_bswap16(ClampedCount(count));
    }
    std::memcpy(p + 136, counts, sizeof counts);
    StoreBE<float>(p + 1164, radians[0]);
    // steps_ was filled by this ping's Radians call, which Ping makes before Payload2.
    std::memcpy(p + 1196, steps_.data(), sizeof steps_);
}

void XtfFormatter::Ping(std::uint8_t* p, std::size_t index) {
    const RawPing& ping = reader_.Pings()[index];
    // Beams are decoded into pingBeams_, which is reused for every ping.
    reader_.DecodeBeams(index, pingBeams_);
    const double c = velocity_.For(ping);
    const double ratio = RefractionRatio(c, ping.soundVelocity, arrayConstant_, settings_.adjustment);
    // Must come before Payload2, which copies the steps_ this call fills.
    const std::array<float, kBeamSlots>& radians = Radians(pingBeams_, ratio);
    const std::size_t payloadSize = payload_.size();
    // Only the header is zeroed, because the template copy covers the whole payload.
    std::memset(p, 0, kXtfPingHeaderSize);
    PingHeader(p, ping, c);
    std::uint8_t* body = p + kXtfPingHeaderSize;
    std::memcpy(body, payload_.data(), payloadSize);
    if (flavour_ == 1) {
        Payload1(body, ping, pingBeams_, c, radians);
    } else {
        Payload2(body, index, pingBeams_, c, radians);
    }
}

}  // namespace quillfen
