/*
 * Writes an aperture shape as a short text and compares two such texts by size. The comparison
 * parses both texts back into database units, so descriptions written in different display units
 * can still match. Sizes are read from a fixed position after the letter, which ties the parser to
 * the layout the formatter writes.
 */
#include "generate/stencil/shape_description.hpp"

#include "board/dcodes/dcode_texts.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/keywords.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace kv {

namespace {

struct DESCRIBED_SIZE {
    double x;
    double y;
};

// Advances the caller's position past the number, so successive calls read successive values.
// Blanks are skipped first because from_chars accepts no leading white space.
double ReadNumber(std::string_view text, std::size_t& at) {
    at += SkipBlanks(text.substr(at));
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc()) {
        ThrowError("Invalid dimensions");
    }
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

// The sizes after the letter and its blank, in database units.
DESCRIBED_SIZE ReadSizes(const std::string& description) {
    const std::string_view text(description);
    // Skips the letter and one blank: in "R 60 40 mil" reading starts at the 6.
    std::size_t at = 2;
    if (text.size() <= at) {
        ThrowError("Invalid dimensions");
    }
    const double x = ReadNumber(text, at);
    const double y = ReadNumber(text, at);
    at += SkipBlanks(text.substr(at));
    int length = 0;
    const int units = ParseUnitName(text.substr(at), length);
    if (units < 0) {
        ThrowError("Invalid dimensions");
    }
    const double f = UnitsToDatabaseFactor(units);
    return {x * f, y * f};
}

} // namespace

std::string FormatShapeDescription(const DC_SHAPE& shape) {
    std::string text(1, ShapeKindLetter(shape.kind));
    text += ' ' + FormatLengthCompact(shape.x) + ' ' + FormatLengthCompact(shape.y) + ' ';
    text += CurrentUnitsName();
    return text;
}

bool ShapeDescriptionsMatch(const std::string& a, const std::string& b) {
    // Differing letters or an empty text settle the answer before any parsing, so malformed sizes
    // do not throw here.
    if (a.empty() || b.empty() || a[0] != b[0]) {
        return false;
    }
    const DESCRIBED_SIZE sa = ReadSizes(a);
    const DESCRIBED_SIZE sb = ReadSizes(b);
    const double tolerance = MilsToDbUnits(0.1);
    return std::abs(sa.x - sb.x) <= tolerance && std::abs(sa.y - sb.y) <= tolerance;
}

} // namespace kv
