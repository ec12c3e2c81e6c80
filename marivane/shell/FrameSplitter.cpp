/*
 * Computes the splitter rows: at creation a negative height counts as 0, 60 pixels give 30/30 and
 * 300 give 220/80; on a resize, any height below 81 leaves the rows alone.
 */
#include "marivane/shell/FrameSplitter.h"

#include <algorithm>

namespace marivane {

SplitterRows InitialSplitterRows(int clientHeight) {
    const int height = std::max(clientHeight, 0);
    const int bottom = height <= kBottomViewHeight ? height / 2 : kBottomViewHeight;
    return {height - bottom, bottom};
}

std::optional<SplitterRows> ResizedSplitterRows(int clientHeight) {
    if (clientHeight - kBottomViewHeight < 1)
        return std::nullopt;
    return SplitterRows{clientHeight - kBottomViewHeight, kBottomViewHeight};
}

}  // namespace marivane
