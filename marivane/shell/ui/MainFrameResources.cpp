#include "marivane/shell/ui/MainFrameResources.h"

#include <QtGlobal>

// Outside every namespace: the registration function rcc writes is a global one.
static void RegisterMainFramePictures() {
    Q_INIT_RESOURCE(MainFrame);
}

namespace marivane::ui {

void InitMainFrameResources() {
    static const bool registered = (RegisterMainFramePictures(), true);
    (void)registered;
}

}  // namespace marivane::ui
