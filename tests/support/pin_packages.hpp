#pragma once

// Components for the checks that read pins: a package service whose
// packages are made from the component's place and pin count.
#include "board/elements/element_adding.hpp"
#include "board/store/board_services.hpp"
#include "board/store/board_storage.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <deque>
#include <memory>

namespace kv {

inline constexpr std::int32_t kPinPackageOffset = 20000;
inline constexpr std::int32_t kPinPackagePad = 10000;

// Packages whose id is their pin count: a body 60000 by 20000 about the
// centre and square pins across it, the two-pin ones at +-20000.
class PIN_PACKAGES : public ElementGeometryServices {
public:
    const COMPONENT_PACKAGE* GetComponentPackage(const QXT::ComponentInfo& component) override {
        const lPOINT c = component.center;
        GroupListPtr& groups = outlines.emplace_back(
            new lPOLYGROUP(lPOLY(lRECT{c.x - 30000, c.y - 10000, c.x + 30000, c.y + 10000})));
        lPOLYGROUP* tail = groups.get();
        COMPONENT_PACKAGE& package = packages.emplace_back();
        const auto pins = static_cast<std::int32_t>(component.packageId);
        for (std::int32_t pin = 0; pin < pins; ++pin) {
            const std::int32_t x =
                pins == 1 ? c.x
                          : c.x - kPinPackageOffset + pin * 2 * kPinPackageOffset / (pins - 1);
            tail->next =
                new lPOLYGROUP(lPOLY(lRECT{x - kPinPackagePad / 2, c.y - kPinPackagePad / 2,
                                           x + kPinPackagePad / 2, c.y + kPinPackagePad / 2}));
            tail = tail->next;
            if (pin == 0) {
                package.placedPins = tail;
            }
        }
        package.placedOutline = groups.get();
        return &package;
    }

    std::deque<GroupListPtr> outlines;
    std::deque<COMPONENT_PACKAGE> packages;
};

// A component of that many pins (its package id) at the place, in a group
// of its own on the layer.
inline void AddPinComponent(int layer, lPOINT centre, std::uint32_t pins) {
    OpenRegion({kUnselectedBank, layer, 1}, kComponent, 0);
    auto* record = new COMPONENT_RECORD;
    record->component = std::make_shared<QXT::ComponentInfo>();
    record->component->center = centre;
    record->component->packageId = pins;
    AddRecordToCurrentRegion(record);
}

} // namespace kv
