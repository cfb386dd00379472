#pragma once

#include "geometry/primitives/rect.hpp"

#include <chrono>
#include <functional>

namespace kv::view {

// The box of all the job's data, walked a few REGIONs per UI batch so that a
// large job never stalls the window. The worker lives while a listener or an
// observer is registered; a finished pass waits for the next reset, so an idle
// program spends no time on it. UI thread only; one recursive mutex still
// guards the worker, since listeners may register or reset from their call.

// Called when the published box changed, and once on registration.
class JobExtentsListener {
public:
    virtual ~JobExtentsListener() = default;
    virtual void JobExtentsChanged(const lRECT& extents) = 0;
};

// Called with the box of every finished pass, and once on registration.
class JobExtentsObserver {
public:
    virtual ~JobExtentsObserver() = default;
    virtual void JobExtentsPassDone(const lRECT& box) = 0;
};

inline constexpr int kJobExtentsStepsPerBatch = 11;
inline constexpr std::chrono::milliseconds kJobExtentsTick{25};

// The shell's ticker: told true when batches are wanted, false when not. Each
// tick posts one batch unless one is running (`IsJobExtentsStepRunning`).
std::function<void(bool)>& JobExtentsTickerHook();

// A second registration of the same one changes nothing.
void AddJobExtentsListener(JobExtentsListener& listener);
void RemoveJobExtentsListener(JobExtentsListener& listener);
void AddJobExtentsObserver(JobExtentsObserver& observer);
void RemoveJobExtentsObserver(JobExtentsObserver& observer);

// The published box; all zeros without a worker.
lRECT GetJobExtents();
// The data changed: the pass starts again, the published box stays.
void ResetJobExtentsPass();
// Every listener with the published box (the view after a render).
void NotifyJobExtentsListeners();
// One batch of at most kJobExtentsStepsPerBatch steps; nothing while drawing
// is suspended.
void RunJobExtentsSteps();

// A REGION is being visited.
bool IsJobExtentsPassRunning();
bool IsJobExtentsStepRunning();
// A worker with a pass not finished yet.
bool JobExtentsWantSteps();

} // namespace kv::view
