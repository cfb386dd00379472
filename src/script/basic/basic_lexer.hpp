#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class BasicTokenKind {
    Identifier,
    Number,
    Text,
    Symbol,
    // A line end or ':'.
    EndOfStatement,
    EndOfFile,
};

struct BasicToken {
    BasicTokenKind kind = BasicTokenKind::EndOfFile;
    // The identifier, the symbol, or the literal text with its quotes undone.
    std::string text;
    double number = 0.0;
    // A number literal without point or exponent.
    bool wholeNumber = false;
    int line = 1;
};

// The tokens of a script: comments ("'" and a statement's "Rem") and line
// continuations (" _" at a line end) dropped, CR LF, LF and CR all line ends.
// Throws BasicParseError for an unterminated text or a stray character.
std::vector<BasicToken> TokenizeBasic(std::string_view source);

} // namespace kv
