/*
 * Reads a coordinate system from a 512-byte little-endian legacy block into a ParaOfGeo. It starts
 * from the defaults, writes each number into its text field, and passes every real read through
 * Finite. An ellipsoid code, a projection type, a datum model and a flag choose which further
 * offsets are read.
 */
#include "quillfen/LegacyParameterBlock.h"

#include "platform/Binary.h"
#include "platform/FixedText.h"
#include "platform/NumberText.h"
#include "quillfen/SampleLists.h"

namespace quillfen {

using platform::LoadLE;

geodesy::ParaOfGeo ParaOfGeoFromLegacyBlock(std::span<const std::uint8_t, 512> block) {
    const std::uint8_t* b = block.data();
    const auto real = [&](std::size_t at) { return Finite(LoadLE<double>(b + at)); };
    const auto text = [&](char* field, std::size_t size, const char* format, double v) {
        platform::SetFixedText(field, size, platform::FormatDouble(format, v));
    };
    geodesy::ParaOfGeo g = geodesy::DefaultParaOfGeo();

    // Codes 0..4 pick a listed ellipsoid stored one higher (0 becomes 1). Any other code stores 0
    // and takes the semimajor axis and flattening from offsets 224 and 232.
    const std::int32_t ellipsoid = LoadLE<std::int32_t>(b + 4);
    if (ellipsoid >= 0 && ellipsoid <= 4) {
        const geodesy::EllipsoidEntry* entry = geodesy::FindEllipsoid(ellipsoid + 1);
        g.TargetEllipsoid = ellipsoid + 1;
        // Without a matching entry the code is still stored, but the axis and flattening texts
        // keep their defaults.
        if (entry != nullptr) {
            platform::SetFixedText(g.TargetSemimajor, entry->semimajor);
            platform::SetFixedText(g.TargetFlattening, entry->inverseFlattening);
        }
    } else {
        g.TargetEllipsoid = 0;
        text(g.TargetSemimajor, sizeof g.TargetSemimajor, "%f", real(224));
        text(g.TargetFlattening, sizeof g.TargetFlattening, "%f", real(232));
    }
    g.ProjectionType = LoadLE<std::int32_t>(b + 8);
    platform::SetFixedText(g.CentralMeridian, geodesy::FormatLongitudeText(real(16)));
    text(g.EastConst, sizeof g.EastConst, "%.10f", real(24));
    text(g.NorthConst, sizeof g.NorthConst, "%.10f", real(32));
    text(g.ScaleRadio, sizeof g.ScaleRadio, "%.10f", real(40));
    platform::SetFixedText(g.DatumLatitude, geodesy::FormatLatitudeText(real(56)));

    const std::int32_t model = LoadLE<std::int32_t>(b + 12);
    char* datum[7] = {g.ETransDx, g.ETransDy, g.ETransDz, g.ETransRx, g.ETransRy, g.ETransRz, g.ETransSc};
    // Model 7 reads seven parameters at 64, 72, ..., 112, and model 3 reads three shifts at 152,
    // 160 and 168. Other models leave the datum fields and ETransType as the defaults set them.
    if (model == 7) {
        // Every datum field is written with the size of ETransDx.
        for (std::size_t k = 0; k < 7; ++k) text(datum[k], sizeof g.ETransDx, "%f", real(64 + 8 * k));
        g.ETransType = 1;
    } else if (model == 3) {
        for (std::size_t k = 0; k < 3; ++k) text(datum[k], sizeof g.ETransDx, "%f", real(152 + 8 * k));
        g.ETransType = 1;
    }
    const auto plane = [&](std::size_t at) {
        text(g.PTransDx, sizeof g.PTransDx, "%f", real(at));
        text(g.PTransDy, sizeof g.PTransDy, "%f", real(at + 8));
        platform::SetFixedText(g.PTransRa, geodesy::FormatSignedAngleText(real(at + 16)));
        text(g.PTransSc, sizeof g.PTransSc, "%f", real(at + 24));
        g.PTransType = 1;
    };
    // Model 4 writes the plane transformation from 120. A nonzero flag at 216 writes it from 176
    // instead, overwriting the first when both apply.
    if (model == 4)
        plane(120);
    if (LoadLE<std::int32_t>(b + 216) != 0)
        plane(176);
    return g;
}

}  // namespace quillfen
