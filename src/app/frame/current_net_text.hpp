#pragma once

#include "board/store/board_storage.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class Job;

// A run of digits from here up names a net rather than numbering one.
inline constexpr std::int32_t kFirstNetNameNumber = 1 << 25;

struct NET_TEXT_WORD {
    std::int32_t word = kNoNet;
    // The words that name no net, in order.
    std::vector<std::string> unknown;
};

// The net box's text as a current-net word: a number below
// kFirstNetNameNumber is the net, "N/C" and "S/C" set their flags, any other
// word names a net; flags without a net give the flags-only net.
NET_TEXT_WORD NetWordOfText(std::string_view text);

// Applies the net box's text when asked: each unknown word beeps and is
// reported on the status bar, the rest applies, the word becomes current and
// is recorded; selectNet (when set) shows the word in the bar's combo. The
// text becomes that of the current net word either way.
void SetCurrentNetFromText(Job& job, bool apply, std::string& text,
                           const std::function<void(std::int32_t)>& selectNet);

} // namespace kv
