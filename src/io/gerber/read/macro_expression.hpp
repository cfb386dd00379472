#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kv {

// Variables a macro may name: $1 .. $kMacroVariableLimit.
inline constexpr std::size_t kMacroVariableLimit = 9999;

// The value of one aperture modifier or macro statement value, in double
// precision throughout. Blanks are ignored; "x" and "/" bind tighter than
// "+" and "-"; "$n" reads variable n (1-based). With productLetter "X" is a
// product too (macro statements, where "X" separates nothing). "$n=expr"
// assigns, growing the list to n, and gives 0. Failures throw QXT_EXCEPTION
// with a text naming the expression by name.
double EvaluateMacroExpression(std::string_view text, std::string_view name,
                               std::vector<double>& variables, bool productLetter);

} // namespace kv
