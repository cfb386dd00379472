/*
 * Breaks pads with custom shapes up into flashes, draws, arcs and polygons. SHAPE_EXPLODER visits
 * a shape's primitives and finds or makes a D-code for each aperture; PAD_REPLACER calls it for
 * every pad of a paint-only shape and places an outline for the others. Both commands first run
 * the exploder without placing anything, so that a lack of D-codes shows before a pad is removed,
 * and then walk the pads. The work runs inside an EditCommandScope, whose callback answers false
 * for a failure.
 */
#include "layers/dcodes/custom_pad_explode.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/current_element_scope.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_record_outlines.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/wait_cursor.hpp"

#include <cstdlib>
#include <utility>

namespace kv {

namespace {

// D-codes for the primitives' apertures are looked for and made from here.
constexpr std::int32_t kFirstExplodedDCode = 1000;

// Sub-layer codes: the layer's top paint or top scratch sub-layer, a new one
// opened above the top when it has the other polarity.
constexpr std::int32_t kTopPaintSublayer = -1;
constexpr std::int32_t kTopScratchSublayer = -2;

bool IsScratchSublayer(std::int32_t sublayer) {
    // Non-zero even numbers scratch: 2 and 4 do, 1 and 3 do not, and 0 is excluded although it is
    // even. The codes -1 and -2 above fit the same rule.
    return sublayer != 0 && sublayer % 2 == 0;
}

// The per-pad workers of the replacement commands: a pad explodes into its
// primitives, or, when its shape scratches, becomes its outline.
class PAD_REPLACER {
public:
    PAD_REPLACER(DCODE_TABLE& table, bool roundedEndsOk)
        : table_(table), exploder_(table, roundedEndsOk) {}

    // The D-codes the shape's pads will need; false after error 94.
    bool PrepareDCodes(const DC_SHAPE& shape) {
        // Only paint-only shapes are exploded into apertures. Another custom shape becomes an
        // outline without passing through the exploder, so it has no D-codes to prepare.
        const CUSTOM_SHAPE_DATA* custom = GetCustomShapeData(shape);
        return custom == nullptr || custom->summary != kSummaryPaintOnly ||
               exploder_.PrepareDCodes(shape);
    }

    // Prepares the pads of the shape; false when they cannot be replaced.
    bool PrepareShape(const DC_SHAPE& shape) {
        // Sets the mode for all pads that follow until the next call, so it must run for a shape
        // before ReplacePad meets its pads. The region cache is filled only when outlines are
        // wanted.
        FreeShapePolyCache();
        const CUSTOM_SHAPE_DATA* custom = GetCustomShapeData(shape);
        outline_ = custom != nullptr && custom->summary != kSummaryPaintOnly;
        return !outline_ || PrepareRegionShapeCache(kFlash, shape);
    }

    // Works on the element and region the walk has made current. ACT_UNDO_DELETE asks the walk to
    // remove the pad once its replacement is placed; a failure answers ACT_STOP, and the pad is
    // not counted.
    ACT_V ReplacePad() {
        if (failed_) {
            return ACT_STOP;
        }
        const BOARD_DATABASE& board = Board();
        // Position, point and shape are read before anything is added, while the board's current
        // pair still describes the pad.
        const POSITION target = GetDBPPosition(board.currentDbp);
        const lPOINT at = static_cast<const FLASH_RECORD&>(*board.currentDbp.element).point;
        const DC_SHAPE& shape = table_.Record(board.currentDbp.region->dcode).shape;
        // The walk's current element and pair, put back when the pad's work ends.
        const SaveCurrentElement saved(Board());
        if (outline_) {
            // release() gives up ownership of the polygon list, which from here on is passed as a
            // plain pointer.
            lPOLYGROUP* head = PadOutlineOfCurrentElement(false).release();
            AddPolygonListWithProps(head, EL_PROP_LIST{});
        } else if (!exploder_.ExplodeShapeAt(shape, at, target)) {
            failed_ = true;
            return ACT_STOP;
        }
        ++replaced_;
        return ACT_UNDO_DELETE;
    }

    int Replaced() const { return replaced_; }
    int Created() const { return exploder_.Created(); }
    bool Failed() const { return failed_; }

private:
    DCODE_TABLE& table_;
    SHAPE_EXPLODER exploder_;
    bool outline_ = false;
    // Stays set once an explosion fails: later pads are refused at once, and the commands read it
    // after the walk to report the failure.
    bool failed_ = false;
    int replaced_ = 0;
};

} // namespace

// The remembered aperture starts out undefined and its D-code as kNoDCode, so the first primitive
// has to look its D-code up.
SHAPE_EXPLODER::SHAPE_EXPLODER(DCODE_TABLE& table, bool roundedEndsOk)
    : table_(table), roundedEndsOk_(roundedEndsOk), currentDCode_(kNoDCode) {}

// Stores what every primitive of this pad shares: the offset, the target and whether its sub-layer
// inverts polarity. The callback's false ends the visit and becomes the result.
bool SHAPE_EXPLODER::ExplodeShapeAt(const DC_SHAPE& shape, lPOINT at, const POSITION& target) {
    offset_ = at;
    target_ = target;
    invert_ = IsScratchSublayer(target.sublayer);
    return ForEachShapePrimitive(
        shape, [this](std::span<const std::uint8_t> p) { return PrimitiveToElement(p); });
}

bool SHAPE_EXPLODER::PrepareDCodes(const DC_SHAPE& shape) {
    // With place_ off the same primitive code runs but stops once the aperture is settled, so the
    // zero point and empty target are never used for an element. The flag is set again after a
    // failure too, leaving the exploder ready to place.
    place_ = false;
    const bool prepared = ExplodeShapeAt(shape, {0, 0}, {});
    place_ = true;
    return prepared;
}

bool SHAPE_EXPLODER::UseAperture(DC_SHAPE aperture) {
    // Compared without tolerance against the last aperture only; a match keeps currentDCode_ and
    // skips the table search.
    if (ShapesEqual(aperture, current_, 0)) {
        return true;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(aperture, false);
    // An aperture without width and height is swapped for one fixed polygon shape, so a zero-size
    // circle and a zero-width line ask for the same D-code.
    if (extent.width == 0 && extent.height == 0) {
        aperture = MakeShape(kShapePolygon, -1, 0);
    }
    current_ = aperture;
    ++lookUps_;
    // Growth of the table tells a made D-code from a found one: 12 before and 13 after adds 1 to
    // created_, while 12 and 12 adds nothing.
    const std::int32_t before = table_.Count();
    std::uint32_t index = kNoDCode;
    if (!FindOrCreateDCode(table_, index, aperture, kGenEqualAnyFree, kFirstExplodedDCode, false)) {
        // current_ already holds the new aperture while currentDCode_ still belongs to the
        // previous one. Resetting it keeps the next equal aperture from matching and being drawn
        // with the wrong D-code.
        current_ = MakeShape(kShapeUndefined, 0, 0);
        return false;
    }
    created_ += table_.Count() - before;
    currentDCode_ = index;
    return true;
}

bool SHAPE_EXPLODER::AddSegment(const DC_SHAPE& aperture, lPOINT a, lPOINT b) {
    if (!UseAperture(aperture)) {
        return false;
    }
    // Preparation ends here: the D-code exists and nothing is placed.
    if (!place_) {
        return true;
    }
    // The ends arrive relative to the pad. For a pad at (100, 50), the ends (-5, 0) and (5, 0)
    // become a draw from (95, 50) to (105, 50).
    a = a + offset_;
    b = b + offset_;
    OpenRegion(at_, a == b ? kFlash : kStraight, currentDCode_);
    if (a == b) {
        AddFlashElement(a);
    } else {
        AddStraightElement({a, b});
    }
    DiscardCurrentRegionIfEmpty();
    return true;
}

bool SHAPE_EXPLODER::AddPrimitivePolygon(std::span<const std::uint8_t> p) {
    // A polygon has no aperture, so preparation skips it. A primitive that gives no polygon places
    // nothing and still counts as success, which lets the visit go on.
    GroupListPtr group = place_ ? PrimitiveToPolyGroup(p) : nullptr;
    if (group != nullptr) {
        TranslatePolyGroupList(group.get(), offset_);
        OpenRegion(at_, kRegionKind, kNoDCode);
        AddRegionElement(group.release());
        DiscardCurrentRegionIfEmpty();
    }
    return true;
}

bool SHAPE_EXPLODER::PrimitiveToElement(std::span<const std::uint8_t> p) {
    // A primitive is read as bytes: polarity at 0, type at 1 and its numbers from byte 4 on, with
    // 4 bytes to a word and 8 to a point. The offsets used below depend on that layout.
    const std::uint8_t type = p[1];
    if (type == kPrimGap) {
        return true;
    }
    const bool scratch = p[0] == kPrimScratch;
    // On a paint sub-layer a painting primitive compares false with false and paints, and a
    // scratching one scratches. On a scratch sub-layer invert_ is true and the two swap, so a
    // scratching primitive paints.
    at_ = {Board().insertBank, target_.layer,
           scratch == invert_ ? kTopPaintSublayer : kTopScratchSublayer};
    switch (type) {
    case kPrimCircle:
        // The centre is passed as both ends, which makes AddSegment place a flash; the rectangle
        // and the ring do the same.
        return AddSegment(MakeShape(kShapeRound, PrimitiveWord(p, 4), 0), PrimitivePoint(p, 8),
                          PrimitivePoint(p, 8));
    case kPrimRect: {
        DC_SHAPE aperture = MakeShape(kShapeRect, PrimitiveWord(p, 4), PrimitiveWord(p, 8));
        SetSquareOrRectangle(aperture);
        return AddSegment(aperture, PrimitivePoint(p, 12), PrimitivePoint(p, 12));
    }
    case kPrimRing:
        return AddSegment(MakeShape(kShapeRound, PrimitiveWord(p, 4), PrimitiveWord(p, 8)),
                          PrimitivePoint(p, 12), PrimitivePoint(p, 12));
    case kPrimRoundLine:
        return AddSegment(MakeShape(kShapeRound, PrimitiveWord(p, 4), 0), PrimitivePoint(p, 8),
                          PrimitivePoint(p, 16));
    case kPrimFlatLine:
        return FlatLineToElement(p);
    case kPrimArcLine:
    case kPrimArcLineAlt: {
        const std::int32_t width = PrimitiveWord(p, 4);
        // The two arc types differ only in the aperture, square for one and round for the other.
        // It is settled before the place_ test so that preparation also makes the D-codes of arcs.
        if (!UseAperture(MakeShape(type == kPrimArcLine ? kShapeSquare : kShapeRound, width, 0))) {
            return false;
        }
        if (!place_) {
            return true;
        }
        lARC arc = PrimitiveArc(p);
        arc.centre = arc.centre + offset_;
        OpenRegion(at_, kArc, currentDCode_);
        AddArcElement(arc);
        DiscardCurrentRegionIfEmpty();
        return true;
    }
    default:
        return AddPrimitivePolygon(p);
    }
}

// An axis-parallel line becomes a square flash or a draw of the square of
// its narrower side; a diagonal one a polygon, or a round-ended draw when
// rounded ends are acceptable.
bool SHAPE_EXPLODER::FlatLineToElement(std::span<const std::uint8_t> p) {
    const std::int32_t width = PrimitiveWord(p, 4);
    const lPOINT e1 = PrimitivePoint(p, 8);
    const lPOINT e2 = PrimitivePoint(p, 16);
    // Must come before the diagonal test: a line without width has no ends to square off, so it
    // can be a draw in any direction.
    if (width == 0) {
        return AddSegment(MakeShape(kShapeRound, 0, 0), e1, e2);
    }
    // A square aperture does not turn with the line, so a slanted draw with it would not give the
    // flat ends.
    if (e1.x != e2.x && e1.y != e2.y) {
        return roundedEndsOk_ ? AddSegment(MakeShape(kShapeRound, width, 0), e1, e2)
                              : AddPrimitivePolygon(p);
    }
    // These become the line's full size in x and y, the width replacing the zero side. From (0, 0)
    // to (100, 0) with width 20 they are 100 and 20.
    std::int32_t lx = std::abs(e2.x - e1.x);
    std::int32_t ly = std::abs(e2.y - e1.y);
    (ly == 0 ? ly : lx) = width;
    const lPOINT m{(e1.x + e2.x) / 2, (e1.y + e2.y) / 2};
    // A line as long as it is wide is a single square at its middle.
    if (lx == ly) {
        return AddSegment(MakeShape(kShapeSquare, lx, 0), m, m);
    }
    if (lx < ly) {
        // The draw is shortened at both ends because the square reaches half its side beyond each
        // end point.
        const std::int32_t d = (ly - lx) / 2;
        return AddSegment(MakeShape(kShapeSquare, lx, 0), {m.x, m.y - d}, {m.x, m.y + d});
    }
    // For the 100 by 20 line, d is 40 and the middle (50, 0), so a 20 square is drawn from (10, 0)
    // to (90, 0) and covers 0 to 100.
    const std::int32_t d = (lx - ly) / 2;
    return AddSegment(MakeShape(kShapeSquare, ly, 0), {m.x - d, m.y}, {m.x + d, m.y});
}

bool ReplaceCustomPads(DCODE_TABLE& table, std::uint32_t dcode, bool roundedEndsOk,
                       REPLACED_PADS& counts) {
    const ShapeCachePassScope cache;
    const DIX_DESC& record = table.Record(dcode);
    PAD_REPLACER replacer(table, roundedEndsOk);
    EditCommandScope command;
    return command.Run([&] {
        if (!replacer.PrepareDCodes(record.shape)) {
            return false;
        }
        // A shape that cannot be prepared is no failure: the command succeeds with no pad replaced
        // and the counts as they were.
        if (!replacer.PrepareShape(record.shape)) {
            return true;
        }
        ComputeActiveLayerRange();
        KIND_ACTION_TABLE actions{};
        // Flash is the only kind given an action, so draws and arcs with the same D-code are not
        // replaced.
        actions[kFlash] = [&replacer] { return replacer.ReplacePad(); };
        // Both results are needed, since a pad that fails only sets the replacer's flag and stops.
        if (!ForEachActiveLayer(actions, {.dcodeNumber = static_cast<int>(record.number)}) ||
            replacer.Failed()) {
            return false;
        }
        // The caller's counts are touched only after the whole walk succeeded, so a failed run
        // adds nothing to them.
        counts.pads += replacer.Replaced();
        counts.elements += CommitNewElementsTo(false, true, false);
        counts.created += replacer.Created();
        return true;
    });
}

void ReplaceMPadsWithPrimitives(DCODE_TABLE& table, bool roundedEndsOk) {
    if (!CheckSelectionStepRepeat()) {
        return;
    }
    const WaitCursorScope wait;
    const CBusyScope busy(1);
    const ShapeCachePassScope cache;
    PAD_REPLACER replacer(table, roundedEndsOk);
    EditCommandScope command;
    auto customShapeOf = [&table](const REGION& region) -> const DC_SHAPE* {
        // The kNoDCode test has to precede the table look-up, which needs a real index.
        if (region.kind != kFlash || region.dcode == kNoDCode) {
            return nullptr;
        }
        const DC_SHAPE& shape = table.Record(region.dcode).shape;
        return shape.kind == kShapeCustom ? &shape : nullptr;
    };
    command.Run([&] {
        // Every D-code is found or made before the first pad goes.
        bool prepared = true;
        ForEachSelectedElement(
            [&](REGION& region) {
                const DC_SHAPE* shape = customShapeOf(region);
                // Once one shape fails, the short circuit leaves the remaining regions without
                // further look-ups.
                prepared = prepared && (shape == nullptr || replacer.PrepareDCodes(*shape));
                return ACT_STOP;
            },
            {});
        if (!prepared) {
            return false;
        }
        const bool walked = ForEachSelectedElement(
            [&](REGION& region) {
                const DC_SHAPE* shape = customShapeOf(region);
                // Selected regions can differ in shape, so each one sets the replacer's mode anew
                // before its pads are replaced.
                return shape != nullptr && replacer.PrepareShape(*shape) ? ACT_KEEP : ACT_STOP;
            },
            [&replacer] { return replacer.ReplacePad(); });
        if (!walked || replacer.Failed()) {
            return false;
        }
        // Finding no custom pad is a success with a status message; the banks are not merged and
        // the job is not notified.
        if (replacer.Replaced() == 0) {
            StatusMessage("There are NO visible M-type pads in selection");
            return true;
        }
        MergeBanks(kUnselectedBank, kNewSelectedBank, true, true);
        ShowCountMessage(replacer.Replaced(), "pad", "replaced with primitives", false);
        DocumentService().NotifyJobChanged(false, true);
        return true;
    });
}

} // namespace kv
