#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// What the aperture-list converter is given and gives back. The converter
// writes its environment (version 4) to a unique temporary file, never into
// the current folder; the caller removes it.
struct APT_CONVERT_PARAMS {
    bool hasState = false;
    std::int32_t verboseMode = 0;
    std::uint8_t gerberFlags = 0;
    std::int32_t integerDigits = 2;
    std::int32_t decimalDigits = 4;
    // D04-D09 allowed as apertures; set when a list defines any of them.
    std::uint8_t lowDCodesAllowed = 0;
    // Set when the environment also names data files.
    std::uint8_t namesDataFiles = 0;
    // The Gerber file whose list is to be found (absolute), or empty.
    std::string gerberPath;
    std::uint8_t apertureInfoInGerber = 0;
    std::uint8_t stateByte2 = 0;
    std::uint8_t stateByte1 = 0;
    std::uint8_t stateByte0 = 0xFF;
    // The layout the last conversion read (ApertureListLayout); 0 none.
    std::uint8_t lastResult = 0;
    // "FileName=<path>, ..." naming the list to convert.
    std::string text;
    // "FileName=<path>" of the list converted.
    std::string description;
    // The environment written; empty when none was.
    std::string environmentPath;
};

// The layouts read: "Dnn shape size [size]" in inches, Target3001 ".Apr"
// (mm) and ".Whl" (inches), Altium ".apr" (mil).
enum class ApertureListLayout : std::uint8_t {
    kNone = 0,
    kGeneric = 1,
    kTargetApr = 2,
    kTargetWhl = 3,
    kAltium = 4,
};

// Converts the list the text names; false when it cannot be read or has no
// line of a known layout.
bool Quenbrisk(APT_CONVERT_PARAMS& params);
// Finds the list beside the Gerber file (its base name with ".apr", ".whl",
// ".rep", ".lst" or ".txt", letter case ignored) and converts it; true with
// no environment when there is none.
bool AutoQuenbrisk(APT_CONVERT_PARAMS& params);

// The version 4 environment text of a list; empty when no line is of a
// known layout.
// The format line is the params' Gerber format; lengths are inches, or
// centimetres when its metric bit is set.
std::string ApertureListEnvironment(std::string_view list, const APT_CONVERT_PARAMS& format,
                                    ApertureListLayout& layout, bool& lowDCodes);

// "FileName=<path>, AutoLoad=False", commas of the path kept as tabs.
std::string ApertureConversionText(const std::string& path);
// The "FileName" value of a "key=value, ..." text, trimmed, tabs turned back
// into commas; empty when absent.
std::string GetFileNameValue(const std::string& text);

} // namespace kv
