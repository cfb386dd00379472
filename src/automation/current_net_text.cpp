/*
 * Turns a typed net text into one packed net word, with the net number above the low six bits and
 * the flags in them, then formats that word back into text for the caller and the macro record.
 */
#include "automation/current_net_text.hpp"

#include "board/store/board_storage.hpp"
#include "board/store/net_names.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/messages.hpp"

namespace kv {

std::int32_t NetWordFromText(std::string_view text) {
    std::int32_t number = kNetNumberNone;
    std::int32_t flags = 0;
    for (std::string_view rest = text;;) {
        const std::string_view word = FirstNetWord(rest);
        if (word.empty()) {
            break;
        }
        // The offset comes from the word's own position, so the word must be a view into rest;
        // skipped blanks and the word are cut off together.
        rest = rest.substr(static_cast<std::size_t>(word.data() - rest.data()) + word.size());
        if (word == "N/C") {
            flags |= kNetNoConnectFlag;
        } else if (word == "S/C") {
            flags |= kNetShortFlag;
        } else if (word != NetNumberText(kNetNumberNone)) {
            const std::int32_t found = FindNetByName(word);
            if (found == kNetNumberNone) {
                BeepWarning();
                StatusMessage("Net '%s' does not exist", std::string(word));
            } else {
                // A later net replaces an earlier one, while flags add up.
                number = found;
            }
        }
    }
    if (number == kNetNumberNone && flags != 0) {
        number = kNetNumberSeveral;
    }
    // Shifting as unsigned keeps a negative number well defined. Net 5 becomes 320 before the
    // flags are merged in.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number) << 6) | flags;
}

std::string SetCurrentNetFromText(std::int32_t& currentNet, std::string_view text) {
    currentNet = NetWordFromText(text);
    std::string shown = FormatNetWord(currentNet);
    FileService().RecordMacroStatementCode(kMacroSetCurrentNet, {shown});
    return shown;
}

} // namespace kv
