#pragma once

#include "board/layers/blankouts.hpp"
#include "board/store/board_services.hpp"

namespace kv::view {

// The board's questions that the view's state answers: showing a box or all
// the data. The view widget derives from this for the rest of the board's
// questions.
class ViewBoardServices : public BoardViewServices {
public:
    bool ZoomToBox(const lRECT& box) override;
    void ShowPoint(lPOINT point) override;
    // The reference frame the user drew.
    lRECT FrameRect() override;
    lPOINT CrosshairPoint() override;
    void FitViewToData() override;
    // The element-kind display bits of the render settings.
    std::uint8_t DisplayFlags() override;
    // The current job's only-current-D-code restriction and picked element.
    bool PassesDCodeFilter(const REGION& region) override;
    void ClearPickedElement() override;
    // The selection engine's commit of the pending banks.
    void CommitPendingSelection(bool select) override;
    bool OverlapsAboveLevel(std::int32_t level, const LAYER_ENTRY& entry,
                            const lPOLYGROUP* polygons) override;
};

// What the blankout edits ask of the view: its window and crosshair, and a
// full render after a change (blankouts are not XOR).
class ViewBlankoutServices : public BlankoutViewServices {
public:
    lRECT ViewWindowRect() override;
    lPOINT CrosshairPoint() override;
    void InvalidateBlankouts() override;
};

// The view library's layer of the composition root: puts the board's view
// answers given and its blankout answers and its renderer (the raster
// contexts' RASTER_RENDERER) in place, after InstallEngineServices. The
// shell's installer calls it; view tests with their own answers. Idempotent.
void InstallViewServices(ViewBoardServices& board);

} // namespace kv::view
