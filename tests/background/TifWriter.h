#pragma once
// TIFs written by the tests through GDAL: RGB, one colour per pixel, with a geotransform of their own
// when one is given.

#include <cstdint>
#include <filesystem>
#include <functional>

namespace backgroundtest {

// Writes a width × height RGB TIF whose pixel (x, y) has colour(x, y) (0xRRGGBB); false when GDAL
// could not write it.
bool WriteTif(const std::filesystem::path& path, int width, int height,
              const std::function<std::uint32_t(int, int)>& colour, const double* geotransform = nullptr);

}  // namespace backgroundtest
