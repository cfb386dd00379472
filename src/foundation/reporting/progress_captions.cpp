/*
 * Exchanges the prefix of the current progress reporter, which ComposeProgressText puts before
 * each text. The swap functions return the old caption for the caller to restore; without a
 * reporter they return an empty one and change nothing.
 */
#include "foundation/reporting/progress_captions.hpp"

#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/progress.hpp"

#include <utility>

namespace kv {

std::string SwapProgressCaption(const std::string& caption) {
    PROGRESS_REPORTER* r = CurrentProgressReporter();
    if (r == nullptr) {
        return {};
    }
    return std::exchange(r->prefix, caption);
}

std::string SwapProgressCaptionAndShow(const std::string& caption, int count) {
    std::string previous = SwapProgressCaption(caption);
    PROGRESS_REPORTER* r = CurrentProgressReporter();
    if (r != nullptr && r->function != NullProgressText) {
        // Shown without waiting for the interval, and a false answer is ignored.
        r->function(ComposeProgressText(*r, IntText(count).c_str()));
    }
    return previous;
}

void SetProgressCaption(const std::string& caption) {
    if (PROGRESS_REPORTER* r = CurrentProgressReporter()) {
        r->prefix = caption;
    }
}

} // namespace kv
