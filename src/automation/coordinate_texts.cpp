/*
 * Converts between automation texts in display units and integer database units. Reading a length
 * goes through ConvertLengthChecked, which scales, rounds and range-checks one value; the list and
 * point parsers call it for each field they use and write their outputs only when all of those
 * pass. A null check travels down unchanged and becomes the coordinate limit there. Writing
 * divides by the same scale or hands a box's corners to MACRO_ARGS.
 */
#include "automation/coordinate_texts.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace kv {

namespace {

UnitsCheck OrCoordinateCheck(UnitsCheck check) {
    return check != nullptr ? check : IsValidCoordinateValue;
}

// Every field's leading number in database units, when there are exactly
// count fields, not all empty, and each passes the check.
template <std::size_t N>
bool ParseCoords(std::string_view text, std::int32_t (&out)[N], UnitsCheck check) {
    const std::vector<std::string> fields = SplitListFields(text);
    // Blank fields alone are no coordinates, though an empty field among filled ones still goes to
    // the number parser.
    if (fields.size() != N ||
        std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); })) {
        return false;
    }
    // Collected aside, so a bad last field leaves out as it was.
    std::array<std::int32_t, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!ConvertLengthChecked(ParseNumberText(fields[i]), values[i], check)) {
            return false;
        }
    }
    std::copy(values.begin(), values.end(), out);
    return true;
}

} // namespace

bool IsValidSizeValue(std::int32_t units) {
    return units >= 0 && units <= kMaxCoordinate;
}

bool ConvertLengthChecked(double value, std::int32_t& out, UnitsCheck check) {
    const double units = value * UnitsPerDisplayUnit();
    // Stops infinity and NaN before the rounding to an integer.
    if (!std::isfinite(units)) {
        return false;
    }
    const std::int32_t rounded = RoundToInt(units);
    if (!OrCoordinateCheck(check)(rounded)) {
        return false;
    }
    out = rounded;
    return true;
}

bool ParseLengthChecked(std::string_view text, std::int32_t& out, UnitsCheck check) {
    // The number pattern lets every part go, so a text without a digit passes it.
    if (!IsNumberText(text) || text.find_first_of("0123456789") == std::string_view::npos) {
        return false;
    }
    return ConvertLengthChecked(ParseNumberText(text), out, check);
}

std::vector<std::string> SplitListFields(std::string_view text) {
    std::vector<std::string> fields;
    // Blank text has no fields, while a lone comma gives two empty ones.
    if (TrimSpace(text).empty()) {
        return fields;
    }
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        // After the last comma, comma is npos and the length is huge; substr cuts it to the end of
        // the text.
        fields.emplace_back(TrimSpace(text.substr(at, comma - at)));
        if (comma == std::string_view::npos) {
            return fields;
        }
        at = comma + 1;
    }
}

bool ReadTwoDoubles(MACRO_ARGS& list, double& a, double& b) {
    if (list.IsEmpty()) {
        return false;
    }
    const std::string first = list.PopField();
    // a and b are still unwritten here, but the first field is already off the list.
    if (list.IsEmpty()) {
        return false;
    }
    a = ParseNumberText(first);
    b = ParseNumberText(list.PopField());
    return true;
}

bool ParseTwoCoords(std::string_view text, std::int32_t (&out)[2], UnitsCheck check) {
    return ParseCoords(text, out, check);
}

bool ParseFourCoords(std::string_view text, std::int32_t (&out)[4], UnitsCheck check) {
    return ParseCoords(text, out, check);
}

bool ParseNamedPoint(std::string_view text, lPOINT& point, UnitsCheck check) {
    // Starts from the present point, so Y=3 alone keeps x. Since read is a copy, a bad field after
    // a good one changes nothing.
    lPOINT read = point;
    bool any = false;
    for (const std::string& field : SplitListFields(text)) {
        const std::size_t sign = field.find('=');
        if (field.empty() || sign == std::string::npos) {
            continue;
        }
        // Only the first letter counts, and a later field for the same axis replaces an earlier
        // one.
        const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(field[0])));
        if (key != 'X' && key != 'Y') {
            continue;
        }
        std::int32_t& target = key == 'X' ? read.x : read.y;
        if (!ConvertLengthChecked(ParseNumberText(std::string_view(field).substr(sign + 1)), target,
                                  check)) {
            return false;
        }
        any = true;
    }
    if (any) {
        point = read;
    }
    return any;
}

void AddNameCoord(MACRO_ARGS& list, std::string_view name, std::int32_t value) {
    list.AddNameDouble(name, value / UnitsPerDisplayUnit());
}

void AddNamedPoint(MACRO_ARGS& list, const lPOINT& point) {
    AddNameCoord(list, "X", point.x);
    AddNameCoord(list, "Y", point.y);
}

std::string FormatBoxText(const lRECT& box) {
    // Equal edges pass, so a box without width or height is written as it is.
    const bool valid = box.minx <= box.maxx && box.miny <= box.maxy &&
                       IsValidCoordinateValue(box.minx) && IsValidCoordinateValue(box.maxx) &&
                       IsValidCoordinateValue(box.miny) && IsValidCoordinateValue(box.maxy);
    const lRECT written = valid ? box : lRECT{0, 0, 0, 0};
    MACRO_ARGS list;
    list.AddRect(written.minx, written.miny, written.maxx, written.maxy);
    return list.text;
}

bool IsToolNumber(int number) {
    return number >= 1 && number <= 255;
}

} // namespace kv
