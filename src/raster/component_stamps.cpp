#include "raster/component_stamps.hpp"

#include "board/store/board_storage.hpp"

#include <bit>
#include <cmath>

namespace kv::view {

COMPONENT_STAMP* COMPONENT_STAMPS::For(const QXT::ComponentInfo& component, double scale,
                                       bool fillBody) {
    if (!std::isfinite(component.ccwDegrees)) {
        return nullptr;
    }
    if (scale != scale_ || fillBody != fillBody_) {
        stamps_.clear();
        scale_ = scale;
        fillBody_ = fillBody;
    }
    return &stamps_[{component.packageId, component.ccwDegrees, component.mirrorX}];
}

void COMPONENT_STAMPS::Clear() {
    stamps_.clear();
}

std::size_t COMPONENT_STAMPS::LOOK_HASH::operator()(const LOOK& look) const {
    // 0 and -0 are one turn.
    const auto turn = std::bit_cast<std::uint64_t>(look.ccwDegrees == 0 ? 0.0 : look.ccwDegrees);
    std::uint64_t h = (std::uint64_t{look.packageId} << 1 | (look.mirrorX ? 1U : 0U)) ^
                      (turn * 0x9E3779B97F4A7C15ULL);
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

} // namespace kv::view
