/*
 * Turns lists of polygon groups into bracketed text and back. Braces enclose a group and square
 * brackets a polygon, and each level passes the text between its delimiters to the level below.
 * The unit tag in front of a group's first polygon lets the reader rescale the coordinates when
 * the current database uses the other unit system.
 */
#include "generate/stencil/polygon_list_text.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/records/polygon_text.hpp"

#include <memory>
#include <utility>

namespace kv {

namespace {

constexpr std::string_view kMetricTag = "daNm";
constexpr std::string_view kInchTag = "uInch";
// One microinch is 25.4 nm, or 2.54 units of 10 nm, so a coordinate of 100 in inch units becomes
// 254 in metric ones.
constexpr double kInchToMetric = 2.54;

} // namespace

std::string PolyGroupToText(const lPOLYGROUP& group) {
    if (group.polys == nullptr) {
        return {};
    }
    std::string text(MetricDatabase() ? kMetricTag : kInchTag);
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        text += '[' + PolygonToText(*poly) + ']';
    }
    return text;
}

std::string PolyGroupListToText(const lPOLYGROUP* head) {
    std::string text;
    for (const lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        text += '{' + PolyGroupToText(*group) + '}';
    }
    return text;
}

lPOLYGROUP PolyGroupFromText(std::string_view text) {
    lPOLYGROUP group;
    lPOLY** tail = &group.polys;
    std::size_t open = text.find('[');
    // Text without a '[' yields an empty group, not an error, which mirrors the empty text written
    // for a group without polygons.
    if (open == std::string_view::npos) {
        return group;
    }
    // Any tag other than the metric one, even a missing one, counts as inch.
    const bool metricText = TrimSpace(text.substr(0, open)) == kMetricTag;
    while (true) {
        const std::size_t close = text.find(']', open);
        if (close == std::string_view::npos) {
            ThrowError("Missing ]");
        }
        // In the order written: the outline, then its holes.
        *tail = new lPOLY(PolygonFromText(text.substr(open + 1, close - open - 1)));
        tail = &(*tail)->next;
        const std::string_view rest = TrimSpace(text.substr(close + 1));
        if (rest.empty()) {
            break;
        }
        if (rest.front() != '[') {
            ThrowError("Missing [");
        }
        open = text.find('[', close);
    }
    if (metricText != MetricDatabase()) {
        const double factor = MetricDatabase() ? kInchToMetric : 1 / kInchToMetric;
        for (lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
            poly->ScaleBy(factor);
        }
    }
    return group;
}

GroupListPtr PolyGroupListFromText(std::string_view text) {
    GroupListPtr list;
    std::size_t at = 0;
    while (text.find('}', at) != std::string_view::npos) {
        // Groups must follow each other directly; even a blank between '}' and the next '{'
        // throws.
        if (text[at] != '{') {
            ThrowError("Missing {");
        }
        const std::size_t close = text.find('}', at);
        auto group =
            std::make_unique<lPOLYGROUP>(PolyGroupFromText(text.substr(at + 1, close - at - 1)));
        if (!lPOLYGROUP::IsDegenerate(group.get())) {
            AppendPolyGroupList(list, GroupListPtr(group.release()));
        }
        at = close + 1;
    }
    return list;
}

} // namespace kv
