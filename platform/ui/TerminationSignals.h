#pragma once
// SIGTERM and SIGINT turned into a signal of the event loop (through a pipe the signal handler writes
// one byte into), so that a program finishes its work in order (the survey program stops recording and
// the survey, the converter cancels its run) and closes instead of dying with files half written.
// One instance per program; the default handlers return when it dies.

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace platform::ui {

class TerminationSignals final : public QObject {
    Q_OBJECT

  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up (the signals then end the program).
    bool Installed() const { return notifier_ != nullptr; }

  signals:
    void terminationRequested(int signalNumber);

  private:
    void Drain();

    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform::ui
