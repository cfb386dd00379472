#pragma once

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The most vertices of an outline primitive that common readers take.
inline constexpr int kReadableOutline = 48;

// The statements of a Gerber text, split at "*", without line ends and "%".
inline std::vector<std::string> GerberStatements(std::string_view text) {
    std::vector<std::string> statements;
    std::string statement;
    for (const char c : text) {
        if (c == '*') {
            statements.push_back(statement);
            statement.clear();
        } else if (c != '\r' && c != '\n' && c != '%') {
            statement += c;
        }
    }
    return statements;
}

// The D-codes of 10 and up that a text selects without defining them.
inline std::set<int> UndefinedSelectedDCodes(std::string_view text) {
    std::set<int> defined;
    std::set<int> undefined;
    for (const std::string& s : GerberStatements(text)) {
        std::size_t at = s.starts_with("G54") ? 3 : 0;
        if (s.starts_with("ADD")) {
            defined.insert(std::stoi(s.substr(3)));
            continue;
        }
        if (s.size() > at + 1 && s[at] == 'D' &&
            s.find_first_not_of("0123456789", at + 1) == std::string::npos) {
            const int number = std::stoi(s.substr(at + 1));
            if (number >= 10 && !defined.contains(number)) {
                undefined.insert(number);
            }
        }
    }
    return undefined;
}

// Whether a statement is a macro body line: a primitive or a variable.
inline bool IsMacroBodyStatement(const std::string& s) {
    return !s.empty() && (s[0] == '$' || (s[0] >= '0' && s[0] <= '9'));
}

// The vertex count of the longest outline primitive (code 4) of any macro.
inline int LongestMacroOutline(std::string_view text) {
    int longest = 0;
    for (const std::string& s : GerberStatements(text)) {
        if (s.starts_with("4,")) {
            longest = std::max(longest, std::stoi(s.substr(s.find(',', 2) + 1)));
        }
    }
    return longest;
}

// Code and exposure ("1,1", "20,1", "4,0", ...) of each primitive of the
// named macro, the code alone for a moire or thermal ("6", "7"), which have
// no exposure; comments and variables left out.
inline std::vector<std::string> MacroPrimitiveKinds(std::string_view text, std::string_view name) {
    std::vector<std::string> kinds;
    bool inMacro = false;
    for (const std::string& s : GerberStatements(text)) {
        if (s.starts_with("AM")) {
            inMacro = s.substr(2) == name;
        } else if (!IsMacroBodyStatement(s)) {
            inMacro = false;
        } else if (inMacro && s[0] != '$' && !s.starts_with("0")) {
            const bool exposed = !s.starts_with("6,") && !s.starts_with("7,");
            kinds.push_back(s.substr(0, exposed ? s.find(',', s.find(',') + 1) : s.find(',')));
        }
    }
    return kinds;
}

} // namespace kv
