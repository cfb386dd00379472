#pragma once

#include <string_view>

namespace kv {

// The two coordinate labels of the Position bar for the display modes.
struct POSITION_LABELS {
    std::string_view x;
    std::string_view y;
};
POSITION_LABELS PositionLabels(bool deltaDisplay, bool polar, bool relative);

} // namespace kv
