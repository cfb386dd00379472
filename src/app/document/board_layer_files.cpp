/*
 * Writes the visible layers of a job into separate files by board layer number. Both the save of
 * all board layers and the save of a single one end in the same helper, which collects the
 * matching layers and hands them to the job writer. The current board layer is shared state: file
 * names are built from it.
 */
#include "app/document/board_layer_files.hpp"

#include "app/document/job_save.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_layer_order.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"

namespace kv {

namespace {

constexpr int kHighestBoardLayer = 255;

bool SaveLayersOfBoardLayer(int boardLayer, const std::string& path) {
    const SET_OF_SMALL_INTS layers(
        [boardLayer](int layer) {
            const LYDESC& desc = LayerDesc(layer);
            // A layer must be both switched on and assigned to this board layer; hidden ones stay
            // out of the file.
            return (desc.cfg.state & kLayerVisible) != 0 && desc.cfg.bnum == boardLayer;
        },
        0);
    return SaveJobLayers(path, layers, FormatString("Board layer #%d", boardLayer));
}

} // namespace

std::string& BoardLayerBaseName() {
    static std::string base;
    return base;
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t name = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot counts only after the last separator: "out.d/board" is kept whole, while
    // "out.d/board.bin" gives "out.d/board".
    const bool dotInName = dot != std::string::npos && (name == std::string::npos || dot > name);
    return dotInName ? path.substr(0, dot) : path;
}

std::string FormatBoardLayerFileName(const std::string& base, const std::string& extension) {
    return FormatString("%s(L%d).%s", base, CurrentBoardLayer(), extension);
}

bool SaveByBoardLayer(const std::string& base) {
    const CBusyScope busy(1);
    // This call comes before the first write, so it is made even for a save that then fails.
    FileService().RecordMacroStatementCode(kMacroSaveByLayer, {base});
    const int saved = ForEachLayerInBoardOrder(
        [&base](int) {
            // The file name and the layer choice both use the current board layer, so they must be
            // read during the visit: layer 3 with base "job" goes to "job(L3).bin".
            return SaveLayersOfBoardLayer(CurrentBoardLayer(),
                                          FormatBoardLayerFileName(base, "bin"));
        },
        0, {});
    if (saved < 0) {
        return false;
    }
    InfoBox("%s: %s...", CountText(saved, "file", "saved", false), base);
    return true;
}

bool SaveBoardLayer(int boardLayer, const std::string& path) {
    const CBusyScope busy(1);
    // The range is checked before the current board layer changes, so a refused number leaves it
    // alone.
    if (boardLayer < 0 || boardLayer > kHighestBoardLayer) {
        return false;
    }
    SetCurrentBoardLayer(boardLayer);
    return SaveLayersOfBoardLayer(boardLayer, path);
}

} // namespace kv
