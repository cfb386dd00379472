#pragma once

#include "foundation/text/keywords.hpp"
#include "geometry/polygon/arc_chords.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Checks of script members' arguments. Each failure reports its numbered
// error and leaves everything as it was.

// What splits the items of an option text: the object's list separator
// trimmed, a blank when that leaves nothing; only its first character counts.
std::string ScriptListSeparator(std::string_view csvSeparator);

// Receives an option item's whole text and the index of its keyword.
using ScriptOptionSetter = std::function<bool(const std::string& item, int keyword)>;

// Option texts "KEY=value, KEY=value": items split at the first character of
// the object's list separator (a blank when it is only white space), keys
// abbreviating a keyword. An unknown key is skipped when acceptUnknown, else
// it fails; so does a false setter or a text without items. Error 136 quotes
// the failing item.
bool ParseScriptOptions(std::string_view csvSeparator, std::string_view options,
                        KeywordList keywords, const ScriptOptionSetter& setItem,
                        bool acceptUnknown);

// The index of the first keyword the text abbreviates (ignoring case), else
// error 136 quoting the text.
std::optional<int> ParseScriptKeyword(std::string_view text, KeywordList keywords);

// low <= value <= high, else error 136 with the range.
bool CheckScriptIntRange(int value, int low, int high);
bool CheckScriptDoubleRange(double value, double low, double high);

// A length in display units as database units of 0..1,000,000,000, rounded
// half away from zero; a value outside, or not finite, is error 136 quoting it.
std::optional<std::int32_t> ConvertScriptLength(double value);

// "Length", "Angle", "Bounded angle" or "Sagitta" (any abbreviation) with a
// length in display units and an angle in degrees; empty for an unknown
// method or an angle outside (0, 90] where the method needs one.
std::optional<ARC_CHORD_PARAMS> ParseArcToChordsMethod(std::string_view method, double length,
                                                       double angle);

// Error 142 "<member> is not available yet": the engine the member runs
// over is not installed.
void ReportMemberNotAvailable(std::string_view member);

// The copper-area raster in display units: 0.005 to 20, else error 115.
bool CheckRasterResolution(double value);

} // namespace kv
