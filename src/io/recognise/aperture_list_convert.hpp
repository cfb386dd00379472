#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    // One text per aperture line the conversion skipped: its line and why.
    std::vector<std::string> skippedLines;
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

// What a list converts into.
struct CONVERTED_APERTURE_LIST {
    // The version 4 environment text of the good lines; empty when none is.
    // The format line is the params' Gerber format; lengths are inches, or
    // centimetres when its metric bit is set.
    std::string environment;
    // The layout of the first good line.
    ApertureListLayout layout = ApertureListLayout::kNone;
    // A D-code of D04-D09 defined.
    bool lowDCodes = false;
    // "Line %d: " and why, for each line of a D-code and a known shape that
    // is left out: a D-code out of range, a size that is no number, negative
    // or past the database's range, or none.
    std::vector<std::string> skipped;
};

// Lines of no known layout are passed over without a word.
CONVERTED_APERTURE_LIST ApertureListEnvironment(std::string_view list,
                                                const APT_CONVERT_PARAMS& format);

// "FileName=<path>, AutoLoad=False", commas of the path kept as tabs.
std::string ApertureConversionText(const std::string& path);
// The "FileName" value of a "key=value, ..." text, trimmed, tabs turned back
// into commas; empty when absent.
std::string GetFileNameValue(const std::string& text);

} // namespace kv
