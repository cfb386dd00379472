/*
 * Carries the news of a board change to whatever depends on it: the document's modified flag, the
 * extents, the connectivity highlight, the layer bars and the view. NotifyJobChanged and
 * JobDataChangedRedraw run the whole sequence, with the redraw request last; the smaller functions
 * are its steps. Subsystems take part through optional hooks, and windows through listener objects
 * that register themselves while they live.
 */
#include "app/document/job_change.hpp"

#include "app/document/job_document.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace kv {

namespace {

std::vector<const LayerBarsListener*>& LayerBarsListeners() {
    // A function-local static exists from the first call, so a listener may register at any time.
    static std::vector<const LayerBarsListener*> listeners;
    return listeners;
}

std::vector<const ViewLayersShownListener*>& ViewLayersShownListeners() {
    static std::vector<const ViewLayersShownListener*> listeners;
    return listeners;
}

void Run(const std::function<void()>& seam) {
    if (seam) {
        seam();
    }
}

// Each listener still listening when its turn comes: a call may close a
// window, and so end its listening.
template <class Listener>
void TellListeners(std::vector<const Listener*>& listeners,
                   std::function<void()> Listener::*callback) {
    // The copy keeps the loop valid when a callback adds or removes listeners. With A and B
    // listening, if A's callback destroys B, the search below misses B and its dead pointer is
    // never followed. One added meanwhile waits for the next round.
    const std::vector<const Listener*> listening = listeners;
    for (const Listener* listener : listening) {
        if (std::ranges::find(listeners, listener) != listeners.end()) {
            Run(listener->*callback);
        }
    }
}

bool ViewChangedFlag() {
    return Board().dataChanged != 0;
}

void ConnectivityCheck() {
    const std::function<bool()>& netShown = JobChangeHooks().connectivityNetShown;
    // With no hook installed the net counts as not shown, and the highlight is cleared. While a
    // net is shown the user is told instead, and the highlight stays.
    if (netShown && netShown()) {
        AskWarning(kWarnConnectivityToolChanges, kInformOnly);
    } else {
        ClearConnectivityHighlight();
    }
}

} // namespace

JobChangeSeams& JobChangeHooks() {
    static JobChangeSeams seams;
    return seams;
}

LayerBarsListener::LayerBarsListener(std::function<void()> refresh) : refresh_(std::move(refresh)) {
    // The list keeps this address, which is why listeners can't be copied and must leave the list
    // on destruction.
    LayerBarsListeners().push_back(this);
}

LayerBarsListener::~LayerBarsListener() {
    std::erase(LayerBarsListeners(), this);
}

void RefreshLayerBars() {
    TellListeners(LayerBarsListeners(), &LayerBarsListener::refresh_);
}

ViewLayersShownListener::ViewLayersShownListener(std::function<void()> redraw)
    : redraw_(std::move(redraw)) {
    ViewLayersShownListeners().push_back(this);
}

ViewLayersShownListener::~ViewLayersShownListener() {
    std::erase(ViewLayersShownListeners(), this);
}

void NotifyViewLayersShown() {
    TellListeners(ViewLayersShownListeners(), &ViewLayersShownListener::redraw_);
}

void ResetJobExtents() {
    Run(JobChangeHooks().resetJobExtents);
}

void ClearConnectivityHighlight() {
    Run(JobChangeHooks().clearConnectivityHighlight);
}

void MarkJobModified() {
    // Without an active document there is no flag to set, but the extents are still reset.
    if (JobDocument* document = ActiveDocument()) {
        document->modified = true;
    }
    ResetJobExtents();
}

void JobDataChanged() {
    MarkJobModified();
    ConnectivityCheck();
}

void JobDataChangedRedraw() {
    if (!ViewChangedFlag()) {
        return;
    }
    RefreshLayerBars();
    JobDataChanged();
    RedrawViewIfChanged();
}

void NotifyJobChanged(bool layersChanged, bool visibleChanged) {
    if (layersChanged) {
        RefreshLayerBars();
    }
    if (visibleChanged) {
        // Raised before the test below, so a visible change also brings the connectivity check
        // when no layers changed.
        Board().dataChanged = 1;
    }
    MarkJobModified();
    // With both arguments false and the flag down, the job is only marked modified and the check
    // is skipped.
    if (layersChanged || ViewChangedFlag()) {
        ConnectivityCheck();
    }
    RedrawViewIfChanged();
}

void RedrawViewIfChanged() {
    ViewService().RedrawViewIfChanged();
}

void RedrawView() {
    ViewService().RedrawView();
}

void SetEditStepOpen(bool open) {
    if (open) {
        BeginLayerOperation();
    } else {
        ClearBank(kNewUnselectedBank, false);
        ClearBank(kNewSelectedBank, false);
        // Only the working text goes: a command's result stays shown.
        WorkingStatus();
    }
    // Runs on opening and on closing, so polygons kept from before the step or made during it are
    // not used after it.
    Run(JobChangeHooks().dropCachedPolygons);
    SetUndoStepOpen(open);
}

} // namespace kv
