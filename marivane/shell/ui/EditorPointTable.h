#pragma once
// The editable point list of the line and the border editor: a row number column and two value
// columns whose cells the user edits in place. It shows the rows its editor model gives and reports
// a finished edit and a changed selection; refilling it never reports an edit.

#include <QTableWidget>
#include <array>
#include <vector>

#include "marivane/lines/EditorBase.h"

class QIcon;

namespace marivane::ui {

// The editors' toolbar picture of a command ("pick", "addLine", ...); an empty icon for others.
QIcon EditorCommandIcon(const char* name);

class EditorPointTable final : public QTableWidget {
    Q_OBJECT

  public:
    explicit EditorPointTable(QWidget* parent = nullptr);

    // The rows and the value columns' titles, in the program's language; `selected` is kept selected.
    void Fill(const std::vector<PointRow>& rows, const std::array<platform::BilingualText, 2>& titles,
              bool english, int selected);
    // Row `row` shows `texts` (the point as the model now holds it after an edit).
    void ShowRow(int row, const PointTexts& texts);
    // Commits a cell being edited (before a command reads the model).
    void CommitEdit();

  signals:
    // The user finished editing row `row`: the two value cells as they stand now.
    void rowEdited(int row, const QString& first, const QString& second);
    // The current row changed (-1: none).
    void rowSelected(int row);

  private:
    bool filling_ = false;
};

}  // namespace marivane::ui
