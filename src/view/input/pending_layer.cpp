/*
 * Builds a layer number from typed digits and makes it current on commit.
 */
#include "view/input/pending_layer.hpp"

#include "view/selection/current_state.hpp"

#include <utility>

namespace kv::view {

namespace {

constexpr int kHighestTypedLayer = 255;

} // namespace

bool PENDING_LAYER::AddDigit(int digit) {
    if (digit < 0 || digit > 9) {
        return false;
    }
    // After 2 and 5 the number is 25; a 6 would make 256 and is refused, while a 5 still gives
    // 255. Leading zeros leave nothing pending.
    const int next = number_ * 10 + digit;
    if (next > kHighestTypedLayer) {
        return false;
    }
    number_ = next;
    return true;
}

bool PENDING_LAYER::Commit(Job& job) {
    // Cleared first, so the number is gone even if the layer change fails.
    const int layer = std::exchange(number_, 0);
    return layer != 0 && SetCurrentLayer(job, layer, true);
}

PENDING_LAYER& PendingLayer() {
    static PENDING_LAYER pending;
    return pending;
}

} // namespace kv::view
