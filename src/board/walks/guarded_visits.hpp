#pragma once

#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"

#include <functional>

namespace kv {

// Every group of every sub-layer of the entry, step-and-repeat contents once
// per copy with StepCopyOffset moved and text blocks entered with the block as
// the override sub-layer. Sub-layers that draw clear only with includeClear.
// False when the callback stopped the walk, or when it ran out of memory or
// the user cancelled (both reported here); other exceptions pass.
bool VisitRegionGuarded(const LAYER_ENTRY& entry, bool onlyShown, bool includeClear,
                        const RegionTest& callback);

using SublayerTest = std::function<bool(SUBLAYER*)>;
// The first sub-layer of the entry the callback accepts, null when none; out
// of memory and a user cancel are reported as above and give null.
SUBLAYER* FindSublayerGuarded(const LAYER_ENTRY& entry, const SublayerTest& callback);
// The same over the bank's entries 1..highest; the first hit.
SUBLAYER* FindSublayerInBank(std::uint32_t bank, const SublayerTest& callback);

} // namespace kv
