#pragma once
// The data pane: the latest values received from the sonar and the sensors as a two-column table
// (item and value), in the language the program runs in. It follows the data-update messages of the
// acquisition side and of the project flows: on each it reads the engine's snapshot of that kind
// under its lock, hands it to the DataPaneModel and repaints the rows whose text changed. Posts that
// pile up before the event loop turns are handled as one read and one repaint per kind.
//
// The speed and depth values of the chart's overlay are data the chart view reads through Model();
// overlayChanged() says when one of them changed.

#include <QWidget>
#include <bitset>

#include "marivane/chart/DataPaneModel.h"
#include "platform/MessageSink.h"

class QTableWidget;

namespace platform {
class Clock;
}
namespace platform::ui {
class QtMessageSink;
}

namespace marivane {
class AcquisitionEngine;
class ProjectSession;
}  // namespace marivane

namespace marivane::ui {

class CDataInforView : public QWidget {
    Q_OBJECT

  public:
    // Registers itself with `sink` as the handler of the data pane. `clock` gives the date the two
    // date rows show until the first record (the system clock unless a test sets one).
    CDataInforView(marivane::AcquisitionEngine& engine, marivane::ProjectSession& session, bool english,
                   platform::ui::QtMessageSink& sink, QWidget* parent = nullptr);
    CDataInforView(marivane::AcquisitionEngine& engine, marivane::ProjectSession& session, bool english,
                   platform::ui::QtMessageSink& sink, const platform::Clock& clock,
                   QWidget* parent = nullptr);
    ~CDataInforView() override;

    // The rows and the overlay values; the chart's overlay reads SpeedOverlay() and DepthOverlay().
    const marivane::DataPaneModel& Model() const { return model_; }
    // The table, for the frame's layout and for tests.
    QTableWidget& Table() const { return *table_; }
    // How many times the pane has read the engine and updated its model (for every kind together).
    int UpdateCount() const { return updates_; }

  signals:
    void overlayChanged();  // speed or depth overlay value changed

  private:
    void Receive(const platform::PostedMessage& message);
    // Reads every kind posted since the last flush, once each, and repaints what changed.
    void Flush();
    DataPaneChange Read(int kind);
    void Apply(const DataPaneChange& change);

    marivane::AcquisitionEngine& engine_;
    marivane::ProjectSession& session_;
    platform::ui::QtMessageSink& sink_;
    const bool english_;
    marivane::DataPaneModel model_;
    QTableWidget* table_ = nullptr;
    // Kinds waiting for the flush (bit = DataUpdateKind; bit 0 the speed unit).
    std::bitset<8> pending_;
    bool flushQueued_ = false;
    int updates_ = 0;
};

}  // namespace marivane::ui
