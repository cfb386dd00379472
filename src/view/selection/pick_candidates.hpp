#pragma once

#include "board/store/board_storage.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/element_ref.hpp"
#include "geometry/primitives/point.hpp"
#include "view/selection/pick_distances.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kv::view {

// One element at the best distance, with the offset of the step-and-repeat
// copy it was met in.
struct PICK_CANDIDATE {
    DBP element{nullptr, nullptr};
    lPOINT blockOffset{0, 0};
};

// The sort record of a candidate while a tie is broken: ordered by layer,
// sub-layer, kind (unsigned) and D-code index; bank and candidate take no
// part.
struct SELECTED_EL {
    std::size_t candidate = 0;
    std::int32_t bank = 0;
    std::int32_t layer = 0;
    std::int32_t sublayer = 0;
    std::uint8_t kind = kNoKind;
    std::int32_t dcode = 0;
};
bool SelectedElLess(const SELECTED_EL& a, const SELECTED_EL& b);
bool SelectedElSameKey(const SELECTED_EL& a, const SELECTED_EL& b);
SELECTED_EL SelectedElOf(const PICK_CANDIDATE& candidate, std::size_t index);

// Pick groups (the select tool's kinds and the criterion's).
inline constexpr std::uint8_t kPickPads = 0x01;
inline constexpr std::uint8_t kPickTraces = 0x02;
inline constexpr std::uint8_t kPickAreas = 0x10;
inline constexpr std::uint8_t kPickAll = kPickPads | kPickTraces | kPickAreas;

inline constexpr std::uint8_t kAllPickRegionKinds = 0x3F;
constexpr std::uint8_t PickRegionKind(std::uint8_t kind) {
    return static_cast<std::uint8_t>(1U << kind);
}

// Banks of a pick: one bank, or both (bank 1 walked first).
inline constexpr std::uint32_t kPickBothBanks = 4;

// Called for every element before it is measured, with the walk's
// CurrentGeometry() filled; false leaves the element out.
using PICK_HOOK = std::function<bool()>;

// The candidate search of the picks, kept in the view's pick state; a pick
// must not start inside another's hook.
struct PICK_SEARCH {
    std::uint32_t best = kNoPickDistance;
    std::vector<PICK_CANDIDATE> candidates;
    // The select tool's pickable groups.
    std::uint8_t toolKinds = kPickAll;
    // Where the user last clicked; most picks pick there.
    lPOINT clickPoint{0, 0};
    // The active element shown last; -1 after every choice of a candidate.
    int steppingIndex = -1;
};

// How draws and arcs are measured: by their line, by their ends (only
// when an end lies in the visible window; ties broken by the line, or not),
// or draws by the perpendicular alone.
enum class TraceRule : std::uint8_t { kLine, kEnds, kEndsUntied, kPerpendicular };

// What one general pick measures.
struct PICK_REQUEST {
    lPOINT point{0, 0};
    std::uint32_t maxDistance = kNoPickDistance;
    std::uint32_t bank = kPickBothBanks;
    TraceRule traceRule = TraceRule::kLine;
    // kWalk* flags of element_walker.hpp.
    unsigned walkMode = 7;
    // Pick groups allowed (already narrowed by the criterion).
    std::uint8_t kinds = kPickAll;
    // REGION kinds measured, one bit per kind (1 << kFlash ..), within the
    // groups: a pick of arcs apart from traces, or of one area kind.
    std::uint8_t regionKinds = kAllPickRegionKinds;
    SET_OF_SMALL_INTS layers;
    // Null accepts every element.
    PICK_HOOK hook;
    // A further pass: the list and the best distance of the last one stay.
    bool keepCandidates = false;
};

// Fills the candidate list with every element at the smallest distance; the
// request's point becomes the pick point.
void CollectPickCandidates(const PICK_REQUEST& request);

// The candidate to take: the only one, or of the sorted tie the one after
// the previous pick's key (after the last the first), else the first. Empty
// without candidates. Resets the stepping index.
std::optional<PICK_CANDIDATE> ChooseCandidate(const std::optional<SELECTED_EL>& previous);

} // namespace kv::view
