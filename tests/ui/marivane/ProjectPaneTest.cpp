// The project pane over a real session on a temporary project: the tree after a load, check-box clicks
// (the user's change the model and the project file, the pane's own refreshes do not), both context
// menus in idle and recording, imports with the scripted chooser and replace questions, remove and
// delete with their questions, the editors and DXF drawings that are not available yet, and pictures
// of the pane and its menus in both languages.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/CoordinateCal.h"
#include "marivane/acquisition/AcquisitionPipeline.h"
#include "marivane/grid/MatrixFile.h"
#include "marivane/lines/BrdFile.h"
#include "marivane/lines/LnwFile.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/session/GridPlugin.h"
#include "marivane/session/LinePlugin.h"
#include "marivane/shell/ProjectSession.h"
#include "marivane/shell/ui/CProjectView.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/QtMessageSink.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ui/QtTestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using marivane::TreeNodeRef;
using platform::MessageAnswer;

// Folder numbers used as the first part of a TreeNodeRef and cast to marivane::DataFolder; 1 to 6
// follow the order of the root's six children checked in loadShowsTheProject, and 0 stands for the
// project root itself, as in RefreshBranch(0) and TreeNodeRef{0}.
constexpr int kBorders = 1, kPlanned = 2, kTracks = 3, kBackground = 4, kMatrices = 5, kMultibeam = 6;

// What a menu offered: the entries' names, captions and enabling.
struct MenuEntry {
    // The action's object name, which is what RightClick matches a trigger against and what
    // Describe prints.
    QString name;
    QString caption;
    bool enabled = false;
};

// Keeps every action in menu order, disabled ones included, so a position such as at(3) always
// means the fourth entry the pane built.
std::vector<MenuEntry> EntriesOf(const QMenu& menu) {
    std::vector<MenuEntry> out;
    for (const QAction* action : menu.actions())
        out.push_back({action->objectName(), action->text(), action->isEnabled()});
    return out;
}

// Disabled entries become "-" so both position and enabling show; for example edit, remove and
// delete enabled with lock and clearData disabled give "edit remove delete - -".
QString Describe(const std::vector<MenuEntry>& entries) {
    QStringList parts;
    for (const MenuEntry& e : entries) parts << (e.enabled ? e.name : QStringLiteral("-"));
    return parts.join(QLatin1Char(' '));
}

// A two-point survey line from (e0, n0) to (e1, n1); Line("L1", 0, 0, 0, 400) runs 400 along the
// second coordinate at the first coordinate 0.
marivane::SurveyLine Line(const std::string& name, double e0, double n0, double e1, double n1) {
    return {name, {{e0, n0}, {e1, n1}}};
}

}  // namespace

// Qt Test runs init before and cleanup after each private slot, so every test function gets its
// own project folder and a freshly loaded session.
class ProjectPaneTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void loadShowsTheProject();
    void userClicksChangeTheModelAndTheFileRefreshesDoNot();
    void menusInIdleAndRecording();
    void importAsksBeforeReplacing();
    void removeAndDeleteAskAsTheyShould();
    void editAsksForTheEditorAndDxfDrawingsAreNotAvailableYet();
    void languagesAndPictures();

  private:
    // The session's parts, in the order they are built.
    struct Bench {
        marivane::AcquisitionEngine engine;
        geodesy::CCoordinateCal coordinates;
        platform::ui::QtMessageSink sink;
        // A fixed time, so anything the session stamps with the clock comes out the same on every
        // run.
        platform::FixedClock clock{{2024, 3, 1, 14, 5, 9, 0}};
        // Built from references to the four members above, so it must be declared after them;
        // reverse destruction then removes the pipeline before the parts it points at.
        marivane::AcquisitionPipeline pipeline{engine, coordinates, sink, clock};
        testsupport::ScriptedPrompts prompts;
        // Held by pointer so StartSession can rebuild the session; the plugins and the pane below
        // are built on *session and must be reset before it is replaced.
        std::unique_ptr<marivane::ProjectSession> session;
        std::unique_ptr<marivane::LinePlugin> lines;
        std::unique_ptr<marivane::GridPlugin> grid;
        std::unique_ptr<marivane::ui::CProjectView> pane;
        // Counts chart refresh requests posted to the main window; StartSession zeroes it after
        // the startup load, so tests see only the refreshes they cause.
        int chartRefreshes = 0;
    };

    void StartSession();
    // Delivers posted messages, such as refresh requests sent through the sink, which otherwise
    // wait for the event loop.
    void Pump() { QCoreApplication::processEvents(); }
    // Registers a file the way an import would: listed in the project's file list and given a
    // shown flag in its folder's section.
    void List(int folder, const std::string& name, bool shown);
    // Dereferences the path unchecked, so it is only used while the session has a project open.
    fs::path DataFile(int folder, const std::string& name) const {
        return *bench_->session->Project().DataFilePath(static_cast<marivane::DataFolder>(folder), name);
    }
    // Reads the shown flag straight from the .ngn file; nullopt means the key is absent, which is
    // how the removal test checks that a key was dropped.
    std::optional<std::string> Key(int folder, const std::string& name) const {
        return platform::ReadProfileValue(
            ngn_, marivane::FolderSection(static_cast<marivane::DataFolder>(folder)), name);
    }
    // Returns null with a warning rather than failing, so RightClick can report a missing item as
    // no menu; callers that dereference assume the item exists.
    QTreeWidgetItem* Item(TreeNodeRef ref) {
        QTreeWidgetItem* item = bench_->pane->ItemOf(ref);
        if (item == nullptr)
            qWarning("no item at %d/%d/%d", ref.folder, ref.file, ref.line);
        return item;
    }
    // Dereferences Item unchecked, so the item must be in the tree, which may mean expanding its
    // parents first.
    bool Checked(TreeNodeRef ref) { return Item(ref)->checkState(0) == Qt::Checked; }
    // A mouse click on the check box of an item, where the tree draws it.
    void ClickCheckBox(TreeNodeRef ref);
    // A right click on an item; `run` gets the menu (nothing: the item has none) and may trigger one.
    std::optional<std::vector<MenuEntry>> RightClick(TreeNodeRef ref, const QString& trigger = {},
                                                     const QString& picture = {});
    // Drains recorded texts so cleanup does not report them as unexpected messages.
    std::vector<std::string> TakeMessages() { return (*messages_)->TakeTexts(); }
    // The script of questions and file choosers; anything asked beyond it fails the test.
    void Answer(MessageAnswer answer) {
        // The counters let cleanup require that the number of questions asked and choosers opened
        // equals exactly what the test scripted.
        bench_->prompts.answers.push_back(answer);
        ++scriptedAnswers_;
    }
    void Choose(testsupport::ChosenFiles files) {
        bench_->prompts.files.push_back(std::move(files));
        ++scriptedChoosers_;
    }

    // One temporary folder for the whole run; init gives each test function its own subfolder
    // named after it.
    testsupport::TempFolder temp_{"project-pane"};
    fs::path program_, data_, outside_, project_, ngn_;
    // Records user messages for the whole test function; cleanup fails on any text a test did not
    // take.
    std::unique_ptr<testsupport::ScopedMessageRecorder> messages_;
    std::unique_ptr<Bench> bench_;
    std::size_t scriptedAnswers_ = 0;
    std::size_t scriptedChoosers_ = 0;
};

// Builds the project and its files through the session, then throws that session away and starts
// again, so each test sees a project loaded the way the program loads it at start.
void ProjectPaneTest::init() {
    program_ = temp_.Path() / QTest::currentTestFunction() / "program";
    data_ = temp_.Path() / QTest::currentTestFunction() / "data";
    outside_ = temp_.Path() / QTest::currentTestFunction() / "outside";
    for (const fs::path& p : {program_, data_, outside_}) fs::create_directories(p);
    messages_ = std::make_unique<testsupport::ScopedMessageRecorder>(true);

    // The project, made through the new-project flow; its files listed as imports would.
    bench_ = std::make_unique<Bench>();
    // This first session only creates the project; StartSession replaces it after the files are
    // written and listed.
    bench_->session = std::make_unique<marivane::ProjectSession>(marivane::SessionEnvironment{
        program_, bench_->pipeline, bench_->coordinates, bench_->sink, bench_->clock, bench_->prompts});
    marivane::NewProjectAnswers answers;
    answers.name = "Harbour";
    answers.location = data_.string();
    // Queued before NewProject, which consumes it in place of the new-project wizard.
    bench_->prompts.wizard.push_back(answers);
    QVERIFY(bench_->session->NewProject());
    // NewProject put the project in a folder named after it under the chosen location.
    project_ = data_ / "Harbour";
    ngn_ = project_ / "Harbour.ngn";

    QVERIFY(marivane::WriteBrd(DataFile(kBorders, "harbour.brd"),
                               std::vector<marivane::PlanPoint>{{0, 0}, {500, 0}, {500, 400}, {0, 400}})
                .Ok());
    QVERIFY(marivane::WriteBrd(DataFile(kBorders, "breakwater.brd"),
                               std::vector<marivane::PlanPoint>{{10, 10}, {90, 10}})
                .Ok());
    const std::vector<marivane::SurveyLine> main = {Line("L1", 0, 0, 0, 400), Line("L2", 50, 0, 50, 400),
                                                    Line("L3", 100, 0, 100, 400)};
    const std::vector<marivane::SurveyLine> cross = {Line("X1", 0, 100, 500, 100),
                                                     Line("X2", 0, 300, 500, 300)};
    QVERIFY(marivane::WriteLnw(DataFile(kPlanned, "main.lnw"), main).Ok());
    QVERIFY(marivane::WriteLnw(DataFile(kPlanned, "cross.lnw"), cross).Ok());
    testsupport::WriteFile(DataFile(kTracks, "20240301_0905.tra"), "");
    marivane::MatrixHeader header;
    header.rows = header.columns = 4;
    header.cellLength = header.cellWidth = header.length = header.width = 10.0;
    QVERIFY(marivane::WriteEmptyMatrixFile(DataFile(kMatrices, "depth.mtrx"), header, 16));
    QVERIFY(marivane::WriteEmptyMatrixFile(DataFile(kMatrices, "survey.mtrx"), header, 16));
    // breakwater.brd and cross.lnw are listed hidden, so those two folders start with a hidden
    // file and the loaded tree shows their folder boxes unchecked.
    List(kBorders, "harbour.brd", true);
    List(kBorders, "breakwater.brd", false);
    List(kPlanned, "main.lnw", true);
    List(kPlanned, "cross.lnw", false);
    List(kTracks, "20240301_0905.tra", true);
    List(kMatrices, "depth.mtrx", true);
    List(kMatrices, "survey.mtrx", true);
    // Locks the matrix at list position 1, survey.mtrx; the tests expect it to have its own icon,
    // to be the grid held open while recording, and to move to position 0 when depth.mtrx is
    // removed.
    platform::WriteProfileString(ngn_, "MatrixFolder", "PosMatrixFileLocked", "1");
    // Drops whatever the setup reported so it is not counted as unexpected in cleanup.
    TakeMessages();

    // The program as it starts: a fresh session that loads the last project, and the pane.
    StartSession();
}

void ProjectPaneTest::List(int folder, const std::string& name, bool shown) {
    const auto f = static_cast<marivane::DataFolder>(folder);
    QVERIFY(bench_->session->AppendFileListEntry(bench_->session->Project().FolderName(f), name));
    QVERIFY(bench_->session->WriteProjectKey(marivane::FolderSection(f), name, shown ? "true" : "false"));
}

void ProjectPaneTest::StartSession() {
    // Pane and plugins hold references to the session, so they go first, in the reverse of the
    // order they are built.
    bench_->pane.reset();
    bench_->grid.reset();
    bench_->lines.reset();
    bench_->session = std::make_unique<marivane::ProjectSession>(marivane::SessionEnvironment{
        program_, bench_->pipeline, bench_->coordinates, bench_->sink, bench_->clock, bench_->prompts});
    bench_->lines = std::make_unique<marivane::LinePlugin>(*bench_->session);
    bench_->grid = std::make_unique<marivane::GridPlugin>(*bench_->session);
    // Menus and the recording checks depend on this state, so every session starts idle.
    bench_->engine.surveyState.Set(marivane::SurveyState::Idle());
    bench_->pane = std::make_unique<marivane::ui::CProjectView>(*bench_->session, bench_->sink);
    // Counts only chart refreshes, not other view refreshes posted to the main window.
    bench_->sink.SetHandler(marivane::window::MainFrame, nullptr, [this](const platform::PostedMessage& m) {
        if (m.id == marivane::WM_REFRESH_VIEWS && m.wParam == marivane::kRefreshChart)
            ++bench_->chartRefreshes;
    });
    // The previous session's records are cleared along with the counters, so cleanup compares only
    // what this session asked against what was scripted after it.
    bench_->prompts.asked.clear();
    bench_->prompts.dialogs.clear();
    scriptedAnswers_ = scriptedChoosers_ = 0;
    bench_->session->StartupLoad();
    Pump();
    // Whatever the load posted has been pumped, so resetting here makes the count start at the
    // user's actions.
    bench_->chartRefreshes = 0;
    bench_->pane->resize(bench_->pane->sizeHint());
    bench_->pane->show();
    // Item rectangles and mouse positions are only meaningful once the pane is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(bench_->pane.get()));
}

void ProjectPaneTest::cleanup() {
    // Runs posted messages first so their questions and messages are counted before the checks
    // below.
    Pump();
    if (bench_) {
        QCOMPARE(bench_->prompts.asked.size(), scriptedAnswers_);
        QCOMPARE(bench_->prompts.dialogs.size(), scriptedChoosers_);
        QVERIFY2(bench_->prompts.answers.empty() && bench_->prompts.files.empty(),
                 "scripted answers left over");
        // Stops a recording a failed test left running, before the session it belongs to is
        // destroyed.
        if (bench_->session && bench_->session->State().recording)
            bench_->session->StopRecording();
        // The handler's lambda captures this and reaches into bench_, so it is removed before
        // bench_ is destroyed.
        bench_->sink.RemoveHandler(marivane::window::MainFrame);
        bench_->pane.reset();
        bench_->grid.reset();
        bench_->lines.reset();
        bench_->session.reset();
    }
    bench_.reset();
    const std::vector<std::string> unexpected =
        messages_ ? (*messages_)->TakeTexts() : std::vector<std::string>{};
    messages_.reset();
    if (!unexpected.empty())
        QFAIL(("unexpected message: " + unexpected.front()).c_str());
}

// Rebuilds the style option a view item with a check box, text and icon would use, so the style
// reports where it draws the check indicator, then clicks its centre like a user would.
void ProjectPaneTest::ClickCheckBox(TreeNodeRef ref) {
    QTreeWidget& tree = bench_->pane->Tree();
    QTreeWidgetItem* item = Item(ref);
    QVERIFY(item != nullptr);
    // The item must be inside the viewport for visualItemRect to give a usable rectangle.
    tree.scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(tree.viewport());
    option.rect = tree.visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                      QStyleOptionViewItem::HasDecoration;
    option.decorationSize = tree.iconSize();
    option.text = item->text(0);
    const QRect box = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box.center());
    Pump();
}

// Swaps the pane's menu runner for one that records the menu instead of executing it; a trigger
// fires only an enabled action with that object name, so naming a disabled one does nothing.
std::optional<std::vector<MenuEntry>> ProjectPaneTest::RightClick(TreeNodeRef ref, const QString& trigger,
                                                                  const QString& picture) {
    QTreeWidget& tree = bench_->pane->Tree();
    QTreeWidgetItem* item = Item(ref);
    if (item == nullptr)
        return std::nullopt;
    tree.scrollToItem(item);
    // Stays nullopt when the pane never calls the runner, which is how an item without a menu
    // shows up.
    std::optional<std::vector<MenuEntry>> offered;
    bench_->pane->SetMenuRunner([&](QMenu& menu, const QPoint& global) {
        offered = EntriesOf(menu);
        if (!picture.isEmpty()) {
            // The menu is popped up and closed again only to take its picture; the entries were
            // already recorded.
            menu.popup(global);
            if (QTest::qWaitForWindowExposed(&menu))
                platform::ui::SaveScreenshot(menu, QStringLiteral(SCREENSHOT_DIR "/") + picture);
            menu.close();
        }
        if (trigger.isEmpty())
            return;
        for (QAction* action : menu.actions()) {
            if (action->objectName() == trigger && action->isEnabled())
                action->trigger();
        }
    });
    // The click lands in the middle of the item, in viewport coordinates, with the matching global
    // position for the event.
    const QPoint position = tree.visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, tree.viewport()->mapToGlobal(position));
    QApplication::sendEvent(tree.viewport(), &event);
    Pump();
    return offered;
}

void ProjectPaneTest::loadShowsTheProject() {
    QTreeWidget& tree = bench_->pane->Tree();
    QCOMPARE(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("Harbour"));
    QVERIFY(root->isExpanded());
    // The project root has no check state at all, unlike folders with files.
    QVERIFY(!root->data(0, Qt::CheckStateRole).isValid());
    const QStringList captions = {"Border Files",     "Planned Line Files", "Track Line Files",
                                  "Background Files", "Matrix Files",       "Multibeam Files"};
    QCOMPARE(root->childCount(), 6);
    for (int i = 0; i < 6; ++i) QCOMPARE(root->child(i)->text(0), captions[i]);

    // Texts and check boxes of every file and line, folder by folder.
    struct Expected {
        TreeNodeRef ref;
        const char* text;
        std::optional<bool> checked;  // nothing: no check box
    };
    // Lines start unchecked because no line is current after a load; Background Files has a box
    // but no files, while Multibeam Files has no box.
    const Expected expected[] = {
        {{kBorders}, "Border Files", false},  // one of its files is hidden
        {{kBorders, 0}, "harbour.brd", true},
        {{kBorders, 1}, "breakwater.brd", false},
        {{kPlanned, 0}, "main.lnw", true},
        {{kPlanned, 0, 0}, "L1", false},
        {{kPlanned, 0, 2}, "L3", false},
        {{kPlanned, 1, 1}, "X2", false},
        {{kTracks}, "Track Line Files", true},
        {{kTracks, 0}, "20240301_0905.tra", true},
        {{kBackground}, "Background Files", false},  // no files
        {{kMatrices}, "Matrix Files", true},
        {{kMatrices, 1}, "survey.mtrx", true},
        {{kMultibeam}, "Multibeam Files", std::nullopt},
    };
    for (const Expected& e : expected) {
        QTreeWidgetItem* item = Item(e.ref);
        QVERIFY(item != nullptr);
        QCOMPARE(item->text(0), QString::fromUtf8(e.text));
        QCOMPARE(item->data(0, Qt::CheckStateRole).isValid(), e.checked.has_value());
        if (e.checked)
            QCOMPARE(item->checkState(0) == Qt::Checked, *e.checked);
    }
    QCOMPARE(Item({kPlanned, 0})->childCount(), 3);
    QCOMPARE(Item({kPlanned, 1})->childCount(), 2);
    QCOMPARE(Item({kBackground})->childCount(), 0);

    // Pictures: one for folders, files and lines each, and the locked grid's own.
    const auto image = [&](TreeNodeRef ref) { return Item(ref)->icon(0).pixmap(16, 16).toImage(); };
    QVERIFY(!image({kBorders}).isNull());
    // harbour.brd and depth.mtrx share the plain file icon, while the locked survey.mtrx and the
    // line items each get a different one.
    QCOMPARE(image({kBorders, 0}), image({kMatrices, 0}));
    QVERIFY(image({kMatrices, 1}) != image({kMatrices, 0}));
    QVERIFY(image({kPlanned, 0, 0}) != image({kPlanned, 0}));
    QVERIFY(image({kBorders}) != image({kBorders, 0}));
    // The root shares the folder icon.
    QCOMPARE(image(TreeNodeRef{0}), image({kBorders}));
}

void ProjectPaneTest::userClicksChangeTheModelAndTheFileRefreshesDoNot() {
    // The last hidden border file: shown, its key written, the folder checked.
    ClickCheckBox({kBorders, 1});
    QVERIFY(Checked({kBorders, 1}));
    QVERIFY(Checked({kBorders}));
    QCOMPARE(Key(kBorders, "breakwater.brd"), std::optional<std::string>("true"));
    QVERIFY(bench_->session->Files().List(marivane::FileKind::Borders)[1].shown);
    QCOMPARE(bench_->chartRefreshes, 1);

    // The folder's box hides every file.
    ClickCheckBox({kBorders});
    QVERIFY(!Checked({kBorders, 0}));
    QVERIFY(!Checked({kBorders, 1}));
    QCOMPARE(Key(kBorders, "harbour.brd"), std::optional<std::string>("false"));

    // A line under a hidden file: the file is shown and the line is the only current one.
    Item({kPlanned})->setExpanded(true);
    Item({kPlanned, 0})->setExpanded(true);
    Item({kPlanned, 1})->setExpanded(true);
    // L2 under the shown main.lnw becomes current {0, 1}; X1 under the hidden cross.lnw then
    // becomes {1, 0}, which shows cross.lnw and unchecks L2; with the two earlier clicks that
    // makes four refreshes.
    ClickCheckBox({kPlanned, 0, 1});
    QCOMPARE(bench_->session->Files().Current(), (marivane::CurrentLine{0, 1}));
    ClickCheckBox({kPlanned, 1, 0});
    QCOMPARE(bench_->session->Files().Current(), (marivane::CurrentLine{1, 0}));
    QVERIFY(Checked({kPlanned, 1, 0}));
    QVERIFY(!Checked({kPlanned, 0, 1}));
    QVERIFY(Checked({kPlanned, 1}));
    QVERIFY(Checked({kPlanned}));
    QCOMPARE(Key(kPlanned, "cross.lnw"), std::optional<std::string>("true"));
    QCOMPARE(bench_->chartRefreshes, 4);

    // The pane's own refreshes, called or posted, change no state and write nothing.
    const std::string before = testsupport::ReadFile(ngn_);
    bench_->pane->RefreshBranch(kPlanned);
    bench_->pane->RefreshBranch(kBorders);
    // Posted in order matrices, root, planned: the root refresh empties the matrices branch
    // refreshed before it, while the planned branch refreshed after it is filled again.
    bench_->sink.Post(marivane::window::ProjectPane, marivane::WM_REFRESH_PROJECT_TREE, kMatrices);
    bench_->sink.Post(marivane::window::ProjectPane, marivane::WM_REFRESH_PROJECT_TREE, 0);
    bench_->sink.Post(marivane::window::ProjectPane, marivane::WM_REFRESH_PROJECT_TREE, kPlanned);
    Pump();
    QCOMPARE(testsupport::ReadFile(ngn_), before);
    QCOMPARE(bench_->chartRefreshes, 4);
    QVERIFY(Checked({kPlanned, 1, 0}));
    QVERIFY(!Checked({kBorders}));
    QCOMPARE(Item({kMatrices})->childCount(), 0);  // branch 0 leaves the folders empty until refreshed
    QCOMPARE(bench_->session->Files().Current(), (marivane::CurrentLine{1, 0}));

    // A pane without a project stays empty, and a branch refreshed then says so.
    marivane::ProjectSession fresh(marivane::SessionEnvironment{
        program_, bench_->pipeline, bench_->coordinates, bench_->sink, bench_->clock, bench_->prompts});
    marivane::ui::CProjectView none(fresh, bench_->sink);
    // The root refresh adds nothing; only the branch refresh reports the missing project, so
    // exactly one message is expected.
    none.RefreshBranch(0);
    none.RefreshBranch(kBackground);
    QCOMPARE(none.Tree().topLevelItemCount(), 0);
    QCOMPARE(TakeMessages(), std::vector<std::string>{"Please create a project  first!"});
}

void ProjectPaneTest::menusInIdleAndRecording() {
    // The same expectations hold idle and recording, so recording disables no entry; what it
    // refuses is checked afterwards.
    struct Case {
        TreeNodeRef ref;
        QString entries;  // enabled entries by name, "-" for a disabled one; "none": no menu
    };
    const Case cases[] = {
        {{0}, "none"},
        {{kMultibeam}, "none"},
        {{kPlanned, 0, 0}, "none"},
        {{kBorders}, "import"},
        {{kBackground}, "import"},
        {{kBorders, 0}, "edit remove delete - -"},
        {{kPlanned, 1}, "edit remove delete - -"},
        {{kTracks, 0}, "- remove delete - -"},
        {{kMatrices, 0}, "- remove delete lock clearData"},
    };
    // Expanded so the line item has a place to be right-clicked.
    Item({kPlanned})->setExpanded(true);
    Item({kPlanned, 0})->setExpanded(true);
    for (const bool recording : {false, true}) {
        if (recording) {
            // The engine must be surveying before the session agrees to start recording.
            bench_->engine.surveyState.Set(marivane::SurveyState::Surveying());
            QVERIFY(bench_->session->StartRecording());
            Pump();
        }
        for (const Case& c : cases) {
            const auto offered = RightClick(c.ref);
            QCOMPARE(offered ? Describe(*offered) : QStringLiteral("none"), c.entries);
            QCOMPARE(bench_->pane->Tree().currentItem(), Item(c.ref));  // selected first
        }
        // The lock entry names what it does to this grid.
        QCOMPARE(RightClick({kMatrices, 1})->at(3).caption, QStringLiteral("解锁定"));
        QCOMPARE(RightClick({kMatrices, 0})->at(3).caption, QStringLiteral("锁定"));
    }

    // While recording the locked grid is held open: locking another switches it over, unlocking the
    // locked one closes it, and the grid and track being filled cannot be removed.
    QCOMPARE(bench_->session->Grid().OpenPath(), DataFile(kMatrices, "survey.mtrx"));
    // Locking depth.mtrx moves the lock to position 0, switches the open grid to it and writes the
    // new position to the project file.
    RightClick({kMatrices, 0}, QStringLiteral("lock"));
    QCOMPARE(bench_->session->Grid().OpenPath(), DataFile(kMatrices, "depth.mtrx"));
    QCOMPARE(platform::ReadProfileValue(ngn_, "MatrixFolder", "PosMatrixFileLocked"),
             std::optional<std::string>("0"));
    QVERIFY(Item({kMatrices, 0})->icon(0).pixmap(16).toImage() !=
            Item({kMatrices, 1})->icon(0).pixmap(16).toImage());
    QCOMPARE(RightClick({kMatrices, 0})->at(3).caption, QStringLiteral("解锁定"));
    // Refused because depth.mtrx is now the grid being recorded: one message and both matrices
    // still listed.
    RightClick({kMatrices, 0}, QStringLiteral("remove"));
    QCOMPARE((*messages_)->Count("is being recorded"), 1u);
    QCOMPARE(Item({kMatrices})->childCount(), 2);
    // Lock on the already locked grid unlocks it, which closes the grid and leaves no locked
    // matrix, -1.
    RightClick({kMatrices, 0}, QStringLiteral("lock"));
    QVERIFY(!bench_->session->Grid().IsOpen());
    QCOMPARE(bench_->session->Files().LockedMatrix(), -1);

    // The branch is refreshed so the track file written by the recording appears.
    bench_->sink.Post(marivane::window::ProjectPane, marivane::WM_REFRESH_PROJECT_TREE, kTracks);
    Pump();
    QCOMPARE(Item({kTracks})->childCount(), 2);  // the track being recorded is listed
    // The recorded track's position is worked out from its name rather than assumed, since two
    // entries are now listed.
    const int recorded = bench_->session->LastRecording().track.filename() == "20240301_0905.tra" ? 0 : 1;
    // Deleting the track being recorded is refused like removing the grid: a second message and
    // the file kept.
    RightClick({kTracks, recorded}, QStringLiteral("delete"));
    QCOMPARE((*messages_)->Count("is being recorded"), 2u);
    QVERIFY(fs::exists(bench_->session->LastRecording().track));
    // The two refusal messages are expected, so they are taken before cleanup checks for
    // unexpected ones.
    TakeMessages();
    QVERIFY(bench_->session->StopRecording());
    Pump();
}

void ProjectPaneTest::importAsksBeforeReplacing() {
    // pier.brd is new to the project while harbour.brd collides with a listed file, so only one
    // replace question is asked.
    QVERIFY(marivane::WriteBrd(outside_ / "pier.brd", std::vector<marivane::PlanPoint>{{1, 1}, {2, 2}}).Ok());
    QVERIFY(
        marivane::WriteBrd(outside_ / "harbour.brd", std::vector<marivane::PlanPoint>{{7, 7}, {8, 8}}).Ok());
    const std::string original = testsupport::ReadFile(DataFile(kBorders, "harbour.brd"));
    const std::string replacement = testsupport::ReadFile(outside_ / "harbour.brd");
    auto& prompts = bench_->prompts;

    // No: the existing file is kept and nothing of it changes; the new one is copied and listed.
    Choose(std::vector<fs::path>{outside_ / "pier.brd", outside_ / "harbour.brd"});
    // The answer for harbour.brd; pier.brd is copied without asking.
    Answer(MessageAnswer::No);
    RightClick({kBorders}, QStringLiteral("import"));
    // One multi-select chooser, opened in the project's border folder.
    QCOMPARE(prompts.dialogs.size(), std::size_t{1});
    QVERIFY(prompts.dialogs[0].multiple);
    QCOMPARE(prompts.dialogs[0].title.english, std::string("Import Border Line"));
    QCOMPARE(prompts.dialogs[0].filter, std::string("BorderLine File(*.brd)|*.brd||"));
    QCOMPARE(prompts.dialogs[0].initialFolder, project_ / "Border Files");
    QCOMPARE(prompts.AskedEnglish(),
             std::vector<std::string>{"The file already exists.\nDo you want to replace it?"});
    QCOMPARE(prompts.asked[0].chinese, std::string("当前工程文件夹下已有该文件，是否覆盖该文件？"));
    QCOMPARE(testsupport::ReadFile(DataFile(kBorders, "harbour.brd")), original);
    // Two listed before plus pier.brd, appended at the end, shown, with its key written and one
    // chart refresh.
    QCOMPARE(Item({kBorders})->childCount(), 3);
    QCOMPARE(Item({kBorders, 2})->text(0), QStringLiteral("pier.brd"));
    QVERIFY(Checked({kBorders, 2}));
    QCOMPARE(Key(kBorders, "pier.brd"), std::optional<std::string>("true"));
    QCOMPARE(bench_->chartRefreshes, 1);

    // Yes: copied over it and not listed twice.
    Choose(std::vector<fs::path>{outside_ / "harbour.brd"});
    Answer(MessageAnswer::Yes);
    RightClick({kBorders}, QStringLiteral("import"));
    QCOMPARE(testsupport::ReadFile(DataFile(kBorders, "harbour.brd")), replacement);
    QCOMPARE(Item({kBorders})->childCount(), 3);
    const std::string list = testsupport::ReadFile(project_ / "Harbour.flst");
    QCOMPARE(std::count(list.begin(), list.end(), '\n'), 8);  // seven listed before, pier added

    // Planned lines ask in their own words; a cancelled chooser changes nothing.
    QVERIFY(
        marivane::WriteLnw(outside_ / "main.lnw", std::vector<marivane::SurveyLine>{Line("N1", 0, 0, 9, 9)})
            .Ok());
    // main.lnw collides with the first planned file, and the question uses different wording from
    // the border one.
    Choose(std::vector<fs::path>{outside_ / "main.lnw"});
    Answer(MessageAnswer::Yes);
    RightClick({kPlanned}, QStringLiteral("import"));
    QCOMPARE(prompts.asked.back().chinese, std::string("此位置已经包含同名文件，是否替换当前文件？"));
    // Still two files, but the replaced one now sits at position 1 and holds the single line N1
    // from the new file.
    QCOMPARE(Item({kPlanned})->childCount(), 2);
    QCOMPARE(Item({kPlanned, 1})->text(0), QStringLiteral("main.lnw"));  // reloaded at the end of its list
    QCOMPARE(Item({kPlanned, 1})->childCount(), 1);
    QCOMPARE(Item({kPlanned, 1, 0})->text(0), QStringLiteral("N1"));
    // A cancelled chooser still counts as an opened dialog; no answer is scripted, so any question
    // it led to would fail cleanup.
    Choose(std::nullopt);
    RightClick({kMatrices}, QStringLiteral("import"));
    QCOMPARE(Item({kMatrices})->childCount(), 2);
}

void ProjectPaneTest::removeAndDeleteAskAsTheyShould() {
    auto& prompts = bench_->prompts;
    // Remove: unlisted, its key gone, the file stays; the locked grid after it moves down with it.
    RightClick({kMatrices, 0}, QStringLiteral("remove"));
    QVERIFY(prompts.asked.empty());
    QCOMPARE(Item({kMatrices})->childCount(), 1);
    QCOMPARE(Item({kMatrices, 0})->text(0), QStringLiteral("survey.mtrx"));
    QCOMPARE(bench_->session->Files().LockedMatrix(), 0);
    QVERIFY(fs::exists(DataFile(kMatrices, "depth.mtrx")));
    QVERIFY(!Key(kMatrices, "depth.mtrx"));
    QCOMPARE(bench_->chartRefreshes, 1);

    // Delete: Cancel keeps everything, OK unlists and deletes.
    Answer(MessageAnswer::Cancel);
    RightClick({kBorders, 1}, QStringLiteral("delete"));
    QCOMPARE(
        prompts.AskedEnglish(),
        std::vector<std::string>{"File cannot be recovered.\nAre you sure you want to delete this file?"});
    QCOMPARE(prompts.asked[0].chinese, std::string("文件删除不可恢复，确认删除？"));
    // The question is asked with the destructive-confirmation box type.
    QCOMPARE(prompts.asked[0].boxType, unsigned{platform::kBoxDestructiveConfirm});
    QVERIFY(fs::exists(DataFile(kBorders, "breakwater.brd")));
    QCOMPARE(Item({kBorders})->childCount(), 2);
    Answer(MessageAnswer::Ok);
    RightClick({kBorders, 1}, QStringLiteral("delete"));
    QVERIFY(!fs::exists(DataFile(kBorders, "breakwater.brd")));
    QCOMPARE(Item({kBorders})->childCount(), 1);
    // harbour.brd, the one left, was shown, so the folder box is now checked.
    QVERIFY(Checked({kBorders}));  // the one left is shown
    QVERIFY(testsupport::ReadFile(project_ / "Harbour.flst").find("breakwater") == std::string::npos);

    // Clear data asks, then empties the grid and redraws the chart.
    const int before = bench_->chartRefreshes;
    // Clear data asks a question of its own before emptying the grid.
    Answer(MessageAnswer::Ok);
    RightClick({kMatrices, 0}, QStringLiteral("clearData"));
    QCOMPARE(prompts.asked.back().english,
             std::string("Are you sure you want to empty the matrix file data?"));
    QCOMPARE(bench_->chartRefreshes, before + 1);
}

void ProjectPaneTest::editAsksForTheEditorAndDxfDrawingsAreNotAvailableYet() {
    // Edit asks the main window for the file's editor, naming the loaded entry; nothing is said.
    QSignalSpy edits(bench_->pane.get(), &marivane::ui::CProjectView::editFileRequested);
    RightClick({kBorders, 0}, QStringLiteral("edit"));
    RightClick({kPlanned, 1}, QStringLiteral("edit"));
    QCOMPARE(edits.size(), 2);
    QCOMPARE(edits[0][0].value<marivane::FileKind>(), marivane::FileKind::Borders);
    QCOMPARE(edits[1][0].value<marivane::FileKind>(), marivane::FileKind::PlannedLines);
    const auto& planned = bench_->session->Files().List(marivane::FileKind::PlannedLines);
    // The emitted position points at the entry whose listed name is the one clicked.
    QCOMPARE(planned[edits[1][1].value<std::size_t>()].listedName,
             Item({kPlanned, 1})->text(0).toStdString());
    QCOMPARE(TakeMessages(), std::vector<std::string>{});

    // A drawing for the planned lines: converting it comes with the background charts.
    testsupport::WriteFile(outside_ / "route.dxf", "0\nEOF\n");
    Choose(std::vector<fs::path>{outside_ / "route.dxf"});
    RightClick({kPlanned}, QStringLiteral("import"));
    QCOMPARE(bench_->prompts.dialogs.back().filter,
             std::string("SurLine File(*.lnw)|*.lnw|dxf File(*.dxf)|*.dxf||"));
    const auto shown = (*messages_)->Take();
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].text, (outside_ / "route.dxf").string() +
                                " cannot be converted into survey lines: no DXF reader is available!");
    QCOMPARE(Item({kPlanned})->childCount(), 2);
    QVERIFY(!Key(kPlanned, "route.lnw"));

    // Messages switch to Chinese; the import then reports the same failure in Chinese.
    platform::SetMessageLanguageEnglish(false);
    Choose(std::vector<fs::path>{outside_ / "route.dxf"});
    RightClick({kPlanned}, QStringLiteral("import"));
    QCOMPARE(TakeMessages(), std::vector<std::string>{(outside_ / "route.dxf").string() +
                                                      "无法转换为测线文件：没有DXF读取模块！"});
}

void ProjectPaneTest::languagesAndPictures() {
    const QString folder = QStringLiteral(SCREENSHOT_DIR);
    // Expands everything and sizes the pane to its hint before taking the picture, then requires
    // the column to fit the viewport so no text is cut, and takes pictures of the folder, matrix
    // file and line file menus.
    const auto picture = [&](const QString& language) {
        QTreeWidget& tree = bench_->pane->Tree();
        tree.expandAll();
        bench_->pane->resize(bench_->pane->sizeHint());
        QVERIFY(platform::ui::SaveScreenshot(*bench_->pane,
                                             folder + QStringLiteral("/project_pane_") + language + ".png"));
        // Nothing is cut: the widest item fits the pane at its natural size.
        QVERIFY2(tree.columnWidth(0) <= tree.viewport()->width(),
                 qPrintable(QStringLiteral("%1: the pane is too narrow (%2 > %3)")
                                .arg(language)
                                .arg(tree.columnWidth(0))
                                .arg(tree.viewport()->width())));
        RightClick({kBorders}, {}, QStringLiteral("project_pane_folder_menu_") + language + ".png");
        RightClick({kMatrices, 1}, {}, QStringLiteral("project_pane_file_menu_") + language + ".png");
        RightClick({kPlanned, 0}, {}, QStringLiteral("project_pane_line_file_menu_") + language + ".png");
    };

    // Chinese: the built-in texts.
    platform::SetMessageLanguageEnglish(false);
    // Branch 0 rebuilds the root and leaves the folders empty, so each folder is refreshed after
    // it.
    bench_->pane->RefreshBranch(0);
    for (int f = 1; f <= 6; ++f) bench_->pane->RefreshBranch(f);
    QCOMPARE(Item({kPlanned})->text(0), QStringLiteral("计划测线文件"));
    QCOMPARE(Item({kMultibeam})->text(0), QStringLiteral("多波束数据文件"));
    // Makes L2 the current line so the picture shows a checked line.
    ClickCheckBox({kPlanned, 0, 1});
    picture(QStringLiteral("zh"));
    QStringList chinese;
    const auto chineseMenu = RightClick({kMatrices, 0});
    QVERIFY(chineseMenu.has_value());
    for (const MenuEntry& e : *chineseMenu) chinese << e.caption;
    QCOMPARE(chinese, (QStringList{"编辑", "移除", "删除", "锁定", "清空数据"}));
    QCOMPARE((*RightClick({kBorders}))[0].caption, QStringLiteral("导入文件"));

    // English: every text of the pane has its translation in the language library.
    QString why;
    // English texts come only from the installed library; failing to load it fails the test with
    // the reason given.
    QVERIFY2(platform::ui::InstallLanguageLibrary(QStringLiteral("MarivaneMultiLang"), &why),
             qPrintable(why));
    platform::SetMessageLanguageEnglish(true);
    // Rebuilt after the switch so every caption is taken again in English.
    bench_->pane->RefreshBranch(0);
    for (int f = 1; f <= 6; ++f) bench_->pane->RefreshBranch(f);
    QCOMPARE(Item({kPlanned})->text(0), QStringLiteral("Planned Line Files"));
    QStringList english;
    const auto englishMenu = RightClick({kMatrices, 0});
    QVERIFY(englishMenu.has_value());
    for (const MenuEntry& e : *englishMenu) english << e.caption;
    QCOMPARE(english, (QStringList{"Edit", "Remove", "Delete", "Lock", "Clear Data"}));
    QCOMPARE(RightClick({kMatrices, 1})->at(3).caption, QStringLiteral("Unlock"));
    QCOMPARE((*RightClick({kBorders}))[0].caption, QStringLiteral("Import Files"));
    // The menu a file item would get, read directly to check its title.
    auto menu = bench_->pane->MenuFor(Item({kMatrices, 0}));
    QCOMPARE(menu->title(), QStringLiteral("Tree File Operation"));
    QCOMPARE(bench_->pane->MenuFor(Item({kBorders}))->title(), QStringLiteral("Tree Folder Operation"));
    picture(QStringLiteral("en"));
    // Removed so later test functions start with the built-in texts again.
    platform::ui::RemoveLanguageLibrary(QStringLiteral("MarivaneMultiLang"));
    qInfo("screenshots in %s", qPrintable(folder));
}

SUITE_QTEST_MAIN(ProjectPaneTest)
#include "ProjectPaneTest.moc"
