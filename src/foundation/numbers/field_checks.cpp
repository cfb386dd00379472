/*
 * Judges values typed into dialog fields and words the refusals. The three length checks share one
 * path: the text is converted with its unit, a predicate judges the database value, and a refusal
 * function builds the message from the bare number. The D code, layer, text and pattern checks
 * each apply their own rule.
 */
#include "foundation/numbers/field_checks.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"

#include <regex>

namespace kv {

namespace {

constexpr int kHighestLayerNumber = 255;

// The text is parsed twice: with its unit for the check, and as a bare number for the message. For
// "900 mm" the predicate sees database units, while a refusal reports 900.
std::optional<std::string> CheckTypedLength(const std::string& text, bool (*valid)(std::int32_t),
                                            std::string (*refusal)(double)) {
    if (valid(ParseLengthWithUnits(text))) {
        return std::nullopt;
    }
    return refusal(ParseNumberText(text));
}

bool IsValidDimensionValue(std::int32_t v) {
    return IsValidDimension(static_cast<std::uint32_t>(v));
}

} // namespace

std::string CoordinateRangeText() {
    return FormatString("between -%s and %s", CoordinateExtentText(), CoordinateExtentText());
}

std::string DimensionRangeText() {
    return FormatString("between 0 and %s", CoordinateExtentText());
}

std::string CoordinateRefusal(double value) {
    // Two formatting passes: the first turns "%%.10g" into "%.10g" and inserts the extent, the
    // second fills in the value. The extent text becomes part of a format string, so it must not
    // contain a percent sign.
    const std::string format =
        FormatString("%%.10g is not a valid coordinate.\nEnter a value between -%s and %s",
                     CoordinateExtentText(), CoordinateExtentText());
    return FormatString(format.c_str(), value);
}

std::string DimensionRefusal(double value) {
    const std::string format = FormatString(
        "%%.10g is not a valid dimension.\nEnter a value between 0 and %s", CoordinateExtentText());
    return FormatString(format.c_str(), value);
}

std::string LengthRefusal(double value) {
    const std::string format = FormatString(
        "%%.10g is not a valid length.\nEnter a value larger than 0 and smaller or equal to %s",
        CoordinateExtentText());
    return FormatString(format.c_str(), value);
}

std::string DCodeRefusal(double value) {
    const std::string format = FormatString(
        "%%g is not a valid D Code\nEnter a value between %d and %d", kLowestDCode, kHighestDCode);
    return FormatString(format.c_str(), value);
}

std::string ValueRefusal(double value, const std::string& rangeText) {
    std::string message = FormatString("%.10g is not a valid value", value);
    if (!rangeText.empty()) {
        message += ".\nEnter a value " + rangeText;
    }
    return message;
}

std::optional<std::string> CheckCoordinateText(const std::string& text) {
    return CheckTypedLength(text, IsValidCoordinateValue, CoordinateRefusal);
}

std::optional<std::string> CheckDimensionText(const std::string& text) {
    return CheckTypedLength(text, IsValidDimensionValue, DimensionRefusal);
}

std::optional<std::string> CheckLengthText(const std::string& text) {
    return CheckTypedLength(text, IsValidLength, LengthRefusal);
}

std::optional<std::string> CheckDCodeNumber(double number) {
    // NaN fails both comparisons and is therefore refused.
    if (number >= kLowestDCode && number <= kHighestDCode) {
        return std::nullopt;
    }
    return DCodeRefusal(number);
}

std::optional<std::string> CheckLayerList(const std::string& text, LayerListReader read) {
    SET_OF_SMALL_INTS layers;
    layers.base = 0;
    read(layers, text.c_str());
    // The contents of the set decide, not the reader's return value.
    if (layers.HasAny()) {
        return std::nullopt;
    }
    return "Please enter a valid layer number or list of layers";
}

std::optional<std::string> CheckNotEmpty(std::string& text) {
    text = std::string(TrimSpace(text));
    if (!text.empty()) {
        return std::nullopt;
    }
    return "String cannot be empty";
}

std::optional<std::string> CheckRegexMatch(const std::string& value, const std::string& pattern,
                                           const std::string& message) {
    // Both compiling the pattern and matching can throw regex_error, so both stand inside the try
    // and end in the refusal.
    try {
        if (std::regex_match(value, std::regex(pattern, std::regex::ECMAScript))) {
            return std::nullopt;
        }
    } catch (const std::regex_error&) {
        // A pattern that does not compile matches nothing.
    }
    return message;
}

// Spaces are dropped anywhere in the text, so "1 2" reads as 12 and "- 3" is judged as "-3". Text
// without a digit after the optional sign gets the "need to type" refusal; a number outside the
// range gets the other one.
LayerNumberReading ReadLayerNumberText(const std::string& text) {
    std::string compact;
    for (const char c : text) {
        if (c != ' ') {
            compact += c;
        }
    }
    // Index of the first character after an optional sign: 1 when there is a sign, otherwise 0.
    std::size_t at = compact.empty() || (compact[0] != '+' && compact[0] != '-') ? 0 : 1;
    const bool negative = at == 1 && compact[0] == '-';
    const std::size_t firstDigit = at;
    long long number = 0;
    for (; at < compact.size() && IsAsciiDigit(compact[at]); ++at) {
        // Capping at 256 keeps long digit strings from overflowing yet still out of range: "9999"
        // goes 9, 99, 256, 256.
        number = std::min<long long>(number * 10 + (compact[at] - '0'), kHighestLayerNumber + 1);
    }
    LayerNumberReading reading;
    if (at == firstDigit) {
        reading.refusal = compact + " You need to type a layer number";
    } else if (negative || number < 1 || number > kHighestLayerNumber) {
        reading.refusal = compact + "  is not a valid layer number";
    } else {
        reading.number = static_cast<int>(number);
    }
    return reading;
}

} // namespace kv
