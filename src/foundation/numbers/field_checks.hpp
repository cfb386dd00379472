#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <optional>
#include <string>

namespace kv {

// The checks of values typed into dialog fields. Each gives the refusal
// message to show, or none when the value passes; none of them touches a
// window.

// The refusal texts of typed values; the range texts name the coordinate
// extent of the current resolution.
std::string CoordinateRangeText();
std::string DimensionRangeText();
std::string CoordinateRefusal(double value);
std::string DimensionRefusal(double value);
std::string LengthRefusal(double value);
std::string DCodeRefusal(double value);
// "%.10g is not a valid value", and ".\nEnter a value " with the range text
// when there is one.
std::string ValueRefusal(double value, const std::string& rangeText);

// A length typed with an optional unit; a refusal reports the number typed.
std::optional<std::string> CheckCoordinateText(const std::string& text);
std::optional<std::string> CheckDimensionText(const std::string& text);
std::optional<std::string> CheckLengthText(const std::string& text);

inline constexpr int kLowestDCode = 4;
inline constexpr int kHighestDCode = 99999;
std::optional<std::string> CheckDCodeNumber(double number);

// The board's layer-list reader (ParseLayerList), passed in by the caller.
using LayerListReader = bool (*)(SET_OF_SMALL_INTS& set, const char* text);
// The list must name at least one layer (base 0).
std::optional<std::string> CheckLayerList(const std::string& text, LayerListReader read);

// Trims the text in place; refused when nothing is left.
std::optional<std::string> CheckNotEmpty(std::string& text);

// The whole value must match the ECMAScript pattern; refused with the message.
std::optional<std::string> CheckRegexMatch(const std::string& value, const std::string& pattern,
                                           const std::string& message);

// A layer number typed in a field: its blanks removed, an unsigned decimal
// number 1..255. The refusal is "<text> <reason>".
struct LayerNumberReading {
    int number = 0;
    std::optional<std::string> refusal;
};
LayerNumberReading ReadLayerNumberText(const std::string& text);

} // namespace kv
