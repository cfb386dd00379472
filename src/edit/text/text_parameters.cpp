/*
 * Applies "Key=value" items to the text tools' settings record and to the state they keep for the
 * run. The option parser hands each item to a callback with a key number, and one switch on that
 * number checks the value and stores it. The switch writes to copies of both records, which are
 * assigned back together once the parser has reported success. Angle goes to the run's state and
 * the other keys go to the settings record.
 */
#include "edit/text/text_parameters.hpp"

#include "automation/script_arguments.hpp"
#include "board/tables/text_font_table.hpp"
#include "edit/text/text_insertion.hpp"
#include "foundation/numbers/field_checks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "job/settings/cam_settings.hpp"

#include <array>
#include <cmath>
#include <string>

namespace kv {

namespace {

// Listed in the order of kTextParameterKeys, so a key's number is its position there: Font is 3 in
// both. A new key has to take the same place in both lists.
enum TEXT_PARAMETER_KEY : int {
    kHeightKey,
    kAngleKey,
    kMirroredKey,
    kFontKey,
    kCharSpacingKey,
    kLineSpacingKey,
    kMaxDigitsKey,
    kExtendBarsKey,
    kHorOrVertKey,
    kExactDigitsKey,
    kAppendUnitsKey,
    kAspectRatioKey,
};

constexpr std::array<std::string_view, 12> kTextParameterKeys{
    "Height",    "Angle",      "Mirrored",  "Font",        "CharSpacing", "LineSpacing",
    "MaxDigits", "ExtendBars", "HorOrVert", "ExactDigits", "AppendUnits", "AspectRatio"};

constexpr int kMaxTextDigits = 6;

// Reads the whole flag word and writes it back with just the mask's bits changed, so the tool's
// other flags survive.
void SetFlag(CAM_SETTINGS& settings, std::int32_t mask, bool on) {
    const std::int32_t flags = settings.Get(settings::kTextToolSetting);
    settings.Set(settings::kTextToolSetting, on ? flags | mask : flags & ~mask);
}

// One item into the copies; false refuses it.
bool SetTextParameter(const std::string& item, int key, CAM_SETTINGS& settings,
                      TEXT_TOOL_STATE& state) {
    const std::string value = ValueOfKeyValue(item);
    // Parsed for every key, even where the value is a name or a yes/no word; the cases that use
    // the number test IsNumberText themselves.
    const double number = ParseNumberText(value);
    switch (key) {
    case kHeightKey: {
        // A true result refuses the text, the opposite sense of IsNumberText.
        if (CheckLengthText(value)) {
            return false;
        }
        DIM_UNITS height = settings.Get(settings::kTextHeight);
        height.SetFromDatabase(ParseLengthWithUnits(value));
        settings.Set(settings::kTextHeight, height);
        return true;
    }
    case kAngleKey:
        // Stored before the check in the next line; a refused value goes no further than the copy,
        // which is then dropped.
        state.angle = number;
        return IsNumberText(value);
    case kMirroredKey:
        SetFlag(settings, settings::kTextFlagMirrored, IsYesText(value));
        return true;
    case kExtendBarsKey:
        SetFlag(settings, settings::kTextFlagExtendBars, IsYesText(value));
        return true;
    case kHorOrVertKey:
        SetFlag(settings, settings::kTextFlagHorOrVert, IsYesText(value));
        return true;
    case kAppendUnitsKey:
        // The stored flag has the inverse meaning, so a yes clears it. As with the other truth
        // values, text that IsYesText does not accept counts as no and is not refused.
        SetFlag(settings, settings::kTextFlagNoUnits, !IsYesText(value));
        return true;
    case kFontKey: {
        const int font = FindTextFont(value);
        if (font < 0) {
            return false;
        }
        settings.Set(settings::kTextFontIndex, static_cast<std::uint8_t>(font));
        return true;
    }
    case kCharSpacingKey:
    case kLineSpacingKey:
        if (CheckDimensionText(value)) {
            return false;
        }
        settings.Set(key == kCharSpacingKey ? settings::kTextCharSpacing
                                            : settings::kTextLineSpacing,
                     ParseLengthWithUnits(value));
        return true;
    case kMaxDigitsKey:
    case kExactDigitsKey:
        // Whole numbers from 0 to 6 pass: 2.5 differs from its floor 2 and 7 is over the limit.
        // The range test also keeps the cast to eight bits exact.
        if (!IsNumberText(value) || number != std::floor(number) || number < 0 ||
            number > kMaxTextDigits) {
            return false;
        }
        settings.Set(settings::kTextDigits, static_cast<std::uint8_t>(number));
        // Both keys share one digit count and differ in this flag, so the one handled later
        // decides: MaxDigits=3 followed by ExactDigits=2 leaves 2 with the flag set.
        SetFlag(settings, settings::kTextFlagExactDigits, key == kExactDigitsKey);
        return true;
    case kAspectRatioKey:
        if (!IsNumberText(value) || number < 0.1 || number > 10.0) {
            return false;
        }
        settings.Set(settings::kTextAspectRatio, number);
        return true;
    default:
        return false;
    }
}

} // namespace

bool SetTextParameters(std::string_view separator, std::string_view options, CAM_SETTINGS& settings,
                       TEXT_TOOL_STATE& state) {
    // Items go into copies: a later refusal leaves everything as it was.
    CAM_SETTINGS changed = settings;
    TEXT_TOOL_STATE changedState = state;
    if (!ParseScriptOptions(
            separator, options, kTextParameterKeys,
            [&](const std::string& item, int key) {
                return SetTextParameter(item, key, changed, changedState);
            },
            false)) {
        return false;
    }
    settings = changed;
    state = changedState;
    return true;
}

} // namespace kv
