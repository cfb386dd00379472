#pragma once

#include <cstdint>

namespace kv::polyfill {

// v moved to a whole number of grid steps, up or down.
inline std::int64_t SnapToGrid(std::int64_t v, std::int32_t grid, bool up) {
    std::int64_t q = v / grid;
    const std::int64_t rest = v % grid;
    if (rest > 0 && up) {
        ++q;
    } else if (rest < 0 && !up) {
        --q;
    }
    return q * grid;
}

} // namespace kv::polyfill
