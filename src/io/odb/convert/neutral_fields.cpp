/*
 * Cuts lines of the neutral folder into fields or tokens and reads the numbers inside them. The
 * functions keep no state, copy what they return, and take short or odd input without an error.
 */
#include "io/odb/convert/neutral_fields.hpp"

#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/text/tokens.hpp"

namespace kv {

// An empty line gives one empty field, and "a," gives "a" and an empty one.
std::vector<std::string> SplitNeutralFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        // Quotes let a field hold commas: "a,b", c gives a,b and c. Text between the closing quote
        // and the next comma is dropped, and an unclosed quote takes the rest of the line.
        if (at < line.size() && line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            const std::size_t end = close == std::string_view::npos ? line.size() : close;
            fields.emplace_back(line.substr(at + 1, end - at - 1));
            const std::size_t comma = line.find(',', end);
            if (comma == std::string_view::npos) {
                return fields;
            }
            at = comma + 1;
            continue;
        }
        const std::size_t comma = line.find(',', at);
        const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        fields.emplace_back(TrimSpace(line.substr(at, end - at)));
        if (comma == std::string_view::npos) {
            return fields;
        }
        at = comma + 1;
    }
}

std::vector<std::string> SplitNeutralTokens(std::string_view line) {
    const std::vector<std::string_view> words = SplitAtBlanks(line);
    return {words.begin(), words.end()};
}

double NeutralNumber(std::string_view field) {
    if (!field.empty() && (field.front() == 'X' || field.front() == 'Y')) {
        field.remove_prefix(1);
    }
    return LeadingDouble(field);
}

// An empty field gives 0.
int NumberAfterFirst(std::string_view field) {
    return field.empty() ? 0 : LeadingInt(field.substr(1));
}

} // namespace kv
