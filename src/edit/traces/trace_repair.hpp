#pragma once

#include <cstdint>

namespace kv {

// The selected draws (straight and arc) tidied at their free ends in one
// edit step: exact duplicates deleted, ends closer than connectDistance
// joined, overshoots past a crossing of at most largestClip (kTrimNoLimit:
// any) and at most largestClipFraction of the draw clipped; 0 turns a part
// off. The changed and new draws end selected; the status line counts them
// and the duplicates removed. A selection holding step-and-repeat blocks asks
// warning 36 first. False when declined or failed.
bool ConnectOrClipSelectedTraces(std::uint32_t connectDistance, std::uint32_t largestClip,
                                 double largestClipFraction);

// The two selected draws trimmed to each other: clipped at their crossing
// without a length limit when they cross, else joined across the gap between
// them. False unless exactly two draws are selected, or when the trim did
// not run.
bool TrimPickedPair();

// The selected draws broken where they cross each other, in one edit step;
// statement 265 recorded. The pieces end selected.
bool BreakSelectedTraces();

// Selects the draws of the active layers that another draw crosses other
// than at their ends, the selection cleared first; statement 243 recorded.
// The number selected, -1 when aborted.
int SelectIntersectingTraces();

} // namespace kv
