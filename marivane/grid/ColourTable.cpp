/*
 * Lays depths out in bands and colours them. CheckBandLayout guards every layout, and BandCount
 * and GenerateBandColours both go through it, so a refused layout yields nothing.
 * GenerateBandColours spreads the n colours over four gradients between the key colours.
 * MakeLegend pairs each colour with its BandLabel. DepthColourTable holds the current settings,
 * the band colour list and the legend. Its SetSettings regenerates the bands, and UseLegendColours
 * can replace them with the legend's colours. BandOf and WholeGridBandOf index into that list
 * through the two lookup functions.
 */
#include "marivane/grid/ColourTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/NumberText.h"

namespace marivane {
namespace {

// The quotient (D1 − D0) / step of an accepted layout, or nothing.
std::optional<double> LayoutQuotient(double minDepth, double maxDepth, double step) {
    // Goes through CheckBandLayout, so BandCount refuses exactly what SetSettings refuses.
    if (CheckBandLayout(minDepth, maxDepth, step) != BandLayoutProblem::None)
        return std::nullopt;
    return (maxDepth - minDepth) / step;
}

// A shift of 0, 8 or 16 picks the low, middle or high byte.
std::uint32_t Channel(platform::ColourRef c, int shift) {
    return (c >> shift) & 0xFFu;
}

// The m + 1 colours of a gradient segment from a toward b.
void AppendSegment(std::vector<platform::ColourRef>& out, platform::ColourRef a, platform::ColourRef b,
                   int m) {
    if (m < 0)
        return;
    double steps[3];
    for (int k = 0; k < 3; ++k) {
        const int shift = 8 * k;
        // Dividing by m + 1 keeps i = m short of b: for channels 0 and 255 with m = 4 the step is
        // 51, giving 0, 51, 102, 153, 204. b itself comes from the next segment or from the final
        // K5.
        steps[k] =
            (static_cast<double>(Channel(b, shift)) - static_cast<double>(Channel(a, shift))) / (m + 1);
    }
    for (int i = 0; i <= m; ++i) {
        platform::ColourRef colour = 0;
        for (int k = 0; k < 3; ++k) {
            const int shift = 8 * k;
            // |i × step| < |b − a|, so the channel stays within 0 … 255.
            const auto channel = static_cast<std::int64_t>(Channel(a, shift)) +
                                 static_cast<std::int64_t>(std::trunc(i * steps[k]));
            colour |= static_cast<platform::ColourRef>(std::clamp<std::int64_t>(channel, 0, 255)) << shift;
        }
        out.push_back(colour);
    }
}

// The double as a float, saturating at the largest finite float instead of overflowing.
float SaturatingFloat(double v) {
    // 1e300 becomes the largest float instead of infinity, so a later product stays finite.
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -kMax, kMax));
}

// Cut by bytes to kLegendLabelLength.
std::string Cut(std::string text) {
    if (text.size() > kLegendLabelLength)
        text.resize(kLegendLabelLength);
    return text;
}

}  // namespace

BandLayoutProblem CheckBandLayout(double minDepth, double maxDepth, double step) {
    if (!std::isfinite(minDepth) || !std::isfinite(maxDepth) || !std::isfinite(step))
        return BandLayoutProblem::NotANumber;
    if (!(step > 0.0))
        return BandLayoutProblem::StepNotPositive;
    if (!(maxDepth > minDepth))
        return BandLayoutProblem::MaxNotAboveMin;
    // Compared as doubles: the quotient may be far beyond any integer (or infinite).
    const double quotient = (maxDepth - minDepth) / step;
    // Example: D0 1, D1 70, step 1 gives a quotient of 69 and 71 bands. A quotient of 1022.5 gives
    // exactly 1024 and is accepted; 1023 gives 1025 and is refused.
    if (!(std::trunc(quotient) + 2.0 <= kMaxBandCount))
        return BandLayoutProblem::TooManyBands;
    return BandLayoutProblem::None;
}

std::optional<int> BandCount(double minDepth, double maxDepth, double step) {
    const auto quotient = LayoutQuotient(minDepth, maxDepth, step);
    if (!quotient)
        return std::nullopt;
    // After the check the quotient is positive and at most 1022, so the int conversion cannot
    // overflow and n is at least 2.
    return static_cast<int>(std::trunc(*quotient)) + 2;
}

std::vector<platform::ColourRef> GenerateBandColours(const std::array<platform::ColourRef, 5>& keys,
                                                     double minDepth, double maxDepth, double step) {
    const auto count = BandCount(minDepth, maxDepth, step);
    if (!count)
        return {};
    const int n = *count;
    std::vector<platform::ColourRef> out;
    out.reserve(static_cast<std::size_t>(n));
    // Integer division truncates toward zero, so r is negative only for n below 5: n = 4 gives q 0
    // and r −1.
    const int r = (n - 5) % 4;
    const int q = (n - 5) / 4;
    if (r < 0) {
        // n is 2, 3 or 4.
        out.assign(keys.begin(), keys.begin() + n);
        return out;
    }
    // Each segment gives m + 1 colours and K5 adds one, so the total is 4q + r + 5 = n. The r
    // extra steps go to the later segments first: n = 71 gives q 16, r 2, m = {16, 16, 17, 17}.
    const int m[4] = {q, r == 3 ? q + 1 : q, r >= 2 ? q + 1 : q, r >= 1 ? q + 1 : q};
    for (int s = 0; s < 4; ++s)
        AppendSegment(out, keys[static_cast<std::size_t>(s)], keys[static_cast<std::size_t>(s) + 1], m[s]);
    out.push_back(keys[4]);
    return out;
}

std::string BandLabel(int band, int bandCount, double minDepth, double maxDepth, double step) {
    if (band <= 0)
        return Cut("<" + platform::FormatDouble("%.2f", minDepth));
    if (band >= bandCount - 1)
        return Cut(">" + platform::FormatDouble("%.2f", maxDepth));
    // Example: D0 1, step 1, band 3 gives d = 3 and "3.00-3.99"; subtracting 0.01 keeps the end
    // below the next band's start at two decimals.
    const double d = (band - 1) * step + minDepth;
    return Cut(platform::FormatDouble("%.2f", d) + "-" + platform::FormatDouble("%.2f", d + step - 0.01));
}

std::vector<LegendEntry> MakeLegend(const BandSettings& settings) {
    // A refused layout gives no colours and so an empty legend.
    const std::vector<platform::ColourRef> colours = GenerateBandColours(settings);
    std::vector<LegendEntry> legend;
    legend.reserve(colours.size());
    const int n = static_cast<int>(colours.size());
    for (int i = 0; i < n; ++i) {
        legend.push_back({colours[static_cast<std::size_t>(i)],
                          BandLabel(i, n, settings.minDepth, settings.maxDepth, settings.step)});
    }
    return legend;
}

void ReverseLegendColours(std::vector<LegendEntry>& entries) {
    // i and j meet in the middle; an odd middle entry stays, and with zero or one entries nothing
    // is swapped.
    for (std::size_t i = 0, j = entries.size(); i + 1 < j; ++i, --j)
        std::swap(entries[i].colour, entries[j - 1].colour);
}

// Example: D0 1, step 1, 71 bands. Depth 3.5 gives x 2.5 and band 3, depth 1 gives x 0 and band 0,
// and depth 500 gives band 70. With bandCount 0, std::max keeps the result at 0.
int BandOfSounding(double depth, double minDepth, double step, std::size_t bandCount) {
    const int last = static_cast<int>(bandCount) - 1;
    const double x = (depth - minDepth) / step;
    if (!(x > 0.0))  // ceil gives 0 or less; not a number as well
        return 0;
    if (x >= last)
        return std::max(last, 0);
    return static_cast<int>(std::ceil(x));
}

int BandOfCellMean(float mean, double minDepth, double step, std::size_t bandCount) {
    const int last = static_cast<int>(bandCount) - 1;
    const float x = (mean - SaturatingFloat(minDepth)) * (1.0f / SaturatingFloat(step));
    // A mean just below D0 lands in band 1, not 0: D0 1, step 1, mean 0.5 gives x −0.5, whole part
    // 0, band 1, whereas BandOfSounding puts the same depth in band 0.
    if (!(x > -1.0f))  // whole part plus one is 0 or less; not a number as well
        return 0;
    if (x >= static_cast<float>(last))
        return std::max(last, 0);
    return std::min(static_cast<int>(x) + 1, last);
}

// settings_ is declared before bands_, so the defaults (1, 70, 1) exist when the 71 colours are
// generated; that keeps bands_ non-empty from construction.
DepthColourTable::DepthColourTable() : bands_(GenerateBandColours(settings_)) {}

BandLayoutProblem DepthColourTable::SetSettings(const BandSettings& settings) {
    const BandLayoutProblem problem = CheckBandLayout(settings);
    if (problem != BandLayoutProblem::None)
        return problem;
    settings_ = settings;
    // Only the bands follow the new settings; the legend is left as it was.
    bands_ = GenerateBandColours(settings_);
    return BandLayoutProblem::None;
}

void DepthColourTable::RebuildLegend() {
    // Uses freshly generated colours, not bands_, which may hold the colours of an earlier legend.
    legend_ = MakeLegend(settings_);
}

BandLayoutProblem DepthColourTable::RebuildLegendFrom(const BandSettings& settings) {
    const BandLayoutProblem problem = CheckBandLayout(settings);
    if (problem != BandLayoutProblem::None)
        return problem;
    // Only the three depths are taken; the current key colours and bands_ stay, so the legend's
    // colours can differ from the bands until UseLegendColours.
    settings_.minDepth = settings.minDepth;
    settings_.maxDepth = settings.maxDepth;
    settings_.step = settings.step;
    legend_ = MakeLegend(settings);
    return BandLayoutProblem::None;
}

void DepthColourTable::UseLegendColours() {
    if (legend_.empty())
        return;
    // The empty check keeps bands_ non-empty. The band list can then differ in length from the
    // layout's n, which is why the lookups clamp to bands_.size().
    bands_.clear();
    for (const LegendEntry& e : legend_) bands_.push_back(e.colour);
}

int DepthColourTable::BandOf(double depth) const {
    // Passing bands_.size() rather than the layout's count keeps the returned index inside bands_
    // for SoundingColour.
    return BandOfSounding(depth, settings_.minDepth, settings_.step, bands_.size());
}

int DepthColourTable::WholeGridBandOf(float mean) const {
    return BandOfCellMean(mean, settings_.minDepth, settings_.step, bands_.size());
}

}  // namespace marivane
