/*
 * Turns each simulated packet into the items actually sent: the packet alone, or the packet with
 * garbage before it, a duplicate or broken copy after it, or a flag set. One seeded random draw
 * per packet picks the fault, so the same seed and packets give the same stream. Emit stamps every
 * item with its running stream offset and counts it by fate and by packet type. The manifest and
 * summary writers then report those counts.
 */
#include "tools/sonarsim/FaultInjector.h"

#include <algorithm>

namespace sonarsim {

namespace {

// Advances state and returns a mixed 64-bit value; every random choice in this file goes through
// it.
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The packet types the flag faults may touch; other types that draw a flag fault go out unchanged.
bool MayCarryFlags(std::uint32_t type) {
    return type == kTypePing || type == kTypePingSecondHead || type == kTypeShortPing ||
           type == kTypeTimeSignal;
}

}  // namespace

const char* FateName(Fate fate) {
    switch (fate) {
        case Fate::Good:
            return "good";
        case Fate::Duplicate:
            return "duplicate";
        case Fate::BadTail:
            return "bad-tail";
        case Fate::Flag0:
            return "flag0";
        case Fate::Flag1:
            return "flag1";
        case Fate::Garbage:
            return "garbage";
    }
    // Reached only for a value outside the enum.
    return "?";
}

// A rate of 0 or below disables injection even when enabled is true; the seed is mixed with a
// constant before use.
FaultInjector::FaultInjector(bool enabled, double rate, std::uint64_t seed)
    : enabled_(enabled && rate > 0), rate_(rate), state_(seed ^ 0xFA17FA17FA17FA17ull) {}

void FaultInjector::Emit(StreamItem item, std::vector<StreamItem>& out) {
    // Offsets are cumulative over every emitted item, garbage included, so they match positions in
    // the stream as sent.
    item.offset = offset_;
    offset_ += item.bytes.size();
    const int f = static_cast<int>(item.fate);
    ++counts_[f];
    if (item.fate == Fate::Garbage)
        garbageBytes_ += item.bytes.size();
    // byType_ is searched linearly and grows in order of first appearance; garbage gets its own
    // type-0 entry.
    auto it =
        std::find_if(byType_.begin(), byType_.end(), [&](const auto& e) { return e.first == item.type; });
    if (it == byType_.end()) {
        byType_.push_back({item.type, {}});
        it = byType_.end() - 1;
    }
    ++it->second[f];
    out.push_back(std::move(item));
}

void FaultInjector::Process(SimPacket packet, std::vector<StreamItem>& out) {
    // The top 53 bits make a uniform value in [0, 1). When injection is disabled no number is
    // drawn and u is 1.0.
    const double u = enabled_ ? static_cast<double>(SplitMix(state_) >> 11) * 0x1.0p-53 : 1.0;
    const std::int64_t when = packet.sendMicros;
    const std::uint32_t type = packet.type;
    // Bands of width rate_: with rate 0.1, u = 0.05 adds garbage, 0.15 a duplicate, 0.25 a bad
    // tail, 0.35 flag 0, 0.45 flag 1, and 0.6 nothing.
    if (u < rate_) {
        StreamItem garbage{when, 0, Fate::Garbage, 0, {}};
        // Between 1 and 96 bytes.
        const std::size_t n = 1 + SplitMix(state_) % 96;
        for (std::size_t i = 0; i < n; ++i) {
            auto b = static_cast<std::uint8_t>(SplitMix(state_));
            if (b == 'W')
                b = 'w';
            garbage.bytes.push_back(b);
        }
        Emit(std::move(garbage), out);
        Emit({when, type, Fate::Good, 0, std::move(packet.bytes)}, out);
    } else if (u < 2 * rate_) {
        Bytes copy = packet.bytes;
        // The intact packet goes out first as Good, and the copy follows it.
        Emit({when, type, Fate::Good, 0, std::move(packet.bytes)}, out);
        Emit({when, type, Fate::Duplicate, 0, std::move(copy)}, out);
    } else if (u < 3 * rate_) {
        Bytes broken = packet.bytes;
        broken.back() = 0x00;  // 77 EE EE 00
        Emit({when, type, Fate::Good, 0, std::move(packet.bytes)}, out);
        Emit({when, type, Fate::BadTail, 0, std::move(broken)}, out);
    } else if (u < 5 * rate_ && MayCarryFlags(type)) {
        const bool discard = u >= 4 * rate_;
        SetPacketFlags(packet.bytes, discard ? kFlagDiscard : kFlagRecordOnly);
        Emit({when, type, discard ? Fate::Flag1 : Fate::Flag0, 0, std::move(packet.bytes)}, out);
    } else {
        Emit({when, type, Fate::Good, 0, std::move(packet.bytes)}, out);
    }
}

void FaultInjector::WriteManifestHeader(std::ostream& out) {
    out << "# sonarsim packet manifest\n"
           "# offset length type fate\n";
}

void FaultInjector::WriteManifestLine(std::ostream& out, const StreamItem& item, std::uint64_t base) {
    out << item.offset + base << ' ' << item.bytes.size() << ' ' << item.type << ' ' << FateName(item.fate)
        << '\n';
}

void FaultInjector::WriteSummary(std::ostream& out) const {
    out << "sonarsim: faults: garbage " << Count(Fate::Garbage) << " (" << garbageBytes_
        << " bytes), duplicate " << Count(Fate::Duplicate) << ", bad-tail " << Count(Fate::BadTail)
        << ", flag0 " << Count(Fate::Flag0) << ", flag1 " << Count(Fate::Flag1) << "\n";
    // Sorted on a copy, since the method is const and byType_ keeps insertion order.
    auto types = byType_;
    std::sort(types.begin(), types.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [type, c] : types) {
        // Type 0 is garbage, already counted in the first line.
        if (type == 0)
            continue;
        out << "sonarsim:   type " << type << ":";
        for (int f = 0; f < kFateCount; ++f) {
            if (static_cast<Fate>(f) == Fate::Garbage)
                continue;
            out << ' ' << FateName(static_cast<Fate>(f)) << ' ' << c[f];
        }
        out << "\n";
    }
}

}  // namespace sonarsim
