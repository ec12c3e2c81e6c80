/*
 * Builds the coordinate settings page: six tab widgets fill one shared CoordinateControls with
 * combos and with labelled edits indexed by PageField. SetRecord keeps the record and shows the
 * CoordinatePage derived from it. A user's change in a combo reads the page back (Page), applies
 * the selection rule and either shows the result or a warning. Finish checks the page and returns
 * a record built from it and the record last set; if the check fails, it returns nothing and
 * focuses the refused field. Every programmatic update runs with the combos' signals blocked, so
 * it does not re-enter the handlers.
 */
#include "geodesy/ui/CEllipticalSettingPage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

#include "platform/Message.h"

namespace geodesy::ui {
namespace {

using F = PageField;

// Each label and combo item is looked up by its Chinese source text in the "CoordinatePages"
// translation context.
QString Tr(const char* chinese) {
    return QCoreApplication::translate("CoordinatePages", chinese);
}

// Keeps every character of a masked angle edit at its place in the form; an unfilled place is left
// for Finish to refuse.
class AngleValidator final : public QValidator {
  public:
    AngleValidator(AngleForm form, QObject* parent) : QValidator(parent), form_(form) {}

    // While the text is not yet full length, the result is Intermediate, so typing can continue. A
    // character not allowed at its position is Invalid, so the edit rejects the keystroke. A full
    // text is Acceptable only when ReadMaskedAngle gives no reason against it.
    State validate(QString& input, int&) const override {
        const std::string text = input.toStdString();
        if (text.size() != MaskedAngleLength(form_))
            return Intermediate;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!MaskedAngleCharAllowed(form_, i, text[i]))
                return Invalid;
        return ReadMaskedAngle(text, form_).why ? Intermediate : Acceptable;
    }

  private:
    AngleForm form_;
};

QLineEdit* NewMaskedEdit(AngleForm form, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    switch (form) {
        // In these Qt masks '9' is a required digit, '>' upper-cases what follows, and X is a
        // required non-blank character such as the hemisphere letter. '_' marks the unfilled
        // places.
        case AngleForm::Longitude:
            edit->setInputMask(QStringLiteral("999:99:99.99999 >X;_"));
            break;
        case AngleForm::Latitude:
            edit->setInputMask(QStringLiteral("99:99:99.99999 >X;_"));
            break;
        case AngleForm::Signed:
            // A blank sign means positive, so the unfilled places of this edit show as blanks too.
            edit->setInputMask(QStringLiteral("#999:99:99.99999; "));
            break;
    }
    edit->setValidator(new AngleValidator(form, edit));
    // The edit is wide enough for the widest masked text plus about four characters.
    const QFontMetrics m = edit->fontMetrics();
    edit->setMinimumWidth(m.horizontalAdvance(QStringLiteral("000:00:00.00000 W")) +
                          4 * m.averageCharWidth());
    return edit;
}

QLineEdit* NewNumberEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // Typing is limited to kPageTextLimit characters.
    edit->setMaxLength(static_cast<int>(kPageTextLimit));
    edit->setMinimumWidth(18 * edit->fontMetrics().averageCharWidth());
    return edit;
}

QComboBox* NewCombo(QWidget* parent, std::initializer_list<const char*> items) {
    auto* combo = new QComboBox(parent);
    // An item's position is the index Show sets and Page reads back, so the item order must match
    // the stored values.
    for (const char* item : items) combo->addItem(Tr(item));
    return combo;
}

// One labelled field in row `row` of `grid`.
void AddField(CoordinateControls& c, QGridLayout* grid, int row, PageField f, const char* label,
              QWidget* parent, std::optional<AngleForm> masked = std::nullopt) {
    auto* l = new QLabel(Tr(label), parent);
    // The object name comes from the field's English name.
    QLineEdit* e = masked ? NewMaskedEdit(*masked, parent) : NewNumberEdit(parent);
    e->setObjectName(QString::fromLatin1(FieldName(f).english.c_str()));
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    // Show, Page and ShowStates index both arrays for every PageField, so each field must be added
    // exactly once by one of the tabs.
    c.edits[static_cast<std::size_t>(f)] = e;
    c.labels[static_cast<std::size_t>(f)] = l;
}

// The stretch below the grid keeps the fields at the top of the tab, and column 1 widens the
// edits.
QGridLayout* NewGrid(QWidget* owner) {
    auto* outer = new QVBoxLayout(owner);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
    return grid;
}

QComboBox* AddCombo(QGridLayout* grid, const char* label, QComboBox* combo, QWidget* parent) {
    // The model combo takes row 0, so the fields start at row 1.
    grid->addWidget(new QLabel(Tr(label), parent), 0, 0);
    grid->addWidget(combo, 0, 1);
    return combo;
}

}  // namespace

// --- The six child dialogs -------------------------------------------------------------------------------

CEllipsoidDlg::CEllipsoidDlg(CoordinateControls& c, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    // Builds one group box, source or target, with its combo above the a and 1/f fields, and
    // stores the combo in the controls.
    auto group = [&](bool source) {
        auto* box = new QGroupBox(source ? Tr("源椭球") : Tr("目标椭球"), this);
        auto* grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        QComboBox* combo = NewCombo(box, {"自定义椭球", "WGS-84", "北京54", "西安80", "国家2000", "PRS92"});
        combo->setObjectName(source ? QStringLiteral("sourceEllipsoid") : QStringLiteral("targetEllipsoid"));
        grid->addWidget(combo, 0, 0, 1, 2);
        AddField(c, grid, 1, source ? F::SourceSemimajor : F::TargetSemimajor, "a(米):", box);
        AddField(c, grid, 2, source ? F::SourceFlattening : F::TargetFlattening, "1/f:", box);
        grid->setRowStretch(3, 1);
        (source ? c.sourceEllipsoid : c.targetEllipsoid) = combo;
        row->addWidget(box);
    };
    // The source group is added first, so it sits on the left.
    group(true);
    group(false);
}

CProjectionDlg::CProjectionDlg(CoordinateControls& c, QWidget* parent) : QWidget(parent) {
    QGridLayout* grid = NewGrid(this);
    // The three projection items are in type order 0 to 2.
    c.projection = AddCombo(grid, "投影方式", NewCombo(this, {"UTM投影", "高斯投影", "墨卡托投影"}), this);
    c.projection->setObjectName(QStringLiteral("projection"));
    AddField(c, grid, 1, F::CentralMeridian, "中央子午线", this, AngleForm::Longitude);
    AddField(c, grid, 2, F::NorthConst, "北常数(米)", this);
    AddField(c, grid, 3, F::EastConst, "东常数(米)", this);
    AddField(c, grid, 4, F::ScaleRadio, "尺度比", this);
    AddField(c, grid, 5, F::ProjectonAltitude, "投影高(米)", this);
    AddField(c, grid, 6, F::DatumLatitude, "基准纬度", this, AngleForm::Latitude);
}

CEllipsoidTransDlg::CEllipsoidTransDlg(CoordinateControls& c, QWidget* parent) : QWidget(parent) {
    QGridLayout* grid = NewGrid(this);
    // The datum model combo (none or seven-parameter) is stored in the controls with its ETrans
    // fields.
    c.datumModel = AddCombo(grid, "椭球转换模型", NewCombo(this, {"无", "布尔沙七参数"}), this);
    c.datumModel->setObjectName(QStringLiteral("datumModel"));
    AddField(c, grid, 1, F::ETransDx, "X平移(米)", this);
    AddField(c, grid, 2, F::ETransDy, "Y平移(米)", this);
    AddField(c, grid, 3, F::ETransDz, "Z平移(米)", this);
    AddField(c, grid, 4, F::ETransRx, "X轴旋转(秒)", this);
    AddField(c, grid, 5, F::ETransRy, "Y轴旋转(秒)", this);
    AddField(c, grid, 6, F::ETransRz, "Z轴旋转(秒)", this);
    AddField(c, grid, 7, F::ETransSc, "尺度比(ppm)", this);
}

CPlantTransDlg::CPlantTransDlg(CoordinateControls& c, QWidget* parent) : QWidget(parent) {
    QGridLayout* grid = NewGrid(this);
    // The plane model combo (none or four-parameter) is stored in the controls with its PTrans
    // fields.
    c.planeModel = AddCombo(grid, "平面转换模型", NewCombo(this, {"无", "四参数"}), this);
    c.planeModel->setObjectName(QStringLiteral("planeModel"));
    AddField(c, grid, 1, F::PTransDx, "北平移(米)", this);
    AddField(c, grid, 2, F::PTransDy, "东平移(米)", this);
    // The rotation is a signed angle edit, matching the record's blank-signed PTransRa text.
    AddField(c, grid, 3, F::PTransRa, "旋转角", this, AngleForm::Signed);
    AddField(c, grid, 4, F::PTransSc, "尺度比", this);
}

CHeightFittingDlg::CHeightFittingDlg(CoordinateControls& c, QWidget* parent) : QWidget(parent) {
    QGridLayout* grid = NewGrid(this);
    // The height model combo (none, constant, plane or surface fitting) is stored in the controls
    // with the HFitting coefficient fields.
    c.heightModel =
        AddCombo(grid, "高程拟合模型", NewCombo(this, {"无", "固定差改正", "平面拟合", "曲面拟合"}), this);
    c.heightModel->setObjectName(QStringLiteral("heightModel"));
    AddField(c, grid, 1, F::HFittingA, "A", this);
    AddField(c, grid, 2, F::HFittingB, "B", this);
    AddField(c, grid, 3, F::HFittingC, "C", this);
    AddField(c, grid, 4, F::HFittingD, "D", this);
    AddField(c, grid, 5, F::HFittingE, "E", this);
    AddField(c, grid, 6, F::HFittingF, "F", this);
    AddField(c, grid, 7, F::HFittingX0, "X0", this);
    AddField(c, grid, 8, F::HFittingY0, "Y0", this);
}

CCoordinateTranslationDlg::CCoordinateTranslationDlg(CoordinateControls& c, QWidget* parent)
    : QWidget(parent) {
    QGridLayout* grid = NewGrid(this);
    // This tab has no model combo, so its fields start at row 0.
    AddField(c, grid, 0, F::CTransDx, "北平移(米)", this);
    AddField(c, grid, 1, F::CTransDy, "东平移(米)", this);
    AddField(c, grid, 2, F::CTransDz, "高程平移(米)", this);
}

// --- The page ----------------------------------------------------------------------------------------------

CEllipticalSettingPage::CEllipticalSettingPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ellipticalSettingPage"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("coordinateTabs"));
    // Finish switches to the position TabOf gives, so the tab order here must match it.
    tabs_->addTab(new CEllipsoidDlg(controls_, tabs_), Tr("椭球参数"));
    tabs_->addTab(new CProjectionDlg(controls_, tabs_), Tr("投影参数"));
    tabs_->addTab(new CEllipsoidTransDlg(controls_, tabs_), Tr("椭球转换"));
    tabs_->addTab(new CPlantTransDlg(controls_, tabs_), Tr("平面转换"));
    tabs_->addTab(new CHeightFittingDlg(controls_, tabs_), Tr("高程拟合"));
    tabs_->addTab(new CCoordinateTranslationDlg(controls_, tabs_), Tr("坐标平移"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);

    // Changes of choice by the user (programmatic changes are made with signals blocked).
    connect(controls_.sourceEllipsoid, &QComboBox::currentIndexChanged, this,
            [this](int i) { OnEllipsoidChosen(true, i); });
    connect(controls_.targetEllipsoid, &QComboBox::currentIndexChanged, this,
            [this](int i) { OnEllipsoidChosen(false, i); });
    connect(controls_.projection, &QComboBox::currentIndexChanged, this,
            [this](int i) { OnProjectionChosen(i); });
    // A model change only alters which fields are visible and editable.
    for (QComboBox* model : {controls_.datumModel, controls_.planeModel, controls_.heightModel})
        connect(model, &QComboBox::currentIndexChanged, this, [this] { OnModelChosen(); });

    // The page starts from the default set, on the first tab.
    SetRecord(DefaultParaOfGeo());
    tabs_->setCurrentIndex(0);
}

void CEllipticalSettingPage::SetRecord(const ParaOfGeo& record) {
    // The record is kept so that Finish can build its result from it.
    shownFrom_ = record;
    Show(CoordinatePageFor(record));
}

void CEllipticalSettingPage::Show(const CoordinatePage& page) {
    // With signals blocked, setting the combos' indexes here does not run the choice handlers.
    const QSignalBlocker a(controls_.sourceEllipsoid), b(controls_.targetEllipsoid), c(controls_.projection),
        d(controls_.datumModel), e(controls_.planeModel), f(controls_.heightModel);
    controls_.sourceEllipsoid->setCurrentIndex(page.sourceEllipsoid);
    controls_.targetEllipsoid->setCurrentIndex(page.targetEllipsoid);
    controls_.projection->setCurrentIndex(page.projectionType);
    controls_.datumModel->setCurrentIndex(page.eTransType);
    controls_.planeModel->setCurrentIndex(page.pTransType);
    controls_.heightModel->setCurrentIndex(page.hFittingType);
    for (std::size_t i = 0; i < kPageFieldCount; ++i) {
        QLineEdit* edit = controls_.edits[i];
        const QString text = QString::fromStdString(page.text[i]);
        // A masked edit drops a blank it cannot place, shifting the rest: an unfilled first place
        // (the blank sign of a rotation) is left out and the rest inserted behind it.
        if (!edit->inputMask().isEmpty() && !text.isEmpty() && (text[0] == u' ' || text[0] == u'_')) {
            // For example, " 000000000000" is shown by clearing the edit, placing the cursor after
            // the sign and inserting "000000000000".
            edit->clear();
            edit->setCursorPosition(1);
            edit->insert(text.mid(1));
        } else {
            edit->setText(text);
        }
    }
    ShowStates(page);
}

void CEllipticalSettingPage::ShowStates(const CoordinatePage& page) {
    for (std::size_t i = 0; i < kPageFieldCount; ++i) {
        const auto field = static_cast<PageField>(i);
        // Visibility and read-only state come from the page rules; a hidden field hides its label
        // too.
        const bool visible = FieldVisible(page, field);
        controls_.edits[i]->setVisible(visible);
        controls_.labels[i]->setVisible(visible);
        controls_.edits[i]->setReadOnly(FieldReadOnly(page, field));
    }
}

CoordinatePage CEllipticalSettingPage::Page() const {
    CoordinatePage page;
    page.sourceEllipsoid = controls_.sourceEllipsoid->currentIndex();
    page.targetEllipsoid = controls_.targetEllipsoid->currentIndex();
    page.projectionType = controls_.projection->currentIndex();
    page.eTransType = controls_.datumModel->currentIndex();
    page.pTransType = controls_.planeModel->currentIndex();
    page.hFittingType = controls_.heightModel->currentIndex();
    // Masked edits are read as shown, so that an unfilled place is seen rather than dropped.
    for (std::size_t i = 0; i < kPageFieldCount; ++i) {
        const QLineEdit* edit = controls_.edits[i];
        // displayText keeps the mask's blank characters, while text() would remove them.
        page.text[i] = (edit->inputMask().isEmpty() ? edit->text() : edit->displayText()).toStdString();
    }
    return page;
}

void CEllipticalSettingPage::OnEllipsoidChosen(bool source, int index) {
    CoordinatePage page = Page();
    // The combo already shows the new choice; the rule decides what the fields show.
    (source ? page.sourceEllipsoid : page.targetEllipsoid) = -1;
    if (const std::optional<platform::BilingualText> message = SelectEllipsoid(page, source, index)) {
        platform::ShowBilingualMessage(*message, platform::kBoxWarning);
        return;
    }
    Show(page);
}

void CEllipticalSettingPage::OnProjectionChosen(int index) {
    CoordinatePage page = Page();
    // On a warning the page is not shown again.
    if (const std::optional<platform::BilingualText> message = SelectProjection(page, index)) {
        platform::ShowBilingualMessage(*message, platform::kBoxWarning);
        return;
    }
    Show(page);
}

void CEllipticalSettingPage::OnModelChosen() {
    // Only the states are refreshed here; the texts stay as typed.
    ShowStates(Page());
}

std::optional<ParaOfGeo> CEllipticalSettingPage::Finish() {
    const CoordinatePage page = Page();
    if (const std::optional<PageRefusal> refusal = CheckCoordinatePage(page)) {
        // Switches to the refused field's tab, then focuses and selects the field after the
        // warning so it can be corrected.
        tabs_->setCurrentIndex(static_cast<int>(TabOf(refusal->field)));
        QLineEdit* edit = controls_.Edit(refusal->field);
        platform::ShowBilingualMessage(refusal->message, platform::kBoxWarning);
        edit->setFocus();
        edit->selectAll();
        return std::nullopt;
    }
    return CoordinatePageResult(page, shownFrom_);
}

}  // namespace geodesy::ui
