#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The text of a TEXT, MTEXT or dimension with the DXF formatting codes taken
// out: font groups keep their text, the codes \A \f \p \C \H end at their own
// semicolon, "\P" becomes a line feed, %%c a diameter "o", and underlines,
// %%p and the plus-minus sign are drawn by overstriking with "_".
std::string StripFormatCodes(std::string_view text);

// The text cut into tokens: each run of one repeated white-space character
// and each run of other characters; a last token of white space only is
// dropped.
std::vector<std::string> SplitWords(std::string_view text);

} // namespace kv
