/*
 * Walks layers, sublayers and region chains down to single records and calls the routine given for
 * each region's kind. Routines take no arguments: they read the record from the shared current
 * geometry, and the cull box, repeat offset and current block from the shared walk state. Code
 * that enters a block changes that state and puts it back on return. The walks' bool result tells
 * whether a routine stopped a region, not whether anything was drawn.
 */
#include "view/render/element_walker.hpp"

#include "board/elements/element_bbox.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/numbers/numeric.hpp"
#include "view/navigation/view_state.hpp"

#include <algorithm>

namespace kv::view {

namespace {

// Thrown by StopRegionWalk, caught by the walk of the REGION.
struct REGION_WALK_STOP {};

bool WalkChain(REGION* chain, const WALK_ROUTINES& routines, bool enterBlocks, WalkFetch fetch);

// Adds in 64 bits and clamps, so a point near the 32-bit limit stays at the edge instead of
// wrapping to the other side.
lPOINT Moved(lPOINT p, lPOINT offset) {
    return {SaturateToInt32(std::int64_t{p.x} + offset.x),
            SaturateToInt32(std::int64_t{p.y} + offset.y)};
}

// How far an element reaches beyond its own points on each axis; PrepareRegionWalk widens the
// window by it. Kinds not handled here get no margin.
lPOINT ApertureHalfExtent(const REGION& region) {
    if (region.kind <= kArc) {
        // Growing a box that is just the point 0, 0 makes its upper corner the aperture's reach.
        const lRECT grown = InflateByAperture(region.dcode, {0, 0, 0, 0});
        // Round draws and arcs reach as far in every direction.
        if (region.kind == kFlash) {
            return {grown.maxx, grown.maxy};
        }
        const std::int32_t reach = std::max(grown.maxx, grown.maxy);
        return {reach, reach};
    }
    if (region.kind == kRoutingPath && region.dcode < 256) {
        // Half the diameter, rounded up: 7 gives 4, so an odd size is not cut short.
        const std::int32_t reach = (Board().tools.diameter[region.dcode] + 1) / 2;
        return {reach, reach};
    }
    return {0, 0};
}

// The renderer's fetch: holes under a pixel either way are left out unless
// every hole is to be shown. The group is a copy only when a hole goes.
const lPOLYGROUP* RenderedGroup(const lPOLYGROUP& stored) {
    if (TheWalkState().showAllHoles || stored.polys == nullptr) {
        return &stored;
    }
    const DPOINT scale = TheView().scale;
    // Both sides must be under a pixel. At a scale of 0.01, a hole of 90 by 50 units measures 0.9
    // by 0.5 and goes, while one of 90 by 200 stays.
    const auto small = [scale](const lPOLY& hole) {
        return (static_cast<double>(hole.box.maxx) - hole.box.minx) * scale.x < 1.0 &&
               (static_cast<double>(hole.box.maxy) - hole.box.miny) * scale.y < 1.0;
    };
    // Looks first without changing anything. The scan starts at the second polygon, so the first
    // one is never dropped.
    bool anySmall = false;
    for (const lPOLY* hole = stored.polys->next; hole != nullptr; hole = hole->next) {
        anySmall = anySmall || small(*hole);
    }
    if (!anySmall) {
        return &stored;
    }
    // One static group serves every call, so the returned pointer holds only until the next group
    // with a small hole is fetched. The deletes below need the assignment to have copied the
    // holes, since the stored group must keep its own.
    static lPOLYGROUP fetched;
    fetched = stored;
    // link is the pointer that leads to the hole, so unlinking needs no previous node. It stays
    // put after a removal, which lets several small holes in a row go.
    for (lPOLY** link = &fetched.polys->next; *link != nullptr;) {
        lPOLY* hole = *link;
        if (small(*hole)) {
            *link = hole->next;
            delete hole;
        } else {
            link = &hole->next;
        }
    }
    return &fetched;
}

// Record and offset must be in place before the fetch, which reads them from the shared geometry.
void LoadRecord(REGION& region, ELEMENT_RECORD& record, lPOINT offset, WalkFetch fetch) {
    CURRENT_GEOMETRY& g = CurrentGeometry();
    g.region = &region;
    g.record = &record;
    g.offset = offset;
    FetchCurrentGeometry(region.kind, fetch);
}

// False when a routine stopped the REGION.
bool WalkRecords(REGION& region, const std::function<void()>& routine, WalkFetch fetch) {
    const WALK_STATE& state = TheWalkState();
    // The catch surrounds the loop, so a stop skips the rest of this region's records and nothing
    // beyond them.
    try {
        for (ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
            // PrepareRegionWalk must have set cullBox for this region. It is already shifted back
            // by the repeat offset, so stored boxes are compared unmoved.
            if (!state.noCulling && RecordBox(region.kind, *record).IsDisjoint(state.cullBox)) {
                continue;
            }
            LoadRecord(region, *record, state.repeatOffset, fetch);
            routine();
        }
    } catch (const REGION_WALK_STOP&) {
        return false;
    }
    return true;
}

// Each copy's offset is worked out from the saved outer one, which makes nested blocks add up:
// with an outer x of 1000 and an xStep of 200, copy 2 lies at 1400. A copy that reports false ends
// both loops.
bool WalkStepRepeatCopies(const SR_NODE& block, const WALK_ROUTINES& routines, WalkFetch fetch) {
    WALK_STATE& state = TheWalkState();
    const lPOINT saved = state.repeatOffset;
    bool result = true;
    for (std::int32_t j = 0; j < block.yCount && result; ++j) {
        for (std::int32_t i = 0; i < block.xCount && result; ++i) {
            state.repeatOffset = {SaturateToInt32(saved.x + std::int64_t{i} * block.xStep),
                                  SaturateToInt32(saved.y + std::int64_t{j} * block.yStep)};
            result = WalkChain(block.chain, routines, true, fetch);
        }
    }
    state.repeatOffset = saved;
    return result;
}

// Contents are walked at the unchanged repeat offset. A nested text block replaces currentBlock
// and puts it back, so routines see the innermost one.
bool WalkCompositeBlock(REGION& block, const WALK_ROUTINES& routines, WalkFetch fetch) {
    WALK_STATE& state = TheWalkState();
    REGION* const saved = state.currentBlock;
    state.currentBlock = &block;
    const bool result = WalkChain(block.contents->chain, routines, true, fetch);
    state.currentBlock = saved;
    return result;
}

// A stopped region and a stopped block act differently. After a region, the chain goes on and only
// the result remembers the stop; after a block reports false, the chain ends at once.
bool WalkChain(REGION* chain, const WALK_ROUTINES& routines, bool enterBlocks, WalkFetch fetch) {
    bool result = true;
    for (REGION* region = chain; region != nullptr; region = region->next) {
        if (region->kind == kStepRepeat || region->kind == kTextBlock) {
            if (enterBlocks && region->contents) {
                const bool inner =
                    region->kind == kStepRepeat
                        ? WalkStepRepeatCopies(static_cast<const SR_NODE&>(*region->contents),
                                               routines, fetch)
                        : WalkCompositeBlock(*region, routines, fetch);
                if (!inner) {
                    return false;
                }
            }
            continue;
        }
        // The kind indexes the routines below, so larger values must be turned away first.
        // PrepareRegionWalk also sets up the culling that WalkRecords relies on.
        if (region->kind > kComponent || !PrepareRegionWalk(region)) {
            continue;
        }
        const std::function<void()>& routine = routines[region->kind];
        if (routine && !WalkRecords(*region, routine, fetch)) {
            result = false;
        }
        // The reach belongs to this region's aperture, so it is cleared once the routine has run.
        TheWalkState().apertureHalf = {0, 0};
    }
    return result;
}

bool WalkBoardBanks(int layer, bool selectedOnly, const WALK_ROUTINES& routines, unsigned flags) {
    bool result = true;
    // Ends at the selected bank in either case, so the unselected bank must have the lower number.
    for (std::uint32_t bank = selectedOnly ? kSelectedBank : kUnselectedBank; bank <= kSelectedBank;
         ++bank) {
        const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
        // The walk stands left of the && so that a stop in one bank does not keep the other from
        // being walked. The loops over layers and sublayers below do the same.
        result = WalkLayerEntry(entry, routines, flags) && result;
    }
    return result;
}

// Both board banks of the set's members that pass (all without a
// predicate), in ascending order.
bool WalkSetMembers(const SET_OF_SMALL_INTS& set, const IntPredicate& passes,
                    const WALK_ROUTINES& routines, unsigned flags) {
    bool result = true;
    for (int layer = 0; set.Next(layer);) {
        if (!passes || passes(layer)) {
            result = WalkBoardBanks(layer, false, routines, flags) && result;
        }
    }
    return result;
}

} // namespace

CURRENT_GEOMETRY& CurrentGeometry() {
    static CURRENT_GEOMETRY geometry;
    return geometry;
}

WALK_STATE& TheWalkState() {
    static WALK_STATE state;
    return state;
}

// Fills only the field for the given kind; the others keep older values. Flashes, straights and
// arcs are copied with the offset added, whereas polygons, paths and components are handed out as
// pointers to unmoved data. Gives false without a record or for a kind with no geometry.
bool FetchCurrentGeometry(std::uint8_t kind, WalkFetch fetch) {
    CURRENT_GEOMETRY& g = CurrentGeometry();
    if (g.record == nullptr) {
        return false;
    }
    const lPOINT offset = g.offset;
    ELEMENT_RECORD& record = *g.record;
    switch (kind) {
    case kFlash:
        g.flash = Moved(static_cast<FLASH_RECORD&>(record).point, offset);
        return true;
    case kStraight: {
        const END_PTS& s = static_cast<STRAIGHT_RECORD&>(record).segment;
        g.straight = {Moved(s.start, offset), Moved(s.end, offset)};
        return true;
    }
    case kArc:
        // The ends are relative to the centre: only the centre moves.
        g.arc = static_cast<ARC_RECORD&>(record).arc;
        g.arc.centre = Moved(g.arc.centre, offset);
        return true;
    case kRegionKind: {
        const lPOLYGROUP& group = static_cast<REGION_RECORD&>(record).group;
        g.polygons = fetch == WalkFetch::kRender ? RenderedGroup(group) : &group;
        return true;
    }
    case kRoutingPath:
        g.path = &static_cast<ROUTING_PATH_RECORD&>(record).path;
        return true;
    case kComponent:
        g.component = static_cast<COMPONENT_RECORD&>(record).component.get();
        return true;
    default:
        return false;
    }
}

// Call this only from a routine that a walk is running, because WalkRecords is where the exception
// is caught.
void StopRegionWalk() {
    throw REGION_WALK_STOP{};
}

// Must run before a region's records are walked. False means the region is null, empty, hidden or,
// with culling on, out of view.
bool PrepareRegionWalk(REGION* region) {
    if (region == nullptr || region->records == nullptr || !IsRegionShown(region)) {
        return false;
    }
    WALK_STATE& state = TheWalkState();
    state.apertureHalf = ApertureHalfExtent(*region);
    lRECT cull = TheView().visibleWindow;
    // Keeps elements whose points lie just outside the window but whose drawn edge comes into it.
    // With a left edge of 1000, a reach of 20 and a repeat offset of 300, the cull box starts at
    // 680.
    cull.InflateXY(state.apertureHalf.x, state.apertureHalf.y);
    state.cullBox = cull.TranslatedBack(state.repeatOffset);
    return state.noCulling || !region->box.IsDisjoint(state.cullBox);
}

// Routines get the stored polygons with every hole, where RenderWalkRegionElements may leave out
// tiny ones.
bool WalkRegionElements(REGION* chain, const WALK_ROUTINES& routines, bool enterBlocks) {
    return WalkChain(chain, routines, enterBlocks, WalkFetch::kStored);
}

bool RenderWalkRegionElements(REGION* chain, const WALK_ROUTINES& routines, bool enterBlocks) {
    return WalkChain(chain, routines, enterBlocks, WalkFetch::kRender);
}

bool WalkLayerEntry(const LAYER_ENTRY& entry, const WALK_ROUTINES& routines, unsigned flags) {
    // A skipped entry returns true, since false is kept for a routine's stop.
    if (!IsLayerEntryShown(entry)) {
        return true;
    }
    const bool negative =
        (LayerDesc(static_cast<int>(entry.layer)).cfg.state & kLayerNegative) != 0;
    if (negative && (flags & kWalkNegativeLayers) == 0) {
        return true;
    }
    bool result = true;
    for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        result = WalkRegionChainForPrint(*sublayer, routines, flags) && result;
    }
    return result;
}

bool WalkRegionChainForPrint(const SUBLAYER& sublayer, const WALK_ROUTINES& routines,
                             unsigned flags) {
    // Even sublayer numbers such as 2 and 4 are scratch and need kWalkClearLevels; odd ones need
    // no flag.
    const bool scratch = sublayer.number % 2 == 0;
    if (scratch && (flags & kWalkClearLevels) == 0) {
        return true;
    }
    // Set before the walk so that routines can tell which sort of sublayer they are on.
    TheWalkState().scratch = scratch;
    return WalkRegionElements(sublayer.chain, routines, (flags & kWalkEnterBlocks) != 0);
}

bool WalkSelectedOrAll(bool selectedOnly, const WALK_ROUTINES& routines, bool enterBlocks,
                       bool includeClear) {
    // Negative layers are included whatever the arguments say.
    const unsigned flags = (enterBlocks ? kWalkEnterBlocks : 0u) |
                           (includeClear ? kWalkClearLevels : 0u) | kWalkNegativeLayers;
    bool result = true;
    // Runs from the highest used layer down to 1, the reverse of the layer-set walks.
    for (int layer = HighestUsedLayer(); layer >= 1; --layer) {
        result = WalkBoardBanks(layer, selectedOnly, routines, flags) && result;
    }
    return result;
}

bool WalkLayerSet(const SET_OF_SMALL_INTS& set, const IntPredicate& passes,
                  const WALK_ROUTINES& routines) {
    return WalkSetMembers(set, passes, routines,
                          kWalkEnterBlocks | kWalkClearLevels | kWalkNegativeLayers);
}

// Passing only kWalkEnterBlocks leaves out negative layers and even sublayers, both of which
// WalkLayerSet visits.
bool WalkLayerSetBothBanks(const SET_OF_SMALL_INTS& set, const WALK_ROUTINES& routines) {
    return WalkSetMembers(set, nullptr, routines, kWalkEnterBlocks);
}

} // namespace kv::view
