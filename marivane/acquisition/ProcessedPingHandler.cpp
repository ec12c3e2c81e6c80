/*
 * Runs when the receiving thread reports processed pings. It swaps the engine's swath-edge and
 * positioned-ping queues into local vectors, keeps the newest 30 edges for the chart, feeds the
 * edges to the coverage output, and passes the pings to the consumer.
 */
#include "marivane/acquisition/ProcessedPingHandler.h"

#include "marivane/acquisition/AcquisitionEngine.h"
#include "platform/Message.h"

namespace marivane {

ProcessedPingHandler::ProcessedPingHandler(AcquisitionEngine& engine) : engine_(engine) {}

void ProcessedPingHandler::OnPingProcessed() {
    // The lock is held only for the swap; edges_ is empty here, so the engine gets back an empty
    // vector.
    engine_.swathEdges.With([&](std::vector<SwathEdge>& q) { q.swap(edges_); });
    chartEdges_.insert(chartEdges_.end(), edges_.begin(), edges_.end());
    if (coverage_ != nullptr && coverage_->CoverageOn() && !edges_.empty())
        coverage_->AddEdges(edges_);
    edges_.clear();
    while (chartEdges_.size() > kChartSwathEdgeCount) chartEdges_.pop_front();
    if (coverage_ != nullptr) {
        // This runs even when no edge arrived, so an earlier backlog is still sent.
        coverage_->SendCoverage();
        // On the user-interface thread: the output's faults are shown here, in the order they came.
        while (const std::optional<platform::BilingualText> fault = coverage_->TakeFault())
            platform::ShowBilingualMessage(*fault);
    }

    engine_.positionedPings.With([&](std::vector<PositionedPing>& q) { q.swap(pings_); });
    if (consumer_ != nullptr && !pings_.empty())
        consumer_->ConsumePositionedPings(pings_);
    // Clearing keeps the capacity for the next swap.
    pings_.clear();
}

}  // namespace marivane
