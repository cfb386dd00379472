/*
 * Turns a polygon into a string of bracketed points and back. Writing walks the vertices from word
 * index 0 until the walk returns there, adding each edge's end and, for an arc, its halfway point
 * first. Reading hands the position from one ReadTextPoint call to the next and collects edges,
 * each starting where the one before ended. Malformed fields end in one shared exception.
 */
#include "geometry/records/polygon_text.hpp"

#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/primitives/coordinate_range.hpp"

#include <charconv>

namespace kv {

namespace {

[[noreturn]] void ThrowPolygonFormat() {
    throw QXT_EXCEPTION(std::string("Incorrect polygon format"));
}

void AppendPoint(std::string& text, lPOINT p) {
    text += '(';
    text += std::to_string(p.x);
    text += ' ';
    text += std::to_string(p.y);
    text += ')';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

// The whole field must be one integer that a vertex word may hold: 0x7FFFFFFF
// would be taken for an arc entry's mark.
std::int32_t IntegerField(std::string_view field) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The end test refuses digits followed by anything else, as in "12a". from_chars takes no
    // leading blank or plus sign either, so the caller has to trim first.
    if (field.empty() || error != std::errc() || end != field.data() + field.size() ||
        !IsStorableCoordinate(value)) {
        ThrowPolygonFormat();
    }
    return value;
}

// Exactly two integers, blanks apart.
lPOINT PointBetweenParentheses(std::string_view inner) {
    inner = TrimBlanks(inner);
    const std::size_t blank = inner.find(' ');
    if (blank == std::string_view::npos) {
        ThrowPolygonFormat();
    }
    // For "3  -4" the first blank is at 1, which gives "3" and, once trimmed, "-4". For "1 2 3"
    // the second field is "2 3", which IntegerField refuses at the blank.
    return {IntegerField(inner.substr(0, blank)), IntegerField(TrimBlanks(inner.substr(blank)))};
}

} // namespace

std::string PolygonToText(const lPOLY& poly) {
    std::string text;
    if (poly.count == 0 || poly.words == nullptr) {
        return text;
    }
    AppendPoint(text, poly.PointOf(0));
    std::int32_t index = 0;
    do {
        if (poly.IsArcEntry(index)) {
            text += 'M';
            AppendPoint(text, poly.EdgeMidPoint(index));
        }
        index = poly.NextVertex(index);
        AppendPoint(text, poly.PointOf(index));
    } while (index != 0);
    return text;
}

std::size_t ReadTextPoint(std::string_view text, std::size_t position, lPOINT& point,
                          bool lastAllowed) {
    const std::size_t open = text.find('(', position);
    if (open == std::string_view::npos) {
        return text.size();
    }
    const std::size_t close = text.find(')', open);
    if (close == std::string_view::npos) {
        ThrowPolygonFormat();
    }
    // For "(3 4)" open is 0 and close is 4, so the 3 characters from 1 on are parsed and 5 is
    // returned.
    point = PointBetweenParentheses(text.substr(open + 1, close - open - 1));
    if (!lastAllowed && close + 1 == text.size()) {
        ThrowPolygonFormat();
    }
    return close + 1;
}

lPOLY PolygonFromText(std::string_view text) {
    lPOINT current = ORIGIN;
    std::size_t position = ReadTextPoint(text, 0, current, false);
    lPOLY_EDGE_LIST edges;
    while (position < text.size()) {
        lPOINT end = current;
        // The M counts only directly after the last ")"; other text is passed over up to the next
        // "(".
        if (text[position] == 'M') {
            lPOINT through = current;
            position = ReadTextPoint(text, position + 1, through, false);
            position = ReadTextPoint(text, position, end, true);
            edges.AddEdge(lPOLY_EDGE(current, through, end));
        } else {
            position = ReadTextPoint(text, position, end, true);
            edges.AddEdge(lPOLY_EDGE::Straight(current, end));
        }
        current = end;
    }
    return lPOLY(edges, false);
}

} // namespace kv
