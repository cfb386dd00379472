/*
 * Converts drawn-pad parameters to and from their text form. DrawnPadsParametersText writes a
 * versioned header, the entry count, the entries, the options and the tolerance;
 * ParseDrawnPadsParameters checks the header and lets ReadBody take the fields in that same order.
 * The fields are read by position, so a change to one side needs the matching change to the other.
 * ReadBody fills a local record, and a reader exception therefore yields no result instead of a
 * partial one.
 */
#include "edit/flash/library_parameters.hpp"

#include "foundation/reporting/exceptions.hpp"
#include "job/file/environment_file.hpp"
#include "job/file/environment_stream.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kv {

namespace {

constexpr std::size_t kMaxShapeText = 200;
constexpr std::size_t kMaxLayerText = 3;

// "%200[^,],%200[^\n]\n": false when either field is missing or too long.
bool ReadEntryLine(ENV_STREAM& in, LIBRARY_ENTRY& entry) {
    const std::string line = in.ReadLine(std::numeric_limits<std::size_t>::max());
    const std::size_t comma = line.find(',');
    // The first comma separates the fields, so later commas belong to the new shape: "a,b,c"
    // splits into "a" and "b,c". The limits apply to the raw text, before MakeNameToken changes
    // it.
    if (comma == 0 || comma == std::string::npos || comma > kMaxShapeText ||
        comma + 1 == line.size() || line.size() - comma - 1 > kMaxShapeText) {
        return false;
    }
    entry.oldShape = line.substr(0, comma);
    entry.newShape = line.substr(comma + 1);
    MakeNameToken(entry.newShape);
    return true;
}

std::int32_t RoundedTolerance(double value) {
    const double rounded = std::round(value);
    // Written as a negation so that NaN, which fails every comparison, also gives 0. The upper
    // test keeps the cast below within range.
    if (!(rounded >= 0.0) || rounded > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(rounded);
}

DRAWN_PADS_PARAMETERS ReadBody(ENV_STREAM& in, int version, double unitsPerDisplayUnit) {
    DRAWN_PADS_PARAMETERS read;
    const int count = in.ReadInt();
    // A count of zero or less reads no entries and goes straight on to the options.
    for (int i = 0; i < count; ++i) {
        LIBRARY_ENTRY entry;
        if (!ReadEntryLine(in, entry)) {
            throw QXT_EXCEPTION("");
        }
        read.library.push_back(entry);
    }
    // The byte was written as a signed number: -128..-1 are its high values.
    const int options = in.ReadInt();
    read.options = options >= -128 && options <= 255 ? static_cast<std::uint8_t>(options) : 0;
    read.oldShapesMode =
        static_cast<std::int8_t>(in.ReadIntInRange(kOldShapesDelete, kOldShapesHighlight));
    read.transferLayer = in.ReadIntInRange(1, 255);
    read.newLayerText = in.ReadToken(kMaxLayerText);
    // Older files hold a fractional display value: 2.5 at 100 units per display unit becomes 250.
    read.tolerance = version >= 3 ? RoundedTolerance(in.ReadInt())
                                  : RoundedTolerance(in.ReadDouble() * unitsPerDisplayUnit);
    if (version >= 2) {
        read.layerMode = in.ReadToken(kMaxLayerText);
    }
    return read;
}

} // namespace

std::string DrawnPadsParametersText(const DRAWN_PADS_PARAMETERS& parameters) {
    ENV_STREAM out;
    out.Printf("[BRISVEL Drawn Pads Environment V%d\n", kDrawnPadsParametersVersion);
    int count = 0;
    for (const LIBRARY_ENTRY& entry : parameters.library) {
        // Must skip the same entries as the loop below, or the reader would take the options line
        // for an entry or an entry for the options.
        count += entry.oldShape.empty() ? 0 : 1;
    }
    out.Printf("%d\n", count);
    for (const LIBRARY_ENTRY& entry : parameters.library) {
        if (!entry.oldShape.empty()) {
            out.Printf("%s,%s \n", entry.oldShape.c_str(), entry.newShape.c_str());
        }
    }
    // The cast writes options of 0xC0 as -64; ReadBody's cast back to unsigned restores 192.
    out.Printf("%d %d %d %s\n", static_cast<std::int8_t>(parameters.options),
               parameters.oldShapesMode, parameters.transferLayer, parameters.newLayerText.c_str());
    out.Printf("%d %s\n", parameters.tolerance, parameters.layerMode.c_str());
    out.Printf("]\n");
    return out.Text();
}

std::optional<DRAWN_PADS_PARAMETERS>
ParseDrawnPadsParameters(std::string_view text, double unitsPerDisplayUnit, std::string& error) {
    // A text file: a zero byte would end the texts written back early.
    if (text.find('\0') != std::string_view::npos) {
        error.clear();
        return std::nullopt;
    }
    ENV_STREAM in{std::string(text)};
    const std::string header = in.ReadLine(std::numeric_limits<std::size_t>::max());
    int version = 0;
    int consumed = 0;
    // %n does not add to sscanf's result, so one conversion is success. Comparing consumed with
    // the length rejects a header with trailing text. Versions above the current one pass and are
    // read with the newest layout.
    if (std::sscanf(header.c_str(), "[BRISVEL Drawn Pads Environment V%d%n", &version, &consumed) !=
            1 ||
        static_cast<std::size_t>(consumed) != header.size() || version < 1) {
        error.clear();
        return std::nullopt;
    }
    try {
        return ReadBody(in, version, unitsPerDisplayUnit);
    } catch (const QXT_EXCEPTION& exception) {
        error = exception.Text();
        return std::nullopt;
    }
}

} // namespace kv
