#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

// How self-intersecting polygons are repaired; the settings byte keeps the
// value.
enum class WellFormedMethod : std::uint8_t { EvenOdd = 0, NonZeroFill = 1 };

WellFormedMethod GetWellFormedMethod();
// "Even-odd" or "Non-zero fill".
std::string_view WellFormedMethodName(WellFormedMethod method);
// Stores the method and records WellFormedMethod.
void SetWellFormedMethod(WellFormedMethod method);
// The method whose name begins with the text (either case); false, nothing
// changed, for any other text.
bool SetWellFormedMethodByName(std::string_view text);

} // namespace kv
