/*
 * Decides which board layers get a page and which rectangle of the board a page covers. The list
 * built first is the one PageBoardLayer looks page numbers up in.
 */
#include "view/print/print_pages.hpp"

#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "view/print/print_options.hpp"

#include <array>

namespace kv::view {

std::vector<std::uint8_t> BoardLayerPages() {
    std::array<bool, 256> seen{};
    for (int layer = 1; layer <= 255; ++layer) {
        const LAYER_CFG& cfg = LayerDesc(layer).cfg;
        if (cfg.bnum != 0 && (cfg.state & kLayerVisible) != 0 && LayerHasData(layer)) {
            // Marking by number drops duplicates and sorts in one go: layers on board layers 3, 1
            // and 3 give the pages 1 and 3.
            seen[cfg.bnum] = true;
        }
    }
    std::vector<std::uint8_t> pages;
    for (int board = 1; board < 256; ++board) {
        if (seen[static_cast<std::size_t>(board)]) {
            pages.push_back(static_cast<std::uint8_t>(board));
        }
    }
    return pages;
}

int PageBoardLayer(const std::vector<std::uint8_t>& pages, int page) {
    // With pages 1 and 3 listed, page 2 gives 3, while pages 0 and 3 give 0.
    if (page < 1 || static_cast<std::size_t>(page) > pages.size()) {
        return 0;
    }
    return pages[static_cast<std::size_t>(page) - 1];
}

std::optional<lRECT> PrintBox(const PRINT_OPTIONS& options, const lRECT& visibleWindow,
                              const lRECT& frame, const lRECT& dataExtents) {
    if (options.content == kPrintScreen) {
        if (!options.onlyInsideFrame) {
            return visibleWindow;
        }
        const lRECT cut = lRECT::Intersection(visibleWindow, frame);
        // A window that merely touches the frame's edge leaves a cut without width or height,
        // which counts as outside too.
        if (cut.IsInverted() || cut.minx == cut.maxx || cut.miny == cut.maxy) {
            return std::nullopt;
        }
        return cut;
    }
    if (options.onlyInsideFrame) {
        return frame;
    }
    lRECT box = dataExtents;
    if (options.Has(kPrintFrame)) {
        box.Include(frame);
    }
    return box;
}

} // namespace kv::view
