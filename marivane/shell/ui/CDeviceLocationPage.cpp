/*
 * A device location page: a table with one row per sensor position (a fixed name column, then
 * kOffsetsPerSensor offset columns) beside a drawing of the hull with a marker for each row.
 * device_ is the page's working copy. SetDevice and SetDualHead replace it and rebuild both the
 * table and the drawing. A cell edit that parses as a number is written into device_ at once,
 * shown again in its standard form and redrawn on the diagram; other text waits in the cell. Store
 * commits any open cell editor, reads every cell through ReadDeviceCells into a copy, and either
 * points at the refused cell or copies the offsets of all five sensors into the caller's settings.
 */
#include "marivane/shell/ui/CDeviceLocationPage.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "marivane/shell/DevicePageRules.h"
#include "platform/Message.h"

namespace marivane::ui {
namespace {

// The string's size is passed, so the text is not cut at an embedded zero byte.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Shown(const platform::BilingualText& text) {
    // The language is looked up at each call, so the text follows the message language in effect
    // at that moment.
    return FromUtf8(text.In(platform::MessageLanguageEnglish()));
}

// Cell editors hold at most the characters a cell may take; the last one opened is remembered so
// that it can be committed before the page is read.
class CellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Only line edits get the length limit and the object name; any other editor is remembered
        // as it is.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setMaxLength(static_cast<int>(kDeviceCellTextLimit));
            line->setObjectName(QStringLiteral("cellEditor"));
        }
        open_ = editor;
        return editor;
    }
    QWidget* OpenEditor() const { return open_; }

  private:
    // QPointer becomes null once the editor widget is deleted. It is mutable because createEditor
    // is const.
    mutable QPointer<QWidget> open_;
};

// One colour per sensor, in the order of DeviceSensor, so a sensor keeps its colour with one head or two.
const std::array<QColor, 5> kMarkerColours{QColor(0xD9, 0x53, 0x4F), QColor(0xE0, 0x77, 0x3B),
                                           QColor(0x3D, 0x8F, 0xD1), QColor(0x5B, 0xB3, 0x81),
                                           QColor(0x9A, 0x6F, 0xD1)};

}  // namespace

// ---- DeviceLocationTable -----------------------------------------------------------------------------

DeviceLocationTable::DeviceLocationTable(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("deviceLocationList"));
    setItemDelegate(new CellDelegate(this));
    // Any typed key starts editing the current cell, as do double clicks and the platform's edit
    // key.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->hide();
    // Column 0 holds the row name; the remaining columns hold the offsets.
    setColumnCount(static_cast<int>(kDeviceColumnCount));
}

void DeviceLocationTable::CommitOpenEditor() {
    // Outside editing there is nothing to commit, and the remembered editor may be stale.
    if (state() != QAbstractItemView::EditingState)
        return;
    // The cast relies on the constructor having installed a CellDelegate.
    QWidget* editor = static_cast<CellDelegate*>(itemDelegate())->OpenEditor();
    if (editor == nullptr)
        return;
    // commitData writes the editor's text into the item, which fires itemChanged and so
    // CellEdited. NoHint closes the editor without moving to another cell.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DeviceLocationTable::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return and Enter open the current cell's editor, and only if that cell is editable.
            // The event is accepted either way, so it does not propagate to the parent widget.
            if (QTableWidgetItem* item = currentItem();
                item != nullptr && (item->flags() & Qt::ItemIsEditable))
                editItem(item);
            event->accept();
            return;
        case Qt::Key_Escape:
            // Escape is swallowed here and goes no further.
            event->accept();
            return;
        default:
            QTableWidget::keyPressEvent(event);
    }
}

// ---- InstallationDiagram -----------------------------------------------------------------------------

InstallationDiagram::InstallationDiagram(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("installationDiagram"));
    // The width is fixed at the size hint, while the height follows the page.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void InstallationDiagram::Show(const DeviceSettings& device, bool dualHead) {
    device_ = device;
    dualHead_ = dualHead;
    update();
}

QSize InstallationDiagram::sizeHint() const {
    const int em = fontMetrics().height();
    // 13 by 16 line heights, so the drawing scales with the font.
    return {13 * em, 16 * em};
}

void InstallationDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    QFont font(QStringLiteral("Arial"));
    // Three quarters of the line height, but never below 10 pixels; a height of 16 gives 12.
    font.setPixelSize(std::max(10, fontMetrics().height() * 3 / 4));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int pad = metrics.height();

    // The hull, bow up, over most of the height.
    const QRectF area = QRectF(rect()).adjusted(pad * 1.5, pad * 1.5, -pad * 1.5, -pad * 1.5);
    const QPointF centre = area.center();
    const double halfLength = area.height() / 2.0;
    // The beam is at most 0.42 of the half length, and narrower if the width runs short. For
    // example, an area of 180 by 300 gives a halfLength of 150 and a halfBeam of min(90, 63),
    // which is 63.
    const double halfBeam = std::min(area.width() / 2.0, halfLength * 0.42);
    QPainterPath hull;
    // The path starts at the bow's tip, curves out to the starboard side, runs straight to a stern
    // narrowed to 0.85 of the beam, crosses it, and curves back to the tip along the mirror image.
    hull.moveTo(centre.x(), centre.y() - halfLength);
    hull.cubicTo(centre.x() + halfBeam, centre.y() - halfLength * 0.55, centre.x() + halfBeam,
                 centre.y() - halfLength * 0.2, centre.x() + halfBeam, centre.y() + halfLength * 0.1);
    hull.lineTo(centre.x() + halfBeam * 0.85, centre.y() + halfLength);
    hull.lineTo(centre.x() - halfBeam * 0.85, centre.y() + halfLength);
    hull.lineTo(centre.x() - halfBeam, centre.y() + halfLength * 0.1);
    hull.cubicTo(centre.x() - halfBeam, centre.y() - halfLength * 0.2, centre.x() - halfBeam,
                 centre.y() - halfLength * 0.55, centre.x(), centre.y() - halfLength);
    painter.setPen(QPen(QColor(0x4D, 0x56, 0x5F), 1.5));
    painter.setBrush(QColor(0xE4, 0xEB, 0xF1));
    painter.drawPath(hull);

    // The axes from the reference point: x to starboard, y to the bow, z down (into the picture).
    const double axis = std::min(halfBeam, halfLength) * 0.8;
    painter.setPen(QPen(QColor(0x1F, 0x3B, 0x57), 1.2));
    painter.drawLine(centre, centre + QPointF(axis, 0));
    painter.drawLine(centre, centre - QPointF(0, axis));
    // Arrowheads are two strokes going 5 pixels back and 3 pixels aside from each axis tip.
    painter.drawLine(centre + QPointF(axis, 0), centre + QPointF(axis - 5, -3));
    painter.drawLine(centre + QPointF(axis, 0), centre + QPointF(axis - 5, 3));
    painter.drawLine(centre - QPointF(0, axis), centre - QPointF(3, axis - 5));
    painter.drawLine(centre - QPointF(0, axis), centre - QPointF(-3, axis - 5));
    painter.setBrush(Qt::NoBrush);
    // A circle with a cross at the centre marks the z axis pointing into the picture.
    painter.drawEllipse(centre, 4.0, 4.0);
    painter.drawLine(centre + QPointF(-2.8, -2.8), centre + QPointF(2.8, 2.8));
    painter.drawLine(centre + QPointF(-2.8, 2.8), centre + QPointF(2.8, -2.8));
    painter.drawText(centre + QPointF(axis + 3, metrics.ascent() / 2.0), QStringLiteral("x"));
    painter.drawText(centre - QPointF(metrics.horizontalAdvance(QLatin1Char('y')) / 2.0, axis + 3),
                     QStringLiteral("y"));
    painter.drawText(centre + QPointF(-metrics.horizontalAdvance(QLatin1Char('z')) - 6, metrics.ascent() + 4),
                     QStringLiteral("z"));

    // The markers, the largest lever arm reaching near the edge of the hull, each labelled with its
    // row's name; labels of markers at the same place stack downwards so that each stays readable.
    const std::vector<DeviceRow> rows = DeviceLocationRows(dualHead_);
    // Marker positions are scaled from the rule's across and along values. With a halfBeam of 63,
    // reachX is 37.8, so across 0.5 lands 18.9 pixels right of the centre; a positive along moves
    // the marker up, towards the bow.
    const double reachX = halfBeam * 0.6;
    const double reachY = halfLength * 0.7;
    std::vector<QPointF> placed;
    for (const DiagramMarker& m : marivane::InstallationDiagram(device_, dualHead_)) {
        const QPointF at(centre.x() + m.across * reachX, centre.y() - m.along * reachY);
        // before counts the markers already drawn within 6 pixels on both axes; the label is moved
        // down one line for each.
        const auto before = std::count_if(placed.begin(), placed.end(), [&](const QPointF& p) {
            return std::abs(p.x() - at.x()) < 6.0 && std::abs(p.y() - at.y()) < 6.0;
        });
        placed.push_back(at);
        const QColor colour =
            kMarkerColours.at(static_cast<std::size_t>(rows.at(m.row).sensor) % kMarkerColours.size());
        painter.setPen(QPen(colour.darker(150), 1));
        painter.setBrush(colour);
        painter.drawEllipse(at, 4.5, 4.5);
        const QString name = Shown(rows.at(m.row).name);
        const int width = metrics.horizontalAdvance(name);
        double x = at.x() + 7;
        // A label that would cross the right edge, less 2 pixels, goes to the marker's left
        // instead.
        if (x + width > rect().right() - 2)
            x = at.x() - 7 - width;
        // Below and beside the marker, clear of the x axis when the marker sits on it.
        const double y = at.y() + metrics.ascent() + 5.0 + static_cast<double>(before) * metrics.height();
        // On a light ground of its own, so that an axis running under it does not strike it through.
        painter.fillRect(QRectF(x - 2, y - metrics.ascent(), width + 4, metrics.height()),
                         QColor(255, 255, 255, 215));
        // Label text is drawn darker than its marker.
        painter.setPen(colour.darker(170));
        painter.drawText(QPointF(x, y), name);
    }
}

// ---- CDeviceLocationPage ------------------------------------------------------------------------------

CDeviceLocationPage::CDeviceLocationPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("deviceLocationPage"));
    setWindowTitle(QCoreApplication::translate("DevicePages", "设备位置"));
    table_ = new DeviceLocationTable(this);
    diagram_ = new InstallationDiagram(this);

    // The language chooses among the widths DeviceColumnWidth gives for each column.
    const bool english = platform::MessageLanguageEnglish();
    QStringList titles;
    for (std::size_t c = 0; c < kDeviceColumnCount; ++c) titles << Shown(DeviceColumnTitle(c));
    table_->setHorizontalHeaderLabels(titles);
    // Each column at least as wide as the installation list has always shown it, and as its title.
    const QFontMetrics header = table_->horizontalHeader()->fontMetrics();
    const int cellText = table_->fontMetrics().horizontalAdvance(QStringLiteral("-1000.000")) +
                         2 * table_->fontMetrics().averageCharWidth();
    int total = 0;
    for (std::size_t c = 0; c < kDeviceColumnCount; ++c) {
        // Each column gets the largest of the rule's width, its title plus three characters, and,
        // except for the name column 0, the width of "-1000.000" plus two characters.
        const int width = std::max(
            {DeviceColumnWidth(c, english),
             header.horizontalAdvance(titles.at(static_cast<qsizetype>(c))) + 3 * header.averageCharWidth(),
             c == 0 ? 0 : cellText});
        table_->setColumnWidth(static_cast<int>(c), width);
        total += width;
    }
    table_->horizontalHeader()->setStretchLastSection(false);
    // No scroll bars: the minimum width below covers every column, and the height fits five rows.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setMinimumWidth(total + 2 * table_->frameWidth() + 2);
    const int rowHeight = table_->fontMetrics().height() + 10;
    table_->verticalHeader()->setDefaultSectionSize(rowHeight);
    // As tall as the five rows of two heads, so the page keeps its size when the head count changes.
    table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() + 5 * rowHeight +
                           2 * table_->frameWidth());

    auto* layout = new QHBoxLayout(this);
    const int gap = fontMetrics().height();
    layout->setContentsMargins(gap, gap, gap, gap);
    layout->setSpacing(gap);
    // The table takes the spare width and stays at the top; the diagram keeps its fixed width.
    layout->addWidget(table_, 1, Qt::AlignTop);
    layout->addWidget(diagram_);

    // itemChanged also fires when the code itself sets items or text; filling_ lets CellEdited
    // ignore those.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { CellEdited(item); });
    // The first build uses the default device_ and dualHead_.
    Rebuild();
}

void CDeviceLocationPage::SetDevice(const DeviceSettings& device) {
    device_ = device;
    // Any text still waiting in a cell is dropped by the rebuild.
    Rebuild();
}

void CDeviceLocationPage::SetDualHead(bool dualHead) {
    dualHead_ = dualHead;
    Rebuild();
}

void CDeviceLocationPage::Rebuild() {
    // This stops CellEdited from treating the new items as user edits.
    filling_ = true;
    const std::vector<DeviceRow> rows = DeviceLocationRows(dualHead_);
    const DeviceCells cells = DeviceCellsFor(device_, dualHead_);
    // clearContents keeps the header labels and column widths.
    table_->clearContents();
    table_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto* name = new QTableWidgetItem(Shown(rows[r].name));
        // With only ItemIsEnabled, the name cell can be neither selected nor edited.
        name->setFlags(Qt::ItemIsEnabled);
        table_->setItem(static_cast<int>(r), 0, name);
        for (std::size_t f = 0; f < kOffsetsPerSensor; ++f) {
            auto* cell = new QTableWidgetItem(FromUtf8(cells[r][f]));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(static_cast<int>(r), static_cast<int>(f + 1), cell);
        }
    }
    filling_ = false;
    diagram_->Show(device_, dualHead_);
}

void CDeviceLocationPage::CellEdited(QTableWidgetItem* item) {
    // Changes made while filling, and any change to the name column, are ignored.
    if (filling_ || item->column() == 0)
        return;
    const auto row = static_cast<std::size_t>(item->row());
    const auto field = static_cast<std::size_t>(item->column() - 1);
    const std::vector<DeviceRow> rows = DeviceLocationRows(dualHead_);
    // A row beyond the current row list is ignored.
    if (row >= rows.size())
        return;
    // A number is kept as the cell shows it afterwards; other text stays as typed until the page is
    // read, where it is refused.
    const std::optional<double> value = DeviceCellValue(item->text().toStdString(), field);
    // Unparsed text stays in the cell and in nothing else; Store refuses it later.
    if (!value)
        return;
    device_.Offsets(rows[row].sensor)[field] = *value;
    filling_ = true;
    // setText fires itemChanged again; filling_ stops that call from coming back here.
    item->setText(FromUtf8(DeviceCellText(*value)));
    filling_ = false;
    // The diagram is redrawn at once, so the markers follow each accepted value.
    diagram_->Show(device_, dualHead_);
}

bool CDeviceLocationPage::Store(DeviceSettings& device) {
    // Text still in an open editor is written into its cell first, so it is read too; this also
    // runs CellEdited for that cell.
    table_->CommitOpenEditor();
    DeviceCells cells(static_cast<std::size_t>(table_->rowCount()));
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (std::size_t f = 0; f < kOffsetsPerSensor; ++f) {
            const QTableWidgetItem* item = table_->item(static_cast<int>(r), static_cast<int>(f + 1));
            // A missing item reads as an empty string.
            cells[r][f] = item != nullptr ? item->text().toStdString() : std::string();
        }
    }
    // The cells are read into a copy, so a refusal leaves both device_ and the caller's settings
    // unchanged.
    DeviceSettings read = device_;
    if (const auto refusal = ReadDeviceCells(cells, dualHead_, read)) {
        // The refused field maps to column field + 1, after the name column.
        table_->setCurrentCell(static_cast<int>(refusal->row), static_cast<int>(refusal->field + 1));
        table_->setFocus();
        platform::ShowBilingualMessage(refusal->message, platform::kBoxWarning);
        return false;
    }
    // Once the page accepts the cells, its working copy takes the values just read.
    device_ = read;
    // Only the offsets of these five sensors are copied, Transducer2 included even with one head;
    // the caller's other settings are left alone.
    for (const DeviceSensor sensor : {DeviceSensor::Transducer, DeviceSensor::Transducer2, DeviceSensor::Gnss,
                                      DeviceSensor::Motion, DeviceSensor::Heading})
        device.Offsets(sensor) = device_.Offsets(sensor);
    return true;
}

}  // namespace marivane::ui
