#pragma once

#include "foundation/numbers/database_units.hpp"
#include "reporting_fixture.hpp"
#include "view/navigation/view_hooks.hpp"
#include "view/navigation/view_state.hpp"

#include <vector>

namespace kv::view {

// View hooks that keep what the view state drew and asked.
class RecordingViewHooks : public ViewHooks {
public:
    void XorLine(const END_PTS& pixels) override { lines.push_back(pixels); }
    void ToggleFrameOverlay() override { ++frameToggles; }
    void ToggleOverlays() override { ++overlayToggles; }
    void MarkZoomChanged() override { ++zoomMarks; }
    bool CrosshairFollowsMouse() override { return followsMouse; }
    bool FullScreenCursor() override { return fullScreen; }

    std::vector<END_PTS> lines;
    int frameToggles = 0;
    int overlayToggles = 0;
    int zoomMarks = 0;
    bool followsMouse = false;
    bool fullScreen = false;
};

// The one view at 4 pixels per mm in a metric 10 nm database (1e5 units per
// mm), a 1001 x 801 window (W 1000, H 800) centred on the origin at zoom 1;
// put back afterwards with the units and hooks. Beeps and redraws are
// recorded.
class ViewTest : public ReportingTest {
protected:
    ViewTest() {
        SetMetricDatabase(true);
        SetResolutionFactor(100);
        SetViewHooks(&hooks);
        view = VIEW_STATE{};
        view.pixelsPerMm = {4, 4};
        ResizeView(view, 1001, 801);
        UpdateViewScale(view);
        view.viewChanged = false;
    }
    ~ViewTest() override {
        SetViewHooks(nullptr);
        view = saved_;
        SetMetricDatabase(savedMetric_);
        SetResolutionFactor(savedResolution_);
    }

    std::size_t Beeps() const { return platform.boxes.beeps.size(); }

    VIEW_STATE& view = TheView();
    RecordingViewHooks hooks;

private:
    VIEW_STATE saved_ = TheView();
    bool savedMetric_ = MetricDatabase();
    int savedResolution_ = ResolutionFactor();
};

} // namespace kv::view
