#pragma once
// The windows of Marivane that worker threads and other windows post messages to.

#include "platform/MessageSink.h"

namespace marivane::window {

enum : platform::MessageTarget {
    MainFrame = 0,
    ChartView = 1,
    DataPane = 2,
    ProjectPane = 3,
};

}  // namespace marivane::window
