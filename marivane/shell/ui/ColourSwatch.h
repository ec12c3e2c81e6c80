#pragma once
// A small swatch of a colour value (0x00BBGGRR) framed in black, as the colour dialogs' buttons show it.

#include <QColor>
#include <QIcon>
#include <QSize>

#include "platform/Colour.h"

namespace marivane::ui {

QColor ColourOf(platform::ColourRef colour);
QIcon SwatchIcon(platform::ColourRef colour, QSize size);

}  // namespace marivane::ui
