#pragma once
// The main window's pictures (MainFrame.qrc) live in a static library, where nothing would pull their
// registration into the program; every window that shows one calls this first.

namespace marivane::ui {

void InitMainFrameResources();

}  // namespace marivane::ui
