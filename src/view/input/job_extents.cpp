/*
 * Works out the box around the job's data in small steps that can be spread over many UI batches.
 * EXTENTS_STEPPER keeps a cursor over banks, layer entries, sub-layers, REGION chains and nested
 * step-and-repeat blocks, and starts over when what it kept no longer matches the board.
 * JOB_EXTENTS joins it to the published box and the registered callbacks; the first registration
 * creates it and the last removal drops it. RunJobExtentsSteps drives the stepper and, when a pass
 * ends, publishes the box, stops the ticker and then calls out. After that no steps run until
 * ResetJobExtentsPass.
 */
#include "view/input/job_extents.hpp"

#include "board/edit/step_repeat_blocks.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_extents.hpp"
#include "view/navigation/view_state.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kv::view {

namespace {

// The leading fields of a kept REGION, compared before it is read again.
struct REGION_HEADER {
    const REGION* next = nullptr;
    const ELEMENT_RECORD* records = nullptr;
    const NODE* contents = nullptr;
    const NODE* owner = nullptr;
    lRECT box = kEmptyRect;
    std::uint32_t dcode = 0;

    friend bool operator==(const REGION_HEADER&, const REGION_HEADER&) = default;
};

// Takes the raw address of the contents, which the region goes on owning; a header serves for
// comparing, not for reaching them.
REGION_HEADER HeaderOf(const REGION& region) {
    return {region.next,  region.records, region.contents.get(),
            region.owner, region.box,     region.dcode};
}

// A step-and-repeat block being walked, with the layer box from before it.
struct BLOCK_FRAME {
    REGION* block = nullptr;
    REGION_HEADER header;
    lRECT outerBox = kEmptyRect;
};

// A step does one piece of work, tried in this order: visit the current region, leave the block
// whose chain has run out, move on to the next sub-layer or layer. Boxes travel upward, from the
// regions into layerBox_ and from a finished entry's layerBox_ into jobBox_.
class EXTENTS_STEPPER {
public:
    EXTENTS_STEPPER() { Reset(); }

    void Reset() {
        bank_ = kUnselectedBank;
        slot_ = 0;
        sublayerIndex_ = 0;
        sublayerNumber_ = 0;
        region_ = nullptr;
        layerBox_ = kEmptyRect;
        jobBox_ = kEmptyRect;
        blocks_.clear();
        // Taken only here, so a change during the pass is still noticed at the next step that
        // holds a region, even if none was held when it happened.
        regionLife_ = RegionLifeCount();
    }

    // False when the pass is complete.
    bool Step() {
        // Must come before the branches below, which dereference pointers kept from earlier steps.
        // True after a reset lets the batch go on from the start.
        if (HoldsRegions() && RegionLifeCount() != regionLife_) {
            Reset();
            return true;
        }
        if (region_ != nullptr) {
            VisitRegion();
            return true;
        }
        // region_ is null here, so the innermost block's chain is finished; a block with an empty
        // chain arrives here too.
        if (!blocks_.empty()) {
            LeaveBlock();
            return true;
        }
        return StepLayer();
    }

    bool Visiting() const { return region_ != nullptr; }
    const lRECT& JobBox() const { return jobBox_; }

private:
    bool HoldsRegions() const { return region_ != nullptr || !blocks_.empty(); }

    void Enter(REGION* region) {
        region_ = region;
        if (region != nullptr) {
            header_ = HeaderOf(*region);
        }
    }

    void VisitRegion() {
        // The region may differ from when it was entered although the count matched; the sums so
        // far are then given up.
        if (HeaderOf(*region_) != header_) {
            Reset();
            return;
        }
        if (region_->kind == kStepRepeat && region_->contents) {
            // The outer box is set aside and layerBox_ emptied so that the contents are measured
            // alone; otherwise LeaveBlock would spread the layer's earlier regions over the steps
            // as well.
            blocks_.push_back({region_, header_, layerBox_});
            layerBox_ = kEmptyRect;
            Enter(region_->contents->chain);
            return;
        }
        const lRECT box = GetRegionExtent(region_, true, false);
        if (!box.IsInverted()) {
            layerBox_.Include(box);
        }
        Enter(region_->next);
    }

    void LeaveBlock() {
        const BLOCK_FRAME frame = blocks_.back();
        blocks_.pop_back();
        if (HeaderOf(*frame.block) != frame.header) {
            Reset();
            return;
        }
        lRECT copies = layerBox_;
        // layerBox_ held the contents' box until it was copied; now it goes back to what surrounds
        // the block, which for a nested block is the box of the enclosing contents.
        layerBox_ = frame.outerBox;
        if (!copies.IsInverted()) {
            ExtendBoxBySteps(ParamsOf(static_cast<const SR_NODE&>(*frame.block->contents)), copies);
            layerBox_.Include(copies);
        }
        Enter(frame.block->next);
    }

    // The sub-layer after the cursor; false when the entry no longer holds the
    // cursor's own.
    bool NextSublayer(const LAYER_ENTRY& entry, SUBLAYER*& next) const {
        SUBLAYER* sublayer = entry.first;
        if (sublayerIndex_ == 0) {
            next = sublayer;
            return true;
        }
        // With sublayerIndex_ 3 the loop moves twice, to the third sub-layer, whose number must
        // still be the one noted when it was started. Its successor is the answer, and a null one
        // means the entry is finished.
        for (int i = 1; i < sublayerIndex_ && sublayer != nullptr; ++i) {
            sublayer = sublayer->next;
        }
        if (sublayer == nullptr || sublayer->number != sublayerNumber_) {
            return false;
        }
        next = sublayer->next;
        return true;
    }

    // Moves the cursor when no region or block is held; false only past the last layer of the
    // selected bank. With highestUsedLayer 2, slot_ goes 1, 2, 3, and the 3 changes the bank or
    // ends the pass.
    bool StepLayer() {
        if (slot_ > 0) {
            const LAYER_ENTRY& entry =
                Board().banks[bank_].entries[static_cast<std::size_t>(slot_)];
            SUBLAYER* next = nullptr;
            if (!NextSublayer(entry, next)) {
                Reset();
                return true;
            }
            if (next != nullptr) {
                ++sublayerIndex_;
                sublayerNumber_ = next->number;
                Enter(next->chain);
                return true;
            }
            // The entry is finished, so its box joins the job's. sublayerIndex_ 0 makes
            // NextSublayer begin at the first sub-layer of the next entry.
            jobBox_.Include(layerBox_);
            layerBox_ = kEmptyRect;
            sublayerIndex_ = 0;
        }
        // slot_ starts at 0 in both banks and is raised before an entry is read, so entry 0 is
        // left out.
        ++slot_;
        if (slot_ <= Board().banks[bank_].highestUsedLayer) {
            return true;
        }
        if (bank_ == kSelectedBank) {
            return false;
        }
        bank_ = kSelectedBank;
        slot_ = 0;
        return true;
    }

    std::uint32_t bank_ = kUnselectedBank;
    int slot_ = 0;
    // Sub-layers of the entry started so far, and the number of the last.
    int sublayerIndex_ = 0;
    std::int32_t sublayerNumber_ = 0;
    REGION* region_ = nullptr;
    REGION_HEADER header_;
    lRECT layerBox_ = kEmptyRect;
    lRECT jobBox_ = kEmptyRect;
    std::vector<BLOCK_FRAME> blocks_;
    std::uint64_t regionLife_ = 0;
};

// Turns any inverted box into kEmptyRect, the value the stepper's boxes start from, so that the
// comparison after a pass does not meet two forms of an empty box.
lRECT DirectDataBox() {
    const lRECT box = GetShownBanksExtent(true, false, true, nullptr);
    return box.IsInverted() ? kEmptyRect : box;
}

struct JOB_EXTENTS {
    // The published box, filled at creation so that the first listener gets one without waiting
    // for a pass.
    lRECT result = DirectDataBox();
    EXTENTS_STEPPER stepper;
    // Set when a pass ends; RunJobExtentsSteps then does nothing until a reset clears it.
    bool passDone = false;
    bool stepRunning = false;
    std::vector<JobExtentsListener*> listeners;
    std::vector<JobExtentsObserver*> observers;
};

std::recursive_mutex& ExtentsMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::unique_ptr<JOB_EXTENTS>& Worker() {
    static std::unique_ptr<JOB_EXTENTS> worker;
    return worker;
}

void TellTicker(bool running) {
    if (const std::function<void(bool)>& ticker = JobExtentsTickerHook()) {
        ticker(running);
    }
}

// The worker is stored before the ticker is told, so a hook that asks JobExtentsWantSteps already
// gets true.
JOB_EXTENTS& EnsureWorker() {
    std::unique_ptr<JOB_EXTENTS>& worker = Worker();
    if (!worker) {
        worker = std::make_unique<JOB_EXTENTS>();
        TellTicker(true);
    }
    return *worker;
}

// Listeners and observers keep the same worker alive, so both lists must be empty. A reference to
// the worker may be dead after this call.
void DropWorkerIfUnused() {
    std::unique_ptr<JOB_EXTENTS>& worker = Worker();
    if (worker && worker->listeners.empty() && worker->observers.empty()) {
        worker.reset();
        TellTicker(false);
    }
}

template <typename T>
bool AddOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) != list.end()) {
        return false;
    }
    list.push_back(&item);
    return true;
}

template <typename T>
void RemoveItem(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

// The lists are copied: a listener may register or remove while it is called.
void CallListeners(std::vector<JobExtentsListener*> listeners, const lRECT& box) {
    for (JobExtentsListener* listener : listeners) {
        listener->JobExtentsChanged(box);
    }
}

} // namespace

std::function<void(bool)>& JobExtentsTickerHook() {
    static std::function<void(bool)> ticker;
    return ticker;
}

void AddJobExtentsListener(JobExtentsListener& listener) {
    const std::scoped_lock lock(ExtentsMutex());
    JOB_EXTENTS& worker = EnsureWorker();
    if (AddOnce(worker.listeners, listener)) {
        listener.JobExtentsChanged(worker.result);
    }
}

void RemoveJobExtentsListener(JobExtentsListener& listener) {
    const std::scoped_lock lock(ExtentsMutex());
    if (Worker()) {
        RemoveItem(Worker()->listeners, listener);
        DropWorkerIfUnused();
    }
}

void AddJobExtentsObserver(JobExtentsObserver& observer) {
    const std::scoped_lock lock(ExtentsMutex());
    JOB_EXTENTS& worker = EnsureWorker();
    if (AddOnce(worker.observers, observer)) {
        observer.JobExtentsPassDone(worker.stepper.JobBox());
    }
}

void RemoveJobExtentsObserver(JobExtentsObserver& observer) {
    const std::scoped_lock lock(ExtentsMutex());
    if (Worker()) {
        RemoveItem(Worker()->observers, observer);
        DropWorkerIfUnused();
    }
}

lRECT GetJobExtents() {
    const std::scoped_lock lock(ExtentsMutex());
    return Worker() ? Worker()->result : lRECT{0, 0, 0, 0};
}

void ResetJobExtentsPass() {
    const std::scoped_lock lock(ExtentsMutex());
    if (!Worker()) {
        return;
    }
    Worker()->stepper.Reset();
    // Only a finished pass has stopped the ticker; during a pass it is still wanted and is not
    // told again.
    if (std::exchange(Worker()->passDone, false)) {
        TellTicker(true);
    }
}

void NotifyJobExtentsListeners() {
    const std::scoped_lock lock(ExtentsMutex());
    if (Worker()) {
        CallListeners(Worker()->listeners, Worker()->result);
    }
}

void RunJobExtentsSteps() {
    if (TheView().drawSuspend > 0) {
        return;
    }
    const std::scoped_lock lock(ExtentsMutex());
    if (!Worker() || Worker()->passDone) {
        return;
    }
    JOB_EXTENTS& worker = *Worker();
    worker.stepRunning = true;
    bool going = true;
    for (int step = 0; going && step < kJobExtentsStepsPerBatch; ++step) {
        going = worker.stepper.Step();
    }
    worker.stepRunning = false;
    // The batch is used up before the pass is; the stepper keeps the cursor for the next batch.
    if (going) {
        return;
    }
    // Copied before Reset empties the stepper's box.
    const lRECT box = worker.stepper.JobBox();
    const bool changed = box != worker.result;
    worker.result = box;
    worker.passDone = true;
    worker.stepper.Reset();
    // State and ticker are settled before the callbacks, so one that calls ResetJobExtentsPass
    // finds passDone set and can start the ticker again.
    TellTicker(false);
    const std::vector<JobExtentsListener*> listeners =
        changed ? worker.listeners : std::vector<JobExtentsListener*>{};
    // Copied before the first callback, because a callback may remove the last registration and
    // destroy the worker; nothing below touches it.
    const std::vector<JobExtentsObserver*> observers = worker.observers;
    CallListeners(listeners, box);
    for (JobExtentsObserver* observer : observers) {
        observer->JobExtentsPassDone(box);
    }
}

bool IsJobExtentsPassRunning() {
    const std::scoped_lock lock(ExtentsMutex());
    // Also false between layers and when a block's chain has just run out, although the pass goes
    // on; JobExtentsWantSteps covers the whole pass.
    return Worker() && Worker()->stepper.Visiting();
}

bool IsJobExtentsStepRunning() {
    const std::scoped_lock lock(ExtentsMutex());
    return Worker() && Worker()->stepRunning;
}

bool JobExtentsWantSteps() {
    const std::scoped_lock lock(ExtentsMutex());
    return Worker() && !Worker()->passDone;
}

} // namespace kv::view
