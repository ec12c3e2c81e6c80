/*
 * Turns SIGTERM and SIGINT into a Qt signal using a socket pair. The signal handler writes the
 * signal number as one byte into one end. A socket notifier on the other end wakes the event loop,
 * which reads every pending byte and emits terminationRequested once. The handlers are installed
 * only after the pair and the notifier exist. They are reset to the defaults before the sockets
 * are closed, so the handler never writes to a closed descriptor.
 */
#include "platform/ui/TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform::ui {
namespace {

// Shared by the handler and the instance. A read end of -1 means no instance has set the pair up.
int g_pipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int signalNumber) {
    // Only async-signal-safe work is done here. errno is restored because the interrupted code may
    // be about to read it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void SetHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // A second instance finds the pair already open and stays uninstalled. So does one whose
    // socketpair fails, and the default handlers stay in force.
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    // The handler never blocks: a full pipe only loses a repeated signal.
    ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(g_pipe[0], F_SETFL, ::fcntl(g_pipe[0], F_GETFL) | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::Drain);
    SetHandler(SIGTERM, OnTerminationSignal);
    SetHandler(SIGINT, OnTerminationSignal);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_)
        return;
    SetHandler(SIGTERM, SIG_DFL);
    SetHandler(SIGINT, SIG_DFL);
    notifier_.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    // Marks the pair closed, so a later instance can set up its own.
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::Drain() {
    unsigned char bytes[16];
    int last = 0;
    for (;;) {
        // The read end is non-blocking, so the loop ends with -1 once the pair is empty instead of
        // stalling the event loop.
        const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
        if (n <= 0)
            break;
        last = bytes[n - 1];
    }
    // Several signals arriving together give one emission, carrying the number of the last one
    // read.
    if (last != 0)
        emit terminationRequested(last);
}

}  // namespace platform::ui
