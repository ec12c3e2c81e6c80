/*
 * Holds the name lookups, extent computation and colour mapping of a loaded DXF drawing.
 * ComputeExtent walks the drawing through WalkDrawing and grows two things: the drawing's overall
 * extent, and one box per model-space entity. What an insert draws counts towards the insert's own
 * box. Lookups by name ignore ASCII letter case and return the first match, or -1 when there is
 * none.
 */
#include "marivane/background/CDrawing.h"

#include <dl_codes.h>

#include <array>
#include <cmath>

#include "marivane/background/DrawingWalk.h"
#include "platform/Colour.h"

namespace marivane {

namespace {

std::string Upper(const std::string& name) {
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

template <typename List>
int FindByName(const List& list, const std::string& name) {
    const std::string key = Upper(name);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (Upper(list[i].name) == key)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

// Sums absolute dash lengths, so a pattern of 0.5, -0.25, 0 is 0.75 long.
double DxfLinetype::Length() const {
    double sum = 0.0;
    for (const double dash : pattern) sum += std::fabs(dash);
    return sum;
}

void DrawingBox::Add(PlanPoint p) {
    // Non-finite points are skipped, so a NaN never enters a box; the first finite point sets both
    // corners.
    if (!std::isfinite(p.easting) || !std::isfinite(p.northing))
        return;
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = {std::fmin(min.easting, p.easting), std::fmin(min.northing, p.northing)};
    max = {std::fmax(max.easting, p.easting), std::fmax(max.northing, p.northing)};
}

int CDrawing::FindLayer(const std::string& name) const {
    return FindByName(layers, name);
}
int CDrawing::FindBlock(const std::string& name) const {
    return FindByName(blocks, name);
}
int CDrawing::FindLinetype(const std::string& name) const {
    return FindByName(linetypes, name);
}

// Rotation is in degrees. With angle 0, scale 2, base (1, 1), insertion point (10, 10) and cell
// (0, 0), ox = oy = -2, so the base point lands on the insertion point. The first four values are
// the rotated scale terms, and the last two are the offset.
Affine InsertTransform(const DxfEntity& insert, const DxfBlock& block, int column, int row) {
    const double angle = insert.angle1 * M_PI / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double sx = insert.scaleX, sy = insert.scaleY;
    // local ↦ ip + R·(S·(local − base) + (column·spacing, row·spacing))
    const double ox = -sx * block.base.easting + column * insert.columnSpacing;
    const double oy = -sy * block.base.northing + row * insert.rowSpacing;
    return {c * sx,
            -s * sy,
            s * sx,
            c * sy,
            insert.a.easting + c * ox - s * oy,
            insert.a.northing + s * ox + c * oy};
}

void CDrawing::ComputeExtent() {
    extent_ = {};
    // Until the walk reaches an entity, its box covers everything (never culled).
    DrawingBox whole;
    whole.empty = false;
    whole.min = {-INFINITY, -INFINITY};
    whole.max = {INFINITY, INFINITY};
    // Every entity starts with an unbounded box, so one the walk never reaches is never culled.
    entityBoxes_.assign(entities.size(), whole);
    DrawingBox* box = nullptr;  // the box of the model-space entity being walked
    // A model-space entity starts its box; what its inserts draw adds to it.
    auto start = [&](const DxfEntity& e) {
        // Only entities stored in this drawing's own list start a box; entities reached inside
        // blocks lie elsewhere, so their points go to the box of the model-space entity being
        // walked.
        if (entities.empty() || &e < entities.data() || &e >= entities.data() + entities.size())
            return;
        DrawingBox& mine = entityBoxes_[static_cast<std::size_t>(&e - entities.data())];
        // Resets only when the entity changes, so calling start again for the same entity keeps
        // what was already added to its box.
        if (box != &mine) {
            box = &mine;
            mine = {};
        }
    };
    auto add = [&](PlanPoint p) {
        extent_.Add(p);
        if (box != nullptr)
            box->Add(p);
    };
    const bool complete = WalkDrawing(
        *this,
        [&](const DxfEntity& e, const Affine& t) {
            start(e);
            switch (e.type) {
                case DxfEntityType::Line:
                    add(t.Apply(e.a));
                    add(t.Apply(e.b));
                    break;
                case DxfEntityType::Point:
                    add(t.Apply(e.a));
                    break;
                case DxfEntityType::Text: {
                    const PlanPoint at = t.Apply(e.a);
                    // The extent takes only the text's anchor, while the entity's box grows by a
                    // square whose half-side scales with height, placement and character count.
                    extent_.Add(at);
                    if (box == nullptr)
                        break;
                    const std::size_t characters = e.first < texts.size() ? texts[e.first].size() : 0;
                    const double reach = std::fabs(e.height) * t.LengthFactor() * kTextReachPerHeight *
                                         static_cast<double>(characters);
                    box->Add({at.easting - reach, at.northing - reach});
                    box->Add({at.easting + reach, at.northing + reach});
                    break;
                }
                case DxfEntityType::Circle:
                case DxfEntityType::Arc:
                    // The circle's box, turned with the placement.
                    for (const PlanPoint corner :
                         {PlanPoint{-1, -1}, PlanPoint{1, -1}, PlanPoint{-1, 1}, PlanPoint{1, 1}})
                        add(t.Apply({e.a.easting + corner.easting * e.radius,
                                     e.a.northing + corner.northing * e.radius}));
                    break;
                case DxfEntityType::Solid:
                case DxfEntityType::Polyline:
                    for (std::uint32_t i = 0; i < e.count && e.first + i < points.size(); ++i)
                        add(t.Apply(points[e.first + i]));
                    break;
                case DxfEntityType::Insert:
                // These add no geometry of their own; what they draw arrives through the walk.
                case DxfEntityType::Dimension:
                    break;
            }
        },
        [&](const DxfEntity& e, const Affine&) {
            start(e);
            return true;
        });
    // The entity the budget cut short may draw more than was seen of it.
    if (!complete && box != nullptr)
        *box = whole;
}

std::uint32_t AciColour(int index) {
    // The palette as colour values, made once.
    static const std::array<std::uint32_t, 256> kPalette = [] {
        std::array<std::uint32_t, 256> palette{};
        // A channel value v becomes round(v * 255), so 0.5 gives 128.
        const auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255.0)); };
        palette[0] = platform::Rgb(255, 255, 255);
        for (std::size_t i = 1; i < palette.size(); ++i)
            palette[i] =
                platform::Rgb(channel(dxfColors[i][0]), channel(dxfColors[i][1]), channel(dxfColors[i][2]));
        return palette;
    }();
    // Index 0 and every index outside 1 to 255 give white.
    if (index <= 0 || index > 255)
        return kPalette[0];
    return kPalette[static_cast<std::size_t>(index)];
}

}  // namespace marivane
