/*
 * Decides for layer exports which aperture a region is drawn with and how region kinds sort, and
 * asks the user about doubtful content. A refused warning leaves through AbortExport, which throws
 * and does not return. The caller owns the set of warnings already asked and should pass the same
 * one throughout a run.
 */
#include "io/gerber/write/layer_export_helpers.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"

namespace kv {

namespace {

constexpr int kWarnBlankedElement = 24;

// Blocks sort last, whatever their kind's value.
int GroupKindRank(std::uint8_t kind) {
    // A kind is one byte, at most 255, so 256 ranks after all of them.
    return kind == kStepRepeat ? 256 : kind;
}

} // namespace

void AbortExport() {
    ShowAborted();
    ThrowUserCancel();
}

void AskWarningOrAbort(std::set<int>& askedWarnings, int code, FormatArgs args) {
    // insert reports false for a code already in the set, so a later call returns without asking
    // again.
    if (!askedWarnings.insert(code).second) {
        return;
    }
    if (!ComposeWarning(code, kAskYesDefault, args)) {
        AbortExport();
    }
}

const DIX_DESC* ExportApertureOfRegion(const REGION& region, std::set<int>& askedWarnings) {
    if (region.kind == kRegionKind) {
        return nullptr;
    }
    const DIX_DESC& record = BoardDCodes().Record(region.dcode);
    if (record.shape.kind == kShapeBlank) {
        AskWarningOrAbort(askedWarnings, kWarnBlankedElement,
                          PackFormatArgs(static_cast<std::int32_t>(record.number)));
        return nullptr;
    }
    return &record;
}

int CompareGroupKinds(std::uint8_t a, std::uint8_t b) {
    const int ra = GroupKindRank(a);
    const int rb = GroupKindRank(b);
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

} // namespace kv
