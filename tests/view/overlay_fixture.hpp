#pragma once

#include "board/layers/blankouts.hpp"
#include "foundation/numbers/units.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigation/view_options.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/overlays.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/overlays/view_mark.hpp"
#include "view/render/pixel_surface.hpp"
#include "view_fixture.hpp"

#include <vector>

namespace kv::view {

// The view of ViewTest drawn on a memory surface that holds a picture (a
// background and a hatch, so XOR and OR leave traces), the default view hooks
// (the overlays draw through the surface), millimetres shown, and every
// overlay state put back afterwards.
class OverlayTest : public ViewTest {
protected:
    OverlayTest() {
        SetViewHooks(nullptr);
        SetDisplayUnits(kUnitsMm);
        surface.FillBackground(0x102030);
        surface.OrPattern(0x400000, kDimHatchRows.data());
        SetOverlayTarget(&surface);
        CamSettings().Set(kViewOptions, std::uint8_t{0});
        JobSideState().gridStep = {1, 1};
        TheGrid() = SCREEN_GRID{};
        TheMark() = VIEW_MARK{};
        TheFrame() = VIEW_FRAME{};
        TheCrosshairCursor() = CROSSHAIR_CURSOR{};
        UpdateGridSpacing(view);
    }
    ~OverlayTest() override {
        SetOverlayTarget(nullptr);
        DeleteAllBlankouts();
        SetBlankoutsShown(false);
        CamSettings().Set(kViewOptions, savedOptions_);
        JobSideState().gridStep = savedStep_;
        TheGrid() = SCREEN_GRID{};
        TheMark() = VIEW_MARK{};
        TheFrame() = VIEW_FRAME{};
        TheCrosshairCursor() = CROSSHAIR_CURSOR{};
        SetDisplayUnits(savedUnits_);
    }

    const std::vector<std::uint32_t>& Pixels() const { return surface.Pixels(); }
    // The index of a window pixel in Pixels().
    static std::size_t Index(lPOINT p) {
        return static_cast<std::size_t>(p.y) * 1001 + static_cast<std::size_t>(p.x);
    }

    PIXEL_SURFACE surface{1001, 801};

private:
    std::uint8_t savedOptions_ = CamSettings().Get(kViewOptions);
    lPOINT savedStep_ = JobSideState().gridStep;
    int savedUnits_ = DisplayUnits();
};

} // namespace kv::view
