/*
 * Multiplies the whole board by one per-thread factor: D-code shapes first, then tool diameters,
 * then the elements of every bank through the point transform. RescaleBoardData drives this, and
 * its D-code step is the only one that can refuse, so it comes before anything else is changed.
 * RescaleSublayerElements walks a chain, recurses into blocks and passes ordinary groups to
 * RescaleRecords, which scales records in place, removes those that collapse and adds draws,
 * flashes or smaller arcs for arcs that cannot survive. The factor must be set beforehand on the
 * same thread.
 */
#include "board/edit/database_rescale.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/edit/component_transforms.hpp"
#include "board/edit/layer_placement.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "geometry/arcs/arc_fit.hpp"
#include "geometry/arcs/arc_split.hpp"
#include "geometry/primitives/coordinate_range.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "geometry/primitives/rotation.hpp"

#include <utility>
#include <vector>

namespace kv {

namespace {

// Each thread has its own factor, starting at 1.0, so a value set on one thread is not seen by
// work running on another.
constinit thread_local double jobScaleFactor = 1.0;

// Below this many units in both directions an arc of more than half a turn
// loses its shape to rounding, so it is scaled as quarter pieces.
constexpr std::int32_t kTinyArcSize = 6;

// All bits of the circle mask must be set; a partly filled mask is still an open arc.
bool IsWholeCircle(const lARC& arc) {
    return (arc.mask & kFullCircleMask) == kFullCircleMask;
}

// Both sides of the box must be under the limit: 5 by 5 units qualifies, 6 by 5 does not.
bool IsTinyLongArc(const lARC& arc) {
    const lRECT box = arc.BBox();
    return box.maxx - box.minx < kTinyArcSize && box.maxy - box.miny < kTinyArcSize &&
           arc.IsMoreThanHalfTurn();
}

lPOINT TransformedPoint(lPOINT p) {
    p.Transform();
    return p;
}

// What replaces arcs that cannot stay arcs, with their net and properties.
struct ARC_REPLACEMENTS {
    std::vector<ARC_RECORD*> arcs;
    std::vector<STRAIGHT_RECORD*> draws;
    std::vector<FLASH_RECORD*> flashes;
};

// The arc (relative) is scaled; failing that, a draw between its scaled ends
// or a flash where they meet takes its place.
void AddScaledPiece(const lARC& piece, const ARC_RECORD& source, ARC_REPLACEMENTS& out) {
    // RescaleArc spoils its argument when it fails, so it works on a copy and the fallback below
    // can still read the original ends.
    lARC scaled = piece;
    if (RescaleArc(scaled)) {
        auto* record = new ARC_RECORD;
        record->arc = scaled;
        record->net = source.net;
        record->props = source.props;
        out.arcs.push_back(record);
        return;
    }
    // An arc's ends are stored relative to its centre, so the centre is added before the
    // transform. With centre (100, 100), start (1, 0), end (4, 0) and factor 0.1, the ends become
    // (10.1, 10) and (10.4, 10); both round to (10, 10) and a flash replaces the piece.
    const lPOINT start = TransformedPoint(piece.start + piece.centre);
    const lPOINT end = TransformedPoint(piece.end + piece.centre);
    if (start == end) {
        auto* record = new FLASH_RECORD;
        record->point = start;
        record->net = source.net;
        record->props = source.props;
        out.flashes.push_back(record);
        return;
    }
    auto* record = new STRAIGHT_RECORD;
    record->segment = {start, end};
    record->net = source.net;
    record->props = source.props;
    out.draws.push_back(record);
}

// True when the record stays in place, scaled; else its replacements were
// added and the record is to go.
bool RescaleArcRecord(ARC_RECORD& record, ARC_REPLACEMENTS& out) {
    const lARC& arc = record.arc;
    // A whole circle is left out of the splitting because its mask, not the position of its ends,
    // keeps it a circle through rounding.
    if (!IsWholeCircle(arc) && IsTinyLongArc(arc)) {
        ArcPieceList pieces;
        SplitArcAtQuadrants(arc, pieces);
        for (const lARC& piece : pieces.pieces) {
            AddScaledPiece(piece, record, out);
        }
        // Returned even when all the pieces scaled well, because they replace the original record,
        // which has to go.
        return false;
    }
    // A copy again: on failure record.arc must still hold the unscaled arc, since AddScaledPiece
    // starts from it and ends up with a draw or a flash.
    lARC scaled = arc;
    if (RescaleArc(scaled)) {
        record.arc = scaled;
        return true;
    }
    AddScaledPiece(arc, record, out);
    return false;
}

bool RescaleRecord(std::uint8_t kind, ELEMENT_RECORD* record) {
    // An empty result means the kind is not handled there and falls to the switch; otherwise the
    // value itself says whether the record stays.
    if (const std::optional<bool> scaled = TransformPointRecord(kind, record)) {
        return *scaled;
    }
    switch (kind) {
    case kRegionKind: {
        lPOLYGROUP& group = static_cast<REGION_RECORD*>(record)->group;
        group.Transform(true);
        group.Clean();
        // Tested after cleaning, so the verdict is on the polygon as it would be stored.
        return !lPOLYGROUP::IsDegenerate(&group);
    }
    case kComponent: {
        QXT::ComponentInfo& component = *static_cast<COMPONENT_RECORD*>(record)->component;
        // The package keeps its own units: only the centre is rescaled.
        TransformComponentPlace(component);
        return IsValidPoint(component.center);
    }
    default:
        return true;
    }
}

// Turns a coordinate that leaves the range into the removal of that one record, so a single bad
// element does not stop the rescaling of the rest.
bool RescaleRecordOrRefuse(std::uint8_t kind, ELEMENT_RECORD* record, ARC_REPLACEMENTS& out) {
    try {
        if (kind == kArc) {
            return RescaleArcRecord(*static_cast<ARC_RECORD*>(record), out);
        }
        return RescaleRecord(kind, record);
    } catch (const CoordinateRangeError&) {
        return false;
    }
}

template <typename RECORD>
void AddReplacementGroup(NODE& node, std::uint8_t kind, std::uint32_t dcode,
                         const std::vector<RECORD*>& records) {
    // No group is made for an empty list, so the chain never gains an empty group here.
    if (records.empty()) {
        return;
    }
    REGION* group = InitRegion(kind, dcode);
    // The walk in RescaleSublayerElements has already passed the head, so a group linked there is
    // not visited and its records are not scaled a second time.
    LinkRegionAtHead(node, group);
    for (RECORD* record : records) {
        AddRecordToRegion(group, record);
    }
}

// The next group of the chain; the region goes when it is left empty.
REGION* RescaleRecords(NODE& node, REGION* region) {
    ARC_REPLACEMENTS out;
    std::int32_t removed = 0;
    // The link points at the pointer that leads to the current record, so removing the first
    // record needs no special case. A kept record advances the link; a removed one leaves it where
    // it is, now leading to the successor.
    for (ELEMENT_RECORD** link = &region->records; *link != nullptr;) {
        ELEMENT_RECORD* record = *link;
        if (RescaleRecordOrRefuse(region->kind, record, out)) {
            link = &record->next;
            continue;
        }
        *link = record->next;
        FreeElementRecord(region->kind, record);
        ++removed;
    }
    // Replacement arcs are already scaled. They join the group only after the loop, which would
    // otherwise scale them again.
    for (ARC_RECORD* arc : out.arcs) {
        AddRecordToRegion(region, arc);
    }
    // Both calls read the group's D-code and so must come before the last one, which may delete
    // the group.
    AddReplacementGroup(node, kStraight, region->dcode, out.draws);
    AddReplacementGroup(node, kFlash, region->dcode, out.flashes);
    return DeleteRegionUncounting(region, removed);
}

// A block without contents counts as empty too, and is deleted by the walk.
bool IsBlockLeftEmpty(const REGION& block) {
    return !block.contents || block.contents->chain == nullptr;
}

void RescaleTextBlock(REGION& block) {
    auto& node = static_cast<TEXT_BLOCK_NODE&>(*block.contents);
    const double factor = JobScaleFactor();
    // Sizes are rounded to whole units: a height of 7 scaled by 2.54 is 17.78 and becomes 18.
    node.form.height = RoundToInt(node.form.height * factor);
    for (std::int32_t& size : node.form.sizes) {
        size = RoundToInt(size * factor);
    }
    node.origin.Transform();
    // A font that cannot draw the block leaves its elements, which scale
    // with it.
    if (TextBlockService().BuildTextBlockGeometry(block)) {
        return;
    }
    RescaleSublayerElements(node);
}

// The block's level on the job's stack while its contents are rescaled, so
// that replacements are counted once per copy.
class BlockLevelScope {
public:
    explicit BlockLevelScope(const SR_NODE& node) {
        PushBlockLevel({node.xCount, node.yCount, node.xStep, node.yStep, {}}, node.blockId);
    }
    ~BlockLevelScope() { PopBlockLevel(); }
    BlockLevelScope(const BlockLevelScope&) = delete;
    BlockLevelScope& operator=(const BlockLevelScope&) = delete;
};

void RescaleStepRepeatBlock(REGION& block) {
    auto& node = static_cast<SR_NODE&>(*block.contents);
    {
        // The level is pushed with the grid's old steps and popped before they change and before
        // the caller can delete an emptied block.
        const BlockLevelScope level(node);
        RescaleSublayerElements(node);
    }
    // A step is a distance, yet it can pass through the point transform because scaling leaves the
    // origin in place: 1000 by 2.54 gives 2540. An emptied block is skipped, as the caller deletes
    // it.
    if (node.chain != nullptr) {
        const lPOINT step = TransformedPoint({node.xStep, node.yStep});
        node.xStep = step.x;
        node.yStep = step.y;
    }
}

} // namespace

double JobScaleFactor() {
    return jobScaleFactor;
}

void SetJobScaleFactor(double factor) {
    jobScaleFactor = factor;
}

void ScaleByJobFactor(DPOINT& p) {
    p.x *= jobScaleFactor;
    p.y *= jobScaleFactor;
}

// Works in two passes: scaled copies are gathered first and written to the table only if none
// failed, so a refusal leaves it untouched.
std::int32_t ScaleDCodeShapes(double factor) {
    DCODE_TABLE& table = *Board().dcodes;
    std::vector<std::pair<DIX_DESC*, DC_SHAPE>> scaled;
    std::int32_t failed = 0;
    table.ForEachDCode([&](DIX_DESC& record) {
        // The visit runs on after a failure, so the remaining calls do nothing and the first
        // failing number is kept.
        if (failed != 0) {
            return;
        }
        DC_SHAPE shape(record.shape);
        if (!ScaleShape(shape, factor, true)) {
            failed = static_cast<std::int32_t>(record.number);
            return;
        }
        scaled.emplace_back(&record, std::move(shape));
    });
    if (failed != 0) {
        return failed;
    }
    for (auto& [record, shape] : scaled) {
        record->shape = std::move(shape);
    }
    return 0;
}

bool RescaleArc(lARC& arc) {
    // Asked before the transform, because once rounding has brought the ends together they no
    // longer tell a nearly full turn from a tiny one.
    const bool longArc = arc.IsMoreThanHalfTurn();
    try {
        arc.Transform();
        const lRECT ends{arc.start.x, arc.start.y, arc.end.x, arc.end.y};
        // A start at the origin lies on the centre, so the radius is gone: an offset of (4, 0)
        // scaled by 0.1 rounds to (0, 0).
        if (!IsValidOffsetRect(ends, arc.centre) || arc.start == ORIGIN) {
            return false;
        }
        // A long arc whose ends meet is closed to a circle rather than lost.
        if (arc.start == arc.end) {
            // A short arc whose ends meet has shrunk to a point; refusing it lets the caller put a
            // flash there.
            if (!longArc) {
                return false;
            }
            arc.mask = kFullCircleMask;
        }
        if (IsWholeCircle(arc)) {
            arc.SetRadiusFromEnds();
            return arc.radius != 0;
        }
        // False because scaling does not reverse the turning sense, so the ends keep their places.
        arc.InitArc(false);
        return arc.radius != 0;
    } catch (const CoordinateRangeError&) {
        return false;
    } catch (const BadArcError&) {
        return false;
    }
}

void RescaleSublayerElements(NODE& node) {
    for (REGION* region = node.chain; region != nullptr;) {
        if (region->kind == kStepRepeat || region->kind == kTextBlock) {
            if (region->contents) {
                if (region->kind == kStepRepeat) {
                    RescaleStepRepeatBlock(*region);
                } else {
                    RescaleTextBlock(*region);
                }
            }
            // The successor is read only after the contents are done; for an emptied block the
            // deletion supplies the group to go on with.
            region = IsBlockLeftEmpty(*region) ? DeleteRegion(region) : region->next;
            continue;
        }
        // This relies on the numeric order of the kinds: those above kComponent are passed over
        // unscaled.
        if (region->kind > kComponent) {
            region = region->next;
            continue;
        }
        region = RescaleRecords(node, region);
    }
}

bool RescaleBoardData() {
    const double factor = JobScaleFactor();
    const std::int32_t failed = ScaleDCodeShapes(factor);
    if (failed != 0) {
        ReportError(kErrCannotScaleDCode, failed);
        return false;
    }
    BOARD_DATABASE& board = Board();
    ScaleNCToolDiameters(board.tools, factor);
    board.currentAperture = {};
    // Every Transform call below depends on this installed state. The D-codes and tools above take
    // the factor directly instead.
    const ScopedTransformState transform(ScaleByJobFactor);
    for (ELEMENT_BANK& bank : board.banks) {
        for (LAYER_ENTRY& entry : bank.entries) {
            for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
                // A sub-layer the scaling empties is unlinked with its last group.
                SUBLAYER* next = sublayer->next;
                RescaleSublayerElements(*sublayer);
                sublayer = next;
            }
        }
    }
    // Rescaling frees records and groups, so a current pair kept from before could point at
    // deleted memory.
    board.currentDbp = {nullptr, nullptr};
    SetTallyTarget(nullptr);
    CommitWorkBanksNoUndo();
    return true;
}

} // namespace kv
