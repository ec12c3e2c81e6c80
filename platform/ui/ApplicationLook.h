#pragma once
// The look every program of the suite starts with, the same on every Linux desktop: the Fusion
// style, the user-interface font, and the font names the programs draw with ("宋体" for Chinese chart
// texts, "Times New Roman" and "Arial") mapped to the CJK and Liberation fonts the suite installs.

#include <QApplication>

namespace platform::ui {

// The family of the user-interface font (it holds Latin and Chinese glyphs).
inline constexpr const char* kInterfaceFontFamily = "Noto Sans CJK SC";
inline constexpr int kInterfaceFontPointSize = 9;

// Call once, right after the QApplication is created and before any window exists.
void ApplyApplicationLook(QApplication& app);

}  // namespace platform::ui
