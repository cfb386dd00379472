#pragma once

#include "app/document/job_document.hpp"

#include <functional>
#include <string>

namespace kv {

// The idle work of the subsystems that own it; an empty one does nothing.
// Each of the first three returns true when it applied (the rest of the
// three then wait for the next step).
struct IdleSeams {
    // Stale routing-path outlines rebuilt (drill and rout).
    std::function<bool()> rebuildRoutingOutlines;
    // One level of the pads-contrast scan (display options).
    std::function<bool()> advancePadsContrastScan;
    // A move, copy, rotate or mirror tool ended when nothing is selected.
    std::function<bool()> endToolWithoutSelection;
    // One task of the idle task queue.
    std::function<void()> runIdleTask;
    // Drawing is suspended: only the pending name is opened.
    std::function<bool()> drawingSuspended;
};

// One idle step: a pending file name is taken and opened; otherwise, unless
// drawing is suspended, the first seam that applies, then one idle task.
void RunIdleStep(JobDocument& document, const IdleSeams& seams,
                 const std::function<void(const std::string&)>& open);

} // namespace kv
