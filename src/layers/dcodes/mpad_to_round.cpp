/*
 * Turns selected flashes of custom-shape D-codes into the pad outline as a polygon plus a round
 * flash on the same layer. ConvertMPadsToC walks the selection twice with the same filter: a dry
 * run that only secures the D-codes of the round pads, then the real pass that files the polygons
 * and collects the round pads, which are added once that walk has ended. ReplaceMPadsSelected
 * wraps this in one edit step, so a negative result takes everything back. MToCSelected adds the
 * macro record, the step-repeat check and the message.
 */
#include "layers/dcodes/mpad_to_round.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_record_outlines.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/records/poly_group.hpp"
#include "platform/wait_cursor.hpp"

#include <cmath>
#include <unordered_map>
#include <utility>

namespace kv {

namespace {

// Round pads take D-codes from here up.
constexpr std::int32_t kFirstRoundPadDCode = 1000;
// How near (in resolution units) the outline must come to the pad's own
// position for the round pad to stay there.
constexpr std::int64_t kKeepPositionMargin = 150;

// The D-code of the round pad, numbered from 1000; kNoDCode after error 94.
std::uint32_t RoundPadDCode(DCODE_TABLE& table, std::int32_t diameter) {
    std::uint32_t index = kNoDCode;
    // An equal D-code from 1000 up is reused, so pads of one diameter share one number and the
    // real pass finds what the dry run made.
    FindOrCreateDCode(table, index, MakeShape(kShapeRound, diameter, 0), kGenEqualFromStartFree,
                      kFirstRoundPadDCode, false);
    return index;
}

struct PENDING_ROUND_PAD {
    ROUND_PAD pad;
    POSITION position;
};

// The pass over the selection: outlines filed in the selection's work bank,
// round pads waiting until every pad is done.
class MPAD_CONVERSION {
public:
    MPAD_CONVERSION(DCODE_TABLE& table, bool dryRun) : table_(table), dryRun_(dryRun) {}

    // Handles the board's current flash. Pads whose outline list is empty or holds several groups
    // are kept as they are. In the dry run nothing is deleted or filed; otherwise the polygon goes
    // to the insert bank and ACT_UNDO_DELETE has the walk remove the original flash.
    ACT_V ConvertPad() {
        const BOARD_DATABASE& board = Board();
        const POSITION position = GetDBPPosition(board.currentDbp);
        const lPOINT q = static_cast<const FLASH_RECORD&>(*board.currentDbp.element).point;
        GroupListPtr outline = PadOutlineOfCurrentElement(false);
        if (outline == nullptr || outline->next != nullptr) {
            return ACT_KEEP;
        }
        const ROUND_PAD pad = RoundPadOfFlash(board.currentDbp.region->dcode, *outline, q);
        if (dryRun_) {
            // Once a D-code could not be had, failed_ stays set and no more are asked for, since
            // || skips the call.
            failed_ = failed_ || RoundPadDCode(table_, pad.diameter) == kNoDCode;
            return failed_ ? ACT_STOP : ACT_KEEP;
        }
        pending_.push_back({pad, position});
        OpenRegion({board.insertBank, position.layer, position.sublayer}, kRegionKind, kNoDCode);
        AddRegionElement(outline.release());
        DiscardCurrentRegionIfEmpty();
        return ACT_UNDO_DELETE;
    }

    const std::vector<PENDING_ROUND_PAD>& Pending() const { return pending_; }
    bool Failed() const { return failed_; }

private:
    // The flashes of one D-code share their outline, moved: the inscribed
    // circle, the costly part, is found once, on the outline about (0, 0).
    struct SHARED_ROUND_PAD {
        GroupListPtr outline;
        ROUND_PAD pad;
    };

    // Shifts the outline back by q so that flashes of one D-code compare equal wherever they lie,
    // then restores it because ConvertPad files it at its real place. The cached centre is
    // relative to the flash: a centre of (5, 0) for a flash at (100, 200) gives (105, 200).
    ROUND_PAD RoundPadOfFlash(std::uint32_t dcode, lPOLYGROUP& outline, lPOINT q) {
        TranslatePolyChainBack(&outline, q);
        SHARED_ROUND_PAD& shared = shared_[dcode];
        // The D-code alone does not prove the outline equal, so the chains are compared and the
        // entry is replaced on a difference.
        if (shared.outline == nullptr || !SameChains(*shared.outline, outline)) {
            shared.pad = RoundPadOfOutline(outline, {0, 0});
            shared.outline = CopyPolyGroupList(&outline);
        }
        TranslatePolyChain(&outline, q);
        return {shared.pad.centre + q, shared.pad.diameter};
    }

    static bool SameChains(const lPOLYGROUP& a, const lPOLYGROUP& b) {
        const lPOLY* p = a.polys;
        const lPOLY* r = b.polys;
        for (; p != nullptr && r != nullptr; p = p->next, r = r->next) {
            if (!(*p == *r)) {
                return false;
            }
        }
        return p == nullptr && r == nullptr;
    }

    DCODE_TABLE& table_;
    bool dryRun_;
    bool failed_ = false;
    std::vector<PENDING_ROUND_PAD> pending_;
    std::unordered_map<std::uint32_t, SHARED_ROUND_PAD> shared_;
};

// ACT_STOP from the first callback skips that group only. Flashes in the scratch sublayer and
// D-codes that are not custom shapes are left out this way.
bool WalkMPads(DCODE_TABLE& table, MPAD_CONVERSION& run) {
    return ForEachSelectedElement(
        [&table](REGION& region) {
            if (region.kind != kFlash || region.dcode == kNoDCode ||
                IsRegionInScratchSublayer(&region)) {
                return ACT_STOP;
            }
            FreeShapePolyCache();
            const DC_SHAPE& shape = table.Record(region.dcode).shape;
            if (shape.kind != kShapeCustom) {
                return ACT_STOP;
            }
            return CanElementBePolygon(region) ? ACT_KEEP : ACT_STOP;
        },
        [&run] { return run.ConvertPad(); });
}

} // namespace

ROUND_PAD RoundPadOfOutline(const lPOLYGROUP& outline, lPOINT q) {
    ROUND_PAD pad;
    const bool holeFree = outline.polys->next == nullptr;
    std::int32_t sizes[2] = {0, 0};
    double angle = 0;
    if (holeFree && outline.polys->IsRectangle(sizes, &angle)) {
        pad.centre = PolyGroupListBBox(&outline).Centre();
        pad.diameter = sizes[1];
    } else {
        const INSCRIBED_CIRCLE circle = InscribedCircleOfPolyGroup(outline);
        pad.centre = circle.centre;
        pad.diameter = static_cast<std::int32_t>(std::lround(2 * circle.radius));
        if (holeFree && outline.ContainsPoint(q.x, q.y)) {
            const std::uint64_t e = outline.DistanceToBoundary(q.x, q.y);
            const std::uint64_t margin =
                static_cast<std::uint64_t>(kKeepPositionMargin * ResolutionFactor());
            // With a factor of 1 the margin is 150. Given an inscribed diameter of 1000, a q 450
            // from the edge gives 900 + 150 > 1000, so the pad stays at q with diameter 900; at
            // 420 the sum is 990 and the circle's centre is used.
            if (2 * e + margin > static_cast<std::uint64_t>(pad.diameter)) {
                pad.centre = q;
                pad.diameter = static_cast<std::int32_t>(2 * e);
            }
        }
    }
    const std::int32_t fiveMils = MilsToDbUnits(5);
    const std::int32_t tenthMil = MilsToDbUnits(0.1);
    // If a tenth of a mil is 10 units, 1234 becomes 1230. Smaller pads keep their exact size, and
    // the test for zero guards the remainder where a tenth of a mil rounds to no unit.
    if (pad.diameter >= fiveMils && tenthMil > 0) {
        pad.diameter -= pad.diameter % tenthMil;
    }
    return pad;
}

std::int32_t ConvertMPadsToC(DCODE_TABLE& table) {
    const ShapeCachePassScope cache;
    // Every round pad's D-code is found or made before the first pad goes,
    // so that nothing can fail half way.
    MPAD_CONVERSION check(table, true);
    if (!WalkMPads(table, check) || check.Failed()) {
        return check.Failed() ? -1 : 0;
    }
    MPAD_CONVERSION run(table, false);
    if (!WalkMPads(table, run) || run.Pending().empty()) {
        return 0;
    }
    for (auto entry = run.Pending().rbegin(); entry != run.Pending().rend(); ++entry) {
        const std::uint32_t index = RoundPadDCode(table, entry->pad.diameter);
        if (index == kNoDCode) {
            return -1;
        }
        OpenRegion({kNewUnselectedBank, entry->position.layer, entry->position.sublayer}, kFlash,
                   index);
        AddFlashElement(entry->pad.centre);
        DiscardCurrentRegionIfEmpty();
    }
    SetAllSelected(false);
    return static_cast<std::int32_t>(run.Pending().size());
}

std::int32_t ReplaceMPadsSelected(DCODE_TABLE& table) {
    std::int32_t converted = 0;
    EditCommandScope command;
    const bool done = command.Run([&] {
        converted = ConvertMPadsToC(table);
        // No pads to convert is a success with nothing to commit; only a negative count makes the
        // step fail.
        if (converted > 0) {
            CommitNewElementsRedraw(true, true, false);
        }
        return converted >= 0;
    });
    return done ? converted : -1;
}

std::int32_t MToCSelected(DCODE_TABLE& table) {
    // The statement is recorded first, so a refused selection is recorded too.
    FileService().RecordMacroStatementCode(kMacroMToCSelected, {});
    if (!CheckSelectionStepRepeat()) {
        return -1;
    }
    const WaitCursorScope wait;
    const CBusyScope busy(1);
    const std::int32_t converted = ReplaceMPadsSelected(table);
    if (converted >= 0) {
        ShowCountMessage(converted, "pad", "converted from M to C", false);
    }
    return converted;
}

} // namespace kv
