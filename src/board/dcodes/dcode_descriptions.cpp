/*
 * Turns an aperture description text into a D-code index. The text is first read into a shape: the
 * letter picks the kind, then each further field fills in one value, and the first unreadable
 * field rejects the whole text. Only a completely read shape reaches DCodeForShape, so a bad text
 * adds nothing to the D-code table.
 */
#include "board/dcodes/dcode_descriptions.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/strings.hpp"

#include <optional>
#include <string>

namespace kv {

namespace {

constexpr std::int32_t kDescribedDCodeStart = 10;

// Takes the field of the text up to the next comma.
std::string_view NextField(std::string_view& rest) {
    const std::size_t comma = rest.find(',');
    const std::string_view field = TrimSpace(rest.substr(0, comma));
    // When no comma is left, the field is the whole remainder and rest becomes empty, which ends
    // the loop in ParseDescription.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    return field;
}

bool ReadSize(DC_SHAPE& shape, std::string_view field) {
    const std::string value = RawValueOfKeyValue(field);
    if (!IsNumberText(value)) {
        return false;
    }
    const std::string key = KeyOfKeyValue(field);
    // Must come before ParseLength, because a target type is a plain number and not a length.
    if (key == "TargetType") {
        shape.y = static_cast<std::int32_t>(ParseNumberText(value));
        return true;
    }
    const std::int32_t length = ParseLength(value);
    if (key == "Diam") {
        shape.x = length;
    } else if (key == "Hole") {
        shape.y = length;
    } else {
        return false;
    }
    return true;
}

std::optional<DC_SHAPE> ParseDescription(std::string_view text) {
    std::string_view rest = text;
    const std::string_view letter = NextField(rest);
    const int kind = letter.size() == 1 ? ShapeKindFromLetter(letter[0]) : kShapeUndefined;
    if (kind >= kShapeUndefined) {
        return std::nullopt;
    }
    DC_SHAPE shape = MakeShape(kind, 0, 0);
    // A value that is not named stays 0, and a repeated key overwrites the earlier one.
    while (!rest.empty()) {
        if (!ReadSize(shape, NextField(rest))) {
            return std::nullopt;
        }
    }
    return shape;
}

} // namespace

std::uint32_t DCodeFromDescription(std::string_view text, std::int32_t step) {
    const std::optional<DC_SHAPE> shape = ParseDescription(text);
    if (!shape) {
        return kNoDCode;
    }
    return DCodeForShape(BoardDCodes(), *shape, kGenEqualAnyFree, kDescribedDCodeStart, 0, step,
                         false);
}

} // namespace kv
