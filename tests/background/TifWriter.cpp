/*
 * Writes an RGB TIF through GDAL, one byte band each for red, green and blue, taken from colour
 * for every pixel. The bands are filled and written one at a time from a single reused plane. The
 * geotransform is set only when one is given and the bands were written, and the dataset is closed
 * once it has been created.
 */
#include "tests/background/TifWriter.h"

#include <gdal.h>

#include <vector>

namespace backgroundtest {

bool WriteTif(const std::filesystem::path& path, int width, int height,
              const std::function<std::uint32_t(int, int)>& colour, const double* geotransform) {
    GDALAllRegister();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    GDALDatasetH out = GDALCreate(driver, path.c_str(), width, height, 3, GDT_Byte, nullptr);
    if (out == nullptr)
        return false;
    bool written = true;
    // One width by height plane is refilled for each band, so only one band's bytes are held at a
    // time.
    std::vector<unsigned char> plane(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int band = 1; band <= 3 && written; ++band) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                plane[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)] =
                    static_cast<unsigned char>(colour(x, y) >> (8 * (3 - band)));
        written = GDALRasterIO(GDALGetRasterBand(out, band), GF_Write, 0, 0, width, height, plane.data(),
                               width, height, GDT_Byte, 0, 0) == CE_None;
    }
    if (geotransform != nullptr && written)
        written = GDALSetGeoTransform(out, const_cast<double*>(geotransform)) == CE_None;
    GDALClose(out);
    return written;
}

}  // namespace backgroundtest
