#pragma once
// The side-scan image window: a modeless window without content (no side-scan data is read), with
// the context menu of its later settings and freeze commands, so that the command and its window are
// in place. Its size is 315 x 175 dialog units of the interface font; it cannot be made smaller than
// 300 x 200 pixels.

#include <QDialog>

class QAction;
class QMenu;

namespace marivane::ui {

class NereoImageDisplay : public QDialog {
    Q_OBJECT

  public:
    explicit NereoImageDisplay(QWidget* parent);

    static constexpr int kMinimumWidth = 300;
    static constexpr int kMinimumHeight = 200;

    QSize sizeHint() const override;
    // The context menu's two entries (for the frame's tests and ours).
    QAction& SettingsAction() const { return *settings_; }
    QAction& FreezeAction() const { return *freeze_; }
    QMenu& ContextMenu() const { return *menu_; }

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QMenu* menu_ = nullptr;
    QAction* settings_ = nullptr;
    QAction* freeze_ = nullptr;
};

}  // namespace marivane::ui
