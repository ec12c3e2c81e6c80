#include "marivane/chart/WheelSteps.h"

namespace marivane {

int WheelSteps::Add(int angleDelta) {
    const long long total = static_cast<long long>(pending_) + angleDelta;
    const long long steps = total / kStep;  // toward zero: the remainder keeps the turn's sign
    pending_ = static_cast<int>(total - steps * kStep);
    return static_cast<int>(steps);
}

}  // namespace marivane
