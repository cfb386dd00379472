#pragma once

#include "board/store/drc_violations.hpp"

#include <array>
#include <cstdint>

class QWidget;

namespace kv {

// What the Error Types sheet edits: copies of the violation colours and the
// shown categories, with the count of each category on visible layers.
struct DRC_ERROR_TYPES {
    std::array<std::uint32_t, 16> colours{};
    std::array<bool, kDrcCategoryCount> shown{};
    std::array<int, kDrcCategoryCount> counts{};
};

// The modal sheet "%d DRC Violations" with the pages "Violations" and "More
// Violations"; true on OK, the edited copies in types.
bool ShowDrcErrorTypesSheet(DRC_ERROR_TYPES& types, QWidget* parent);

} // namespace kv
