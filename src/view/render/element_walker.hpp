#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <array>
#include <cstdint>
#include <functional>

namespace kv {
struct ELEMENT_RECORD;
struct LAYER_ENTRY;
struct REGION;
struct ROUTING_PATH;
struct SUBLAYER;
struct lPOLYGROUP;
namespace QXT {
struct ComponentInfo;
}
} // namespace kv

namespace kv::view {

// The element the walk is at. Flashes, draws and arc centres carry the repeat
// offset added (arc ends are relative to the centre); polygon groups, paths
// and components are the stored ones, to be moved by `offset`.
struct CURRENT_GEOMETRY {
    REGION* region = nullptr;
    ELEMENT_RECORD* record = nullptr;
    lPOINT flash{0, 0};
    END_PTS straight{};
    lARC arc{};
    const lPOLYGROUP* polygons = nullptr;
    const ROUTING_PATH* path = nullptr;
    const QXT::ComponentInfo* component = nullptr;
    lPOINT offset{0, 0};
};

// The walk's state: the culling box is the visible window grown by the
// REGION's aperture and shifted back by the repeat offset.
struct WALK_STATE {
    lPOINT apertureHalf{0, 0};
    lRECT cullBox{0, 0, 0, 0};
    lPOINT repeatOffset{0, 0};
    // The composite (text) block being walked; null outside blocks.
    REGION* currentBlock = nullptr;
    bool noCulling = false;
    bool showAllHoles = false;
    // The sub-layer being walked draws clear.
    bool scratch = false;
};

CURRENT_GEOMETRY& CurrentGeometry();
WALK_STATE& TheWalkState();

// One routine per REGION kind (0 flash .. 5 component), called once per
// element with CurrentGeometry() filled; an empty routine skips its kind.
using WALK_ROUTINES = std::array<std::function<void()>, 6>;

// How a region's polygons are fetched: as stored, or as the renderer draws
// them, holes under a pixel left out unless WALK_STATE::showAllHoles.
enum class WalkFetch : std::uint8_t { kStored, kRender };

// Layer walk flags.
inline constexpr unsigned kWalkEnterBlocks = 0x01;
inline constexpr unsigned kWalkClearLevels = 0x02;
inline constexpr unsigned kWalkNegativeLayers = 0x04;

// Loads the geometry of CurrentGeometry()'s record as an element of the
// kind, moved by its offset; false without a record or for a kind without
// elements. A fetched polygon group lives until the next fetch.
bool FetchCurrentGeometry(std::uint8_t kind, WalkFetch fetch = WalkFetch::kStored);
// Ends the REGION being walked from inside a routine; the walk goes on with
// the next REGION. Does not return.
[[noreturn]] void StopRegionWalk();
// False for a REGION without records, not shown, or outside the culling box;
// otherwise the aperture and the culling box are set for it.
bool PrepareRegionWalk(REGION* region);
// Walks the chain, with enterBlocks the copies of step-and-repeat blocks
// (columns within rows, each with its offset) and the contents of composite
// blocks. False when a routine stopped a REGION.
bool WalkRegionElements(REGION* chain, const WALK_ROUTINES& routines, bool enterBlocks);
// The same with the renderer's fetch of region polygons.
bool RenderWalkRegionElements(REGION* chain, const WALK_ROUTINES& routines, bool enterBlocks);
// One shown layer entry: negative layers only with kWalkNegativeLayers,
// clear levels only with kWalkClearLevels.
bool WalkLayerEntry(const LAYER_ENTRY& entry, const WALK_ROUTINES& routines, unsigned flags);
// One sub-layer of a layer entry, as WalkLayerEntry walks each: a clear level
// only with kWalkClearLevels, its polarity in WALK_STATE::scratch.
bool WalkRegionChainForPrint(const SUBLAYER& sublayer, const WALK_ROUTINES& routines,
                             unsigned flags);
// From the highest used layer down, the selected bank alone or both board
// banks (unselected first), negative layers included.
bool WalkSelectedOrAll(bool selectedOnly, const WALK_ROUTINES& routines, bool enterBlocks,
                       bool includeClear);
// The set's layers in both board banks, blocks entered, clear levels and
// negative layers left out.
bool WalkLayerSetBothBanks(const SET_OF_SMALL_INTS& set, const WALK_ROUTINES& routines);
// The set's layers that pass, in both board banks where shown, blocks
// entered, clear levels and negative layers included.
bool WalkLayerSet(const SET_OF_SMALL_INTS& set, const IntPredicate& passes,
                  const WALK_ROUTINES& routines);

} // namespace kv::view
