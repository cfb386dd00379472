/*
 * Converts drill number formats to option text and back, for import and export settings. The
 * format is five bytes plus a separate character coding; the formatter turns them into items, and
 * the parser goes over the text once per keyword table and writes the bytes in place. The keyword
 * tables tie both directions together, because a position in a table is the value that is stored
 * or the base it is computed from. The four functions on CAM_SETTINGS pick the block and coding to
 * use and leave the work to the shared pair.
 */
#include "io/options/drill_format_text.hpp"

#include "automation/option_texts.hpp"
#include "automation/script_arguments.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/macro_args.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <array>

namespace kv {

namespace {

constexpr int kMostNcDigits = 6;

// The values are positions in kNumberKeywords, so the two must keep the same order. The four zero
// modes and the three codings must also stay together, because their stored values are found by
// subtraction.
enum NumberKeyword : int {
    kKeyTrailing,
    kKeyLeading,
    kKeyAll,
    kKeyDecimal,
    kKeyIncremental,
    kKeyAbsolute,
    kKeyEnglish,
    kKeyMetric,
    kKeyQuadrant,
    kKey360Degree,
    kKeyLeft,
    kKeyRight,
    kKeyAscii,
    kKeyEbcdic,
    kKeyEia,
};
constexpr std::array<std::string_view, 15> kNumberKeywords{
    "Trailing", "Leading",    "All",  "Decimal", "Incremental", "Absolute", "English", "Metric",
    "Quadrant", "360-Degree", "Left", "Right",   "ASCII",       "EBCDIC",   "EIA"};
// Indexed by the zero mode, in the order of the first four number keywords.
constexpr std::array<std::string_view, 4> kZeroModeNames{"Trailing", "Leading", "All", "Decimal"};
// The position is the language byte in the format, so moving a name would change the meaning of
// stored settings.
constexpr std::array<std::string_view, 5> kLanguageNames{"Excellon", "Wessel", "Sieb & Meyer",
                                                         "Tyco SmartRouter", "PMJ"};
constexpr std::array<std::string_view, 1> kToolsOppositeKeyword{"ToolsOpposite"};

void SetBit(std::uint8_t& byte, std::uint8_t mask, bool on) {
    // Clearing mask 0x04 in 0x05 leaves 0x01, and setting it again gives 0x05; the other bits keep
    // their values.
    byte = static_cast<std::uint8_t>(on ? byte | mask : byte & ~mask);
}

bool SetDigits(const std::string& item, std::uint8_t& digits) {
    int n = 0;
    // A number outside 0 to 6 fails and leaves the stored digit count as it was.
    if (!ParseIntInRange(item, n, 0, kMostNcDigits)) {
        return false;
    }
    digits = static_cast<std::uint8_t>(n);
    return true;
}

bool SetNumberItem(const std::string& item, int keyword, NC_NUMBER_BYTES format,
                   std::uint8_t& coding) {
    std::uint8_t& mode = format[kNcMode];
    switch (keyword) {
    case kKeyTrailing:
    case kKeyLeading:
    case kKeyAll:
    case kKeyDecimal:
        // The distance from the first keyword is the mode: Trailing 0, Leading 1, All 2, Decimal
        // 3.
        SetNCZeroMode(format, keyword - kKeyTrailing);
        return true;
    case kKeyIncremental:
    case kKeyAbsolute:
        // Both keywords of a pair control one bit: Absolute sets it and Incremental clears it. The
        // next two pairs work the same way.
        SetBit(mode, kNcAbsolute, keyword == kKeyAbsolute);
        return true;
    case kKeyEnglish:
    case kKeyMetric:
        SetBit(mode, kNcMetric, keyword == kKeyMetric);
        return true;
    case kKeyQuadrant:
    case kKey360Degree:
        SetBit(mode, kNcFullArcs, keyword == kKey360Degree);
        return true;
    case kKeyLeft:
        return SetDigits(item, format[kNcIntegers]);
    case kKeyRight:
        return SetDigits(item, format[kNcDecimals]);
    default:
        // Just the three codings are left here: ASCII gives 0, EBCDIC 1 and EIA 2.
        coding = static_cast<std::uint8_t>(keyword - kKeyAscii);
        return true;
    }
}

} // namespace

std::string FormatDrillFormatText(std::span<const std::uint8_t, 5> format, std::uint8_t coding,
                                  DrillFormatUse use) {
    // The three bytes starting at kNcMode are passed on; the zero mode, language and tool option
    // are added below.
    MACRO_ARGS items = FormatNumberFormatItems(format.subspan<kNcMode, 3>(), coding);
    items.AddText(kZeroModeNames[static_cast<std::size_t>(GetNCZeroMode(format))]);
    const std::uint8_t language = format[kNcLanguage];
    // A language byte past the table, such as 7, is shown as Excellon instead of reading beyond
    // the array.
    items.AddText(language < kLanguageNames.size() ? kLanguageNames[language] : kLanguageNames[0]);
    if (use == DrillFormatUse::kImport) {
        items.AddNameBool(kToolsOppositeKeyword[0],
                          (format[kNcOptions] & kNcToolsInOtherUnits) != 0);
    }
    return items.text;
}

bool SetDrillFormatFromText(std::string_view separator, std::string_view text,
                            NC_NUMBER_BYTES format, std::uint8_t& coding, DrillFormatUse use) {
    // The items are applied to format and coding as they are parsed. When a later item fails, the
    // earlier changes stay, so false does not mean that nothing changed.
    const bool numbers = ParseScriptOptions(
        separator, text, kNumberKeywords,
        [&](const std::string& item, int keyword) {
            return SetNumberItem(item, keyword, format, coding);
        },
        true);
    if (!numbers || !ParseScriptOptions(
                        separator, text, kLanguageNames,
                        [&](const std::string&, int keyword) {
                            format[kNcLanguage] = static_cast<std::uint8_t>(keyword);
                            return true;
                        },
                        true)) {
        return false;
    }
    // Export text has no ToolsOpposite item, so for export the work ends here with success.
    return use == DrillFormatUse::kExport ||
           ParseScriptOptions(
               separator, text, kToolsOppositeKeyword,
               [&](const std::string& item, int) {
                   std::string field = item;
                   return ParseBoolValue(field, format[kNcOptions], kNcToolsInOtherUnits);
               },
               true);
}

std::string DrillDataFormatText(const CAM_SETTINGS& settings) {
    return FormatDrillFormatText(settings.Block(settings::kDrillImportFormat).first<5>(),
                                 settings.Get(settings::kImportCoding), DrillFormatUse::kImport);
}

bool SetDrillDataFormat(CAM_SETTINGS& settings, std::string_view separator, std::string_view text) {
    // Starts from the present value, so text without a coding keyword leaves the coding unchanged.
    std::uint8_t coding = settings.Get(settings::kImportCoding);
    const bool done = SetDrillFormatFromText(
        separator, text, settings.Block(settings::kDrillImportFormat).first<5>(), coding,
        DrillFormatUse::kImport);
    // Stored whatever the outcome, in line with the format bytes, which were written directly into
    // the settings block.
    settings.Set(settings::kImportCoding, coding);
    return done;
}

std::string DrillExportFormatText(const CAM_SETTINGS& settings) {
    return FormatDrillFormatText(
        settings.NcExportFormat().first<5>(),
        static_cast<std::uint8_t>(settings.Get(settings::kExportCoding) & 0xFF),
        DrillFormatUse::kExport);
}

bool SetDrillExportFormat(CAM_SETTINGS& settings, std::string_view separator,
                          std::string_view text) {
    std::uint8_t coding = static_cast<std::uint8_t>(settings.Get(settings::kExportCoding) & 0xFF);
    const bool done = SetDrillFormatFromText(separator, text, settings.NcExportFormat().first<5>(),
                                             coding, DrillFormatUse::kExport);
    // The coding is the low byte of its word; the rest of the word stays.
    settings.SetU8(settings::kExportCoding.offset, coding);
    return done;
}

} // namespace kv
