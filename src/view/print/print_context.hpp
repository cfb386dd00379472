#pragma once

#include "board/tables/layer_descriptors.hpp"
#include "view/navigation/view_state.hpp"
#include "view/print/page_setup.hpp"
#include "view/print/print_options.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kv::view {

// One print or preview, from its preparation to its end. Printing picks
// layers, so every layer's flags, board layer and type are put back when the
// context goes, however the job ends; drawing on the screen is held back
// from SuspendScreen until then.
class PRINT_CONTEXT {
public:
    PRINT_CONTEXT(const PRINT_OPTIONS& options, bool viewAllowsVector);
    ~PRINT_CONTEXT() { RestoreLayerAttributes(snapshot_); }
    PRINT_CONTEXT(const PRINT_CONTEXT&) = delete;
    PRINT_CONTEXT& operator=(const PRINT_CONTEXT&) = delete;

    // The number of pages: one, or one per board layer when each is printed
    // on its own; 0 when there is none to print, and printing does not start.
    int PageCount() const;
    void SuspendScreen(VIEW_STATE& view) { suspend_.emplace(view); }

    // The layers a page draws, ascending; empty for a page outside the list.
    // Each board layer on its page shows only that board layer's layers, and
    // the current board layer those of the layer found at set-up.
    std::vector<int> PageLayers(int page);
    // The layer the header names for a page of its own board layer.
    int PageLayer() const { return pageLayer_; }
    int PageBoardLayer() const { return pageBoardLayer_; }
    // Shows only the current layer's board layer; false when the current
    // layer has none.
    bool PickCurrentBoardLayer(int currentLayer);

    const PRINT_OPTIONS& Options() const { return options_; }
    bool VectorMethod() const { return vector_; }
    // 0.0 until the first page has been set up.
    double PrintScale() const { return setup_ ? setup_->printScale : 0.0; }
    const std::optional<PRINT_SETUP>& Setup() const { return setup_; }
    void SetSetup(const PRINT_SETUP& setup) { setup_ = setup; }
    // Whether a layer was switched on when printing began.
    bool WasShown(int layer) const;

private:
    LAYER_SNAPSHOT snapshot_{};
    PRINT_OPTIONS options_;
    bool vector_;
    std::vector<std::uint8_t> pages_;
    std::optional<PRINT_SETUP> setup_;
    int pageLayer_ = 0;
    int pageBoardLayer_ = 0;
    std::optional<DrawSuspendScope> suspend_;
};

} // namespace kv::view
