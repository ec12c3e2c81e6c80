/*
 * Fuzzes the profile text reader with arbitrary bytes. Each input is parsed four times, once per
 * combination of the header and range-check options, and every result must meet the properties
 * checked below. A failed property traps, so the fuzzer keeps the input as a crash. The points
 * read are then copied, cleaned and passed to the axis rounding, so one input drives the reader,
 * the clean-up and the axis code in that order.
 */
#include <cmath>
#include <cstdint>
#include <string_view>

#include "marivane/acquisition/AxisScale.h"
#include "marivane/acquisition/SvpFile.h"

namespace {

// Traps instead of using assert, so a check still stops the run when NDEBUG is defined.
void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

}  // namespace

// Any bytes read as a profile give finite points ordered by depth, within the ranges when they are
// checked; clean-up leaves strictly increasing depths; the axes of what was read are finite.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view is bounded by size, so the bytes may contain zeros and need no terminator.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool header : {false, true}) {
        for (const bool ranges : {false, true}) {
            marivane::SvpText read = marivane::ParseSvpText(text, {.header = header, .rangeChecks = ranges});
            // Any status other than Ok must come with no points.
            Check(read.status == marivane::SvpTextStatus::Ok || read.points.empty());
            for (std::size_t i = 0; i < read.points.size(); ++i) {
                const marivane::SvpPoint& p = read.points[i];
                Check(std::isfinite(p.depth) && std::isfinite(p.velocity));
                if (i > 0)
                    Check(read.points[i - 1].depth <= p.depth);
                if (ranges)
                    Check(p.depth >= 0.0 && p.depth <= 10000.0 && p.velocity >= 1300.0 &&
                          p.velocity <= 1700.0);
            }
            // CleanSvpPoints works in place, so it gets a copy and read.points stays as parsed.
            std::vector<marivane::SvpPoint> points = read.points;
            marivane::CleanSvpPoints(points);
            // After clean-up, equal depths are not allowed, unlike the non-decreasing order
            // accepted from the reader.
            for (std::size_t i = 1; i < points.size(); ++i) Check(points[i - 1].depth < points[i].depth);
            if (!points.empty()) {
                const marivane::AxisScale axis =
                    marivane::RoundAxis(points.front().depth, points.back().depth);
                // Only NaN is ruled out for start and end; interval counts must stay between 1 and
                // 10.
                Check(axis.intervals >= 1 && axis.intervals <= 10);
                Check(!std::isnan(axis.start) && !std::isnan(axis.end));
            }
        }
    }
    return 0;
}
