/*
 * Reads option texts back into flag bits and small fields. Most parsers hand their keyword table
 * to ParseScriptOptions together with a lambda that receives each item and the index of its key,
 * stores the value, and returns false to fail the item. Keyword tables, enums and mask arrays are
 * therefore tied together by position. The plainer parsers towards the end work on the text
 * directly and mostly fall back to a default instead of failing.
 */
#include "automation/option_text_puts.hpp"

#include "automation/coordinate_texts.hpp"
#include "automation/script_arguments.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"

#include <array>
#include <string>

namespace kv {

namespace {

// GerberFormatKey follows this order. ASCII, EBCDIC and EIA must also stay next to each other,
// because the coding is computed as a distance from kAscii.
constexpr std::array<std::string_view, 15> kGerberFormatKeys = {
    "Trailing", "Leading",    "All",  "Decimal", "Incremental", "Absolute", "English", "Metric",
    "Quadrant", "360-Degree", "Left", "Right",   "ASCII",       "EBCDIC",   "EIA"};
enum GerberFormatKey {
    kTrailing,
    kLeading,
    kAll,
    kDecimal,
    kIncremental,
    kAbsolute,
    kEnglish,
    kMetric,
    kQuadrant,
    kFullCircle,
    kLeft,
    kRight,
    kAscii,
    kEbcdic,
    kEia,
};

constexpr std::array<std::string_view, 5> kDrillKeys = {"Tool parameters", "Both X&Y", "S&R codes",
                                                        "Time stamp", "INCH/METRIC line"};
// Parallel to kDrillKeys: the key's index picks the mask, so both arrays have to change together.
constexpr std::array<std::uint8_t, 5> kDrillMasks = {
    kDrillToolParameters, kDrillBothXY, kDrillStepRepeat, kDrillTimeStamp, kDrillUnitsLine};

constexpr std::array<std::string_view, 2> kRoutKeys = {"G40", "AllG"};
constexpr std::array<std::uint8_t, 2> kRoutMasks = {kRoutG40, kRoutAllG};

constexpr std::array<std::string_view, 8> kHpglKeys = {"DCode",
                                                       "Auto-Select text D Code",
                                                       "Ignore IP commands",
                                                       "Isotropic scaling",
                                                       "Zero-length Draws",
                                                       "Ignore",
                                                       "Make pads",
                                                       "Ignore Polygon Fills"};
// Names only the keys that stand before or at the last one needing its own handling; the rest are
// reached through kHpglMasks.
enum HpglKey { kHpglDCode, kHpglAutoText, kHpglIgnoreIpKey, kHpglIsotropicKey, kHpglZeroLength };
// A zero means the key has no flag of its own: DCode and "Zero-length Draws" are handled before
// the lookup, and the other two zeros make the item fail.
constexpr std::array<std::uint8_t, 8> kHpglMasks = {
    0, kHpglAutoSelectTextDCode, kHpglIgnoreIp, kHpglIsotropic, 0, 0, 0, kHpglIgnorePolygonFills};
constexpr std::array<std::string_view, 3> kZeroLengthValues = {"Ignore", "Make pads",
                                                               "Ignore Polygon Fills"};
constexpr int kLowestHpglDCode = 10;
constexpr int kHighestHpglDCode = 99899;

constexpr std::array<std::string_view, 6> kDrcKeys = {
    "InFrameOnly", "DisplayFile", "OutputReport", "MaxErrors", "PolygonsAsPads", "CheckWithinNet"};
enum DrcKey {
    kInFrameOnlyKey,
    kDisplayFileKey,
    kOutputReportKey,
    kMaxErrorsKey,
    kPolygonsAsPadsKey
};
// The zeros belong to MaxErrors and PolygonsAsPads, which have their own members and never reach
// the mask lookup.
constexpr std::array<std::uint16_t, 6> kDrcMasks = {
    kDrcInFrameOnly, kDrcDisplayFile, kDrcOutputReport, 0, 0, kDrcCheckWithinNet};

// CCW comes first with index 0, so an index of 1 means the clockwise bit is to be set.
constexpr std::array<std::string_view, 2> kRotationDirections = {"CCW", "CW"};
constexpr std::array<std::string_view, 3> kRotationKinds = {"Primitive", "Aperture", "Automatic"};
constexpr std::uint8_t kRotationClockwise = 0x01;
constexpr std::uint8_t kAutomaticKind = 2;

constexpr int kHighestLayerIndex = 255;

// Only the '=' counts, so "G40=" has a value, an empty one.
bool HasValue(const std::string& item) {
    return item.find('=') != std::string::npos;
}

// The operators promote small words to int, which is why the result is cast back. Clearing mask
// 0x04 in 0x05 leaves 0x01.
template <typename Word>
void SetBits(Word& word, Word mask, bool on) {
    word = static_cast<Word>(on ? word | mask : word & ~mask);
}

// keyword=value items, each setting or clearing its mask; an item without a
// value fails.
template <std::size_t N>
bool ParseFlagItems(std::string_view separator, std::string_view text,
                    const std::array<std::string_view, N>& keys,
                    const std::array<std::uint8_t, N>& masks, std::uint8_t& flags) {
    return ParseScriptOptions(
        separator, text, keys,
        [&](const std::string& item, int key) {
            if (!HasValue(item)) {
                return false;
            }
            // Whatever IsYesText does not take as yes clears the bit; an odd value is not an
            // error. Flags the text does not mention stay as they were.
            SetBits(flags, masks[static_cast<std::size_t>(key)], IsYesText(ValueOfKeyValue(item)));
            return true;
        },
        false);
}

} // namespace

// The paired words share one bit, so the later one wins: "English, Metric" ends as metric.
// Settings the text does not mention keep their values.
bool ParseGerberFormatText(std::string_view separator, std::string_view text,
                           GERBER_DATA_FORMAT& format, int digitLimit) {
    return ParseScriptOptions(
        separator, text, kGerberFormatKeys,
        [&](const std::string& item, int key) {
            int digits = 0;
            switch (key) {
            case kTrailing:
            case kLeading:
                SetBits(format.mode, kGerberLeadingOmitted, key == kLeading);
                return true;
            case kIncremental:
            case kAbsolute:
                SetBits(format.mode, kGerberAbsolute, key == kAbsolute);
                return true;
            case kEnglish:
            case kMetric:
                SetBits(format.mode, kGerberMetric, key == kMetric);
                return true;
            case kQuadrant:
            case kFullCircle:
                SetBits(format.mode, kGerberFullArcs, key == kFullCircle);
                return true;
            case kLeft:
            case kRight:
                // The digits go into a local first, so a count out of range leaves the format's
                // field alone. The fields are bytes, so digitLimit should not exceed 255.
                if (!ParseIntInRange(item, digits, 0, digitLimit)) {
                    return false;
                }
                (key == kLeft ? format.integers : format.decimals) =
                    static_cast<std::uint8_t>(digits);
                return true;
            case kAscii:
            case kEbcdic:
            case kEia:
                // Gives 0 for ASCII, 1 for EBCDIC and 2 for EIA, the numbering
                // FormatNumberFormatItems uses for its names.
                format.coding = static_cast<std::uint8_t>(key - kAscii);
                return true;
            default: // All and Decimal are read and change nothing.
                return true;
            }
        },
        false);
}

bool ParseDrillExportOptionsText(std::string_view separator, std::string_view text,
                                 std::uint8_t& options) {
    return ParseFlagItems(separator, text, kDrillKeys, kDrillMasks, options);
}

bool ParseRoutExportOptionsText(std::string_view separator, std::string_view text,
                                std::uint8_t& options) {
    return ParseFlagItems(separator, text, kRoutKeys, kRoutMasks, options);
}

bool ParseHPGLOptionsText(std::string_view separator, std::string_view text, std::int32_t& dcode,
                          std::uint8_t& flags) {
    return ParseScriptOptions(
        separator, text, kHpglKeys,
        [&](const std::string& item, int key) {
            if (!HasValue(item)) {
                return false;
            }
            if (key == kHpglDCode) {
                int n = 0;
                if (!ParseIntInRange(item, n, kLowestHpglDCode, kHighestHpglDCode)) {
                    return false;
                }
                // The caller's D-code is written only after the range check, so a refused number
                // leaves it unchanged.
                dcode = n;
                return true;
            }
            if (key == kHpglZeroLength) {
                // "Ignore Polygon Fills" is no zero-length handling.
                const int value = FindKeywordByPrefix(ValueOfKeyValue(item), kZeroLengthValues);
                // Index 2 is the fill option and a negative index an unknown word; both fail. Of
                // the remaining two, "Make pads" sets the bit and "Ignore" clears it.
                if (value != 0 && value != 1) {
                    return false;
                }
                SetBits(flags, kHpglZeroLengthPads, value == 1);
                return true;
            }
            if (kHpglMasks[static_cast<std::size_t>(key)] == 0) {
                return false; // a zero-length value used as a key
            }
            SetBits(flags, kHpglMasks[static_cast<std::size_t>(key)],
                    IsYesText(ValueOfKeyValue(item)));
            return true;
        },
        false);
}

bool ParseDrcRunOptionsText(std::string_view separator, std::string_view text,
                            DRC_RUN_OPTIONS& options) {
    return ParseScriptOptions(
        separator, text, kDrcKeys,
        [&](const std::string& item, int key) {
            if (!HasValue(item)) {
                return true;
            }
            // Worked out before the key is known to be a flag; MaxErrors ignores it and reads the
            // item as a number instead.
            const bool yes = IsYesText(ValueOfKeyValue(item));
            switch (key) {
            case kMaxErrorsKey: {
                int n = 0;
                // Zero is accepted, a negative count fails the item and leaves maxErrors as it
                // was.
                if (!ParseIntValue(item, n, [](int v) { return v >= 0; })) {
                    return false;
                }
                options.maxErrors = n;
                return true;
            }
            case kPolygonsAsPadsKey:
                options.polygonsAsPads = yes;
                return true;
            default:
                SetBits(options.word, kDrcMasks[static_cast<std::size_t>(key)], yes);
                return true;
            }
        },
        false);
}

// The first character decides, so the "Zero-length" that IsolatedD01Text writes gives true and its
// "Ignore" gives false. The empty test must come first, since front() needs a character.
bool ParseIsolatedD01Text(std::string_view text) {
    return !text.empty() && (text.front() == 'z' || text.front() == 'Z');
}

// Leading blanks are not skipped: "Ask" gives 1, but " Ask" gives 2.
int ParseZeroLengthDrawText(std::string_view text) {
    const char first = text.empty() ? '\0' : static_cast<char>(ToUpperByte(text.front()));
    return first == 'A' ? 1 : first == 'P' ? 0 : 2;
}

void ParseAMRotationText(std::string_view text, std::uint8_t& rotationOptions, std::uint8_t& kind) {
    MACRO_ARGS items(", ");
    items.text = std::string(text);
    items.ForEachField([&](const std::string& item, int) {
        // Each item is tried as a direction first and as a kind only if that fails. "CCW,
        // Aperture" clears the bit and stores kind 1, while "Automatic" leaves the earlier kind
        // standing.
        if (const int direction = FindKeywordByPrefix(item, kRotationDirections); direction >= 0) {
            SetBits(rotationOptions, kRotationClockwise, direction == 1);
        } else if (const int k = FindKeywordByPrefix(item, kRotationKinds);
                   k >= 0 && k != kAutomaticKind) {
            kind = static_cast<std::uint8_t>(k);
        }
        return true;
    });
}

std::optional<int> ParseToolsDestinationLayerText(std::string_view text) {
    const std::string_view trimmed = TrimSpace(text);
    if (IsPrefixNoCase(trimmed, "Same")) {
        return 0;
    }
    // The stored number later indexes the layer table.
    const int layer = LeadingInt(trimmed);
    // Checked here because the caller only gets a number; 255 passes, 256 is reported and gives no
    // value.
    if (layer < 0 || layer > kHighestLayerIndex) {
        ReportError(kErrInvalidLayerNumber, layer);
        return std::nullopt;
    }
    return layer;
}

std::optional<std::vector<std::int32_t>>
ParseScriptCoordinates(std::string_view separator, std::string_view text, std::size_t count) {
    MACRO_ARGS items(ScriptListSeparator(separator));
    items.text = std::string(TrimSpace(text));
    std::vector<std::int32_t> values;
    // Stops at count, so further items are ignored: with count 2, "1, 2, 3" gives two values.
    // Running out early is caught after the loop.
    while (values.size() < count && !items.IsEmpty()) {
        std::int32_t units = 0;
        // One number that does not convert rejects the whole list, so a caller never sees part of
        // a point or box.
        if (!ConvertLengthChecked(LeadingDouble(items.PopField()), units)) {
            return std::nullopt;
        }
        values.push_back(units);
    }
    if (values.size() < count) {
        return std::nullopt;
    }
    return values;
}

} // namespace kv
