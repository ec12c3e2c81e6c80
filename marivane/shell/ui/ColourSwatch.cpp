/*
 * Turns a 0x00BBGGRR value into a QColor and paints it into a pixmap icon with a one-pixel black
 * frame.
 */
#include "marivane/shell/ui/ColourSwatch.h"

#include <QPainter>
#include <QPixmap>

namespace marivane::ui {

QColor ColourOf(platform::ColourRef colour) {
    return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                  static_cast<int>((colour >> 16) & 0xFFu));
}

QIcon SwatchIcon(platform::ColourRef colour, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(ColourOf(colour));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // The frame ends one pixel short of the size: in a 16×16 pixmap it runs from 0 to 15, inside
    // the pixmap.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return QIcon(pixmap);
}

}  // namespace marivane::ui
