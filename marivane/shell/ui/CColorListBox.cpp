/*
 * A list whose rows are painted by a private delegate: a colour swatch over the left quarter of
 * each row and the label to its right. Each row's colour is stored as an unsigned number in the
 * item's data under kColourRole, so ColourAt reads back exactly the value the delegate paints.
 * SetEntries rebuilds every row and keeps the current row when it still exists. The widget's size
 * hint uses the same row height as the delegate (font height plus 6) and asks for room for 16
 * rows.
 */
#include "marivane/shell/ui/CColorListBox.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "marivane/shell/ui/ColourSwatch.h"

namespace marivane::ui {

namespace {

class SwatchDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // A local copy is needed because the option is const; initStyleOption fills in the index's
        // text, state and palette.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const bool selected = (opt.state & QStyle::State_Selected) != 0;
        painter->save();
        // The whole row is filled first, so the swatch and text are drawn over the selection
        // highlight or the base colour.
        painter->fillRect(opt.rect, selected ? opt.palette.highlight() : opt.palette.base());

        QRect swatch = opt.rect;
        // The swatch takes a quarter of the row's width and is then inset by 2 pixels. For
        // example, a row of 200 by 20 gives a swatch of 50 by 20, inset to 46 by 16.
        swatch.setWidth(opt.rect.width() / 4);
        swatch.adjust(2, 2, -2, -2);
        const auto colour = index.data(CColorListBox::kColourRole).toUInt();
        painter->fillRect(swatch, ColourOf(colour));
        painter->setPen(Qt::black);
        // A pen rectangle also covers its right and bottom edges, so the rectangle is shrunk by
        // one pixel to keep the frame inside the swatch.
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));

        // The text starts one average character width past the swatch's quarter.
        const QRect text =
            opt.rect.adjusted(opt.rect.width() / 4 + opt.fontMetrics.averageCharWidth(), 0, 0, 0);
        painter->setPen(selected ? opt.palette.highlightedText().color() : opt.palette.text().color());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, opt.text);
        if ((opt.state & QStyle::State_HasFocus) != 0) {
            QStyleOptionFocusRect focus;
            // Only the QStyleOption part (rect, state, palette and so on) is copied into the focus
            // option.
            focus.QStyleOption::operator=(opt);
            focus.backgroundColor = selected ? opt.palette.highlight().color() : opt.palette.base().color();
            const QWidget* widget = opt.widget;
            (widget != nullptr ? widget->style() : QApplication::style())
                ->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
        // This pairs with the save above, so the view's later painting does not inherit this pen
        // or brush.
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Every row gets the same height, so setUniformItemSizes in the constructor does not
        // misplace any row.
        size.setHeight(option.fontMetrics.height() + 6);
        return size;
    }
};

}  // namespace

CColorListBox::CColorListBox(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("colourList"));
    setItemDelegate(new SwatchDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void CColorListBox::SetEntries(std::span<const LegendEntry> entries) {
    // The row is read before clear() resets the current row.
    const int current = currentRow();
    clear();
    for (const LegendEntry& entry : entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.label), this);
        item->setData(kColourRole, static_cast<uint>(entry.colour));
    }
    // The row is restored only if it still exists; with fewer entries the list is left with no
    // current row.
    if (current >= 0 && current < count())
        setCurrentRow(current);
}

platform::ColourRef CColorListBox::ColourAt(int row) const {
    const QListWidgetItem* it = item(row);
    // A row out of range gives 0.
    return it != nullptr ? static_cast<platform::ColourRef>(it->data(kColourRole).toUInt()) : 0u;
}

QSize CColorListBox::sizeHint() const {
    // The label of 16 characters to the right of a swatch that takes a quarter of the row.
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("00000.00-00000.00"));
    // The text fills three quarters of the row, so the row's width is text * 4 / 3; a label of 120
    // pixels needs 160. A gap, the scroll bar and both frames are added to that.
    return {text * 4 / 3 + 3 * fontMetrics().averageCharWidth() + verticalScrollBar()->sizeHint().width() +
                2 * frameWidth(),
            (fontMetrics().height() + 6) * 16};
}

}  // namespace marivane::ui
