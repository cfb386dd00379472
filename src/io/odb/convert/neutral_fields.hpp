#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The line conventions of the neutral exchange folder: fields split at ',',
// each trimmed; a field beginning with '"' runs to the next '"', the quotes
// dropped.
std::vector<std::string> SplitNeutralFields(std::string_view line);
// Tokens of list files and netlist lines: split at runs of blanks and TABs.
std::vector<std::string> SplitNeutralTokens(std::string_view line);
// One leading 'X' or 'Y' skipped, then the longest leading decimal number;
// 0 when there is none.
double NeutralNumber(std::string_view field);
// The integer after the field's first character ("L3", "T12", "E4").
int NumberAfterFirst(std::string_view field);

} // namespace kv
