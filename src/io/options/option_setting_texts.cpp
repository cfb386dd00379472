/*
 * Translates between keyword texts such as "M00=End" and the fields of the settings record.
 * Reading builds a list of name=value items; writing hands the key table to ParseScriptOptions,
 * which calls back with an item and the index of its key, and the callback stores that one field.
 * Both directions share the key and word tables, so a word's position in its table is the number
 * stored, and reordering a table changes the meaning of settings already held. The DXF units text
 * passes straight through.
 */
#include "io/options/option_setting_texts.hpp"

#include "automation/script_arguments.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/macro_args.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <array>
#include <cstdint>

namespace kv {

namespace {

// The values index kDrillImportKeys and come back as the callback's key, so both must keep the
// same order. A key added here also needs its own case, since the switch in SetDrillImportOptions
// takes whatever is left as Format2.
enum DrillImportKey : int { kKeyIgnoreG92, kKeyBlockDelete, kKeyM00, kKeyFormat2 };
constexpr std::array<std::string_view, 4> kDrillImportKeys{"IgnoreG92", "BlockDelete", "M00",
                                                           "Format2"};
constexpr std::array<std::string_view, 3> kBlockDeleteWords{"Follow", "Read", "Delete"};
constexpr std::array<std::string_view, 3> kM00Words{"End", "Ignore", "Tool"};
constexpr std::array<std::string_view, 1> kGbxOptionKeys{"PolyHolesAsScratch"};

// A stored number past the end of the list reads as the first word: 7 in the M00 setting gives
// "End". The list must hold at least one word.
std::string_view WordOf(KeywordList words, std::uint8_t index) {
    return words[index < words.size() ? index : 0];
}

bool SetFlagField(CAM_SETTINGS& settings, SETTINGS_FIELD<std::uint8_t> target,
                  const std::string& item) {
    std::string field = item;
    std::uint8_t flag = 0;
    if (!ParseBoolValue(field, flag, 1)) {
        return false;
    }
    // Reached only after a good parse, so a rejected value leaves the old setting in place.
    settings.Set(target, flag);
    return true;
}

bool SetWordField(CAM_SETTINGS& settings, SETTINGS_FIELD<std::uint8_t> target, KeywordList words,
                  const std::string& item) {
    std::uint8_t index = 0;
    if (!ParseKeywordValue(item, words, index)) {
        return false;
    }
    settings.Set(target, index);
    return true;
}

} // namespace

std::string GetDrillImportOptionsText(const CAM_SETTINGS& settings) {
    MACRO_ARGS items(", ");
    items.AddNameBool(kDrillImportKeys[kKeyIgnoreG92],
                      settings.Get(settings::kNcIgnoreZeroSet) != 0);
    items.AddNameValue(kDrillImportKeys[kKeyBlockDelete],
                       WordOf(kBlockDeleteWords, settings.Get(settings::kNcBlockDelete)));
    items.AddNameValue(kDrillImportKeys[kKeyM00],
                       WordOf(kM00Words, settings.Get(settings::kExcellonM00)));
    items.AddNameBool(kDrillImportKeys[kKeyFormat2], settings.Get(settings::kExcellonFormat2) != 0);
    return items.text;
}

bool SetDrillImportOptions(CAM_SETTINGS& settings, std::string_view separator,
                           std::string_view text) {
    return ParseScriptOptions(
        separator, text, kDrillImportKeys,
        [&settings](const std::string& item, int key) {
            switch (key) {
            case kKeyIgnoreG92:
                return SetFlagField(settings, settings::kNcIgnoreZeroSet, item);
            case kKeyBlockDelete:
                return SetWordField(settings, settings::kNcBlockDelete, kBlockDeleteWords, item);
            case kKeyM00:
                return SetWordField(settings, settings::kExcellonM00, kM00Words, item);
            default:
                return SetFlagField(settings, settings::kExcellonFormat2, item);
            }
        },
        false);
}

std::string GetImportDXFUnits(const CAM_SETTINGS& settings) {
    return settings.Text(settings::kDxfUnitsText);
}

void SetImportDXFUnits(CAM_SETTINGS& settings, std::string_view text) {
    settings.SetText(settings::kDxfUnitsText, text);
}

std::string GetExportGBXOptions(const CAM_SETTINGS& settings) {
    if (settings.Get(settings::kPolygonsFilledWithTraces) != 0) {
        return {};
    }
    MACRO_ARGS items(", ");
    // The bit has the opposite sense of the keyword: set means the holes are cut in, shown as
    // False; clear is shown as True.
    items.AddNameBool(kGbxOptionKeys[0], (settings.Get(settings::kGerberOutputFlags) &
                                          settings::kGerberCutHolesBit) == 0);
    return items.text;
}

bool SetExportGBXOptions(CAM_SETTINGS& settings, std::string_view separator,
                         std::string_view text) {
    return ParseScriptOptions(
        separator, text, kGbxOptionKeys,
        [&settings](const std::string& item, int) {
            std::string field = item;
            std::uint8_t scratch = 0;
            if (!ParseBoolValue(field, scratch, 1)) {
                return false;
            }
            // True and False both switch filling with traces off, but only once the value has
            // parsed; otherwise GetExportGBXOptions would go on returning an empty text.
            settings.Set(settings::kPolygonsFilledWithTraces, std::uint8_t{0});
            std::uint8_t flags = settings.Get(settings::kGerberOutputFlags);
            // Only the cut-holes bit changes; the other flags in the byte are kept.
            flags = static_cast<std::uint8_t>(scratch != 0 ? flags & ~settings::kGerberCutHolesBit
                                                           : flags | settings::kGerberCutHolesBit);
            settings.Set(settings::kGerberOutputFlags, flags);
            return true;
        },
        false);
}

} // namespace kv
