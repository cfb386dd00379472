#pragma once

#include "geometry/primitives/clist.hpp"
#include "geometry/primitives/simple_pad.hpp"

namespace kv {

struct DC_SHAPE;
struct REGION;

// The aperture shape of the group's D-code (the empty D-code's for none).
const DC_SHAPE& RegionShape(const REGION& region);

// Pad kinds of a flash.
inline constexpr std::int32_t kRoundPad = 0;
inline constexpr std::int32_t kRectanglePad = 3;
inline constexpr std::int32_t kNoSimplePad = 4;

// The flash as a simple pad: round for a round aperture; rectangular for a
// square or rectangle turned by a quarter turn or none, and for a custom
// shape, whose piece under the shape origin gives the box (the pad centred
// on that box); kNoSimplePad for every other shape.
SIMPLE_PAD PadFromFlash(const DBP& flash);
// A flash group on a paint sub-layer whose aperture has width and height:
// the groups the pad collectors take.
bool IsSizedPaintFlashGroup(REGION* region);
// Appends the pads of a flash group on a paint sub-layer, each moved by
// StepCopyOffset, up to the first flash that is no simple pad; nothing for
// other kinds and for shapes without width or height. Always true, so that a
// walk goes on.
bool CollectRegionPads(REGION* region, CListE<SIMPLE_PAD>& target);
// The pads of the layer's flashes, unselected bank first, step-and-repeat
// copies each with its own pads; nothing for a layer below 1.
void CollectFlashPads(int layer, CListE<SIMPLE_PAD>& target);

} // namespace kv
