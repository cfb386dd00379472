/*
 * Decides whether a DRC run may start. PrepareDRCRun records the request, empties the old results
 * and looks for a layer to check, while CheckDrcSheetChoices tests the sheet's options against the
 * layers. Both report their own error before returning false, so a caller need not report again.
 */
#include "checks/drc/drc_run.hpp"

#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/drc/drc_browser.hpp"
#include "checks/drc/drc_parameters.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"

namespace kv {

namespace {

// Numbered errors of these checks in the program's table.
constexpr int kErrAnnularRingWithoutDrill = 99;
constexpr int kErrNoLayersToCheck = 180;

constexpr std::string_view kAuxiliaryLayersNote =
    "Via, solderpaste and silkscreen layers are used only\nas auxiliary layers.";

bool IsPickedAndSwitchedOn(int layer) {
    return IsLayerPicked(layer) && (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
}

} // namespace

bool IsAuxiliaryDrcLayerType(int type) {
    // VIA, VID, SKU, SKL, SPU, SPL.
    return type == 3 || type == 4 || type == 7 || type == 8 || type == 11 || type == 12;
}

bool PrepareDRCRun(Job& job, DrcRunMode mode) {
    FileService().RecordMacroStatementCode(kMacroDrc, {static_cast<std::int32_t>(mode)});
    // Old errors go before the layers are looked at, so they are gone even when the run is then
    // refused.
    ClearDRCErrors(job);
    if (mode == DrcRunMode::kClearErrors) {
        return true;
    }
    bool auxiliaryPicked = false;
    for (int layer = 1; layer <= 255; ++layer) {
        if (!IsPickedAndSwitchedOn(layer)) {
            continue;
        }
        if (!IsAuxiliaryDrcLayerType(LayerDesc(layer).cfg.type)) {
            return true;
        }
        auxiliaryPicked = true;
    }
    // The note appears only if the loop met auxiliary layers and nothing else; with no layer both
    // picked and switched on the text is empty.
    ReportError(kErrNoLayersToCheck, auxiliaryPicked ? kAuxiliaryLayersNote : std::string_view{});
    return false;
}

bool CheckDrcSheetChoices(DrcEngineKind kind, bool histogram, std::uint32_t rules) {
    if (kind == DrcEngineKind::kVector) {
        // Names are given before the annular ring check, so they stay even if that check fails.
        for (int layer = 1; layer <= 255; ++layer) {
            if (IsLayerPicked(layer) && LayerDesc(layer).name.empty()) {
                AssignLayerNameText(WritableLayerDesc(layer), FormatString("layer%d", layer));
            }
        }
    }
    // Only bit 0x0080 of the rules matters here: 0x0082 goes on to the drill layer search, 0x0002
    // passes at once.
    if (histogram || (rules & kDrcAnnularRing) == 0) {
        return true;
    }
    for (int layer = 1; layer <= 255; ++layer) {
        if (IsLayerShown(layer) && IsDrillLayer(layer) && LayerHasData(layer)) {
            return true;
        }
    }
    ReportError(kErrAnnularRingWithoutDrill);
    return false;
}

std::string RasterResolutionUnitText() {
    return MetricDatabase() ? "0.01mm" : "mils";
}

} // namespace kv
