/*
 * Turns the option word of CNL_PARAMS into "key=value" text and back. The parser changes a copy of
 * the word and stores it only once the whole text has been read, so a refused text leaves
 * params.options alone. Combine and NetCount are held inverted, as bits that switch the feature
 * off, and so a word of 0 gives both as True.
 */
#include "netlist/extract/contour_options.hpp"

#include "foundation/text/format.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/keywords.hpp"

namespace kv {

namespace {

std::string_view TrueFalse(bool on) {
    return on ? "True" : "False";
}

} // namespace

void SetContourOption(std::uint16_t& bits, std::uint16_t bit, bool on) {
    // The operators work on int, so the result is cast back to 16 bits. Clearing 0x0010 in 0x0030
    // leaves 0x0020.
    bits = static_cast<std::uint16_t>(on ? bits | bit : bits & ~bit);
}

std::string ContourOptionsText(const CNL_PARAMS& params) {
    const std::uint16_t bits = params.options;
    // kCnlNoContainment and kCnlExportNetNumbers have no field here, so this text does not carry
    // them.
    return FormatString("Combine=%s, Export=%s, NetCount=%s, IdentifyMidpoints=%s, "
                        "Adjacency=%s, PhaseTest=%s",
                        TrueFalse((bits & kCnlQuick) == 0), TrueFalse((bits & kCnlExport) != 0),
                        TrueFalse((bits & kCnlNoNetCount) == 0),
                        (bits & kCnlMidpointsByMask) != 0 ? "Mask" : "False",
                        TrueFalse((bits & kCnlAdjacency) != 0),
                        TrueFalse((bits & kCnlPhaseTest) != 0));
}

bool ParseContourOptions(std::string_view text, CNL_PARAMS& params, std::string& baseName,
                         std::string& refusal) {
    std::uint16_t bits = params.options;
    const bool read = ForEachOptionField(text, [&](std::string_view field) {
        const std::string key = KeyOfKeyValue(field);
        const std::string value = RawValueOfKeyValue(field);
        const bool yes = IsYesText(value);
        if (EqualNoCase(key, "Combine")) {
            SetContourOption(bits, kCnlQuick, !yes);
        } else if (EqualNoCase(key, "Export")) {
            SetContourOption(bits, kCnlExport, yes);
        } else if (EqualNoCase(key, "NetCount")) {
            SetContourOption(bits, kCnlNoNetCount, !yes);
        } else if (EqualNoCase(key, "IdentifyMidpoints")) {
            // Any value but "Mask" clears the bit, "True" included.
            SetContourOption(bits, kCnlMidpointsByMask, EqualNoCase(value, "Mask"));
        } else if (EqualNoCase(key, "BaseFilename")) {
            baseName = value;
        } else if (EqualNoCase(key, "Adjacency") || EqualNoCase(key, "PhaseTest")) {
            // A value that is not yes passes and leaves the bit as it was, so the
            // "Adjacency=False" that ContourOptionsText writes can be read back.
            if (yes) {
                refusal = FormatString("The netlist extraction does not write %s data",
                                       EqualNoCase(key, "Adjacency") ? "adjacency" : "phase test");
                return false;
            }
        } else {
            refusal = FormatString("Unknown netlist extraction option \"%s\"", key);
            return false;
        }
        return true;
    });
    if (!read) {
        return false;
    }
    params.options = bits;
    return true;
}

std::function<bool(CNL_PARAMS&)>& ContourOptionsDialog() {
    // Built empty on the first call and shared by all callers. Calling an empty std::function
    // throws, so test it first.
    static std::function<bool(CNL_PARAMS&)> dialog;
    return dialog;
}

} // namespace kv
