#include "marivane/chart/ui/CDataInforView.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <deque>
#include <utility>
#include <vector>

#include "marivane/acquisition/AcquisitionEngine.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/ProjectSession.h"
#include "platform/Clock.h"
#include "platform/ui/QtMessageSink.h"

namespace marivane::ui {

namespace {

// Bit of the pending set that stands for a change of the speed unit (the kinds use bits 1 to 6).
constexpr std::size_t kSpeedUnitBit = 0;

void Merge(DataPaneChange& into, const DataPaneChange& change) {
    into.rows |= change.rows;
    into.speedOverlay = into.speedOverlay || change.speedOverlay;
    into.depthOverlay = into.depthOverlay || change.depthOverlay;
}

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

CDataInforView::CDataInforView(AcquisitionEngine& engine, ProjectSession& session, bool english,
                               platform::ui::QtMessageSink& sink, QWidget* parent)
    : CDataInforView(engine, session, english, sink, platform::SystemClock(), parent) {}

CDataInforView::CDataInforView(AcquisitionEngine& engine, ProjectSession& session, bool english,
                               platform::ui::QtMessageSink& sink, const platform::Clock& clock,
                               QWidget* parent)
    : QWidget(parent),
      engine_(engine),
      session_(session),
      sink_(sink),
      english_(english),
      model_(clock.LocalNow(), session.Display().speedUnit) {
    setObjectName(QStringLiteral("dataPane"));
    table_ = new QTableWidget(kDataPaneRowCount, 2, this);
    table_->setObjectName(QStringLiteral("dataTable"));
    table_->setHorizontalHeaderLabels(
        {Text(DataPaneModel::ColumnTitle(0).In(english_)), Text(DataPaneModel::ColumnTitle(1).In(english_))});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A display only: nothing to select, edit or give the keyboard to.
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setWordWrap(false);
    table_->setCornerButtonEnabled(false);
    for (int row = 0; row < kDataPaneRowCount; ++row) {
        table_->setItem(row, 0, new QTableWidgetItem(Text(DataPaneModel::ItemText(row, english_))));
        table_->setItem(row, 1, new QTableWidgetItem(Text(model_.ValueText(row, english_))));
    }
    // Rows as high as the font needs; the item column as wide as its longest name, the values take
    // the rest of the pane.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);

    sink_.SetHandler(window::DataPane, this, [this](const platform::PostedMessage& m) { Receive(m); });
}

CDataInforView::~CDataInforView() = default;

void CDataInforView::Receive(const platform::PostedMessage& message) {
    if (message.id == WM_DATA_UPDATE) {
        if (message.wParam < kDataGnssFix || message.wParam > kDataProjectOpened)
            return;  // no such kind
        pending_.set(static_cast<std::size_t>(message.wParam));
    } else if (message.id == WM_SPEED_UNIT_CHANGED) {
        pending_.set(kSpeedUnitBit);
    } else {
        return;
    }
    if (flushQueued_)
        return;
    // Behind every message already waiting: all posts of this turn of the event loop are read once.
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { Flush(); }, Qt::QueuedConnection);
}

void CDataInforView::Flush() {
    flushQueued_ = false;
    const std::bitset<8> kinds = std::exchange(pending_, {});
    DataPaneChange change;
    // The unit first, so that a fix read in the same flush is computed in the new unit.
    if (kinds.test(kSpeedUnitBit))
        Merge(change, model_.ChangeSpeedUnit(session_.Display().speedUnit));
    for (int kind = kDataGnssFix; kind <= static_cast<int>(kDataProjectOpened); ++kind) {
        if (kinds.test(static_cast<std::size_t>(kind)))
            Merge(change, Read(kind));
    }
    Apply(change);
}

DataPaneChange CDataInforView::Read(int kind) {
    ++updates_;
    switch (kind) {
        case kDataGnssFix: {
            // The engine's history is moved out and emptied under its lock; the model keeps its own.
            const std::deque<GnssFix> taken = engine_.fixHistory.Take();
            const std::vector<GnssFix> fixes(taken.begin(), taken.end());
            return model_.UpdateFixes(fixes);
        }
        case kDataHeading:
            return model_.UpdateHeading(engine_.currentHeading.Copy());
        case kDataAttitude:
            return model_.UpdateAttitude(engine_.currentAttitude.Copy());
        case kDataPing:
            return model_.UpdatePing(engine_.currentPing.Copy());
        case kDataNadirDepth:
            return model_.UpdateNadirDepth(engine_.nadirDepth.Copy());
        case kDataProjectOpened:
            return model_.UpdateDevice(session_.Device());
        default:
            return {};
    }
}

void CDataInforView::Apply(const DataPaneChange& change) {
    if (change.rows.any()) {
        // Drawing suspended while the rows change: one repaint of the changed rows afterwards.
        table_->setUpdatesEnabled(false);
        for (int row = 0; row < kDataPaneRowCount; ++row) {
            if (change.rows.test(static_cast<std::size_t>(row)))
                table_->item(row, 1)->setText(Text(model_.ValueText(row, english_)));
        }
        table_->setUpdatesEnabled(true);
    }
    if (change.speedOverlay || change.depthOverlay)
        emit overlayChanged();
}

}  // namespace marivane::ui
