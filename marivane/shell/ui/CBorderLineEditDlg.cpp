/*
 * The border editor window: an EditorWindowBase with a toolbar of pick and point commands, a point
 * table in a group box and a note pane, editing through a border model built from the base's
 * context. While the window exists, the chart's picking sends border picks to that model, and the
 * destructor detaches it again. LoadForEditing hands the loading to the model inside LoadWith.
 */
#include "marivane/shell/ui/CBorderLineEditDlg.h"

#include <QGroupBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/shell/ui/EditorPointTable.h"

namespace marivane::ui {

// model_ is built from Context() in the initialiser list, after the base class has been
// constructed.
CBorderLineEditDlg::CBorderLineEditDlg(SurveyProgram& program, CNavigationView& chart, QWidget* parent)
    : EditorWindowBase(program, chart, Tr("编辑边界线"), kEditorBorder, parent), model_(Context()) {
    setObjectName(QStringLiteral("CBorderLineEditDlg"));

    QToolBar* tools = addToolBar(Tr("边界线工具栏"));
    tools->setObjectName(QStringLiteral("Border Toolbar"));
    tools->addAction(PickCommand(Tr("选点")));
    AddPointCommands(tools);
    StyleToolBar(tools);

    auto* central = new QWidget(this);
    auto* margins = new QVBoxLayout(central);
    auto* box = new QGroupBox(Tr("坐标"), central);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(MakePointTable(box));
    margins->addWidget(box);
    setCentralWidget(central);
    AddNotePane(100);

    // The model is registered with the chart before Refresh, so the first refresh already sees
    // picks routed to it.
    Chart().Picking().SetBorderEditor(&model_);
    Refresh();
    resize(sizeHint());
}

CBorderLineEditDlg::~CBorderLineEditDlg() {
    // The model is detached only while LiveChart still gives a chart, so the chart's picking is
    // not left pointing at the destroyed model.
    if (CNavigationView* chart = LiveChart())
        chart->Picking().SetBorderEditor(nullptr);
}

bool CBorderLineEditDlg::LoadForEditing(const BorderFileEntry& entry) {
    return LoadWith([&] { return model_.LoadForEditing(entry); });
}

}  // namespace marivane::ui
