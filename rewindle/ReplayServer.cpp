/*
 * Turns the TCP server's faults into the replay's messages. A client buffer fault arrives on the
 * accept thread, so it only sets a flag, which ShowDeferredFault later turns into a message on the
 * dialog's thread.
 */
#include "rewindle/ReplayServer.h"

#include <utility>

#include "rewindle/ReplayMessages.h"

namespace rewindle {
// The fault callback captures this, and server_ is declared after the flag it sets.
ReplayServer::ReplayServer(ReplayServerOptions options)
    : server_(platform::DataServerOptions(options.port, std::move(options.bindAddress),
                                          [this](platform::TcpServerFault fault, int) { OnFault(fault); })) {}

ReplayServer::~ReplayServer() {
    server_.Stop();
}

bool ReplayServer::Start() {
    return server_.Start();
}

void ReplayServer::Stop() {
    server_.Stop();
}

void ReplayServer::Restart() {
    restarts_.fetch_add(1);
    server_.Restart();
}

void ReplayServer::OnFault(platform::TcpServerFault fault) {
    switch (fault) {
        case platform::TcpServerFault::CreateFailed:
            Show(kMsgCreateError);
            break;
        case platform::TcpServerFault::BindFailed:
        case platform::TcpServerFault::ListenFailed:
            break;  // silent: the server simply accepts nobody
        case platform::TcpServerFault::ClientBufferFailed:
            clientBufferFault_.store(true);  // on the accept thread: shown later
            break;
    }
}

void ReplayServer::ShowDeferredFault() {
    // exchange reads and clears the flag in one step, so two faults before one call show a single
    // message.
    if (clientBufferFault_.exchange(false))
        Show(kMsgClientBuffer);
}

}  // namespace rewindle
