#pragma once
// The keys the chart view handles itself, and the command each gives with and without Ctrl. The
// window turns its key event into a ChartKey; the rules that a command does nothing in some track
// modes or survey states belong to whoever carries the command out.

#include "marivane/chart/ChartCommand.h"

namespace marivane {

enum class ChartKey {
    Other,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    D,
    E,
    G,
    H,
    K,
    L,
    M,
    Q,
    R,
    T,
    W,
    Y,
};

// Without Ctrl: the arrows pan, Home fits the window, End reverses the view, Page Up and Page Down
// zoom by the zoom step; letters and digits do nothing. With Ctrl: Left, Right, Up and Down turn by
// −10, +10, +1 and −1 degrees, Home turns north up, Page Up and Page Down zoom by 1.5, Q, H and R go
// to the previous or next line or reverse it, L toggles the coverage, 1 to 4 choose track modes 0 to
// 3, K and T start and stop recording, Y and D start and stop the survey, E, G and M open the
// coordinate, device and sound velocity settings, W the colour settings. Anything else: None.
ChartCommand ChartKeyCommand(ChartKey key, bool ctrl);

}  // namespace marivane
