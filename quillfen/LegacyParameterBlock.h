#pragma once
// The parameter block of raw data files of format "1.0.0", which carries the coordinate system in a
// layout of its own (numbers, not the text fields of the later geodetic block).

#include <cstdint>
#include <span>

#include "geodesy/ParaOfGeo.h"

namespace quillfen {

// The coordinate system of a format "1.0.0" legacy parameter block (512 bytes).
geodesy::ParaOfGeo ParaOfGeoFromLegacyBlock(std::span<const std::uint8_t, 512> block);

}  // namespace quillfen
