/*
 * Builds the coordinate reference text for a ".prj" file beside each output and writes those files
 * as pending outputs. GridCrsOf reads the converter's values and lists the steps a WKT cannot
 * express. It then validates the projection type, the ellipsoid and the parameters. If they pass,
 * PROJ builds a projected CRS over the raised ellipsoid and renders it as single-line WKT; on any
 * failure it returns a Chinese and English reason instead. AddPrjFiles turns a failure or any
 * skipped steps into a warning, then writes one temporary .prj per output and appends it to
 * pending for committing or discarding with the outputs.
 */
#include "quillfen/PrjFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <proj.h>
#include <proj_experimental.h>
#include <unistd.h>

#include "platform/NumberText.h"
#include "quillfen/Messages.h"

namespace quillfen {
namespace {

// Degrees to radians as PROJ counts them (its own value of π, unlike the calculator's).
constexpr double kDegree = 0.0174532925199433;

// These deleters let unique_ptr free PROJ contexts and objects on every return path of GridCrsOf.
struct ContextDeleter {
    void operator()(PJ_CONTEXT* c) const { proj_context_destroy(c); }
};
struct ObjectDeleter {
    void operator()(PJ* p) const { proj_destroy(p); }
};
using Context = std::unique_ptr<PJ_CONTEXT, ContextDeleter>;
using Object = std::unique_ptr<PJ, ObjectDeleter>;

std::string Number(double value) {
    char text[64];
    // %.10g keeps ten significant digits and drops trailing zeros: 6378137 prints as 6378137, and
    // 0.5 as 0.5.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

platform::BilingualText Reason(const std::string& chinese, const std::string& english) {
    return platform::BilingualText{chinese, english};
}

// The name of an ellipsoid of the table when the record's axes are the table's, else a name made of
// its numbers; "raised by" when the projection altitude enlarges it.
std::string EllipsoidName(const geodesy::CoordinateValues& v) {
    std::string name;
    if (const geodesy::EllipsoidEntry* e = geodesy::FindEllipsoid(v.targetEllipsoid);
        e != nullptr && v.targetEllipsoid != 0) {
        const double a = platform::LeadingDouble(e->semimajor);
        const double f = platform::LeadingDouble(e->inverseFlattening);
        if (a == v.targetA && std::fabs((a - a / f) - v.targetB) < 1e-6)
            name = e->name;
    }
    if (name.empty())
        name = "Ellipsoid a=" + Number(v.targetA) + " b=" + Number(v.targetB);
    // With no table match, a=6378137, b=6356752.314 and an altitude of 50 give "Ellipsoid
    // a=6378137 b=6356752.314 raised by 50 m".
    if (v.projectionAltitude != 0)
        name += " raised by " + Number(v.projectionAltitude) + " m";
    return name;
}

}  // namespace

std::filesystem::path PrjPathFor(const std::filesystem::path& output) {
    std::filesystem::path p = output;
    // Replaces the last extension or adds one, so out.xyz becomes out.prj.
    p.replace_extension(".prj");
    return p;
}

GridCrs GridCrsOf(const geodesy::CCoordinateCal& coordinates) {
    const geodesy::CoordinateValues& v = coordinates.Values();
    GridCrs out;

    // The steps the WKT cannot hold.
    std::vector<platform::BilingualText> left;
    // Each step the values mark as in use is recorded in both languages and joined into one list
    // below.
    if (v.datumType == 1)
        left.push_back({"七参数基准转换", "the seven-parameter datum transformation"});
    const bool plane = v.planeType == 1;
    if (plane)
        left.push_back({"四参数平面转换", "the four-parameter plane transformation"});
    if (v.heightType >= 1 && v.heightType <= 3)
        left.push_back({"高程拟合", "the height fitting"});
    // Without a plane transformation the final translation only moves the false origin; after one it
    // moves a grid the WKT does not describe.
    if (plane && (v.tx != 0 || v.ty != 0))
        left.push_back({"最终平移", "the final translation"});
    for (const platform::BilingualText& step : left) {
        // A separator goes before every step but the first, giving, for example, "the
        // seven-parameter datum transformation, the height fitting".
        if (!out.outside.Empty()) {
            out.outside.chinese += "、";
            out.outside.english += ", ";
        }
        out.outside.chinese += step.chinese;
        out.outside.english += step.english;
    }

    const int type = v.projectionType;
    // Only these three types are mapped; UTM is built below as a plain Transverse Mercator from
    // the record's own central meridian and scale.
    if (type != geodesy::kProjectionUtm && type != geodesy::kProjectionTransverseMercator &&
        type != geodesy::kProjectionMercator) {
        out.reason = Reason("投影类型 " + std::to_string(type) + " 不是已知的投影",
                            "projection type " + std::to_string(type) + " is no known projection");
        return out;
    }
    // The projections work on the target ellipsoid enlarged by the projection altitude.
    const double a = v.targetA + v.projectionAltitude;
    const double b = v.targetB + v.projectionAltitude;
    // The negated comparisons make NaN fail as well; b > a would give a negative flattening.
    if (!std::isfinite(a) || !std::isfinite(b) || !(a > 0) || !(b > 0) || b > a) {
        out.reason =
            Reason("椭球长半轴 " + Number(a) + " m、短半轴 " + Number(b) + " m 无效",
                   "the ellipsoid's semi-axes " + Number(a) + " m and " + Number(b) + " m are no ellipsoid");
        return out;
    }
    for (const double value :
         {v.centralMeridian, v.falseEasting + v.ty, v.falseNorthing + v.tx, v.scale, v.datumLatitude}) {
        if (!std::isfinite(value)) {
            out.reason = Reason("投影参数不是数值", "a projection value is not a number");
            return out;
        }
    }
    // Written as a negation so that NaN is rejected too.
    if (!(v.scale > 0)) {
        out.reason =
            Reason("投影比例 " + Number(v.scale) + " 无效", "the scale " + Number(v.scale) + " is no scale");
        return out;
    }
    // The record's own inverse flattening when it made the semi-minor axis (a / (a - b) would carry
    // the rounding of b into the file), scaled with the ellipsoid's enlargement.
    const double recordFlattening =
        platform::LeadingDouble(geodesy::FieldText(coordinates.Parameters().TargetFlattening));
    // Raising both axes by the altitude h leaves a - b unchanged, so (a + h)/(a - b) equals the
    // record's value times a / targetA. For example, 298.257223563 with targetA 6378137 and h 100
    // becomes 298.257223563 × 6378237 / 6378137.
    const bool fromRecord =
        recordFlattening > 0.00001 && v.targetB == v.targetA - v.targetA / recordFlattening && v.targetA > 0;
    const double inverseFlattening =
        fromRecord ? recordFlattening * a / v.targetA : (a == b ? 0.0 : a / (a - b));

    Context context(proj_context_create());
    if (!context) {
        out.reason = Reason("PROJ 无法启动", "PROJ could not start");
        return out;
    }
    PJ_CONTEXT* c = context.get();
    proj_log_level(c, PJ_LOG_NONE);  // a failure is told in the converter's own words

    const std::string ellipsoid = EllipsoidName(v);
    const bool wgs84 = ellipsoid == "WGS-84";  // not raised
    const std::string geographicName = wgs84 ? "WGS 84" : "Survey geographic on " + ellipsoid;
    const std::string datumName = wgs84 ? "World Geodetic System 1984" : "Unknown based on " + ellipsoid;
    const Object angles(proj_create_ellipsoidal_2D_cs(c, PJ_ELLPS2D_LATITUDE_LONGITUDE, "degree", kDegree));
    // Either object may be null if PROJ fails; the check before building grid covers both.
    const Object geographic(proj_create_geographic_crs(
        c, geographicName.c_str(), datumName.c_str(), wgs84 ? "WGS 84" : ellipsoid.c_str(), a,
        inverseFlattening, "Greenwich", 0.0, "degree", kDegree, angles.get()));

    // Without a plane transformation the final translation is part of the false origin.
    const double falseEasting = v.falseEasting + (plane ? 0.0 : v.ty);
    // With a plane transformation the translation is left out here and listed as a step outside
    // the WKT instead.
    const double falseNorthing = v.falseNorthing + (plane ? 0.0 : v.tx);
    Object conversion;
    std::string projectionName;
    if (type == geodesy::kProjectionMercator) {
        projectionName = "Mercator";
        // A scale of 1 means datumLatitude is itself the latitude of true scale, which variant B
        // takes directly.
        if (v.scale == 1.0) {
            conversion.reset(proj_create_conversion_mercator_variant_b(c, v.datumLatitude, v.centralMeridian,
                                                                       falseEasting, falseNorthing, "degree",
                                                                       kDegree, "metre", 1.0));
        } else {
            // Scale at the equator: k0 times the scale of the latitude of true scale.
            const double e2 = 1.0 - (b / a) * (b / a);
            const double s = std::sin(v.datumLatitude * kDegree);
            // k = scale · cos φ / √(1 − e² sin² φ); at a datumLatitude of 0 this is just the
            // scale.
            const double k = v.scale * std::cos(v.datumLatitude * kDegree) / std::sqrt(1.0 - e2 * s * s);
            conversion.reset(proj_create_conversion_mercator_variant_a(
                c, 0.0, v.centralMeridian, k, falseEasting, falseNorthing, "degree", kDegree, "metre", 1.0));
        }
    } else {
        projectionName = "Transverse Mercator";
        // UTM and Transverse Mercator share this path, with latitude of origin 0.
        conversion.reset(proj_create_conversion_transverse_mercator(c, 0.0, v.centralMeridian, v.scale,
                                                                    falseEasting, falseNorthing, "degree",
                                                                    kDegree, "metre", 1.0));
    }
    const Object axes(proj_create_cartesian_2D_cs(c, PJ_CART2D_EASTING_NORTHING, "metre", 1.0));
    const std::string gridName =
        "Survey grid, " + projectionName + " " + Number(v.centralMeridian) + " on " + ellipsoid;
    Object grid;
    // If any part is null, grid stays null and a single reason is reported.
    if (geographic && conversion && axes)
        grid.reset(
            proj_create_projected_crs(c, gridName.c_str(), geographic.get(), conversion.get(), axes.get()));
    if (!grid) {
        out.reason =
            Reason("PROJ 无法构建坐标参考系", "PROJ could not build the coordinate reference system");
        return out;
    }
    // The ESRI form is the one tools look for in a ".prj"; a grid it cannot state (a Mercator whose
    // scale at the equator exceeds 1 has no latitude of true scale) is written in the OGC form.
    const char* options[] = {"MULTILINE=NO", nullptr};
    // The returned text belongs to the PJ object, so it is copied into out.wkt below, before grid
    // is destroyed.
    const char* wkt = proj_as_wkt(c, grid.get(), PJ_WKT1_ESRI, options);
    if (wkt == nullptr)
        wkt = proj_as_wkt(c, grid.get(), PJ_WKT1_GDAL, options);
    if (wkt == nullptr) {
        out.reason =
            Reason("PROJ 无法写出坐标参考系", "PROJ could not write the coordinate reference system");
        return out;
    }
    out.wkt = wkt;
    return out;
}

PrjOutcome AddPrjFiles(const geodesy::CCoordinateCal& coordinates, const std::vector<PendingOutput>& outputs,
                       std::vector<PendingOutput>& pending, const std::string& fileName) {
    PrjOutcome result;
    const GridCrs crs = GridCrsOf(coordinates);
    // Without a CRS, no .prj is written; the result carries only the warning and written keeps its
    // default.
    if (!crs.Ok()) {
        result.warning = platform::BilingualText{
            fileName + "：未写坐标参考文件(.prj)，因为" + crs.reason.chinese + "。",
            fileName + ": no coordinate reference file (.prj) was written: " + crs.reason.english + "."};
        return result;
    }
    // A CRS was built but describes the grid before the listed steps, so success still comes with
    // a warning.
    if (!crs.outside.Empty())
        result.warning = platform::BilingualText{
            fileName + "：坐标参考文件(.prj)描述的是" + crs.outside.chinese +
                "之前的投影坐标网；输出中的坐标已含这些步骤。",
            fileName + ": the coordinate reference file (.prj) describes the projected grid before " +
                crs.outside.english + "; the coordinates in the outputs include them."};

    // Every .prj gets the same text, ending with a newline.
    const std::string text = crs.wkt + "\n";
    for (const PendingOutput& output : outputs) {
        PendingOutput prj;
        prj.final = PrjPathFor(output.final);
        prj.temporary = TemporaryNameFor(prj.final);
        // Opened with the same flags as OutputFile::Create, at a temporary name beside the final
        // .prj.
        const int fd = ::open(prj.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        int error = fd < 0 ? errno : 0;
        std::size_t done = 0;
        // The loop resumes after short writes and EINTR; a return of 0 is recorded as EIO.
        while (fd >= 0 && error == 0 && done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                error = n < 0 ? errno : EIO;
            else
                done += static_cast<std::size_t>(n);
        }
        // A close error is recorded only when no earlier error was.
        if (fd >= 0 && ::close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0) {
            std::error_code ignored;
            // The file is removed only if it was created. .prj files for earlier outputs are
            // already in pending, where the caller can discard them.
            if (fd >= 0)
                std::filesystem::remove(prj.temporary, ignored);
            result.written = false;
            result.error =
                platform::WithValue(msg::kWriteFailed, prj.final.string() + ": " + std::strerror(error));
            return result;
        }
        // Appended only once the file is fully written and closed.
        pending.push_back(std::move(prj));
    }
    return result;
}

}  // namespace quillfen
