/*
 * Decides where the SVG commands write and passes the job to the installed writer. The writer is
 * optional, so it is tested before each use.
 */
#include "app/frame/svg_export.hpp"

#include "app/document/exchange_engines.hpp"
#include "app/frame/frame_macro_codes.hpp"
#include "app/frame/selection_all.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/services.hpp"

namespace kv {

int CountVisibleLayersWithData() {
    return CountLayersMatching(IsLayerShown);
}

SVG_TARGET SvgTargetFor(bool perLayer, int layersWithData, std::string_view jobTitle) {
    // One layer with data gives a plain SVG file even when one file per layer was asked for.
    if (perLayer && layersWithData > 1) {
        return {true, "Zip files", "zip", StripExtension(jobTitle) + "_svg.zip"};
    }
    return {false, "SVG files", "svg", ChangeFileExtension(jobTitle, "svg")};
}

bool CanSaveVisibleSvg() {
    return ExchangeEngines().exportSvg && AnyLayerHoldsElements();
}

bool SaveVisibleSvgTo(Job& job, const std::string& path, bool perLayer, bool whiteBackground) {
    const auto& write = ExchangeEngines().exportSvg;
    // Leaving before the record keeps a save that could not start out of the macro.
    if (!write) {
        return false;
    }
    FileService().RecordMacroStatementCode(kMacroSaveToSvg, {path, perLayer, whiteBackground});
    return write(job, path, perLayer, whiteBackground);
}

} // namespace kv
