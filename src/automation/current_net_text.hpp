#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The net word a typed net text names, word by word (blanks between): a net
// name or a number below the named range gives the net, "N/C" and "S/C" set
// their flags, "?" names no net. An unknown name beeps, shows "Net '%s' does
// not exist" and the other words still count. Flags without a net give the
// several-nets number; an empty text the empty word.
std::int32_t NetWordFromText(std::string_view text);

// The CurrentNet member's setter: the current net (the current state's field)
// becomes the text's net word; the word's own text is recorded (statement
// 50) and returned.
std::string SetCurrentNetFromText(std::int32_t& currentNet, std::string_view text);

} // namespace kv
