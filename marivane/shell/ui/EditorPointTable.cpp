/*
 * Gives the editors' toolbar icons by command name and provides their three-column point table.
 * The table's filling_ flag is raised while code fills or updates cells. This keeps the
 * itemChanged and currentCellChanged signals that Qt emits from turning into rowEdited or
 * rowSelected, so only the user's own edits and row changes reach the editor window.
 */
#include "marivane/shell/ui/EditorPointTable.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QIcon>
#include <algorithm>
#include <string_view>
#include <utility>

// The editors' pictures live in a static library: their resource is registered by name.
static void InitLineEditorResources() {
    Q_INIT_RESOURCE(LineEditors);
}

namespace marivane::ui {

QIcon EditorCommandIcon(const char* name) {
    // A function-local static, so the resource is registered once, on the first call.
    static const bool registered = (InitLineEditorResources(), true);
    (void)registered;
    // Maps a command name to its picture's base name: "addLine" becomes
    // ":/marivane/editors/add_line.svg".
    static const std::pair<std::string_view, const char*> kPictures[] = {{"pick", "pick"},
                                                                         {"addLine", "add_line"},
                                                                         {"deleteLine", "delete_line"},
                                                                         {"shiftLine", "shift_line"},
                                                                         {"addPoint", "add_point"},
                                                                         {"deletePoint", "delete_point"},
                                                                         {"insertPoint", "insert_point"}};
    for (const auto& [command, picture] : kPictures) {
        if (command == name)
            return QIcon(QStringLiteral(":/marivane/editors/%1.svg").arg(QLatin1String(picture)));
    }
    // Any name not in the table gets a null icon.
    return {};
}

// Starts with no rows and three columns.
EditorPointTable::EditorPointTable(QWidget* parent) : QTableWidget(0, 3, parent) {
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // The row number column is as wide as a few digits, the value columns as a latitude text.
    const QFontMetrics metrics(font());
    // The number column is at least 38 pixels wide, or the width of five digits plus 8.
    setColumnWidth(0, std::max(38, metrics.horizontalAdvance(QStringLiteral("00000")) + 8));
    // Both value columns share one width: at least 240, or the sample text plus 16.
    const int value = std::max(240, metrics.horizontalAdvance(QStringLiteral("-000 -00 -00.000000 W")) + 16);
    setColumnWidth(1, value);
    setColumnWidth(2, value);
    horizontalHeader()->setStretchLastSection(true);
    // The number column cannot be edited, so only value cells are reported. Both texts of the row
    // are sent, and a missing item gives an empty string.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || item->column() == 0)
            return;
        const int row = item->row();
        const QTableWidgetItem* first = this->item(row, 1);
        const QTableWidgetItem* second = this->item(row, 2);
        emit rowEdited(row, first != nullptr ? first->text() : QString(),
                       second != nullptr ? second->text() : QString());
    });
    // Qt also signals moves between columns of the same row. Only a change of row is reported.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!filling_ && row != previous)
            emit rowSelected(row);
    });
}

void EditorPointTable::Fill(const std::vector<PointRow>& rows,
                            const std::array<platform::BilingualText, 2>& titles, bool english,
                            int selected) {
    // The header, setItem and setCurrentCell calls below all emit signals, and the flag drops
    // them.
    filling_ = true;
    setHorizontalHeaderLabels({QCoreApplication::translate("LineEditors", "序号"),
                               QString::fromStdString(titles[0].In(english)),
                               QString::fromStdString(titles[1].In(english))});
    // The row count follows the list, and every cell then gets a new item, which the table owns.
    setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const PointRow& row = rows[static_cast<std::size_t>(r)];
        auto* number = new QTableWidgetItem(QString::number(row.number));
        // The flags leave out ItemIsEditable, so the number is read-only.
        number->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setItem(r, 0, number);
        setItem(r, 1, new QTableWidgetItem(QString::fromStdString(row.texts.first)));
        setItem(r, 2, new QTableWidgetItem(QString::fromStdString(row.texts.second)));
    }
    // A selected index out of range, such as -1 or rowCount(), clears the current cell. A valid
    // one lands on the first value column.
    if (selected >= 0 && selected < rowCount())
        setCurrentCell(selected, 1);
    else
        setCurrentCell(-1, -1);
    filling_ = false;
}

void EditorPointTable::ShowRow(int row, const PointTexts& texts) {
    if (row < 0 || row >= rowCount())
        return;
    // The flag is saved and restored rather than cleared, so a call made while filling does not
    // end the filling early.
    const bool wasFilling = filling_;
    filling_ = true;
    // setText emits itemChanged, and the flag keeps it from coming back as rowEdited.
    if (QTableWidgetItem* first = item(row, 1))
        first->setText(QString::fromStdString(texts.first));
    if (QTableWidgetItem* second = item(row, 2))
        second->setText(QString::fromStdString(texts.second));
    filling_ = wasFilling;
}

void EditorPointTable::CommitEdit() {
    // Does nothing unless a cell editor is open.
    if (state() != QAbstractItemView::EditingState)
        return;
    // commitData writes the editor's text into the item. That emits itemChanged and then
    // rowEdited, so the model has the edit before the caller goes on.
    if (QWidget* editor = indexWidget(currentIndex()); editor != nullptr) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

}  // namespace marivane::ui
