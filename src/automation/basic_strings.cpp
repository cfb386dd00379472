/*
 * Writes text as BASIC string expressions: BasicStringLiteral walks one piece character by
 * character, and BasicStringExpression cuts at line breaks and sends each line through it.
 */
#include "automation/basic_strings.hpp"

#include "foundation/text/format.hpp"

namespace kv {

namespace {

bool IsControlCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Comparing as unsigned keeps bytes from 0x80 up out of the control range, so they stay inside
    // the quotes.
    return u < 0x20 || u == 0x7F;
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

std::string BasicStringLiteral(std::string_view text) {
    std::string expression;
    // quoted tells whether a quote is open. The text a"b, a tab and c gives "a""b" & Chr(9) & "c".
    bool quoted = false;
    for (const char c : text) {
        if (IsControlCharacter(c)) {
            if (quoted) {
                expression += '"';
                quoted = false;
            }
            expression += expression.empty() ? "" : " & ";
            expression += FormatString("Chr(%d)", static_cast<int>(c));
            continue;
        }
        if (!quoted) {
            expression += expression.empty() ? "\"" : " & \"";
            quoted = true;
        }
        expression += c;
        if (c == '"') {
            expression += c;
        }
    }
    if (quoted) {
        expression += '"';
    }
    // Empty text still needs an operand, so it becomes a pair of quotes.
    return expression.empty() ? std::string("\"\"") : expression;
}

std::string BasicStringExpression(std::string_view text) {
    std::size_t brk = text.find_first_of("\r\n");
    if (brk == std::string_view::npos) {
        return BasicStringLiteral(text);
    }
    std::string expression;
    while (true) {
        expression += BasicStringLiteral(text.substr(0, brk));
        expression += " & vbCrLf";
        std::string_view rest = text.substr(brk);
        // rest starts at the break itself, so a length of one means the text ends here.
        if (rest.size() < 2) {
            return expression;
        }
        // The whole run goes, so a, CR LF CR LF and b give "a" & vbCrLf & "b".
        while (!rest.empty() && IsLineBreak(rest.front())) {
            rest.remove_prefix(1);
        }
        if (rest.empty()) {
            return expression;
        }
        expression += " & ";
        brk = rest.find_first_of("\r\n");
        if (brk == std::string_view::npos) {
            return expression + BasicStringLiteral(rest);
        }
        text = rest;
    }
}

} // namespace kv
