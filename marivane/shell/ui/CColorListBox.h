#pragma once
// The depth colour editor's list of entries, drawn by the owner: per entry a swatch of its colour over
// the left quarter of the row, inset by 2 pixels and framed in black, and its label to the right;
// selection and focus in the system colours.

#include <QListWidget>
#include <span>

#include "marivane/grid/ColourTable.h"

namespace marivane::ui {

class CColorListBox final : public QListWidget {
    Q_OBJECT

  public:
    explicit CColorListBox(QWidget* parent = nullptr);

    // One row per entry, in order.
    void SetEntries(std::span<const LegendEntry> entries);
    // The colour of row `row` (as its swatch draws it).
    platform::ColourRef ColourAt(int row) const;

    QSize sizeHint() const override;

    static constexpr int kColourRole = Qt::UserRole + 1;
};

}  // namespace marivane::ui
