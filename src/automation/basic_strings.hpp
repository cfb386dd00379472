#pragma once

#include <string>
#include <string_view>

namespace kv {

// A text as one BASIC string expression on one line: its runs of printable
// characters in double quotes with an embedded quote doubled, each control
// character a Chr(n) piece, joined by " & "; so that a replayed macro reads
// back the text itself and no text can end the statement or start another.
std::string BasicStringLiteral(std::string_view text);

// A text of several lines as a BASIC expression: each line a literal, the
// lines joined by " & vbCrLf & ". A run of CR and LF is one break; a break at
// the end closes the expression with "vbCrLf"; a break followed by a single
// character drops that character.
std::string BasicStringExpression(std::string_view text);

} // namespace kv
