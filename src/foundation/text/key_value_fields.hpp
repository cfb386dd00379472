#pragma once

#include "foundation/text/keywords.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kv {

// One key=value field of an option list.

// Up to the first '=', trailing blanks removed.
std::string KeyOfKeyValue(std::string_view field);
// After the first '=', trimmed; empty without '='.
std::string RawValueOfKeyValue(std::string_view field);
// The raw value, or what stands inside its leading "(...)" (nested pairs
// included).
std::string ValueOfKeyValue(std::string_view field);
// The ')' that closes the '(' at open, counting nested pairs; npos when none.
std::size_t MatchingParenthesis(std::string_view text, std::size_t open);
// The raw value's leading integer (parentheses are not removed).
int IntValueOfKeyValue(std::string_view field);
// Each field of a comma-separated option list, leading blanks removed and
// empty fields passed over, until fn answers false; false then.
bool ForEachOptionField(std::string_view text, const std::function<bool(std::string_view)>& fn);
// Begins with T or Y in either case.
bool IsYesText(std::string_view text);

// Each of these reads the value and cuts the field to its key; false for an
// empty value.
bool ParseBoolField(std::string& field, bool& out);
bool ParseBoolValue(std::string& field, std::uint8_t& flags, std::uint8_t mask);

using DoubleValidator = std::function<bool(double)>;
using IntValidator = std::function<bool(int)>;
// The leading number of the text (0 when none); false when the validator
// refuses it, and then out is left alone.
bool ParseDoubleText(std::string_view text, double& out, const DoubleValidator& validator = {});
bool ParseDoubleValue(std::string_view field, double& out, const DoubleValidator& validator = {});
bool ParseDoubleInRange(std::string_view field, double& out, double low, double high);
bool ParseIntValue(std::string_view field, int& out, const IntValidator& validator = {});
bool ParseIntInRange(std::string_view field, int& out, int low, int high);
// The first keyword that text abbreviates.
bool ParseKeyword(std::string_view text, KeywordList keywords, std::uint8_t& out);
bool ParseKeywordValue(std::string_view field, KeywordList keywords, std::uint8_t& out);

} // namespace kv
