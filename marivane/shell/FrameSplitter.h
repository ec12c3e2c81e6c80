#pragma once
// The rows of the main window's client area: the chart view above, the bottom view below. The bottom
// view keeps a fixed height of 80 pixels; a client area too small for it is shared half and half when
// the window is created, and left as it is by later resizes.

#include <optional>

namespace marivane {

inline constexpr int kBottomViewHeight = 80;

struct SplitterRows {
    int chart = 0;   // row 0
    int bottom = 0;  // row 1
    friend bool operator==(const SplitterRows&, const SplitterRows&) = default;
};

// When the splitter is created with `clientHeight` pixels: the bottom row 80 pixels, or half of the
// height when the height is 80 pixels or less; the chart the rest.
SplitterRows InitialSplitterRows(int clientHeight);

// After the splitter has been resized to `clientHeight`: chart height - 80 and bottom 80, or nothing
// (the rows stay as they are) when height - 80 is below 1.
std::optional<SplitterRows> ResizedSplitterRows(int clientHeight);

}  // namespace marivane
