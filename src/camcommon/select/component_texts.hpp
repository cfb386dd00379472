#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/primitives/element_ref.hpp"

#include <cstdint>
#include <set>
#include <string>

namespace kv::QXT {

class PackageList;

// What names an element for the component selection: a component's
// reference designator, a pad's "_Component_Name"; or a component's package
// name, a pad's "_Component_Type".
enum class ComponentTextMode : std::uint8_t { ByReferenceDesignator = 0, ByPackageOrType = 1 };

// The mode the Components dialog last used; kept until the program ends.
ComponentTextMode& CurrentComponentTextMode();

// Empty when the element has none.
std::string ComponentSelectionText(const DBP& element, ComponentTextMode mode,
                                   const PackageList& packages);
// Groups whose elements carry component texts: shown, not scratch, and of
// flashes, regions or components.
bool IsComponentTextRegion(const REGION* region);
// The non-empty texts of the bank's elements in such groups, in byte order.
std::set<std::string> ComponentTextsOfBank(std::uint32_t bank, ComponentTextMode mode,
                                           const PackageList& packages);
// The non-empty reference designators of the components of shown groups in
// banks 0 and 1, in byte order.
std::set<std::string> ShownReferenceDesignators();

} // namespace kv::QXT
