#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

// The D-code of an aperture description such as "C, Diam=0.1, Hole=0": the
// kind letter, then comma-separated fields, Diam the X and Hole the Y in
// display units, TargetType a target's type (its Y). An equal D-code is
// found or a new one made, the sizes first rounded to the step. kNoDCode for
// a text it cannot read.
std::uint32_t DCodeFromDescription(std::string_view text, std::int32_t step);

} // namespace kv
