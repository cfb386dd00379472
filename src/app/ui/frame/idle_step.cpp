/*
 * Does one slice of idle work and returns, so that events can be handled between slices. A waiting
 * file name takes the whole step; the optional subsystem callbacks share what is left with the
 * task queue.
 */
#include "app/ui/frame/idle_step.hpp"

#include <cfenv>

namespace kv {

namespace {

bool Applies(const std::function<bool()>& seam) {
    // Calling an empty std::function would throw, so a seam that was not set counts as not
    // applied.
    return seam && seam();
}

// Idle work may follow code that unmasked floating-point exceptions.
void MaskFloatingPointExceptions() {
    std::fenv_t saved;
    // feholdexcept also installs non-stop mode; the saved environment is dropped on purpose of
    // keeping that mode after the return.
    std::feholdexcept(&saved);
}

} // namespace

void RunIdleStep(JobDocument& document, const IdleSeams& seams,
                 const std::function<void(const std::string&)>& open) {
    if (!document.pendingName.empty()) {
        MaskFloatingPointExceptions();
        // The field is emptied before the call, so a name set while this file opens stays pending
        // for a later step.
        const std::string name = std::move(document.pendingName);
        document.pendingName.clear();
        open(name);
        return;
    }
    if (Applies(seams.drawingSuspended)) {
        return;
    }
    MaskFloatingPointExceptions();
    if (!Applies(seams.rebuildRoutingOutlines) && !Applies(seams.advancePadsContrastScan)) {
        Applies(seams.endToolWithoutSelection);
    }
    if (seams.runIdleTask) {
        seams.runIdleTask();
    }
}

} // namespace kv
