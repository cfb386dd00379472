/*
 * Finds or adds the stamp shared by components of one package, turn and mirror; the table holds
 * looks for a single scale and body fill at a time.
 */
#include "raster/component_stamps.hpp"

#include "board/store/board_storage.hpp"

#include <cmath>
#include <cstdint>

namespace kv::view {

namespace {

// Package ids index the looks; ids past this many are no list's.
constexpr std::uint32_t kMaxPackageIds = 1U << 20;

} // namespace

COMPONENT_STAMP* COMPONENT_STAMPS::For(const QXT::ComponentInfo& component, double scale,
                                       bool fillBody) {
    if (!std::isfinite(component.ccwDegrees) || component.packageId >= kMaxPackageIds) {
        return nullptr;
    }
    if (scale != scale_ || fillBody != fillBody_) {
        Clear();
        scale_ = scale;
        fillBody_ = fillBody;
    }
    if (component.packageId >= looks_.size()) {
        looks_.resize(std::size_t{component.packageId} + 1);
    }
    std::vector<LOOK>& looks = looks_[component.packageId];
    // Turns are compared exactly, so 90 and 450 degrees get separate looks.
    for (LOOK& look : looks) {
        if (look.ccwDegrees == component.ccwDegrees && look.mirrorX == component.mirrorX) {
            return &look.stamp;
        }
    }
    // Growing this list may move its stamps, which ends the life of pointers from earlier calls.
    looks.push_back({component.ccwDegrees, component.mirrorX, {}});
    return &looks.back().stamp;
}

void COMPONENT_STAMPS::Clear() {
    looks_.clear();
}

} // namespace kv::view
