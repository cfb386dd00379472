/*
 * Keeps one print job's pages and layer choice. The constructor takes a snapshot of the layer
 * table and, when each board layer has its own page, lists those pages. PageLayers then picks the
 * layers of the page asked for and reads the result back from the table, so pages can be requested
 * in turn.
 */
#include "view/print/print_context.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "view/print/print_pages.hpp"

namespace kv::view {

PRINT_CONTEXT::PRINT_CONTEXT(const PRINT_OPTIONS& options, bool viewAllowsVector)
    : options_(options), vector_(UsesVectorMethod(options, viewAllowsVector)) {
    // Taken before the first pick, because WasShown and the restoring destructor both read it.
    SaveLayerAttributes(snapshot_);
    if (options_.content == kPrintEachBoardLayer) {
        pages_ = BoardLayerPages();
    }
}

int PRINT_CONTEXT::PageCount() const {
    return options_.content == kPrintEachBoardLayer ? static_cast<int>(pages_.size()) : 1;
}

bool PRINT_CONTEXT::WasShown(int layer) const {
    return (snapshot_[static_cast<std::size_t>(layer & 0xFF)].state & kLayerVisible) != 0;
}

bool PRINT_CONTEXT::PickCurrentBoardLayer(int currentLayer) {
    pageBoardLayer_ = LayerDesc(currentLayer).cfg.bnum;
    if (pageBoardLayer_ == 0) {
        return false;
    }
    pageLayer_ = PickLayersOfBoardLayer(
        pageBoardLayer_, [this](int layer) { return WasShown(layer); }, false);
    return pageLayer_ != 0;
}

std::vector<int> PRINT_CONTEXT::PageLayers(int page) {
    if (options_.content == kPrintEachBoardLayer) {
        pageBoardLayer_ = view::PageBoardLayer(pages_, page);
        // Asks the snapshot rather than the table, so a layer hidden for an earlier page can still
        // be picked for this one.
        pageLayer_ =
            pageBoardLayer_ == 0
                ? 0
                : PickLayersOfBoardLayer(
                      pageBoardLayer_, [this](int layer) { return WasShown(layer); }, false);
        if (pageLayer_ == 0) {
            return {};
        }
    }
    std::vector<int> layers;
    for (int layer = 1; layer <= 255; ++layer) {
        if ((LayerDesc(layer).cfg.state & kLayerVisible) != 0) {
            layers.push_back(layer);
        }
    }
    return layers;
}

} // namespace kv::view
