/*
 * Reduces DXF text with inline formatting codes to plain characters and cuts text into tokens.
 * StripFormatCodes is a chain of regular-expression replacements, each working on the result of
 * the one before, so their order is part of the behaviour. SplitWords stands apart from it and
 * keeps the white space between words as tokens of its own.
 */
#include "io/dxf/dxf_text_codes.hpp"

#include <cctype>
#include <regex>

namespace kv {

namespace {

// A backspace and an underscore: the character before is underlined.
constexpr std::string_view kDxfOverstrike = "\b_";

std::string ReplaceCodeMatches(const std::string& text, const char* pattern, const char* with) {
    return std::regex_replace(text, std::regex(pattern), with);
}

bool IsDxfWhiteSpace(char c) {
    // The cast matters: isspace is undefined for a negative char other than EOF.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::string StripFormatCodes(std::string_view source) {
    std::string text(source);
    // {\fArial|b1;text} keeps its text.
    text = ReplaceCodeMatches(text, R"(\{\\[fF][^;]*;(.*?)\})", "$1");
    // Each code runs to its own semicolon only, so that the text between
    // codes stays; "\P" (a new line) is no code with parameters.
    text = ReplaceCodeMatches(text, R"(\\[aAfFp][^;]*;)", "");
    text = ReplaceCodeMatches(text, R"(\\[cC][^;]*;)", "");
    text = ReplaceCodeMatches(text, "%%U", "");
    // "\LA" becomes "A", a backspace and "_", so one character after the code is underlined.
    text = ReplaceCodeMatches(text, R"(\\[lL](.))", "$1\b_");
    std::string signs;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) == 0xB1) {
            signs += '+';
            signs += kDxfOverstrike;
        } else {
            signs += c;
        }
    }
    text = ReplaceCodeMatches(signs, "%%[pP]", "+\b_");
    text = ReplaceCodeMatches(text, "%%[cC]", "o");
    text = ReplaceCodeMatches(text, R"(\\[hH][^;]*;)", "");
    // This comes last because "." in the font group pattern does not match a line feed:
    // "{\fArial;a\Pb}" is unwrapped while "\P" is still two characters.
    return ReplaceCodeMatches(text, R"(\\P)", "\n");
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i + 1;
        if (IsDxfWhiteSpace(text[i])) {
            while (end < text.size() && text[end] == text[i]) {
                ++end;
            }
        } else {
            while (end < text.size() && !IsDxfWhiteSpace(text[end])) {
                ++end;
            }
        }
        tokens.emplace_back(text.substr(i, end - i));
        i = end;
    }
    if (!tokens.empty()) {
        const std::string& last = tokens.back();
        bool blank = true;
        for (const char c : last) {
            blank = blank && IsDxfWhiteSpace(c);
        }
        // One token goes at most: "a", blank, tab loses the tab and keeps the blank.
        if (blank) {
            tokens.pop_back();
        }
    }
    return tokens;
}

} // namespace kv
