/*
 * Lays out the first wizard page in two group boxes: the project's name and folder with a Browse
 * button, and the copy-from-project option with its template path, six fixed copy checks and three
 * optional ones. SetValues and Values convert between the widgets and NewProjectPageValues,
 * passing text as UTF-8. UpdateEnabling leaves to the values' TemplateControlsEnabled whether the
 * template edit, its Browse button and the optional checks can be used. The Browse buttons call
 * the choosers the owner sets; without one they do nothing.
 */
#include "marivane/shell/ui/CNewProjectionDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace marivane::ui {

namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The copy takes the byte array's size, so the whole UTF-8 text is kept, embedded zero bytes
// included.
std::string ToUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

CNewProjectionDlg::CNewProjectionDlg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("newProjectPage"));
    // The average character width is the unit for the margins and minimum widths below.
    const int em = fontMetrics().averageCharWidth();

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("projectName"));
    location_ = new QLineEdit(this);
    location_->setObjectName(QStringLiteral("projectPath"));
    browseLocation_ = new QPushButton(tr("浏览..."), this);
    browseLocation_->setObjectName(QStringLiteral("browseProjectPath"));

    auto* projectBox = new QGroupBox(tr("工程"), this);
    auto* projectGrid = new QGridLayout(projectBox);
    projectGrid->addWidget(new QLabel(tr("工程名称："), projectBox), 0, 0);
    // The name spans columns 1 and 2; the path edit takes column 1 with Browse in column 2, and
    // column 1 takes the spare width.
    projectGrid->addWidget(name_, 0, 1, 1, 2);
    projectGrid->addWidget(new QLabel(tr("工程路径："), projectBox), 1, 0);
    projectGrid->addWidget(location_, 1, 1);
    projectGrid->addWidget(browseLocation_, 1, 2);
    projectGrid->setColumnStretch(1, 1);

    copy_ = new QCheckBox(tr("套用项目"), this);
    copy_->setObjectName(QStringLiteral("copyProject"));
    template_ = new QLineEdit(this);
    template_->setObjectName(QStringLiteral("templateProject"));
    browseTemplate_ = new QPushButton(tr("浏览..."), this);
    browseTemplate_->setObjectName(QStringLiteral("browseTemplateProject"));

    auto* copyBox = new QGroupBox(this);
    auto* copyGrid = new QGridLayout(copyBox);
    copyGrid->addWidget(copy_, 0, 0, 1, 3);
    copyGrid->addWidget(new QLabel(tr("套用项目路径："), copyBox), 1, 0);
    copyGrid->addWidget(template_, 1, 1);
    copyGrid->addWidget(browseTemplate_, 1, 2);
    copyGrid->setColumnStretch(1, 1);

    // What a copy always takes, then what it may take.
    const QString fixedTexts[] = {tr("坐标系统"), tr("设备型号"), tr("设备端口"),
                                  tr("安装参数"), tr("颜色设置"), tr("声速设置")};
    const char* fixedNames[] = {"copyCoordinates",  "copyDeviceModel", "copyDevicePorts",
                                "copyInstallation", "copyColours",     "copySoundVelocity"};
    auto* checks = new QGridLayout;
    // Six checks fill rows 0 and 1 at row i / 3, column i % 3; for i = 4 that is row 1, column 1.
    // Row 2 is left for the optional checks. The fixed checks stay checked and disabled and are
    // not read by Values.
    for (int i = 0; i < 6; ++i) {
        auto* check = new QCheckBox(fixedTexts[i], copyBox);
        check->setObjectName(QString::fromLatin1(fixedNames[i]));
        check->setChecked(true);
        check->setEnabled(false);
        fixed_[static_cast<std::size_t>(i)] = check;
        checks->addWidget(check, i / 3, i % 3);
    }
    borders_ = new QCheckBox(tr("边界线"), copyBox);
    borders_->setObjectName(QStringLiteral("copyBorders"));
    plannedLines_ = new QCheckBox(tr("计划线"), copyBox);
    plannedLines_->setObjectName(QStringLiteral("copyPlannedLines"));
    matrices_ = new QCheckBox(tr("矩阵文件"), copyBox);
    matrices_->setObjectName(QStringLiteral("copyMatrices"));
    checks->addWidget(borders_, 2, 0);
    checks->addWidget(plannedLines_, 2, 1);
    checks->addWidget(matrices_, 2, 2);
    copyGrid->addLayout(checks, 2, 0, 1, 3);
    copyGrid->setContentsMargins(em, em, em, em);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(projectBox);
    layout->addWidget(copyBox);
    layout->addStretch(1);

    // Room for a long path in either language.
    location_->setMinimumWidth(40 * em);
    template_->setMinimumWidth(40 * em);

    // clicked fires only for the user's click, not for SetValues' setChecked, so
    // copyProjectChanged reports user switches alone; the enabling is updated either way.
    connect(copy_, &QCheckBox::clicked, this, [this](bool on) {
        UpdateEnabling();
        emit copyProjectChanged(on);
    });
    connect(browseLocation_, &QPushButton::clicked, this, &CNewProjectionDlg::BrowseLocation);
    connect(browseTemplate_, &QPushButton::clicked, this, &CNewProjectionDlg::BrowseTemplate);
    // The first enabling is taken from the still empty widgets.
    UpdateEnabling();
}

void CNewProjectionDlg::SetValues(const NewProjectPageValues& values) {
    name_->setText(FromUtf8(values.name));
    location_->setText(FromUtf8(values.location));
    copy_->setChecked(values.copyProject);
    template_->setText(FromUtf8(values.templateProject));
    borders_->setChecked(values.copyBorders);
    plannedLines_->setChecked(values.copyPlannedLines);
    matrices_->setChecked(values.copyMatrices);
    // Enabling follows the new values; no signal is sent, so the owner reads the copy option
    // itself.
    UpdateEnabling();
}

NewProjectPageValues CNewProjectionDlg::Values() const {
    NewProjectPageValues v;
    v.name = ToUtf8(name_->text());
    v.location = ToUtf8(location_->text());
    v.copyProject = copy_->isChecked();
    v.templateProject = ToUtf8(template_->text());
    v.copyBorders = borders_->isChecked();
    v.copyPlannedLines = plannedLines_->isChecked();
    v.copyMatrices = matrices_->isChecked();
    return v;
}

void CNewProjectionDlg::UpdateEnabling() {
    // The whole set of values is rebuilt so the core's rule decides; the fixed checks stay
    // disabled whatever it says.
    const bool on = Values().TemplateControlsEnabled();
    for (QWidget* w :
         std::initializer_list<QWidget*>{template_, browseTemplate_, borders_, plannedLines_, matrices_})
        w->setEnabled(on);
}

void CNewProjectionDlg::BrowseLocation() {
    if (!chooseFolder_)
        return;
    // The chooser gets the current text as its starting point; nothing chosen leaves the edit
    // unchanged.
    if (const std::optional<QString> chosen = chooseFolder_(location_->text()))
        location_->setText(*chosen);
}

void CNewProjectionDlg::BrowseTemplate() {
    if (!chooseTemplate_)
        return;
    if (const std::optional<QString> chosen = chooseTemplate_(template_->text()))
        template_->setText(*chosen);
}

}  // namespace marivane::ui
