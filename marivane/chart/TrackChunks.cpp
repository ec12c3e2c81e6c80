#include "marivane/chart/TrackChunks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace marivane {

void PlanBox::Add(double e, double n) {
    if (!std::isfinite(e) || !std::isfinite(n))
        return;
    if (empty) {
        minE = maxE = e;
        minN = maxN = n;
        empty = false;
        return;
    }
    minE = std::min(minE, e);
    maxE = std::max(maxE, e);
    minN = std::min(minN, n);
    maxN = std::max(maxN, n);
}

void TrackChunks::Clear() {
    boxes_.clear();
    points_ = 0;
}

void TrackChunks::Extend(std::span<const TrackPoint> track) {
    if (track.size() < points_ ||
        (points_ > 0 && (std::memcmp(&track.front(), &first_, sizeof(TrackPoint)) != 0 ||
                         std::memcmp(&track[points_ - 1], &last_, sizeof(TrackPoint)) != 0)))
        Clear();
    if (track.empty())
        return;
    first_ = track.front();
    // The last chunk may have been partial: it is completed from where it stood.
    for (std::size_t i = points_; i < track.size(); ++i) {
        // Point i belongs to chunk i / kTrackChunk and, as its joining point, to the chunk before.
        const std::size_t chunk = i / kTrackChunk;
        if (chunk >= boxes_.size())
            boxes_.resize(chunk + 1);
        const TrackPoint& p = track[i];
        auto add = [&p](PlanBox& box) {
            box.Add(p.antennaEasting, p.antennaNorthing);
            box.Add(p.transducerEasting, p.transducerNorthing);
        };
        add(boxes_[chunk]);
        if (chunk > 0 && i % kTrackChunk == 0)
            add(boxes_[chunk - 1]);
    }
    points_ = track.size();
    last_ = track.back();
}

}  // namespace marivane
