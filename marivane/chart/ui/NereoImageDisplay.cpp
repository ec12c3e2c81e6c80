#include "marivane/chart/ui/NereoImageDisplay.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "platform/Message.h"

namespace marivane::ui {

namespace {

// The window's size in dialog units: a horizontal unit is a quarter of the average width of the
// Latin letters, a vertical unit an eighth of the character height of the interface font. (The
// font's own average width would count its Chinese glyphs and make the window twice as wide.)
constexpr int kWidthUnits = 315;
constexpr int kHeightUnits = 175;
const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

}  // namespace

NereoImageDisplay::NereoImageDisplay(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("sideScanWindow"));
    setWindowTitle(tr("侧扫图像"));
    setModal(false);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(sizeHint());

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("sideScanMenu"));
    settings_ = menu_->addAction(tr("设置"));
    settings_->setObjectName(QStringLiteral("sideScanSettings"));
    freeze_ = menu_->addAction(tr("冻结"));
    freeze_->setObjectName(QStringLiteral("sideScanFreeze"));
    // Both commands are still to come: they only say which was chosen.
    connect(settings_, &QAction::triggered, this,
            [] { platform::ShowBilingualMessage("setting", "setting"); });
    connect(freeze_, &QAction::triggered, this, [] { platform::ShowBilingualMessage("freeze", "freeze"); });
}

QSize NereoImageDisplay::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int width = kWidthUnits * metrics.horizontalAdvance(kLetters) / (4 * 52);
    const int height = kHeightUnits * metrics.height() / 8;
    return QSize(width, height).expandedTo(QSize(kMinimumWidth, kMinimumHeight));
}

void NereoImageDisplay::contextMenuEvent(QContextMenuEvent* event) {
    menu_->popup(event->globalPos());
    event->accept();
}

}  // namespace marivane::ui
