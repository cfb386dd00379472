/*
 * Lists a component's pin centres by walking its package's placed pins; without a component or
 * package the list is empty.
 */
#include "checks/rules/component_pins.hpp"

#include "board/store/board_services.hpp"
#include "board/store/board_storage.hpp"

namespace kv {

std::vector<lPOINT> ComponentPinCentres(const COMPONENT_RECORD& record) {
    std::vector<lPOINT> centres;
    if (!record.component) {
        return centres;
    }
    const COMPONENT_PACKAGE* package =
        ElementGeometryService().GetComponentPackage(*record.component);
    if (package == nullptr) {
        return centres;
    }
    for (const lPOLYGROUP* pin = package->placedPins; pin != nullptr; pin = pin->next) {
        // Skipped pins leave no gap, so an index here need not match the pin's position.
        if (!lPOLYGROUP::IsDegenerate(pin)) {
            centres.push_back(pin->polys->box.Centre());
        }
    }
    return centres;
}

} // namespace kv
