/*
 * Reports rebuild progress as status text, giving a pending cancel the chance to stop the work
 * first.
 */
#include "geometry/polygon/rebuild_progress.hpp"

#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/progress.hpp"

namespace kv {

void REBUILD_PROGRESS::Countdown(const char* phase, std::int32_t left) const {
    // Between intervals this returns before the cancel check too.
    if (!ProgressIntervalElapsed()) {
        return;
    }
    AbortIfCancelled();
    if (show) {
        ProgressText("%s (%d)", phase, left);
    }
}

void REBUILD_PROGRESS::Announce(const std::string& text) const {
    AbortIfCancelled();
    if (show) {
        ProgressText("%s", text);
    }
}

} // namespace kv
