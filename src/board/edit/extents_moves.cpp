/*
 * Measures, moves, transforms and copies the board's element tree: a layer entry holds SUBLAYERs,
 * a SUBLAYER holds a chain of REGIONs, and a REGION holds element records or, for step-and-repeat
 * and text blocks, a nested node. Extent queries gather boxes upward from REGION to bank, filtered
 * by visibility and sub-layer number. Moves read Board().moveOffset and transforms use the current
 * point transform, so the caller sets these first. A transform may free records, REGIONs and
 * SUBLAYERs, so those walks fetch the next pointer beforehand. Expanding a grid relies on the
 * copying and relinking helpers at the end.
 */
#include "board/edit/extents_moves.hpp"

#include "board/edit/component_transforms.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/point_transforms.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

// Widens a box by the tool that draws it. Flashes, draws and arcs go by the aperture of their
// D-code, a routing path by half its tool diameter; any other REGION gets its box back unchanged.
lRECT ApertureExtent(const REGION& region, lRECT box) {
    if (region.kind <= kArc) {
        box = InflateByAperture(region.dcode, box);
    } else if (region.kind == kRoutingPath && region.dcode < 256) {
        const std::int32_t d = Board().tools.diameter[region.dcode];
        // Half the diameter is rounded up so that an odd one is still covered: 25 gives 13.
        box.Inflate((d + 1) / 2);
    }
    return box;
}

// Stretches one side of an extent to take in the repeated copies. The sign of the step picks the
// side: 3 copies at step -100 give a span of -200, which lowers low by 200 and leaves high alone.
// The sum is done in 64 bits and clamped, so a large grid cannot wrap around.
void WidenForCopies(std::int32_t count, std::int32_t step, std::int32_t& low, std::int32_t& high) {
    const std::int64_t span = std::int64_t{count - 1} * step;
    std::int32_t& side = span >= 0 ? high : low;
    side = static_cast<std::int32_t>(std::clamp<std::int64_t>(side + span, INT32_MIN, INT32_MAX));
}

// The linear part of the current point transform applied to a vector.
DPOINT LinearPart(double x, double y) {
    // Subtracting the image of (0, 0) removes the shift and leaves turn, scale and mirror. Under a
    // plain move by (500, 0), the vector (1000, 0) lands on (1500, 0) and comes back as (1000, 0).
    DPOINT origin{0, 0};
    DPOINT p{x, y};
    ApplyCurrentTransformD(origin);
    ApplyCurrentTransformD(p);
    return {p.x - origin.x, p.y - origin.y};
}

// The current transform turns the plane over.
bool TransformMirrors() {
    // The sign of the determinant of the two axis images decides. A quarter turn gives (0, 1000)
    // and (-1000, 0), so +1000000 and no mirror; flipping x gives (-1000, 0) and (0, 1000), so
    // -1000000.
    const DPOINT ux = LinearPart(1000, 0);
    const DPOINT uy = LinearPart(0, 1000);
    return ux.x * uy.y - ux.y * uy.x < 0;
}

// A y part that rounds to zero is accepted, so the small floating-point residue of a quarter turn
// does not count as leaving the axis. The zero vector passes both this test and AlongY.
bool AlongX(const DPOINT& v) {
    return RoundToInt(v.y) == 0;
}

bool AlongY(const DPOINT& v) {
    return RoundToInt(v.x) == 0;
}

// The grid follows the transform when its step vectors stay on the axes;
// false when they do not.
bool TransformBlockGrid(SR_NODE& node) {
    // A direction with a single copy has no meaningful step. Its zero vector fits either axis, so
    // a single row or column is judged by its other direction alone.
    const DPOINT vx = node.xCount > 1 ? LinearPart(node.xStep, 0) : DPOINT{0, 0};
    const DPOINT vy = node.yCount > 1 ? LinearPart(0, node.yStep) : DPOINT{0, 0};
    if (AlongX(vx) && AlongY(vy)) {
        node.xStep = RoundToInt(vx.x);
        node.yStep = RoundToInt(vy.y);
        return true;
    }
    // After a quarter turn columns become rows, so counts and steps change places. A 3 by 2 grid
    // with steps 100 and 50 has images (0, 100) and (-50, 0), and becomes 2 by 3 with steps -50
    // and 100.
    if (AlongY(vx) && AlongX(vy)) {
        const std::int32_t xCount = node.xCount;
        node.xCount = node.yCount;
        node.yCount = xCount;
        node.xStep = RoundToInt(vy.x);
        node.yStep = RoundToInt(vx.y);
        return true;
    }
    // The node is still unchanged here, so ExpandBlock works from the old counts and steps.
    return false;
}

// Replaces the block by plain copies of its contents in the node that holds
// it. The counters already count every copy, so nothing is recounted.
void ExpandBlock(NODE& node, REGION* block) {
    // The copies are laid out in the coordinates from before the transform; TransformRegionChain
    // transforms them afterwards with the rest of the chain. The reference points into the block's
    // contents and ends with them.
    const auto& grid = static_cast<const SR_NODE&>(*block->contents);
    // TranslateRegionChain takes its offset from the board, so the shared value is borrowed for
    // each copy and put back after the loops.
    const lPOINT savedOffset = Board().moveOffset;
    for (std::int32_t i = 0; i < grid.xCount; ++i) {
        for (std::int32_t j = 0; j < grid.yCount; ++j) {
            NODE copy;
            copy.type = kSublayerNode;
            CopyRegionChain(copy, grid.chain);
            Board().moveOffset = {ClampToCoordinateRange(std::int64_t{i} * grid.xStep),
                                  ClampToCoordinateRange(std::int64_t{j} * grid.yStep)};
            TranslateRegionChain(copy);
            // Each REGION is taken off the temporary chain before it is relinked, because linking
            // it into the node changes its next pointer or frees it. The temporary node ends up
            // empty.
            while (REGION* region = copy.chain) {
                copy.chain = region->next;
                RelinkRegionInto(node, region);
            }
        }
    }
    Board().moveOffset = savedOffset;
    // The copies may have been linked in front of the block, so its link has to be searched for
    // from the head.
    for (REGION** link = &node.chain; *link != nullptr; link = &(*link)->next) {
        if (*link == block) {
            *link = block->next;
            break;
        }
    }
    FreeRegionContents(*block);
    delete block;
}

// A mirror is tested first and handled apart. Otherwise the angle is read from where the x axis
// lands: an image of (0, 1000) gives 90 degrees. An angle below 1e-9 counts as no turn, and only
// the place is transformed.
void TransformComponent(QXT::ComponentInfo& component) {
    if (TransformMirrors()) {
        MirrorComponent(component);
        return;
    }
    const DPOINT ux = LinearPart(1000, 0);
    const double degrees = std::atan2(ux.y, ux.x) * 180.0 / std::numbers::pi;
    if (std::abs(degrees) < 1e-9) {
        TransformComponentPlace(component);
    } else {
        RotateComponent(component, degrees);
    }
}

// Transforms the records in place and returns how many were freed. The chain is mended here, but
// the element counters are not, so the caller passes the number on.
std::uint32_t TransformRecords(REGION& region) {
    std::uint32_t freed = 0;
    for (ELEMENT_RECORD** link = &region.records; *link != nullptr;) {
        ELEMENT_RECORD* record = *link;
        // Read before the call, since the record may no longer exist after it.
        ELEMENT_RECORD* next = record->next;
        if (TransformElementRecord(region.kind, record)) {
            link = &record->next;
        } else {
            *link = next;
            ++freed;
        }
    }
    return freed;
}

// The block must have contents. The origin moves together with the drawn elements, so that both
// stay in step.
void TransformTextBlock(REGION* block) {
    auto& node = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
    node.origin.Transform();
    TransformRegionChain(node);
}

} // namespace

// The two block kinds are measured from their contents, and visibility is then decided for each
// REGION inside. A step-and-repeat REGION must have contents; a text block without them yields the
// empty box.
lRECT GetRegionExtent(const REGION* region, bool withAperture, bool onlyShown) {
    if (region->kind == kStepRepeat) {
        const auto& node = static_cast<const SR_NODE&>(*region->contents);
        lRECT e = GetRegionChainExtent(node, withAperture, onlyShown);
        // Only a real box is widened, so an empty grid stays recognisable as empty. Contents from
        // x 0 to 50 with 3 copies at step 100 reach from 0 to 250.
        if (!e.IsInverted()) {
            WidenForCopies(node.xCount, node.xStep, e.minx, e.maxx);
            WidenForCopies(node.yCount, node.yStep, e.miny, e.maxy);
        }
        return e;
    }
    if (region->kind == kTextBlock) {
        return region->contents ? GetRegionChainExtent(*region->contents, withAperture, onlyShown)
                                : kEmptyRect;
    }
    if (onlyShown && !IsRegionShown(region)) {
        return kEmptyRect;
    }
    return withAperture && !region->box.IsInverted() ? ApertureExtent(*region, region->box)
                                                     : region->box;
}

lRECT GetRegionChainExtent(const NODE& node, bool withAperture, bool onlyShown) {
    lRECT box = kEmptyRect;
    for (const REGION* region = node.chain; region != nullptr; region = region->next) {
        box.Include(GetRegionExtent(region, withAperture, onlyShown));
    }
    return box;
}

// Without allSublayers only the odd-numbered sub-layers count: number 3 is measured, number 2 is
// passed over. With onlyShown an empty or hidden entry is skipped before its chain is walked.
lRECT GetLayerEntryExtent(const LAYER_ENTRY& entry, bool withAperture, bool onlyShown,
                          bool allSublayers) {
    lRECT box = kEmptyRect;
    if (onlyShown && (entry.count == 0 || !IsLayerEntryVisible(entry))) {
        return box;
    }
    for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        if (allSublayers || (sublayer->number & 1) != 0) {
            box.Include(GetRegionChainExtent(*sublayer, withAperture, onlyShown));
        }
    }
    return box;
}

lRECT GetBankExtent(std::uint32_t bank, bool withAperture, bool onlyShown, bool allSublayers,
                    const SET_OF_SMALL_INTS* layers) {
    lRECT box = kEmptyRect;
    if (onlyShown && !IsBankShown(bank)) {
        return box;
    }
    const ELEMENT_BANK& store = Board().banks[bank];
    for (int layer = 1; layer <= store.highestUsedLayer; ++layer) {
        // Next moves the probe on to the following member, so starting one below the layer it
        // stops exactly there only if the layer is in the set. With {2, 5}, layer 3 starts at 2,
        // lands on 5 and is skipped. A null set admits every layer.
        int probe = layer - 1;
        if (layers != nullptr && !(layers->Next(probe) && probe == layer)) {
            continue;
        }
        box.Include(GetLayerEntryExtent(store.entries[static_cast<std::size_t>(layer)],
                                        withAperture, onlyShown, allSublayers));
    }
    return box;
}

lRECT GetShownBanksExtent(bool withAperture, bool onlyShown, bool allSublayers,
                          const SET_OF_SMALL_INTS* layers) {
    lRECT box = GetBankExtent(kUnselectedBank, withAperture, onlyShown, allSublayers, layers);
    box.Include(GetBankExtent(kSelectedBank, withAperture, onlyShown, allSublayers, layers));
    return box;
}

// A single layer is read straight from both banks, so onlyShown is then applied to the entry and
// its REGIONs without the bank test that GetBankExtent makes. The mask keeps the index within 0 to
// 255.
lRECT GetBoardExtent(bool withAperture, bool onlyShown, bool allSublayers, int layer) {
    if (layer == 0) {
        return GetShownBanksExtent(withAperture, onlyShown, allSublayers, nullptr);
    }
    lRECT box = kEmptyRect;
    for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        box.Include(
            GetLayerEntryExtent(Board().banks[bank].entries[static_cast<std::size_t>(layer & 0xFF)],
                                withAperture, onlyShown, allSublayers));
    }
    return box;
}

// Hidden content is left out whatever the arguments are. With paintOnly, scratch layers are
// skipped and only odd sub-layers count; selectedOnly starts the bank loop at the selected bank,
// so it runs once.
lRECT GetPickedLayersExtent(const SET_OF_SMALL_INTS& layers, bool withAperture, bool selectedOnly,
                            bool paintOnly) {
    lRECT box = kEmptyRect;
    for (int layer = 0; layers.Next(layer);) {
        if (paintOnly && (LayerDesc(layer).cfg.state & kLayerScratch) != 0) {
            continue;
        }
        for (std::size_t bank = selectedOnly ? kSelectedBank : kUnselectedBank;
             bank <= kSelectedBank; ++bank) {
            box.Include(
                GetLayerEntryExtent(Board().banks[bank].entries[static_cast<std::size_t>(layer)],
                                    withAperture, true, !paintOnly));
        }
    }
    return box;
}

// Covers layers 1 to 255 in both banks, but through paintOnly, so scratch layers, even sub-layers
// and hidden content do not contribute.
lRECT GetAllLayersExtent() {
    SET_OF_SMALL_INTS all;
    for (int layer = 1; layer <= 255; ++layer) {
        all.Set(layer, true);
    }
    return GetPickedLayersExtent(all, true, false, true);
}

bool ZoomToLayers(const SET_OF_SMALL_INTS& layers, std::int32_t marginX, std::int32_t marginY,
                  bool withAperture, bool paintOnly) {
    lRECT box = GetPickedLayersExtent(layers, withAperture, false, paintOnly);
    // Emptiness is tested before the margins are added, because they alter the very sides the test
    // looks at.
    if (box.IsInverted()) {
        return false;
    }
    box.InflateXY(marginX, marginY);
    BoardViewService().ZoomToBox(box);
    return true;
}

void IncludeRecordBox(REGION& region, const ELEMENT_RECORD& record) {
    region.box.Include(RecordBox(region.kind, record));
}

// A move frees nothing, so unlike TransformLayerEntry this walk can read the next pointer after
// the work.
int MoveLayerEntryElements(LAYER_ENTRY& entry) {
    int count = 0;
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        count += TranslateRegionChain(*sublayer);
    }
    return count;
}

void TranslateElement(const DBP& pair) {
    if (pair.element == nullptr) {
        return;
    }
    const lPOINT offset = Board().moveOffset;
    ELEMENT_RECORD* record = pair.element;
    switch (pair.region->kind) {
    case kFlash: {
        lPOINT& p = static_cast<FLASH_RECORD*>(record)->point;
        p = p + offset;
    } break;
    case kStraight: {
        END_PTS& s = static_cast<STRAIGHT_RECORD*>(record)->segment;
        s.start = s.start + offset;
        s.end = s.end + offset;
        break;
    }
    case kArc: {
        // The start and end of an arc are offsets from its centre, so moving the centre carries
        // them along.
        lPOINT& c = static_cast<ARC_RECORD*>(record)->arc.centre;
        c = c + offset;
    } break;
    case kRegionKind:
        TranslatePolyChain(&static_cast<REGION_RECORD*>(record)->group, offset);
        break;
    case kRoutingPath:
        static_cast<ROUTING_PATH_RECORD*>(record)->path.Move(offset);
        break;
    case kComponent:
        if (auto& component = static_cast<COMPONENT_RECORD*>(record)->component) {
            component->Move(offset);
        }
        break;
    default:
        break;
    }
}

// Contents of a grid are moved and counted once, not once per copy: 4 elements in a 3 by 2 grid
// add 4. The steps are distances between copies and need no change.
int TranslateRegionChain(NODE& node) {
    const lPOINT offset = Board().moveOffset;
    int count = 0;
    for (REGION* region = node.chain; region != nullptr; region = region->next) {
        if (region->kind == kStepRepeat) {
            count += TranslateRegionChain(*region->contents);
            continue;
        }
        if (region->kind == kTextBlock) {
            count += TranslateTextBlock(region);
            continue;
        }
        // A move keeps the size of the box, so it is shifted along without measuring the records
        // again.
        region->box = region->box.Translated(offset);
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            ++count;
            TranslateElement({region, record});
        }
    }
    return count;
}

int TranslateTextBlock(REGION* block) {
    if (block->contents) {
        auto& node = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
        node.origin = node.origin + Board().moveOffset;
        TranslateRegionChain(node);
    }
    return 1;
}

int TransformLayerEntry(LAYER_ENTRY& entry) {
    int expanded = 0;
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
        // A REGION the transform empties is deleted with its emptied SUBLAYER.
        SUBLAYER* next = sublayer->next;
        expanded += TransformRegionChain(*sublayer);
        sublayer = next;
    }
    return expanded;
}

int TransformRegionChain(NODE& node) {
    int expanded = 0;
    // Grids are settled before any element is transformed, because ExpandBlock needs contents that
    // still match the old steps.
    for (REGION* region = node.chain; region != nullptr;) {
        REGION* next = region->next;
        if (region->kind == kStepRepeat &&
            !TransformBlockGrid(static_cast<SR_NODE&>(*region->contents))) {
            ExpandBlock(node, region);
            ++expanded;
            next = node.chain;
        }
        region = next;
    }
    // Deleting the last REGION may take the SUBLAYER with it, so beyond this point the loop relies
    // on the saved next pointer and does not read the node again.
    for (REGION* region = node.chain; region != nullptr;) {
        REGION* next = region->next;
        if (IsBlockKind(region->kind)) {
            if (region->kind == kStepRepeat) {
                expanded += TransformRegionChain(*region->contents);
            } else if (region->contents) {
                TransformTextBlock(region);
            }
            // A block whose contents have all gone has nothing left to repeat or show, so it is
            // removed as well.
            if (region->contents && region->contents->chain == nullptr) {
                DeleteRegion(region);
            }
        } else {
            const std::uint32_t freed = TransformRecords(*region);
            // The box is rebuilt from the records, since turning the old box would not give a
            // tight one.
            RecomputeRegionBox(*region);
            if (freed != 0) {
                DeleteRegionUncounting(region, static_cast<std::int32_t>(freed));
            }
        }
        region = next;
    }
    return expanded;
}

// Only a polygon can be freed here; for the other kinds the result is true. The kind must be that
// of the REGION holding the record, as it selects the type the record is cast to.
bool TransformElementRecord(std::uint8_t kind, ELEMENT_RECORD* record) {
    switch (kind) {
    case kFlash:
        static_cast<FLASH_RECORD*>(record)->point.Transform();
        break;
    case kStraight: {
        END_PTS& s = static_cast<STRAIGHT_RECORD*>(record)->segment;
        s.start.Transform();
        s.end.Transform();
        break;
    }
    case kArc: {
        lARC& arc = static_cast<ARC_RECORD*>(record)->arc;
        arc.Transform();
        // A mirror reverses the turning sense: the ends change places so that
        // the stored arc runs clockwise again.
        arc.InitArc(TransformMirrors());
        break;
    }
    case kRegionKind: {
        lPOLYGROUP& group = static_cast<REGION_RECORD*>(record)->group;
        group.Transform(true);
        if (lPOLYGROUP::IsDegenerate(&group)) {
            FreeElementRecord(kind, record);
            return false;
        }
        break;
    }
    case kRoutingPath:
        static_cast<ROUTING_PATH_RECORD*>(record)->path.Transform();
        break;
    case kComponent:
        if (auto& component = static_cast<COMPONENT_RECORD*>(record)->component) {
            TransformComponent(*component);
        }
        break;
    default:
        break;
    }
    return true;
}

// Both banks are transformed whether they are shown or not. The status line is left alone when no
// block was expanded.
int TransformLayers(const SET_OF_SMALL_INTS& layers) {
    int expanded = 0;
    for (int layer = 0; layers.Next(layer);) {
        for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            expanded +=
                TransformLayerEntry(Board().banks[bank].entries[static_cast<std::size_t>(layer)]);
        }
    }
    if (expanded != 0) {
        SetStatusText(CountText(expanded, "step-and-repeat block", "expanded", false));
    }
    return expanded;
}

// The caller owns the copy. Kinds without element records of their own, such as the blocks, give
// null, which callers have to check.
ELEMENT_RECORD* CopyElementRecord(std::uint8_t kind, const ELEMENT_RECORD& record) {
    ELEMENT_RECORD* copy = nullptr;
    switch (kind) {
    case kFlash:
        copy = new FLASH_RECORD(static_cast<const FLASH_RECORD&>(record));
        break;
    case kStraight:
        copy = new STRAIGHT_RECORD(static_cast<const STRAIGHT_RECORD&>(record));
        break;
    case kArc:
        copy = new ARC_RECORD(static_cast<const ARC_RECORD&>(record));
        break;
    case kRegionKind:
        copy = new REGION_RECORD(static_cast<const REGION_RECORD&>(record));
        break;
    case kRoutingPath:
        copy = new ROUTING_PATH_RECORD(static_cast<const ROUTING_PATH_RECORD&>(record));
        break;
    case kComponent: {
        const auto& source = static_cast<const COMPONENT_RECORD&>(record);
        auto* component = new COMPONENT_RECORD(source);
        // The component sits behind a shared pointer, so the plain record copy would share it. A
        // separate one is made so that moving or turning the copy leaves the source where it is.
        if (source.component) {
            component->component = std::make_shared<QXT::ComponentInfo>(*source.component);
        }
        copy = component;
        break;
    }
    default:
        return nullptr;
    }
    // The copy starts outside any chain; a next pointer taken over from the source would tie it to
    // the source's records.
    copy->next = nullptr;
    return copy;
}

// Both REGIONs must be of the same kind, since the records are read by the target's kind. Each
// copy goes in at the head, so A, B, C arrive as C, B, A.
void CopyRegionRecords(REGION& target, const REGION& source) {
    for (const ELEMENT_RECORD* record = source.records; record != nullptr; record = record->next) {
        CopyRecordInto(target, *record);
    }
    target.box.Include(source.box);
}

// Splices the whole source chain in front of the target's and keeps its order: A, B before C gives
// A, B, C. Nothing is allocated, and the source is left without records.
void MoveRegionRecords(REGION& target, REGION& source) {
    if (source.records == nullptr) {
        return;
    }
    ELEMENT_RECORD* last = source.records;
    while (last->next != nullptr) {
        last = last->next;
    }
    last->next = target.records;
    target.records = source.records;
    source.records = nullptr;
    target.box.Include(source.box);
}

// The box is not widened here; CopyRegionRecords does that once for all the records.
void CopyRecordInto(REGION& region, const ELEMENT_RECORD& record) {
    ELEMENT_RECORD* copy = CopyElementRecord(region.kind, record);
    if (copy != nullptr) {
        copy->next = region.records;
        region.records = copy;
    }
}

void CopyElementToLayer(const DBP& pair, std::uint32_t bank, std::int32_t layer) {
    // The comparison relies on the order of the kinds, in which flash, draw, arc and polygon come
    // no later than kRegionKind.
    if (pair.element == nullptr || pair.region->kind > kRegionKind) {
        return;
    }
    const POSITION from = GetRegionPosition(pair.region);
    REGION* region =
        OpenRegion({bank, layer, from.sublayer}, pair.region->kind, pair.region->dcode);
    if (ELEMENT_RECORD* copy = CopyElementRecord(pair.region->kind, *pair.element)) {
        AddRecordToRegion(region, copy);
    }
}

void CopyRegionChain(NODE& target, const REGION* chain) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        CopyRegionInto(target, r);
    }
}

// Plain records may join a REGION already in the target, so the result is not necessarily new.
// Blocks are not merged: each gets its own REGION, and its contents are copied recursively.
REGION* CopyRegionInto(NODE& target, const REGION* r) {
    if (r->kind == kStepRepeat) {
        const auto& grid = static_cast<const SR_NODE&>(*r->contents);
        REGION* block = MakeStepRepeatBlock(
            target, SR_PTR{grid.xCount, grid.yCount, grid.xStep, grid.yStep, {}}, grid.blockId);
        block->box = r->box;
        CopyRegionChain(*block->contents, grid.chain);
        return block;
    }
    if (r->kind == kTextBlock) {
        REGION* block = InitRegion(kTextBlock, r->dcode);
        // The copy receives a contents node even when the source has none, so its chain can be
        // used without a null test.
        auto node = std::make_unique<TEXT_BLOCK_NODE>();
        node->type = kTextBlockNode;
        node->ownerRegion = block;
        if (r->contents) {
            const auto& source = static_cast<const TEXT_BLOCK_NODE&>(*r->contents);
            node->props = source.props;
            node->text = source.text;
            node->fontName = source.fontName;
            node->origin = source.origin;
            node->form = source.form;
        }
        block->contents = std::move(node);
        block->box = r->box;
        LinkRegionAtHead(target, block);
        if (r->contents) {
            CopyRegionChain(*block->contents, r->contents->chain);
        }
        return block;
    }
    REGION* region = FindRegionInSublayer(target.chain, r->kind, r->dcode);
    if (region == nullptr) {
        region = InitRegion(r->kind, r->dcode);
        LinkRegionAtHead(target, region);
    }
    CopyRegionRecords(*region, *r);
    return region;
}

// Moves whole REGIONs without merging those of equal kind and D-code, unlike RelinkRegionInto.
// Linking at the head reverses their order.
void MoveRegionChain(NODE& target, NODE& source, bool recount) {
    while (REGION* region = source.chain) {
        // The counting is done on both sides of the move: once while the REGION still belongs to
        // the source, and again when it hangs under the target.
        if (recount) {
            CountRegion(region, true);
        }
        source.chain = region->next;
        LinkRegionAtHead(target, region);
        if (recount) {
            CountRegion(region, false);
        }
    }
    // This may remove the source itself, so the caller must not use it afterwards unless it knows
    // the node survives.
    FreeSublayerIfEmpty(&source);
}

// Only the REGIONs directly in the chain get this owner; those inside a block belong to the
// block's own node.
void SetChainOwner(NODE& node) {
    for (REGION* region = node.chain; region != nullptr; region = region->next) {
        region->owner = &node;
    }
}

// Looks one level deep: a block that holds only empty REGIONs is kept. The node stays too, even if
// nothing is left in it.
int DeleteEmptyRegions(NODE& node) {
    int count = 0;
    for (REGION** link = &node.chain; *link != nullptr;) {
        REGION* region = *link;
        const bool empty = IsBlockKind(region->kind)
                               ? !region->contents || region->contents->chain == nullptr
                               : region->records == nullptr;
        if (empty) {
            *link = region->next;
            FreeRegionContents(*region);
            delete region;
            ++count;
        } else {
            link = &region->next;
        }
    }
    return count;
}

// Null is accepted. The node type is checked before the cast, because the contents node of a block
// is no SUBLAYER; one without an owning entry is left to whoever holds it.
void FreeSublayerIfEmpty(NODE* node) {
    if (node != nullptr && node->type == kSublayerNode && node->chain == nullptr) {
        auto* sublayer = static_cast<SUBLAYER*>(node);
        if (sublayer->ownerEntry != nullptr) {
            RemoveSublayer(sublayer);
        }
    }
}

// The REGION must already be out of its former chain. Blocks never join another one, since each
// has its own contents.
void RelinkRegionInto(NODE& node, REGION* region) {
    REGION* match = IsBlockKind(region->kind)
                        ? nullptr
                        : FindRegionInSublayer(node.chain, region->kind, region->dcode);
    if (match == nullptr) {
        LinkRegionAtHead(node, region);
        return;
    }
    // This leaves the REGION without records, so deleting it below cannot take them along.
    MoveRegionRecords(*match, *region);
    region->next = nullptr;
    delete region;
}

} // namespace kv
