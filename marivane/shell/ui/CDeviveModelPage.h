#pragma once
// The device model page "设备选择": the list of sonar models, the dual-head check and a picture of the
// chosen model. It shows a device record and hands the choice back; the rules are the core's
// (DevicePageRules.h). Used by the new-project wizard.

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

#include "marivane/shell/DeviceSettings.h"

class QCheckBox;
class QListWidget;
class QSvgRenderer;

namespace marivane::ui {

// The picture of a sonar model, stretched smoothly over the widget; empty when there is none.
class DevicePicture : public QWidget {
    Q_OBJECT

  public:
    explicit DevicePicture(QWidget* parent = nullptr);
    ~DevicePicture() override;
    // Loads the picture of `modelNo` (see DevicePictureFile); false when none was found or it cannot be
    // read (the frame is then left empty).
    bool Load(int modelNo);
    // The file shown, empty when none.
    const QString& File() const { return file_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString file_;
    std::unique_ptr<QSvgRenderer> svg_;  // the picture when it is an SVG file
    QImage image_;                       // the picture otherwise
};

// Where the picture of `modelNo` is found: the "res" folder beside the program (then ../lib/res),
// as the model's picture file or as an SVG of the same name, then the pictures built into the
// program. Empty when there is none.
QString DevicePictureFile(int modelNo);

class CDeviveModelPage : public QWidget {
    Q_OBJECT

  public:
    explicit CDeviveModelPage(QWidget* parent = nullptr);

    // Selects the model of `device` (a model index outside the list selects the first model) and sets
    // the dual-head check.
    void SetDevice(const marivane::DeviceSettings& device);
    // The selected model and the check into `device`; false, after "Not selected!", when no model is
    // selected (then `device` is left as it was).
    bool Store(marivane::DeviceSettings& device);

    QListWidget& ModelList() const { return *models_; }
    QCheckBox& DualHeadCheck() const { return *dualHead_; }
    DevicePicture& Picture() const { return *picture_; }

  signals:
    void dualHeadChanged(bool dualHead);

  private:
    QListWidget* models_ = nullptr;
    QCheckBox* dualHead_ = nullptr;
    DevicePicture* picture_ = nullptr;
};

}  // namespace marivane::ui
