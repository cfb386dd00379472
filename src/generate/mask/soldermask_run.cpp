/*
 * Copies the pads of the padmaster layer, and on request its draws and arcs, to the soldermask
 * layer with swollen apertures. For each REGION the walk first asks the copier's filter, which
 * settles the D-code, and then hands over the elements, which are copied with that D-code. The
 * copies are committed, the layer named and the summary shown only if the walk ended without an
 * error; otherwise the step is dropped.
 */
#include "generate/mask/soldermask_run.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/action_loop.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"

#include <algorithm>
#include <string>

namespace kv {

namespace {

constexpr std::uint8_t kSoldermaskLayerType = 9;
constexpr int kWarnCannotSwellDCode = 25;

// The D-code a REGION's copies take, chosen once per REGION by the filter.
class MASK_COPIER {
public:
    // Keeps references only, so the run and the result must outlive the copier.
    MASK_COPIER(const SOLDERMASK_RUN& run, SOLDERMASK_RESULT& result)
        : run_(run), result_(result) {}

    // Returns false to leave the REGION out and leaves the chosen D-code in dcode_ for Copy. The
    // current D-code test comes first, so with kMaskCurrentDCodeOnly an undefined aperture of
    // another number does not end the run.
    bool Accept(REGION* region) {
        DCODE_TABLE& table = BoardDCodes();
        const DIX_DESC& record = table.Record(region->dcode);
        if ((run_.options & kMaskCurrentDCodeOnly) != 0 &&
            static_cast<std::int32_t>(record.number) != run_.currentDCode) {
            return false;
        }
        const std::uint8_t kind = record.shape.VisibleKind();
        if (kind == kShapeEmpty) {
            ReportError(kErrUndefinedShape, static_cast<std::int32_t>(record.number));
            AbortOperation();
        }
        if (kind == kShapeThermal && (run_.options & kMaskHeatReliefs) == 0) {
            return false;
        }
        WorkingStatus("Generating soldermask in layer %d. (D%d)",
                      static_cast<std::int32_t>(run_.soldermaskLayer),
                      static_cast<std::int32_t>(record.number));
        // A copy, because converting and swelling change the shape and the table's record has to
        // stay as it is.
        DC_SHAPE shape(record.shape);
        if (kind == kShapeTool) {
            ConvertShapeKind(shape, kShapeRound, false);
        }
        // Without this reset, a shape that cannot be swollen would inherit the D-code of the
        // REGION before it.
        dcode_ = kNoDCode;
        if (run_.params.Swell(shape)) {
            const int mode =
                (run_.options & kMaskCreateNewDCodes) != 0 ? kGenEqualGenerated : kGenClosestWithin;
            dcode_ = DCodeForShape(table, shape, mode, run_.firstNewDCode, run_.params.tolerance,
                                   run_.roundingGrid, false);
        }
        if (dcode_ == kNoDCode) {
            return GoOnWithout(static_cast<std::int32_t>(record.number));
        }
        return true;
    }

    // Depends on Accept having run for the REGION of the current element. The whole record is
    // loaded and only its destination and D-code are replaced, so the geometry carries over
    // unchanged; the source element stays.
    ACT_V Copy() {
        BOARD_DATABASE& board = Board();
        ELEMENT_REC rec;
        LoadElementRecord(board.currentDbp, rec);
        rec.bank = board.insertBank;
        rec.layer = static_cast<std::int32_t>(run_.soldermaskLayer);
        rec.sublayer = board.currentElement.sublayer;
        rec.dcode = dcode_;
        AddElementFromRecord(rec, false);
        return ACT_KEEP;
    }

private:
    // Going on leaves the REGION out; the error shown for it does not fail
    // the run, whose summary names the D-codes left out.
    bool GoOnWithout(std::int32_t number) {
        // A no ends the whole run. After a yes the error number must be cleared, since
        // GenerateSoldermaskInLayer reads it as its result.
        if (!AskWarning(kWarnCannotSwellDCode, kAskYesDefault, number)) {
            AbortOperation();
        }
        SetLastErrorNumber(kErrNone);
        result_.skipped.push_back(number);
        return false;
    }

    const SOLDERMASK_RUN& run_;
    SOLDERMASK_RESULT& result_;
    std::uint32_t dcode_ = kNoDCode;
};

bool GenerateSoldermaskInLayer(const SOLDERMASK_RUN& run, SOLDERMASK_RESULT& result) {
    const bool sameLayer = run.soldermaskLayer == run.padmasterLayer;
    // With source and target the same layer, clearing would remove the very pads to be copied.
    if ((run.options & kMaskClearFirst) != 0 && !sameLayer) {
        ClearBoardLayerWithUndo(static_cast<int>(run.soldermaskLayer));
    }
    MASK_COPIER copier(run, result);
    const ElementAction copy = [&copier] { return copier.Copy(); };
    const bool traces = (run.options & kMaskTraces) != 0;
    // A null action makes the walk pass over draws and arcs when traces are not wanted.
    const KIND_ACTION_TABLE table{
        copy, traces ? copy : nullptr, traces ? copy : nullptr, nullptr, nullptr, nullptr};
    ACTION_CONTEXT& action = Board().action;
    action.firstActiveLayer = action.lastActiveLayer = static_cast<int>(run.padmasterLayer);
    // Blocks are entered only when their strokes are copied.
    const ActionRegionFilter filter = [&copier, traces](REGION* region) {
        // The kind is tested before Accept, so a text block that is not copied cannot raise a
        // question about its aperture.
        return (region->kind != kTextBlock || traces) && copier.Accept(region);
    };
    const bool inFrame = (run.options & kMaskInsideFrame) != 0;
    const lRECT frame = BoardViewService().FrameRect();
    const AreaFilterScope area(&frame, kAreaWhole);
    VisitActiveLayers(inFrame, table, filter, nullptr);
    return LastErrorNumber() == kErrNone;
}

// A target layer without a name takes the padmaster's with a new extension: "top.pad" gives
// "top.msk". A name already there is kept, while the layer type is set in both cases. When both
// layers are one, name and type stay untouched and only the notification is sent.
void NameSoldermaskLayer(const SOLDERMASK_RUN& run) {
    const int layer = static_cast<int>(run.soldermaskLayer);
    if (run.soldermaskLayer != run.padmasterLayer) {
        LYDESC& desc = WritableLayerDesc(layer);
        if (desc.name.empty()) {
            const std::string name =
                ChangeFileExtension(LayerDesc(static_cast<int>(run.padmasterLayer)).name, "msk");
            SetLayerName(desc, name.c_str());
        }
        SetLayerType(layer, kSoldermaskLayerType);
    }
    DocumentService().NotifyJobChanged(true, false);
}

// Sorts the list in place, so the caller also receives it in ascending order; 30 and 12 are shown
// as "D12, D30".
void ShowSummary(SOLDERMASK_RESULT& result) {
    std::sort(result.skipped.begin(), result.skipped.end());
    std::string skipped;
    for (const std::int32_t number : result.skipped) {
        skipped += FormatString("%sD%d", skipped.empty() ? "" : ", ", number);
    }
    if (skipped.empty()) {
        InfoBox("Pads/traces created = %d\nD Codes changed = %d", result.created,
                result.dcodesDefined);
    } else {
        InfoBox("Pads/traces created = %d\nD Codes changed = %d\nD Codes left out: %s",
                result.created, result.dcodesDefined, skipped.c_str());
    }
}

} // namespace

std::uint32_t& SoldermaskLayer() {
    static std::uint32_t layer = 2;
    return layer;
}

SOLDERMASK_RESULT RunGenerateSoldermask(const SOLDERMASK_RUN& run) {
    const CWarningsScope warnings;
    FileService().RecordMacroStatementCode(
        kMacroGenerateSoldermask,
        {static_cast<std::int32_t>(run.padmasterLayer),
         static_cast<std::int32_t>(run.soldermaskLayer), (run.options & kMaskClearFirst) != 0,
         (run.options & kMaskInsideFrame) != 0, (run.options & kMaskCurrentDCodeOnly) != 0});
    SOLDERMASK_RESULT result;
    EditCommandScope step;
    step.Run([&] {
        // The counter runs on across runs, so only the difference belongs to this one: 12 before
        // and 15 after gives 3.
        const std::int32_t generatedBefore = BoardDCodes().generatedCount;
        // Stays false when a jump leaves the generation before it returns.
        bool done = false;
        RunWithLongJumpGuard([&](int) { done = GenerateSoldermaskInLayer(run, result); }, false, 0);
        // On failure created keeps its initial -1, and D-codes already noted as skipped are
        // dropped because nothing was made without them.
        if (!done || LastErrorNumber() != kErrNone) {
            result.skipped.clear();
            return false;
        }
        result.created = CommitNewElementsRedraw(false, true, true);
        result.dcodesDefined = BoardDCodes().generatedCount - generatedBefore;
        // A run that creates nothing leaves the target's name and type alone but still shows its
        // summary.
        if (result.created > 0) {
            NameSoldermaskLayer(run);
        }
        ShowSummary(result);
        return true;
    });
    return result;
}

} // namespace kv
