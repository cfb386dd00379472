#pragma once

#include <cstdint>

namespace kv {

// The silkscreen layer kept clear of the padmaster's pads.
struct SILK_CLIP {
    std::uint32_t silkLayer = 0;
    std::uint32_t padLayer = 0;
    // Kept between the pads and the silkscreen, database units.
    std::int32_t clearance = 0;
    // Clipping: shorter pieces are dropped. Scratches: remnants up to about
    // this long are scratched out too. 0 = none.
    std::int32_t shortest = 0;
    // Only elements whose box lies inside the frame take part.
    bool insideFrame = false;
    // Clipping: each cut trace is deleted, else it stays and is selected.
    bool deleteOriginals = true;
};

// Scratch regions on a new clear sub-layer of the silkscreen layer over every
// pad (grown by the clearance) that meets the silkscreen, and over the short
// remnants left between them; committed with undo, reported in an information
// box. The number of regions added, -1 for equal layers.
int ScratchSilkscreen(const SILK_CLIP& clip);

// Every unselected straight trace of the silkscreen layer that comes closer
// than the clearance to an unselected pad of the padmaster layer is cut; its
// pieces outside, at least the shortest length long, are added unselected.
// Committed with undo and reported in an information box; the number of
// traces cut, -1 when refused (equal layers, no pads, no traces, an undefined
// pad shape, a No to the text blocks' warning).
int ClipSilkscreenTraces(const SILK_CLIP& clip);

} // namespace kv
