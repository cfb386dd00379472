#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>

namespace kv {

struct DC_SHAPE;

// The fillet flags of the settings record.
enum FilletFlag : std::uint8_t {
    // The layer page's choice.
    kFilletLayerChoice = 0x01,
    kFilletInsideFrame = 0x02,
    // Snowman D-codes of exactly the snowman's shape, made when missing;
    // clear: the nearest round D-code within the tolerance.
    kFilletNewSnowmanDCodes = 0x04,
    kFilletCurrentDCode = 0x08,
    // The snowman's size from the pad and the trace; clear: the pad only.
    kFilletSizeFromTrace = 0x10,
    // Teardrops; clear: snowman pads.
    kFilletTeardrop = 0x20,
    kFilletMilestone = 0x40,
    // Teardrops get a D-code of their own; clear: the trace's.
    kFilletNewTeardropDCode = 0x80,
};

// The filleting settings, as the settings record keeps them.
struct FILLET_SETTINGS {
    std::uint8_t flags = kFilletNewSnowmanDCodes | kFilletSizeFromTrace | kFilletTeardrop;
    // Sizes of the D-codes made are rounded to decimals + 2 decimals.
    std::uint8_t snowmanDecimals = 1;
    // RF: the snowman's size as a part of the pad's.
    double reduction = 0.5;
    // The snowman D-code tolerance, a part of its diameter.
    double tolerance = 0.1;
    // PF: the snowman's centre as a part of the pad's radius.
    double centreFactor = 1.0;
    // Where a teardrop starts, in pad radii; above 1.
    double teardropFactor = 1.5;
    std::int32_t firstNewDCode = 100;
};

// What a run treats: the layers, the tools' destination layer (recorded
// only) and the current D-code number, which limits the run when the
// settings ask.
struct FILLET_TARGET {
    SET_OF_SMALL_INTS layers;
    int destination = 0;
    std::int32_t currentDcode = 0;
};

// The decimals a database size has: 7 with 1 nm units, else 6. The snowman
// decimals go up to it.
int DatabaseDigits();

// Whether pads of the shape take fillets: squares and octagons as round
// pads, rectangles, rounded rectangles and bullets as obrounds, then the
// strict test of the crossing pass.
bool PadKindAllowsFillet(const DC_SHAPE& shape);

// Adds teardrops or snowman pads where the traces of the layers enter their
// pads, in one undo step, and reports "Traces added = %d. D Codes set = %d"
// ("Pads ..." for snowmen) or "No fillets". Inconsistent snowman factors (RF
// + PF at most 1) are refused with a message. A D-code that cannot be had
// (error 94) or a user stop takes the whole run back. The number of elements
// added, or -1.
int AddFilleting(const FILLET_SETTINGS& settings, const FILLET_TARGET& target);

} // namespace kv
