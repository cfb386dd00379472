/*
 * Keeps the soldermask values in the CAM settings and starts runs from them. The setups and
 * GenerateSoldermask each read the whole set, change their own fields and store it again, so
 * values set by an earlier call carry over into later ones. RunStoredSoldermask then joins the
 * stored set with the shared layers and the current D-code. The sheet and the automation members
 * both go through these functions.
 */
#include "generate/ui/soldermask_settings.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "generate/tool_layers.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/selection/current_state.hpp"

#include <algorithm>

namespace kv {

namespace {

constexpr std::int32_t kHighestMaskLayer = 255;
// Range of layer types, both ends included, that ProposedSoldermaskLayer accepts.
constexpr int kMaskTypeFirst = 9;
constexpr int kPasteTypeLast = 12;

bool IsLayerNumber(std::int32_t layer) {
    return layer >= 1 && layer <= kHighestMaskLayer;
}

} // namespace

SOLDERMASK_SETTINGS ReadSoldermaskSettings() {
    const CAM_SETTINGS& s = CamSettings();
    SOLDERMASK_SETTINGS v;
    v.params.percentage = s.Get(settings::kSoldermaskPercentage);
    v.params.fixedAmount = s.Get(settings::kSoldermaskFixedAmount);
    v.params.tolerance = s.Get(settings::kSoldermaskTolerance);
    v.params.method = static_cast<MaskSwellMethod>(s.Get(settings::kSoldermaskMethod));
    v.params.byFixedAmount = s.Get(settings::kSoldermaskByFixedAmount) != 0;
    v.options = s.Get(settings::kSoldermaskOptions);
    v.firstNewDCode = s.Get(settings::kSoldermaskFirstNewDCode);
    v.roundingIndex = s.Get(settings::kSoldermaskRoundingIndex);
    return v;
}

// The counterpart of ReadSoldermaskSettings: a field added to one must be added to the other, or a
// setup would lose it when it writes the set back. The rounding index is kept in one byte.
void StoreSoldermaskSettings(const SOLDERMASK_SETTINGS& v) {
    CAM_SETTINGS& s = CamSettings();
    s.Set(settings::kSoldermaskPercentage, v.params.percentage);
    s.Set(settings::kSoldermaskFixedAmount, v.params.fixedAmount);
    s.Set(settings::kSoldermaskTolerance, v.params.tolerance);
    s.Set(settings::kSoldermaskMethod, static_cast<std::uint32_t>(v.params.method));
    s.Set(settings::kSoldermaskByFixedAmount, static_cast<std::uint8_t>(v.params.byFixedAmount));
    s.Set(settings::kSoldermaskOptions, v.options);
    s.Set(settings::kSoldermaskFirstNewDCode, v.firstNewDCode);
    s.Set(settings::kSoldermaskRoundingIndex, static_cast<std::uint8_t>(v.roundingIndex));
}

// Both checks come before anything is read or stored, so a refused call changes no setting and
// records no statement. A tolerance of 0 and one of kMaxCoordinate are both accepted.
bool SoldermaskSetupDCodes(int roundingIndex, bool createNew, std::int32_t tolerance,
                           std::int32_t firstNewDCode) {
    if (tolerance < 0 || tolerance > kMaxCoordinate) {
        ReportError(kErrScriptArguments, FormatString("%d", tolerance));
        return false;
    }
    if (!IsValidDCodeNumber(firstNewDCode)) {
        ReportError(kErrInvalidDCodeNumber, firstNewDCode);
        return false;
    }
    SOLDERMASK_SETTINGS v = ReadSoldermaskSettings();
    v.roundingIndex = roundingIndex;
    SetFlag(v.options, kMaskCreateNewDCodes, createNew);
    v.params.tolerance = tolerance;
    v.firstNewDCode = firstNewDCode;
    StoreSoldermaskSettings(v);
    FileService().RecordMacroStatementCode(kMacroSoldermaskSetupDCodes,
                                           {roundingIndex, createNew, tolerance, firstNewDCode});
    return true;
}

void SoldermaskSetupSwell(bool byFixedAmount, double percentage, std::uint32_t method,
                          std::int32_t fixedAmount, bool heatReliefs, bool traces) {
    SOLDERMASK_SETTINGS v = ReadSoldermaskSettings();
    v.params.byFixedAmount = byFixedAmount;
    v.params.percentage = percentage;
    // With a fixed amount the method argument is ignored and the stored one kept. The statement
    // below records the kept value: with 2 stored, a call passing true and method 4 stores and
    // records 2.
    if (!byFixedAmount) {
        v.params.method = static_cast<MaskSwellMethod>(method);
    }
    v.params.fixedAmount = fixedAmount;
    SetFlag(v.options, kMaskHeatReliefs, heatReliefs);
    SetFlag(v.options, kMaskTraces, traces);
    StoreSoldermaskSettings(v);
    FileService().RecordMacroStatementCode(kMacroSoldermaskSetupSwell,
                                           {byFixedAmount, percentage,
                                            static_cast<std::int32_t>(v.params.method), fixedAmount,
                                            heatReliefs, traces});
}

SOLDERMASK_RESULT RunStoredSoldermask(Job& job) {
    const SOLDERMASK_SETTINGS v = ReadSoldermaskSettings();
    SOLDERMASK_RUN run;
    run.padmasterLayer = PadmasterLayer();
    run.soldermaskLayer = SoldermaskLayer();
    run.params = v.params;
    run.options = v.options;
    run.firstNewDCode = v.firstNewDCode;
    // The settings hold an index into the rounding choices, while the run wants the grid itself.
    run.roundingGrid = RoundingGrid(v.roundingIndex);
    run.currentDCode = view::GetCurrentDCode(job);
    return RunGenerateSoldermask(run);
}

// Percentage, tolerance and the other setup values are not arguments here; they come from the
// settings, so a script must call the setups first if it wants different ones.
bool GenerateSoldermask(Job& job, std::int32_t padmaster, std::int32_t soldermask, bool clearFirst,
                        bool insideFrame, bool currentDCodeOnly) {
    // Both layers are checked before either is set: with padmaster 3 and soldermask 256, 256 is
    // reported and PadmasterLayer keeps its old value.
    for (const std::int32_t layer : {padmaster, soldermask}) {
        if (!IsLayerNumber(layer)) {
            ReportError(kErrScriptArguments, FormatString("%d", layer));
            return false;
        }
    }
    PadmasterLayer() = static_cast<std::uint32_t>(padmaster);
    SoldermaskLayer() = static_cast<std::uint32_t>(soldermask);
    SOLDERMASK_SETTINGS v = ReadSoldermaskSettings();
    SetFlag(v.options, kMaskClearFirst, clearFirst);
    SetFlag(v.options, kMaskInsideFrame, insideFrame);
    SetFlag(v.options, kMaskCurrentDCodeOnly, currentDCodeOnly);
    StoreSoldermaskSettings(v);
    // A run that creates nothing still counts as done; a negative count gives false.
    return RunStoredSoldermask(job).created >= 0;
}

// Takes the lowest layer that has a fitting type, is shown and holds data. Failing that, it
// proposes the layer after the highest used one, capped at the last: 14 gives 15, and 255 stays
// 255.
int ProposedSoldermaskLayer() {
    for (int layer = 1; layer <= kHighestMaskLayer; ++layer) {
        const int type = LayerDesc(layer).cfg.type;
        if (type >= kMaskTypeFirst && type <= kPasteTypeLast && IsLayerShown(layer) &&
            LayerHasData(layer)) {
            return layer;
        }
    }
    return std::min(HighestUsedLayer() + 1, kHighestMaskLayer);
}

} // namespace kv
