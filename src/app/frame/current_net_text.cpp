/*
 * Converts the net box's text into a net word, which packs a net number and flags into one
 * integer, and makes that word current. The text is split at blanks and each word is tried as a
 * number, then as a flag, then as a net name. Afterwards the box's text is rebuilt from the
 * current word, so it shows what was understood and not what was typed.
 */
#include "app/frame/current_net_text.hpp"

#include "board/store/net_names.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/selection/current_state.hpp"

#include <algorithm>
#include <optional>

namespace kv {

namespace {

// The value of a word of decimal digits below kFirstNetNameNumber; none for
// any other word, a longer number included.
std::optional<std::int32_t> SmallNetNumber(std::string_view word) {
    std::int32_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Checked after every digit so that a long number cannot overflow: the value stays below 1
        // << 25 before the next multiplication by 10.
        if (value >= kFirstNetNameNumber) {
            return std::nullopt;
        }
    }
    return value;
}

// The net number sits above the low six bits, which hold the flags: net 5 without flags gives 320.
// The shift is done unsigned so that a negative number is shifted as a plain bit pattern.
std::int32_t MakeNetWord(std::int32_t netPart, std::int32_t flags) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(netPart) << 6U) | flags;
}

} // namespace

NET_TEXT_WORD NetWordOfText(std::string_view text) {
    NET_TEXT_WORD result;
    std::int32_t netPart = kNetNumberNone;
    std::int32_t flags = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end;
        if (const std::optional<std::int32_t> number = SmallNetNumber(word)) {
            // A later net word replaces an earlier one, while flags add up. Digits are tried
            // before names, so a net whose name is a small number cannot be reached by that name
            // here.
            netPart = *number;
        } else if (word == "N/C") {
            flags |= kNetNoConnectFlag;
        } else if (word == "S/C") {
            flags |= kNetShortFlag;
        } else if (const std::int32_t found = FindNetByName(word);
                   found != kNetNumberNone || word == NetNumberText(kNetNumberNone)) {
            // "?" is the box's own entry for no net: found, not unknown.
            netPart = found;
        } else {
            result.unknown.emplace_back(word);
        }
    }
    if (netPart == kNetNumberNone && flags != 0) {
        netPart = kNetNumberSeveral;
    }
    result.word = MakeNetWord(netPart, flags);
    return result;
}

void SetCurrentNetFromText(Job& job, bool apply, std::string& text,
                           const std::function<void(std::int32_t)>& selectNet) {
    view::CURRENT_STATE& state = view::CurrentState(job);
    if (apply) {
        const NET_TEXT_WORD parsed = NetWordOfText(text);
        for (const std::string& word : parsed.unknown) {
            BeepWarning();
            StatusMessage("Net '%s' does not exist", word);
        }
        // Unknown words do not stop this: text made only of them sets the word for no net.
        state.net = parsed.word;
        if (selectNet) {
            selectNet(state.net);
        }
    }
    text = FormatNetWord(state.net);
    if (apply) {
        // Recorded after the text was rebuilt, so the macro gets the formatted net and not the
        // unknown words.
        FileService().RecordMacroStatementCode(kMacroSetCurrentNet, {text});
    }
}

} // namespace kv
