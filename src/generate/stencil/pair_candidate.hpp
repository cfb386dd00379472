#pragma once

namespace kv {

// Exactly two shown selected flashes of one rectangular D-code on one layer,
// the line through their centres along a side of the shape: what the pair
// commands treat.
bool IsHomebasePairCandidate();

} // namespace kv
