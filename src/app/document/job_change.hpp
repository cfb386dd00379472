#pragma once

#include <functional>

namespace kv {

// The protocol every change to the board ends with: the job marked modified,
// the extents thrown away, the layer bars refreshed when layers changed, and
// at most one deferred redraw. The view-changed flag is the board's
// dataChanged byte; the view lowers it when it renders.

// What the subsystems not built yet answer; empty ones do nothing.
struct JobChangeSeams {
    // The job's extents are computed again when next asked.
    std::function<void()> resetJobExtents;
    // The connectivity tool is current and highlights a net.
    std::function<bool()> connectivityNetShown;
    std::function<void()> clearConnectivityHighlight;
    // The editing tools' polygons kept between clicks are dropped.
    std::function<void()> dropCachedPolygons;
};
JobChangeSeams& JobChangeHooks();

// A window that shows the layers (their lines, names and which is current)
// listens while it lives: RefreshLayerBars tells each listener, in the order
// they began to listen.
class LayerBarsListener {
public:
    explicit LayerBarsListener(std::function<void()> refresh);
    ~LayerBarsListener();
    LayerBarsListener(const LayerBarsListener&) = delete;
    LayerBarsListener& operator=(const LayerBarsListener&) = delete;

private:
    friend void RefreshLayerBars();
    std::function<void()> refresh_;
};

void RefreshLayerBars();

// A window that keeps a selection over the shown layers listens while it
// lives: the view's redraw request after the shown layers changed tells each
// listener, in the order they began to listen.
class ViewLayersShownListener {
public:
    explicit ViewLayersShownListener(std::function<void()> redraw);
    ~ViewLayersShownListener();
    ViewLayersShownListener(const ViewLayersShownListener&) = delete;
    ViewLayersShownListener& operator=(const ViewLayersShownListener&) = delete;

private:
    friend void NotifyViewLayersShown();
    std::function<void()> redraw_;
};

void NotifyViewLayersShown();

void ResetJobExtents();
void ClearConnectivityHighlight();

void NotifyJobChanged(bool layersChanged, bool visibleChanged);
// The modified flag set and the extents reset; nothing redrawn.
void MarkJobModified();
// MarkJobModified and the connectivity check (warning 56 while a net shows).
void JobDataChanged();
// Nothing at all unless the view-changed flag is up.
void JobDataChangedRedraw();
// Through the view, which invalidates only when the flag is up and drawing
// is not suspended.
void RedrawViewIfChanged();
void RedrawView();

// Opens (true) or closes (false) an editing command's undo step; closing
// also empties the pending-select and pending-deselect banks.
void SetEditStepOpen(bool open);

// One edit step for a scope: open on construction, closed on every way out.
class EditStepScope {
public:
    EditStepScope() { SetEditStepOpen(true); }
    ~EditStepScope() { SetEditStepOpen(false); }
    EditStepScope(const EditStepScope&) = delete;
    EditStepScope& operator=(const EditStepScope&) = delete;
};

} // namespace kv
