#pragma once
// What the tests of whole surveys share: the simulator's manifest of the stream it sent (the fate of
// every packet), the packets of a recorded raw file, the check that a recording is that stream byte
// for byte, and a small empty depth grid over the simulator's survey area with its sounding count.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "marivane/acquisition/PacketFormat.h"
#include "platform/Binary.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

struct Item {
    std::uint64_t offset = 0, length = 0;
    std::uint32_t type = 0;
    std::string fate;
    bool Accepted() const { return fate == "good" || fate == "duplicate" || fate == "flag0"; }
};

inline std::vector<Item> ReadManifest(const std::filesystem::path& path) {
    std::vector<Item> items;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream f(line);
        Item i;
        if (f >> i.offset >> i.length >> i.type >> i.fate)
            items.push_back(i);
    }
    return items;
}

struct Span {
    std::size_t offset, length;
};

// Whole packets one after the other from `at`; false when the bytes are not that.
inline bool SplitPackets(const std::string& bytes, std::size_t at, std::vector<Span>& out) {
    namespace pk = marivane::packet;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    while (at < bytes.size()) {
        if (bytes.size() - at < pk::kMinPacketLength || platform::LoadLE<std::uint32_t>(p + at) != pk::kMagic)
            return false;
        const std::uint32_t length = platform::LoadLE<std::uint32_t>(p + at + pk::kOffLength);
        if (length < pk::kMinPacketLength || length > bytes.size() - at ||
            platform::LoadLE<std::uint32_t>(p + at + length - pk::kTailSize) != pk::kTail ||
            (platform::LoadLE<std::uint32_t>(p + at + pk::kOffFlags) & pk::kFlagDiscard) != 0) {
            return false;
        }
        out.push_back({at, length});
        at += length;
    }
    return true;
}

// How a recording lines up with the stream the simulator sent.
struct StreamMatch {
    bool matched = false;          // every recorded packet is the next packet the framer accepts
    std::size_t flag1Skipped = 0;  // packets the sender marked for discarding that went by
};

// Each recorded packet must be the next packet of the stream the framer accepts (good, duplicate or
// flag 0), byte for byte, with none missing between the first and the last recorded one.
inline StreamMatch MatchRecordedPackets(const std::string& stream, const std::vector<Item>& items,
                                        const std::string& raw, const std::vector<Span>& recorded) {
    StreamMatch result;
    if (recorded.empty())
        return result;
    const auto same = [&](const Item& i, const Span& s) {
        return i.length == s.length && i.offset + i.length <= stream.size() &&
               std::memcmp(stream.data() + i.offset, raw.data() + s.offset, s.length) == 0;
    };
    for (std::size_t first = 0; first < items.size() && !result.matched; ++first) {
        if (!items[first].Accepted() || !same(items[first], recorded[0]))
            continue;
        std::size_t k = 0, flag1 = 0;
        bool broken = false;
        for (std::size_t j = first; j < items.size() && k < recorded.size() && !broken; ++j) {
            if (!items[j].Accepted()) {
                flag1 += items[j].fate == "flag1" ? 1 : 0;
            } else if (same(items[j], recorded[k])) {
                ++k;
            } else {
                broken = true;
            }
        }
        if (!broken && k == recorded.size()) {
            result.matched = true;
            result.flag1Skipped = flag1;
        }
    }
    return result;
}

// An empty depth grid file: 5 m cells over 600 m by 600 m from (499800, 3299800), with its outline.
inline void WriteEmptyGrid(const std::filesystem::path& path) {
    std::string bytes(256 + 120 * 120 * 8, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
    platform::StoreLE<double>(p + 0, 499800.0);
    platform::StoreLE<double>(p + 8, 3299800.0);
    platform::StoreLE<double>(p + 16, 600.0);
    platform::StoreLE<double>(p + 24, 600.0);
    platform::StoreLE<double>(p + 32, 5.0);
    platform::StoreLE<double>(p + 40, 5.0);
    platform::StoreLE<std::uint32_t>(p + 56, 120);
    platform::StoreLE<std::uint32_t>(p + 60, 120);
    // The outline the chart draws: base point, end of the length side, opposite corner, end of the
    // width side.
    const double outline[8] = {499800.0, 3299800.0, 500400.0, 3299800.0,
                               500400.0, 3300400.0, 499800.0, 3300400.0};
    for (std::size_t i = 0; i < 8; ++i) platform::StoreLE<double>(p + 64 + 8 * i, outline[i]);
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::uint64_t SoundingsInGrid(const std::filesystem::path& path) {
    const std::string bytes = ReadFile(path);
    std::uint64_t sum = 0;
    for (std::size_t at = 256; at + 8 <= bytes.size(); at += 8)
        sum += platform::LoadLE<std::uint32_t>(bytes.data() + at);
    return sum;
}

}  // namespace testsupport
