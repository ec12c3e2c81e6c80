#pragma once
// The smallest and largest easting and northing of what the chart shows, gathered by the caller
// from every shown list before fit to window.

#include "marivane/lines/PlanPoint.h"

namespace marivane {

class PlanExtent {
  public:
    // Takes in one point; a point with a coordinate that is not finite (a damaged file) is skipped.
    void Add(PlanPoint p);
    void Add(const PlanExtent& other);

    // True until a point has been taken in.
    bool Empty() const { return empty_; }
    PlanPoint Min() const { return min_; }
    PlanPoint Max() const { return max_; }

  private:
    bool empty_ = true;
    PlanPoint min_;
    PlanPoint max_;
};

}  // namespace marivane
