/*
 * Splits clipboard text into pieces and decides whether they can fill the coordinate fields. The
 * result holds either a refusal or one or two number texts, which are passed on as text and not
 * converted.
 */
#include "app/frame/coordinate_paste.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace {

bool SeparatesAt(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == ';') {
        return true;
    }
    // The '-' that separates is itself dropped: "1.5-2" gives "1.5" and "2", while "1.5--2" gives
    // "1.5" and "-2", since the second '-' follows no digit.
    return c == '-' && at > 0 && IsAsciiDigit(text[at - 1]);
}

} // namespace

std::vector<std::string> SplitPastedCoordinates(std::string_view text) {
    const std::string_view trimmed = TrimSpace(text);
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t at = 0; at < trimmed.size(); ++at) {
        if (!SeparatesAt(trimmed, at)) {
            piece += trimmed[at];
        } else if (!piece.empty()) {
            pieces.push_back(std::move(piece));
            // A moved-from string has no guaranteed content, so it is cleared before the next
            // piece is collected.
            piece.clear();
        }
    }
    if (!piece.empty()) {
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

PastedCoordinates ReadPastedCoordinates(std::string_view clipboardText) {
    const std::string text(TrimSpace(clipboardText));
    std::vector<std::string> pieces = SplitPastedCoordinates(text);
    // This is also true for an empty list, which is why the empty case is tested first below.
    const bool numbers = std::all_of(pieces.begin(), pieces.end(),
                                     [](const std::string& piece) { return IsNumberText(piece); });
    PastedCoordinates result;
    if (pieces.empty()) {
        result.refusal = "There is no text in the clipboard";
    } else if (pieces.size() == 1 && !numbers) {
        result.refusal = FormatString("Text is not a valid number:\n %s", text);
    } else if (pieces.size() == 2 && !numbers) {
        result.refusal =
            FormatString("Text should contain space separated pair of numbers:\n %s", text);
    } else if (pieces.size() > 2) {
        // More than two pieces are refused even when all of them are numbers, so values holds at
        // most X and Y.
        result.refusal = FormatString("There are more than two items in the clipboard:\n %s", text);
    } else {
        result.values = std::move(pieces);
    }
    return result;
}

} // namespace kv
