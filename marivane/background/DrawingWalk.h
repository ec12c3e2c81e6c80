#pragma once
// Walking a drawing's model space with its inserts followed: every entity that draws is visited with
// the transform from its block's coordinates to the plan. Inserts are followed at most
// kMaxInsertDepth levels deep, a block already being inserted on the way down is not entered again,
// and a walk stops after kMaxVisitedEntities entities, so no file can make the walk endless.

#include <cmath>
#include <cstddef>
#include <vector>

#include "marivane/background/CDrawing.h"

namespace marivane {

// p ↦ (a·x + b·y + e, c·x + d·y + f)
struct Affine {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

    PlanPoint Apply(PlanPoint p) const {
        return {a * p.easting + b * p.northing + e, c * p.easting + d * p.northing + f};
    }
    // A direction (no translation).
    PlanPoint Turn(PlanPoint v) const {
        return {a * v.easting + b * v.northing, c * v.easting + d * v.northing};
    }
    // This transform after `inner`: x ↦ this(inner(x)).
    Affine After(const Affine& inner) const {
        return {a * inner.a + b * inner.c, a * inner.b + b * inner.d,     c * inner.a + d * inner.c,
                c * inner.b + d * inner.d, a * inner.e + b * inner.f + e, c * inner.e + d * inner.f + f};
    }
    // How much lengths grow (the geometric mean of the two axes' factors).
    double LengthFactor() const { return std::sqrt(std::fabs(a * d - b * c)); }
    bool Similar() const {  // turns and scales alike in every direction
        return std::fabs(a - d) <= 1e-9 * (std::fabs(a) + std::fabs(d) + 1e-300) &&
               std::fabs(b + c) <= 1e-9 * (std::fabs(b) + std::fabs(c) + 1e-300);
    }
};

// The placement of one copy of an insert (column, row) of a block.
Affine InsertTransform(const DxfEntity& insert, const DxfBlock& block, int column, int row);

// Calls visit(entity, transform) for every entity other than inserts and dimensions, in drawing
// order, following inserts and dimensions into their blocks. `enter(insert, transform)` is asked
// before a block is followed (false skips it, e.g. a block placed outside the window).
// Returns false when the walk was cut short by the entity budget.
template <typename Visit, typename Enter>
bool WalkDrawing(const CDrawing& drawing, Visit&& visit, Enter&& enter) {
    std::size_t visited = 0;
    std::vector<int> stack;  // the blocks being inserted, outermost first
    auto walk = [&](auto& self, const std::vector<DxfEntity>& entities, const Affine& transform) -> bool {
        for (const DxfEntity& entity : entities) {
            if (++visited > kMaxVisitedEntities)
                return false;
            if (entity.type != DxfEntityType::Insert && entity.type != DxfEntityType::Dimension) {
                visit(entity, transform);
                continue;
            }
            if (entity.block < 0 || static_cast<std::size_t>(entity.block) >= drawing.blocks.size())
                continue;
            if (static_cast<int>(stack.size()) >= kMaxInsertDepth)
                continue;
            bool cycle = false;
            for (const int b : stack) cycle = cycle || b == entity.block;
            if (cycle)
                continue;
            const DxfBlock& block = drawing.blocks[static_cast<std::size_t>(entity.block)];
            stack.push_back(entity.block);
            const bool dimension = entity.type == DxfEntityType::Dimension;
            const int columns = dimension ? 1 : entity.columns;
            const int rows = dimension ? 1 : entity.rows;
            bool complete = true;
            for (int row = 0; row < rows && complete; ++row) {
                for (int column = 0; column < columns && complete; ++column) {
                    // A dimension's block is drawn where its entities lie.
                    const Affine placed =
                        dimension ? transform : transform.After(InsertTransform(entity, block, column, row));
                    if (++visited > kMaxVisitedEntities)
                        complete = false;
                    else if (enter(entity, placed))
                        complete = self(self, block.entities, placed);
                }
            }
            stack.pop_back();
            if (!complete)
                return false;
        }
        return true;
    };
    return walk(walk, drawing.entities, Affine{});
}

}  // namespace marivane
