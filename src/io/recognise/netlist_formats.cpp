#include "io/recognise/netlist_formats.hpp"

#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"
#include "io/text/text_lines.hpp"

#include <cstddef>
#include <initializer_list>

namespace kv {

namespace {

constexpr int kNetlistSniffLines = 400;

std::string_view AfterBlanks(std::string_view text) {
    return text.substr(SkipBlanks(text));
}

// The word at the start of the text and the text after it, case as given.
std::string_view TakeWord(std::string_view& text) {
    text = AfterBlanks(text);
    std::size_t end = 0;
    while (end < text.size() && !IsSpaceByte(text[end]) && text[end] != '(' && text[end] != ')') {
        ++end;
    }
    const std::string_view word = text.substr(0, end);
    text = text.substr(end);
    return word;
}

// "(" and a keyword, compared without case.
bool OpensList(std::string_view& text, std::string_view keyword) {
    text = AfterBlanks(text);
    if (!text.starts_with('(')) {
        return false;
    }
    text = text.substr(1);
    return EqualNoCase(TakeWord(text), keyword);
}

bool IsEdif(std::string_view text) {
    return OpensList(text, "edif");
}

bool IsKicadNetlist(std::string_view text) {
    return OpensList(text, "export") && OpensList(text, "version");
}

// A line of the head that is one of the words.
bool HasLine(std::string_view text, std::initializer_list<std::string_view> words) {
    TEXT_LINES lines(text);
    std::string_view line;
    for (int n = 0; n < kNetlistSniffLines && lines.Next(line); ++n) {
        line = TrimSpace(line);
        for (const std::string_view word : words) {
            if (IsPrefixNoCase(word, line)) {
                return true;
            }
        }
    }
    return false;
}

bool IsPadsNetlist(std::string_view text) {
    return FirstNonBlankLine(text).starts_with("*PADS") && HasLine(text, {"*NET*", "*SIGNAL*"});
}

// The $NETS section follows the packages, which may run long: the whole
// text is searched for it.
bool IsTelesisNetlist(std::string_view text) {
    if (!EqualNoCase(FirstNonBlankLine(text), "$PACKAGES")) {
        return false;
    }
    for (std::size_t at = text.find("$NETS"); at != std::string_view::npos;
         at = text.find("$NETS", at + 1)) {
        if (at > 0 && (text[at - 1] == '\n' || text[at - 1] == '\r')) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<GuessKind> NetlistKindOf(std::string_view text) {
    if (IsEdif(text)) {
        return kGuessEdifNetlist;
    }
    if (IsKicadNetlist(text)) {
        return kGuessKicadNetlist;
    }
    if (IsPadsNetlist(text)) {
        return kGuessPadsNetlist;
    }
    if (IsTelesisNetlist(text)) {
        return kGuessTelesisNetlist;
    }
    return std::nullopt;
}

} // namespace kv
