#pragma once
// Coordinate settings for tests: a project coordinate system that differs from the default one in the
// ways that show (another central meridian and scale, and a plane transformation on top), the setter
// of a record's text fields, and the writing of the record as the "ParaOfGeo" section of a settings
// file.

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "geodesy/ParaOfGeo.h"

namespace testsupport {

// Sets a text field of the record; a text that does not fit with its terminator is a test error.
template <std::size_t N>
void SetGeoText(char (&field)[N], std::string_view text) {
    if (text.size() >= N)
        throw std::length_error("text too long for the field");
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size());
}

// Central meridian 118°30' E, scale 0.9996, and a plane transformation of 120 m east, -45 m north,
// 1' of rotation and scale 1.00001.
inline geodesy::ParaOfGeo ProjectCoordinateSystem() {
    geodesy::ParaOfGeo g = geodesy::DefaultParaOfGeo();
    SetGeoText(g.CentralMeridian, "118300000000E");
    SetGeoText(g.ScaleRadio, "0.9996");
    g.PTransType = 1;
    SetGeoText(g.PTransDx, "120.0");
    SetGeoText(g.PTransDy, "-45.0");
    SetGeoText(g.PTransRa, " 000010000000");
    SetGeoText(g.PTransSc, "1.00001");
    return g;
}

// Writes `record` as section "ParaOfGeo" of `file` (created when missing) and returns the path.
inline std::filesystem::path WriteCoordinateSettings(const std::filesystem::path& file,
                                                     const geodesy::ParaOfGeo& record) {
    if (!geodesy::WriteParaOfGeo(record, file))
        throw std::runtime_error("cannot write the coordinate settings " + file.string());
    return file;
}

}  // namespace testsupport
