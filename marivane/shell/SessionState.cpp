/*
 * Keeps the session's shared state, and holds the steps that close the locked grid, release a
 * project's data and ask the project pane to rebuild.
 */
#include "marivane/shell/SessionState.h"

#include "geodesy/CoordinateCal.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"

namespace marivane {

SessionState::SessionState(const SessionEnvironment& environment)
    : programFolder_(environment.programFolder),
      pipeline_(environment.pipeline),
      coordinates_(environment.coordinates),
      sink_(environment.sink),
      clock_(environment.clock),
      prompts_(environment.prompts),
      geo_(environment.coordinates.Parameters()) {}

SessionState::~SessionState() {
    // The recorders belong to the pipeline; the locked grid's file is ours to close.
    fileHolder_.Close();
}

void SessionState::SetGridUpdater(GridUpdater* updater) {
    // The current updater is closed before the swap, so no grid stays open behind a replaced
    // updater.
    grid_->Close();
    grid_ = updater != nullptr ? updater : &fileHolder_;
}

void SessionState::ReleaseProjectData() {
    grid_->Close();
    files_.Clear();
    // The pending track points are taken and dropped, then the hook lets other parts empty their
    // own lists.
    pipeline_.Engine().trackList.Take();
    if (releaseHook_)
        releaseHook_();
}

void SessionState::ForgetProject() {
    project_.Clear();
    SetState(SurveyState::NoProject());
}

void SessionState::PostTreeRefresh(int first, int last) {
    // The range is inclusive: (0, 6) posts seven messages, and a first greater than last posts
    // none.
    for (int i = first; i <= last; ++i)
        sink_.Post(window::ProjectPane, WM_REFRESH_PROJECT_TREE, static_cast<std::uintptr_t>(i), 0);
}

}  // namespace marivane
