/*
 * Builds the model page: a list filled from DeviceModels(), a dual-head check, and a DevicePicture
 * that shows whatever DevicePictureFile finds for the current row. Changing the current row
 * reloads the picture, and toggling the check is passed on as dualHeadChanged. SetDevice maps a
 * record onto the list through ShownModelRow. Store reads the selected row and the check and
 * leaves the decision to StoreModelChoice, whose refusal appears as an error box. The built-in
 * pictures are registered once, on the first picture lookup.
 */
#include "marivane/shell/ui/CDeviveModelPage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

#include "marivane/shell/DevicePageRules.h"
#include "platform/Message.h"

// Outside every namespace: the registration function rcc writes is a global one.
static void RegisterDevicePictures() {
    Q_INIT_RESOURCE(DevicePictures);
}

namespace marivane::ui {
namespace {

QString Tr(const char* chinese) {
    return QCoreApplication::translate("DevicePages", chinese);
}

}  // namespace

QString DevicePictureFile(int modelNo) {
    // The static initialiser runs RegisterDevicePictures once, on the first call, so the
    // ":/devices/" resources exist before they are looked up below.
    static const bool registered = (RegisterDevicePictures(), true);
    (void)registered;
    const QString picture = QString::fromUtf8(DeviceModelOf(modelNo).picture);
    // The SVG name keeps the picture's name without its last suffix and without any folder; for
    // example "sonar.png" becomes "sonar.svg".
    const QString svg = QFileInfo(picture).completeBaseName() + QStringLiteral(".svg");
    const QString program = QCoreApplication::applicationDirPath();
    // Each folder is searched in turn, and within a folder the named file comes before the SVG.
    // The first regular file found wins, so a picture beside the program overrides the built-in
    // one.
    for (const QString& folder :
         {program + QStringLiteral("/res"), program + QStringLiteral("/../lib/res")}) {
        for (const QString& name : {picture, svg}) {
            const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    // The built-in fallback exists only as an SVG; the model's own picture name is not looked up
    // in the resources.
    const QString builtIn = QStringLiteral(":/devices/") + svg;
    return QFileInfo::exists(builtIn) ? builtIn : QString();
}

DevicePicture::DevicePicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("modelPicture"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

DevicePicture::~DevicePicture() = default;

bool DevicePicture::Load(int modelNo) {
    file_ = DevicePictureFile(modelNo);
    // The old renderer and image are dropped first, so a lookup or read that fails leaves the
    // frame empty instead of showing the previous model.
    svg_.reset();
    image_ = QImage();
    if (file_.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        svg_ = std::make_unique<QSvgRenderer>(file_);
    else if (!file_.isEmpty())
        image_.load(file_);
    // Repaints even when nothing was loaded, which clears a picture shown before.
    update();
    return (svg_ && svg_->isValid()) || !image_.isNull();
}

QSize DevicePicture::sizeHint() const {
    // The hint scales with the font; a font 20 px high gives 320 × 240.
    const int em = fontMetrics().height();
    return {16 * em, 12 * em};
}

void DevicePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The frame is inset so the one-pixel pen stays inside the widget. The picture goes one pixel
    // inside the top-left edge of the frame and is stretched to fill it, without keeping its
    // aspect ratio.
    const QRect frame = rect().adjusted(1, 1, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    const QRect inside = frame.adjusted(1, 1, 0, 0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // An SVG is preferred; the bitmap is drawn only when no valid renderer exists.
    if (svg_ && svg_->isValid())
        svg_->render(&painter, inside);
    else if (!image_.isNull())
        painter.drawImage(inside, image_);
}

CDeviveModelPage::CDeviveModelPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("deviceModelPage"));
    setWindowTitle(Tr("设备选择"));

    auto* listLabel = new QLabel(Tr("设备型号:"), this);
    models_ = new QListWidget(this);
    models_->setObjectName(QStringLiteral("modelList"));
    models_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const DeviceModelEntry& model : DeviceModels())
        models_->addItem(QString::fromUtf8(model.name.data(), static_cast<qsizetype>(model.name.size())));
    listLabel->setBuddy(models_);

    dualHead_ = new QCheckBox(Tr("双探头模式"), this);
    dualHead_->setObjectName(QStringLiteral("dualHeadCheck"));
    picture_ = new DevicePicture(this);

    // The list is as wide as its longest name and tall enough for all five without scrolling.
    const QFontMetrics metrics = models_->fontMetrics();
    // The measurement starts from the label's width, so the list is never narrower than its label.
    int widest = metrics.horizontalAdvance(listLabel->text());
    for (int i = 0; i < models_->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(models_->item(i)->text()));
    // For example, a widest name of 100 px, an average character of 7 px and a frame of 1 px give
    // 100 + 28 + 2 = 130 px.
    models_->setMinimumWidth(widest + 4 * metrics.averageCharWidth() + models_->frameWidth() * 2);
    // Each row counts its text height plus 4 px; with five rows of 16 px and a 1 px frame this
    // gives 5 × 20 + 2 + 4 = 106 px.
    models_->setMinimumHeight(models_->count() * (metrics.height() + 4) + 2 * models_->frameWidth() + 4);

    auto* layout = new QGridLayout(this);
    const int gap = fontMetrics().height();
    layout->setContentsMargins(gap, gap, gap, gap);
    layout->setHorizontalSpacing(gap);
    layout->addWidget(listLabel, 0, 0);
    layout->addWidget(models_, 1, 0);
    layout->addWidget(dualHead_, 2, 0);
    // The picture spans rows 0 to 3 of column 1. Row 3 takes the spare height, which keeps the
    // label, list and check at the top, and column 1 takes the spare width.
    layout->addWidget(picture_, 0, 1, 4, 1);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);

    connect(models_, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 means there is no current item; the picture is then left as it is.
        if (row >= 0)
            picture_->Load(row);
    });
    connect(dualHead_, &QCheckBox::toggled, this, &CDeviveModelPage::dualHeadChanged);
    SetDevice(DeviceSettings{});
}

void CDeviveModelPage::SetDevice(const DeviceSettings& device) {
    const int row = ShownModelRow(device.modelNo);
    // setCurrentRow loads the picture only through currentRowChanged, which does not fire when the
    // row is unchanged. The explicit Load below covers that case.
    models_->setCurrentRow(row);
    picture_->Load(row);
    dualHead_->setChecked(device.DualHeadOn());
}

bool CDeviveModelPage::Store(DeviceSettings& device) {
    const QList<QListWidgetItem*> selected = models_->selectedItems();
    // The selection is read, not the current row, so a current row that is not selected counts as
    // no choice (-1).
    const int row = selected.isEmpty() ? -1 : models_->row(selected.front());
    // A refusal message from StoreModelChoice means the choice is rejected. The list takes the
    // focus before the error box, and `device` is not written here.
    if (const auto refused = StoreModelChoice(row, dualHead_->isChecked(), device)) {
        models_->setFocus();
        platform::ShowBilingualMessage(*refused, platform::kBoxError);
        return false;
    }
    return true;
}

}  // namespace marivane::ui
