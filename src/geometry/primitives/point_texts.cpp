/*
 * Turns typed text into points, corner pairs and boxes in database units, and points back into
 * display units. Text passes through one of two scanners, which take numbers off the front of a
 * view one after another; the values are then multiplied by a units factor and rounded. A failed
 * read shows in the result itself, as kNoPoint or as an infinite x, so callers must test the value
 * they get.
 */
#include "geometry/primitives/point_texts.hpp"

#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/keyed_text.hpp"

#include <limits>
#include <string>

namespace kv {

namespace {

// Reads up to count doubles as "%lf %lf ..." does; the number read.
int ScanDoubles(std::string_view text, double* values, int count) {
    int read = 0;
    while (read < count) {
        // A length of 0 means that no number starts here. Entries of values beyond the returned
        // count stay unset, so callers must check the count before they use them.
        const LeadingNumber n = ReadLeadingDouble(text);
        if (n.length == 0) {
            break;
        }
        values[read++] = n.value;
        text.remove_prefix(n.length);
    }
    return read;
}

// The point of two values times the factor; the no-point marker when a
// coordinate does not fit.
lPOINT ScaledPoint(double x, double y, double factor) {
    const lPOINT p{RoundToInt(x * factor), RoundToInt(y * factor)};
    return p.x == kNoCoordinate || p.y == kNoCoordinate ? kNoPoint : p;
}

// Matches "(%lf,%lf)(%lf,%lf)" on a text without blanks.
bool ScanCorners(std::string_view text, double (&v)[4]) {
    // The text required before each number. For "(1,2)(3,4)" the loop strips "(", 1, ",", 2, ")(",
    // 3, "," and 4 in turn; whatever follows the fourth number is not looked at.
    constexpr std::string_view kBefore[4] = {"(", ",", ")(", ","};
    for (int i = 0; i < 4; ++i) {
        if (text.substr(0, kBefore[i].size()) != kBefore[i]) {
            return false;
        }
        text.remove_prefix(kBefore[i].size());
        const LeadingNumber n = ReadLeadingDouble(text);
        if (n.length == 0) {
            return false;
        }
        v[i] = n.value;
        text.remove_prefix(n.length);
    }
    return true;
}

} // namespace

lPOINT PointFromDisplay(double x, double y) {
    return ScaledPoint(x, y, UnitsPerDisplayUnit());
}

DPOINT PointToDisplay(const lPOINT& point) {
    const double f = UnitsPerDisplayUnit();
    return {point.x / f, point.y / f};
}

lPOINT PointFromText(std::string_view text) {
    double v[2];
    return ScanDoubles(text, v, 2) == 2 ? PointFromDisplay(v[0], v[1]) : kNoPoint;
}

lPOINT PointFromTextWithUnit(std::string_view text) {
    const std::size_t blank = text.rfind(' ');
    if (blank == std::string_view::npos) {
        return kNoPoint;
    }
    const int unit = FindUnitKeyword(text.substr(blank + 1));
    double v[2];
    // The scan gets the whole text, unit word included, because it stops after two numbers.
    if (unit < 0 || ScanDoubles(text, v, 2) != 2) {
        return kNoPoint;
    }
    return ScaledPoint(v[0], v[1], UnitsToDatabaseFactor(unit));
}

void DoublePairFromText(std::string_view text, DPOINT& out) {
    double v[2];
    const int read = ScanDoubles(text, v, 2);
    if (read >= 1) {
        out.x = v[0];
    }
    if (read == 2) {
        out.y = v[1];
    } else {
        // RoundPointOrNone turns an infinite x into kNoPoint, so the failure survives rounding.
        out.x = std::numeric_limits<double>::infinity();
    }
}

END_PTS CornersFromText(std::string_view text) {
    // Dropping blanks first lets ScanCorners match its separators literally: "( 1, 2 ) (3, 4)"
    // becomes "(1,2)(3,4)". Only the space character is dropped.
    std::string compact;
    for (char c : text) {
        if (c != ' ') {
            compact += c;
        }
    }
    double v[4];
    if (!ScanCorners(compact, v)) {
        return {kNoPoint, kNoPoint};
    }
    const double f = UnitsPerDisplayUnit();
    return {{RoundToInt(v[0] * f), RoundToInt(v[1] * f)},
            {RoundToInt(v[2] * f), RoundToInt(v[3] * f)}};
}

lRECT BoxFromText(std::string_view text) {
    const END_PTS corners = CornersFromText(text);
    if (corners.start == kNoPoint) {
        return {kNoPoint.x, kNoPoint.y, kNoPoint.x, kNoPoint.y};
    }
    return lRECT::FromCorners(corners);
}

lPOINT POINT_UNITS::ToDatabase() const {
    return ScaledPoint(x, y, UnitsToDatabaseFactor(static_cast<int>(units)));
}

lPOINT KEYED_TEXT::GetPoint(std::string_view key) const {
    const std::string name(key);
    // The key "P" reads the two entries "PX" and "PY".
    return {GetLength(name + "X"), GetLength(name + "Y")};
}

} // namespace kv
