/*
 * Lets the user pick one of three sound velocity sources and shows the matching controls and the
 * profile graph. SetForm and Form move a SoundVelocityForm in and out; profileFile_ and
 * graphPoints_ hold the chosen file and its points, while the read-only path edit only displays
 * the path. UpdateSource runs after every change of source, form or file to enable each source's
 * controls and to decide what the graph draws. OpenProfile hands a copy of the form to
 * ChooseSvpFile through the set or lazily made desktop prompts; Leave shows the refusal of
 * CheckSoundVelocityPage.
 */
#include "marivane/shell/ui/CSoundVelocityPage.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "geodesy/CoordinatePageRules.h"
#include "marivane/shell/ui/CSvpGraph.h"
#include "marivane/shell/ui/QtUserPrompts.h"
#include "platform/Message.h"

namespace marivane::ui {

namespace {

QString T(const char* chinese) {
    return QCoreApplication::translate("SoundVelocity", chinese);
}

// Maps a source to its button index 0..2; any other value falls back to Sonar's index, so a form
// with an out-of-range source never indexes past sources_ (e.g. 7 gives Sonar's button).
int Index(marivane::SoundVelocitySource source) {
    const int i = static_cast<int>(source);
    return i >= 0 && i <= 2 ? i : static_cast<int>(marivane::SoundVelocitySource::Sonar);
}

}  // namespace

CSoundVelocityPage::CSoundVelocityPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("soundVelocityPage"));
    group_ = new QButtonGroup(this);
    const QString texts[] = {T("声速剖面文件"), T("平均声速"), T("声纳声速")};
    const char* names[] = {"sourceProfileFile", "sourceAverageVelocity", "sourceSonar"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(texts[i], this);
        radio->setObjectName(QString::fromLatin1(names[i]));
        // Button id, array index and enum value are the same number, which Source() and Index()
        // rely on when converting between them.
        group_->addButton(radio, i);
        sources_[static_cast<std::size_t>(i)] = radio;
    }
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("profilePath"));
    path_->setReadOnly(true);
    open_ = new QPushButton(T("打开"), this);
    open_->setObjectName(QStringLiteral("openProfile"));
    velocity_ = new QLineEdit(this);
    velocity_->setObjectName(QStringLiteral("averageVelocity"));
    // The edit refuses text longer than the core's limit for a velocity text.
    velocity_->setMaxLength(static_cast<int>(marivane::kSoundVelocityTextLimit));
    unit_ = new QLabel(T("米/秒"), this);
    graph_ = new CSvpGraph(this);

    // Widths are counted in average character widths, so the layout grows with the font: the path
    // shows about 40 characters, the velocity about 12.
    const QFontMetrics fm = fontMetrics();
    const int em = fm.averageCharWidth();
    path_->setMinimumWidth(em * 40);
    velocity_->setMinimumWidth(em * 12);
    open_->setMinimumWidth(std::max(open_->sizeHint().width(), em * 10));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(em * 2);
    grid->addWidget(sources_[0], 0, 0);
    grid->addWidget(path_, 0, 1, 1, 2);
    grid->addWidget(open_, 0, 3);
    grid->addWidget(sources_[1], 1, 0);
    auto* velocityRow = new QHBoxLayout;
    velocityRow->addWidget(velocity_);
    velocityRow->addWidget(unit_);
    velocityRow->addStretch(1);
    grid->addLayout(velocityRow, 1, 1, 1, 3);
    grid->addWidget(sources_[2], 2, 0);
    // Only column 2 stretches, and the path edit spans columns 1 and 2, so extra width goes to the
    // path.
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    const int gap = fm.height();
    layout->setContentsMargins(gap, gap, gap, gap);
    layout->addLayout(grid);
    layout->addSpacing(gap / 2);
    layout->addWidget(graph_, 1);

    // idClicked comes only from clicks; setChecked in SetForm emits no click, which is why SetForm
    // calls UpdateSource itself.
    connect(group_, &QButtonGroup::idClicked, this, [this] { UpdateSource(); });
    connect(open_, &QPushButton::clicked, this, [this] { OpenProfile(); });
    // Loads a default form so the page has a checked source and consistent enabled controls before
    // any caller sets one.
    SetForm(marivane::SoundVelocityForm{});
}

CSoundVelocityPage::~CSoundVelocityPage() = default;

void CSoundVelocityPage::SetStartFolder(const std::filesystem::path& folder) {
    startFolder_ = folder;
}

void CSoundVelocityPage::SetPrompts(marivane::UserPrompts* prompts) {
    prompts_ = prompts;
}

bool CSoundVelocityPage::Leave() {
    // The core returns a refusal only when the form breaks its rules; it is shown as an error box
    // and the page stays.
    if (const auto refusal = marivane::CheckSoundVelocityPage(Form())) {
        platform::ShowBilingualMessage(*refusal, platform::kBoxError);
        return false;
    }
    return true;
}

marivane::SoundVelocitySource CSoundVelocityPage::Source() const {
    // checkedId is -1 while no button is checked; that and any id outside 0..2 read as Sonar.
    const int id = group_->checkedId();
    return id >= 0 && id <= 2 ? static_cast<marivane::SoundVelocitySource>(id)
                              : marivane::SoundVelocitySource::Sonar;
}

double CSoundVelocityPage::AverageVelocity() const {
    // Text that does not parse as a decimal gives the core's default velocity instead of failing.
    const std::optional<double> v = geodesy::ParseDecimal(velocity_->text().toStdString());
    return v ? *v : marivane::kDefaultSoundVelocity;
}

std::filesystem::path CSoundVelocityPage::ProfileFile() const {
    return profileFile_;
}

void CSoundVelocityPage::SetForm(const marivane::SoundVelocityForm& form) {
    sources_[static_cast<std::size_t>(Index(form.source))]->setChecked(true);
    velocity_->setText(QString::fromStdString(form.velocityText));
    profileFile_ = form.profileFile;
    // The edit only displays the path; profileFile_ stays the value Form() returns.
    path_->setText(QString::fromStdString(profileFile_.string()));
    // The graph points come from the form as they are, without rereading the file.
    graphPoints_ = form.graph;
    UpdateSource();
}

marivane::SoundVelocityForm CSoundVelocityPage::Form() const {
    marivane::SoundVelocityForm form;
    form.source = Source();
    form.velocityText = velocity_->text().toStdString();
    form.profileFile = profileFile_;
    form.graph = graphPoints_;
    return form;
}

void CSoundVelocityPage::OpenProfile() {
    // Without set prompts, a desktop prompts object is made on first use and kept; its parent is
    // set to this page each time.
    if (prompts_ == nullptr) {
        if (!desktopPrompts_)
            desktopPrompts_ = std::make_unique<QtUserPrompts>();
        desktopPrompts_->SetParent(this);
    }
    marivane::UserPrompts& prompts = prompts_ != nullptr ? *prompts_ : *desktopPrompts_;
    // ChooseSvpFile works on a copy of the current form; when it returns false the page keeps its
    // file, path and graph.
    marivane::SoundVelocityForm form = Form();
    if (!marivane::ChooseSvpFile(prompts, startFolder_, form))
        return;
    profileFile_ = form.profileFile;
    path_->setText(QString::fromStdString(profileFile_.string()));
    // The copy is discarded afterwards, so its points are moved rather than copied.
    graphPoints_ = std::move(form.graph);
    UpdateSource();
}

QRadioButton& CSoundVelocityPage::SourceButton(marivane::SoundVelocitySource source) const {
    return *sources_[static_cast<std::size_t>(Index(source))];
}

void CSoundVelocityPage::UpdateSource() {
    const marivane::SoundVelocitySource source = Source();
    const bool file = source == marivane::SoundVelocitySource::ProfileFile;
    const bool average = source == marivane::SoundVelocitySource::AverageVelocity;
    path_->setEnabled(file);
    open_->setEnabled(file);
    velocity_->setEnabled(average);
    unit_->setEnabled(average);
    // The profile is drawn while its source is chosen; the other sources show the default axes.
    graph_->SetPoints(file ? graphPoints_ : std::vector<marivane::SvpPoint>{});
}

}  // namespace marivane::ui
