#pragma once
// The mouse wheel's turns gathered into whole steps of 120 (one notch of a common wheel; fine-grained
// wheels and touch pads deliver smaller parts that add up).

namespace marivane {

class WheelSteps {
  public:
    static constexpr int kStep = 120;

    // Adds one wheel event's angle and returns the whole steps it completes (positive forward); the
    // remainder waits for the next event. A turn back the other way first uses up the remainder.
    int Add(int angleDelta);
    int Pending() const { return pending_; }

  private:
    int pending_ = 0;
};

}  // namespace marivane
