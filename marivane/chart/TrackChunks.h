#pragma once
// A track split into chunks of a few hundred points, each with the plan box that holds its points, so
// that drawing can skip the chunks outside the window without touching their points. A chunk holds
// points [first, first + kTrackChunk] (the first point of the next chunk too), so the segment that joins
// two chunks lies in the box of the earlier one. The index grows with the track: Extend looks only at
// the points added since the last call, and a track that got shorter or was replaced starts again.
//
// The boxes hold both the antenna and the transducer point of every record, so one index serves both
// track point modes.

#include <cstddef>
#include <span>
#include <vector>

#include "marivane/acquisition/Records.h"
#include "marivane/lines/PlanPoint.h"

namespace marivane {

inline constexpr std::size_t kTrackChunk = 256;

struct PlanBox {
    double minE = 0.0, minN = 0.0, maxE = 0.0, maxN = 0.0;
    bool empty = true;  // no finite point yet
    void Add(double e, double n);
};

class TrackChunks {
  public:
    // Brings the index up to `track`. A track that is shorter than the one indexed, or whose first
    // point or last indexed point changed, is indexed again from the start.
    void Extend(std::span<const TrackPoint> track);
    void Clear();

    // The box of chunk i (points i·kTrackChunk … (i+1)·kTrackChunk, within the track).
    std::span<const PlanBox> Boxes() const { return boxes_; }
    std::size_t Points() const { return points_; }

  private:
    std::vector<PlanBox> boxes_;
    std::size_t points_ = 0;
    TrackPoint first_{};
    TrackPoint last_{};  // the last point indexed
};

}  // namespace marivane
