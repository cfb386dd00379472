#pragma once

#include <string>

namespace kv {

// The text blocks of the unselected elements, shown in the view, whose whole
// text the ECMAScript expression matches, selected; how many. An expression
// the engine refuses is shown with the engine's reason and selects nothing
// (-1).
int SelectTextByRegex(const std::string& expression);
// The unselected elements hold a text block.
bool UnselectedHoldsTextBlock();

} // namespace kv
