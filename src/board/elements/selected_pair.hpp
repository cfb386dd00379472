#pragma once

#include "geometry/primitives/element_ref.hpp"

#include <array>
#include <cstdint>

namespace kv {

// Up to two selected elements that are shown, in walk order: layers from the
// selection bank's highest down, sub-layers and groups in order. A block
// counts as one element.
struct SELECTED_PAIR {
    // 0, 1, 2, or -1 for more than two.
    std::int32_t foundCount = 0;
    std::array<DBP, 2> slots{DBP{nullptr, nullptr}, DBP{nullptr, nullptr}};

    // Collects from the selection bank.
    SELECTED_PAIR();
    bool Add(const DBP& reference);
};

inline SELECTED_PAIR CollectUpToTwoShownElements() {
    return SELECTED_PAIR();
}

} // namespace kv
