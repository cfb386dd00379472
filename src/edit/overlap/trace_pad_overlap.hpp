#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>

namespace kv {

// The operation codes the settings keep.
enum class OverlapOperation : std::uint8_t {
    kTransferDuplicates = 0,
    kRetractFromHoles = 1,
    kRetractToPadBorders = 2,
    kTransferCoveredTraces = 3,
    kExtendToPadCentres = 4,
    kExtendAtEndpoints = 5,
    kTransferDangling = 6,
    kReplaceLinearChains = 7,
};

enum OverlapFlag : std::uint8_t {
    kOverlapClearDestination = 0x01,
    kOverlapInsideFrame = 0x02,
    // "obstructed" for the covered-traces transfer, "outside" for the
    // retraction to pad borders.
    kOverlapOutsideVariant = 0x04,
    // The extension to pad centres starts from ends anywhere inside a pad.
    kOverlapFromInsidePads = 0x08,
};

struct OVERLAP_SETTINGS {
    // Database units.
    std::int32_t margin = 0;
    OverlapOperation operation = OverlapOperation::kTransferDuplicates;
    std::uint8_t flags = 0;
};

// The choices of the operation page, in order; their index is also the
// script's Operation argument.
inline constexpr int kOverlapChoiceCount = 11;
// Sets the operation and its variant bit of a choice; any other index is
// the chain replacement.
void ApplyOverlapChoice(int index, OVERLAP_SETTINGS& settings);
// The choice the settings stand for.
int OverlapChoiceOf(const OVERLAP_SETTINGS& settings);

// What a run treats: the source layers and the destination layer (0 none).
struct OVERLAP_TARGET {
    SET_OF_SMALL_INTS layers;
    int destination = 0;
};

// Runs the choice over each source layer in one undo step and shows
// "%d found". Transfers move what they find to the destination, or only count
// it without one; repairs change the traces where they are. A stop (Escape,
// error 50) takes the run back. The number found, or -1 when stopped.
int RunTracePadOverlap(int index, OVERLAP_SETTINGS settings, const OVERLAP_TARGET& target);

} // namespace kv
