/*
 * Builds the option texts from stored flag bytes, words and small numbers. Simple flag sets go
 * through FlagItemsText, which writes name=True or name=False, while the Gerber format text
 * extends the list that FormatNumberFormatItems starts. Most of these texts are read back by the
 * parsers in option_text_puts, so wording and masks have to stay in step with the tables there.
 * Nothing here keeps state between calls.
 */
#include "automation/option_texts.hpp"

#include "automation/option_text_puts.hpp"

#include <array>
#include <cstddef>
#include <utility>

namespace kv {

namespace {

std::string_view TrueFalse(bool on) {
    return on ? "True" : "False";
}

using FlagItem = std::pair<std::string_view, std::uint8_t>;

// Items are written in array order whether set or not, so reading the text back restores cleared
// flags too. With only the first rout flag set this gives "G40=True, AllG=False".
template <std::size_t N>
std::string FlagItemsText(const std::array<FlagItem, N>& items, std::uint8_t flags) {
    std::string text;
    for (const auto& [name, mask] : items) {
        if (!text.empty()) {
            text += ", ";
        }
        text += name;
        text += '=';
        text += TrueFalse((flags & mask) != 0);
    }
    return text;
}

} // namespace

// The three bytes are mode, integer digits and decimal digits, in that order. A set bit picks the
// second word of a choice, and a coding above 2 is written as "ASCII".
MACRO_ARGS FormatNumberFormatItems(std::span<const std::uint8_t, 3> format, std::uint8_t coding) {
    static constexpr std::array<std::string_view, 3> kCodings{"ASCII", "EBCDIC", "EIA"};
    MACRO_ARGS items(", ");
    items.AddNameInt("Left", format[1]);
    items.AddNameInt("Right", format[2]);
    items.AddChoice({"Incremental", "Absolute"}, (format[0] & kGerberAbsolute) != 0);
    items.AddChoice({"English", "Metric"}, (format[0] & kGerberMetric) != 0);
    items.AddText(coding < kCodings.size() ? kCodings[coding] : kCodings[0]);
    return items;
}

std::string GerberFormatText(const GERBER_DATA_FORMAT& format) {
    // The array is a temporary that the span only views; it lives until the call has returned, and
    // the items come back by value.
    MACRO_ARGS items = FormatNumberFormatItems(
        std::array{format.mode, format.integers, format.decimals}, format.coding);
    items.AddChoice({"Trailing", "Leading"}, (format.mode & kGerberLeadingOmitted) != 0);
    items.AddChoice({"Quadrant", "360-Degree"}, (format.mode & kGerberFullArcs) != 0);
    return items.text;
}

std::string AMRotationText(std::uint8_t rotationOptions, std::uint8_t kind) {
    static constexpr std::array<std::string_view, 3> kKinds{"Primitive", "Aperture", "Automatic"};
    std::string text = (rotationOptions & 0x01) != 0 ? "CW, " : "CCW, ";
    // Any kind from 2 up is written as "Automatic", which also keeps the index within the table.
    text += kKinds[kind < 2 ? kind : 2];
    return text;
}

std::string_view IsolatedD01Text(bool zeroLength) {
    return zeroLength ? "Zero-length" : "Ignore";
}

// Any handling but 0 and 1 is written as "Ignore", which ParseZeroLengthDrawText reads back as 2.
std::string_view ZeroLengthDrawText(int handling) {
    return handling == 0 ? "Pads" : handling == 1 ? "Ask" : "Ignore";
}

std::string HPGLOptionsText(std::int32_t dcode, std::uint8_t flags) {
    // The zero-length bit is left out of this table because it is written as a choice of words,
    // not as True or False.
    static constexpr std::array<FlagItem, 4> kFlags{{
        {"Auto-Select text D Code", kHpglAutoSelectTextDCode},
        {"Ignore IP commands", kHpglIgnoreIp},
        {"Isotropic scaling", kHpglIsotropic},
        {"Ignore Polygon Fills", kHpglIgnorePolygonFills},
    }};
    return "DCode=" + std::to_string(dcode) + ", " + FlagItemsText(kFlags, flags) +
           ((flags & kHpglZeroLengthPads) != 0 ? ", Zero-length Draws=Make pads"
                                               : ", Zero-length Draws=Ignore");
}

std::string DrillExportOptionsText(std::uint8_t options) {
    static constexpr std::array<FlagItem, 5> kFlags{{
        {"Tool parameters", kDrillToolParameters},
        {"Both X&Y", kDrillBothXY},
        {"S&R codes", kDrillStepRepeat},
        {"Time stamp", kDrillTimeStamp},
        {"INCH/METRIC line", kDrillUnitsLine},
    }};
    return FlagItemsText(kFlags, options);
}

std::string RoutExportOptionsText(std::uint8_t options) {
    static constexpr std::array<FlagItem, 2> kFlags{{{"G40", kRoutG40}, {"AllG", kRoutAllG}}};
    return FlagItemsText(kFlags, options);
}

std::string DrcSetupOptionsText(std::uint16_t word, std::int32_t maxErrors, bool polygonsAsPads) {
    const auto on = [word](std::uint16_t bit) { return TrueFalse((word & bit) != 0); };
    std::string text = "InFrameOnly=";
    text += on(kDrcInFrameOnly);
    text += ", DisplayFile=";
    text += on(kDrcDisplayFile);
    text += ", OutputReport=";
    text += on(kDrcOutputReport);
    text += ", MaxErrors=" + std::to_string(maxErrors) + ", PolygonsAsPads=";
    text += TrueFalse(polygonsAsPads);
    text += ", CheckWithinNet=";
    text += on(kDrcCheckWithinNet);
    return text;
}

std::string PlotterResolutionText(std::string_view menuText) {
    // Without a tab, find gives npos and the whole text is taken. The tail after the tab goes
    // first, so that the dots before it are at the end and can be stripped: "&300 dpi...\tF5"
    // becomes "300 dpi".
    std::string_view item = menuText.substr(0, menuText.find('\t'));
    while (!item.empty() && item.back() == '.') {
        item.remove_suffix(1);
    }
    std::string text;
    for (const char c : item) {
        if (c != '&') {
            text += c;
        }
    }
    return text;
}

double KnockoutMarginValue(std::uint8_t exportOptions, std::int32_t margin, double unitFactor) {
    if ((exportOptions & kGerberExportKnockout) == 0) {
        return 0.0;
    }
    // The margin is taken as unsigned, so its top bit counts as magnitude and the result is not
    // negative for a positive factor. A margin of 500 with a factor of 1000 gives 0.5; unitFactor
    // must not be zero.
    return static_cast<double>(static_cast<std::uint32_t>(margin)) / unitFactor;
}

// Mode 3 gives index 1 and mode 5 gives 2; every other mode shares index 0, so the mode cannot be
// recovered from it.
int ConversionModeIndex(int mode) {
    return mode == 3 ? 1 : mode == 5 ? 2 : 0;
}

} // namespace kv
