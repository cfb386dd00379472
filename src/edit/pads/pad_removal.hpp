#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>

namespace kv {

// The option bits of vector pad removal.
enum PadRemovalFlag : std::uint8_t {
    kPadRemovalClearDestination = 0x01,
    kPadRemovalInsideFrame = 0x02,
    // Removed pads are transferred to the destination layer, or selected
    // without one; clear: deleted.
    kPadRemovalTransfer = 0x04,
    kPadRemovalUnused = 0x08,
    kPadRemovalStacked = 0x10,
    kPadRemovalCentreOffset = 0x20,
    kPadRemovalCurrentDCode = 0x40,
    kPadRemovalMilestone = 0x80,
};

struct PAD_REMOVAL_SETTINGS {
    std::uint8_t flags = kPadRemovalTransfer | kPadRemovalUnused | kPadRemovalStacked;
    // Grows each pad's reach in the unused and stacked searches.
    std::int32_t padGap = 0;
    // The largest centre distance of the centre-offset search.
    std::int32_t centreOffset = 0;
};

// The program's settings of the command; they last until the program ends.
PAD_REMOVAL_SETTINGS& PadRemovalSettings();

// What a run treats: the layers, the first destination layer (0 none: the
// removed pads are selected in place) and the current D-code number, which
// limits the run when the settings ask.
struct PAD_REMOVAL_TARGET {
    SET_OF_SMALL_INTS layers;
    int destination = 0;
    std::int32_t currentDcode = 0;
};

// Removes the unused, stacked and centre-offset pads of the layers as the
// settings ask, in one undo step: deleted, or transferred. An error or a user
// stop takes the whole run back. The number of pads removed, or -1.
int RemovePads(const PAD_REMOVAL_SETTINGS& settings, const PAD_REMOVAL_TARGET& target);

} // namespace kv
