/*
 * Checks the text and number arguments script members receive and turns them into keyword indexes,
 * database units or chord parameters. A refused argument comes back as false or an empty optional,
 * so a caller can stop before it acts on it. Option texts pass from the separator choice through
 * the item splitter to the caller's setter. ParseArcToChordsMethod differs from the other checks:
 * it makes no error report of its own, which leaves that to its caller.
 */
#include "automation/script_arguments.hpp"

#include "automation/coordinate_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"

#include <array>

namespace kv {

namespace {

constexpr double kMinRasterResolution = 0.005;
constexpr double kMaxRasterResolution = 20.0;
constexpr double kMaxChordAngle = 90.0;

// The position of a name is its method number: the switch in ParseArcToChordsMethod compares the
// found index with the kChordBy values, so the order here must follow theirs.
constexpr std::array<std::string_view, 4> kArcChordMethods = {"Length", "Angle", "Bounded angle",
                                                              "Sagitta"};

// Zero is refused and 90 itself is accepted. A NaN fails the comparison and is refused too.
bool IsChordAngle(double angle) {
    return angle > 0 && angle <= kMaxChordAngle;
}

} // namespace

std::string ScriptListSeparator(std::string_view csvSeparator) {
    // " ; " gives ";", while a lone tab trims to nothing and gives the blank.
    const std::string_view trimmed = TrimSpace(csvSeparator);
    return trimmed.empty() ? std::string(" ") : std::string(trimmed);
}

bool ParseScriptOptions(std::string_view csvSeparator, std::string_view options,
                        KeywordList keywords, const ScriptOptionSetter& setItem,
                        bool acceptUnknown) {
    MACRO_ARGS items(ScriptListSeparator(csvSeparator));
    items.text = std::string(TrimSpace(options));
    // A text without items fails before any setter call and shares the error path with a refused
    // item.
    if (!items.IsEmpty() && items.ForEachKeyedField(keywords, setItem, acceptUnknown)) {
        return true;
    }
    ReportError(kErrScriptArguments, items.lastField);
    return false;
}

std::optional<int> ParseScriptKeyword(std::string_view text, KeywordList keywords) {
    const int index = FindKeywordByPrefix(text, keywords);
    if (index < 0) {
        ReportError(kErrScriptArguments, std::string(text));
        return std::nullopt;
    }
    return index;
}

void ReportMemberNotAvailable(std::string_view member) {
    ReportError(kErrMessageText, std::string(member) + " is not available yet");
}

bool CheckScriptIntRange(int value, int low, int high) {
    if (value >= low && value <= high) {
        return true;
    }
    ReportError(kErrScriptArguments,
                FormatString("%d (should be between %d and %d)", value, low, high));
    return false;
}

bool CheckScriptDoubleRange(double value, double low, double high) {
    // Written as a test for acceptance so that a NaN, which fails every comparison, falls through
    // to the error.
    if (value >= low && value <= high) {
        return true;
    }
    ReportError(kErrScriptArguments,
                FormatString("%g (should be between %g and %g)", value, low, high));
    return false;
}

std::optional<ARC_CHORD_PARAMS> ParseArcToChordsMethod(std::string_view method, double length,
                                                       double angle) {
    ARC_CHORD_PARAMS params;
    switch (FindKeywordByPrefix(method, kArcChordMethods)) {
    case kChordByLength:
        params.method = kChordByLength;
        params.chordLength.Set(length);
        return params;
    case kChordByAngle:
        if (!IsChordAngle(angle)) {
            return std::nullopt;
        }
        params.method = kChordByAngle;
        params.chordAngle = angle;
        return params;
    // The one method that uses both numbers: the angle is the wanted step and the length becomes
    // the lower limit of a chord.
    case kChordByBoundedAngle:
        if (!IsChordAngle(angle)) {
            return std::nullopt;
        }
        params.method = kChordByBoundedAngle;
        params.desiredAngle = angle;
        params.minChordLength.Set(length);
        return params;
    case kChordBySagitta:
        params.method = kChordBySagitta;
        params.sagitta.Set(length);
        return params;
    default:
        return std::nullopt;
    }
}

std::optional<std::int32_t> ConvertScriptLength(double value) {
    std::int32_t units = 0;
    // IsValidSizeValue narrows the accepted range to sizes, so a negative length is refused here
    // although it would do as a coordinate. The units are read after success alone.
    if (!ConvertLengthChecked(value, units, IsValidSizeValue)) {
        ReportError(kErrScriptArguments, FormatString("%g", value));
        return std::nullopt;
    }
    return units;
}

bool CheckRasterResolution(double value) {
    if (value >= kMinRasterResolution && value <= kMaxRasterResolution) {
        return true;
    }
    ReportError(kErrInvalidResolution, value, kMinRasterResolution, kMaxRasterResolution);
    return false;
}

} // namespace kv
