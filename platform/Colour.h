#pragma once
// A stored colour value as the suite's settings and colour files hold it: 0x00BBGGRR, red in the
// lowest byte. Every colour read from or written to a file is of this type.

#include <cstdint>

namespace platform {

using ColourRef = std::uint32_t;

constexpr ColourRef Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr std::uint32_t RedOf(ColourRef c) {
    return c & 0xFFu;
}
constexpr std::uint32_t GreenOf(ColourRef c) {
    return (c >> 8) & 0xFFu;
}
constexpr std::uint32_t BlueOf(ColourRef c) {
    return (c >> 16) & 0xFFu;
}

}  // namespace platform
