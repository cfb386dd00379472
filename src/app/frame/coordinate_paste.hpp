#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The pieces of a pasted coordinate text: split at blanks, tabs and ';', and
// at a '-' that follows a digit ("1.5-2"); a '-' starting a number is its
// sign ("-1.5 2"). Empty pieces are dropped.
std::vector<std::string> SplitPastedCoordinates(std::string_view text);

// What a paste puts into the Go To fields: one number for the focused field,
// or X and Y; or the refusal to show, the fields left as they are.
struct PastedCoordinates {
    std::optional<std::string> refusal;
    // One piece: the focused field's text; two: X then Y.
    std::vector<std::string> values;
};
PastedCoordinates ReadPastedCoordinates(std::string_view clipboardText);

} // namespace kv
