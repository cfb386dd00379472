/*
 * Turns the DFM parameters into text and back. Saving loads the values from the settings, formats
 * them one to a line below a signature with the version, and writes the result. Restoring reads
 * the file, checks the signature and then takes the lines in the order the formatter wrote them.
 * No line names its field, so the formatter and ParseValues must change together. A bad or absent
 * line throws a refusal that is caught inside the parse, so the settings are stored only after the
 * last value has passed.
 */
#include "checks/params/dfm_parameters_file.hpp"

#include "foundation/files/text_files.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"
#include "job/settings/cam_settings.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kv {

namespace {

constexpr std::string_view kSignature = "Tessaralon Custom DFM parameters V";

// A length held in database units, in the display units with their name.
std::string DatabaseLengthText(std::int32_t length) {
    DIM_UNITS dim;
    dim.SetFromDatabase(length);
    return FormatDimWithUnit(dim);
}

// The version from a signature line, as "%d" would scan it.
std::optional<int> SignatureVersion(std::string_view line) {
    line = TrimSpace(line);
    if (!line.starts_with(kSignature)) {
        return std::nullopt;
    }
    line.remove_prefix(kSignature.size());
    int version = 0;
    const char* end = line.data() + line.size();
    // from_chars takes no leading plus, as "%d" would, so it is dropped by hand: "V+3" gives 3.
    // Only the front of the view moves, so end stays right.
    if (!line.empty() && line.front() == '+') {
        line.remove_prefix(1);
    }
    if (std::from_chars(line.data(), end, version).ec != std::errc{}) {
        return std::nullopt;
    }
    return version;
}

// Thrown by the value readers and caught in ParseDFMParametersFile, which hands its text on as the
// error.
struct REFUSAL {
    std::string text;
};

// The file's value lines in turn, trimmed, with their line numbers.
class VALUE_LINES {
public:
    explicit VALUE_LINES(std::string_view text) : rest_(text) {}

    // The signature line; false for an empty file.
    bool First(std::string_view& line) { return Next(line); }

    std::string_view Need() {
        std::string_view line;
        // Only the end of the text counts as missing data. A blank line comes back empty, and the
        // readers then refuse it as out of range.
        if (!Next(line)) {
            throw REFUSAL{"Expecting more data"};
        }
        return TrimSpace(line);
    }

    [[noreturn]] void OutOfRange(std::string_view line) const {
        throw REFUSAL{FormatString("Line %d: %s is out of range", number_, std::string(line))};
    }

private:
    bool Next(std::string_view& line) {
        if (rest_.empty()) {
            return false;
        }
        const std::size_t end = rest_.find('\n');
        line = rest_.substr(0, end);
        // Without a further newline the rest becomes empty, which ends the next call. A final
        // newline therefore adds no blank line: "a\nb\n" holds two lines.
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        ++number_;
        return true;
    }

    // A view into the caller's text, which must outlive this object and the lines it hands out.
    std::string_view rest_;
    int number_ = 0;
};

std::int32_t ReadInteger(VALUE_LINES& lines) {
    const std::string_view line = lines.Need();
    std::string_view digits = line;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    std::int32_t value = 0;
    // Fails on an empty line and on a number outside the signed 32-bit range. Text after the
    // digits is not looked at: "12 x" gives 12.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc{}) {
        lines.OutOfRange(line);
    }
    return value;
}

double ReadRatio(VALUE_LINES& lines) {
    const std::string_view line = lines.Need();
    double value = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too; 0 and
    // 1 themselves pass.
    if (ec != std::errc{} || !(value >= 0 && value <= 1)) {
        lines.OutOfRange(line);
    }
    return value;
}

// A number, then optionally a unit name; the display units without one. Only
// a finite, non-negative length within the coordinate range passes.
DIM_UNITS ReadLength(VALUE_LINES& lines) {
    const std::string_view line = lines.Need();
    const DIM_UNITS dim = ParseDimText(line, DisplayUnits());
    const char lead = line.empty() ? ' ' : line.front();
    // The text must open like an unsigned number, so "-5" or a bare unit name is refused whatever
    // the parsed value is. A blank line has a space as its lead and fails here as well.
    const bool numberFirst = IsAsciiDigit(lead) || lead == '.' || lead == ',' || lead == '+';
    // The upper limit is tested in database units, but the length is returned in the unit it was
    // read in.
    const double database = dim.value * UnitsToDatabaseFactor(dim.units);
    if (!numberFirst || !std::isfinite(dim.value) || dim.value < 0 ||
        !(database <= kMaxCoordinate)) {
        lines.OutOfRange(line);
    }
    return dim;
}

DFM_PARAMETERS ParseValues(VALUE_LINES& lines, int version, DFM_PARAMETERS p) {
    p.options = static_cast<std::uint8_t>(ReadInteger(lines));
    // The word was written as a signed number, and this cast restores its bits: -1 becomes
    // 0xFFFFFFFF.
    p.activeRules = static_cast<std::uint32_t>(ReadInteger(lines));
    p.spacingViolationsOptions = static_cast<std::uint8_t>(ReadInteger(lines));
    p.widthViolationsOptions = static_cast<std::uint8_t>(ReadInteger(lines));
    p.drillRules = static_cast<std::uint32_t>(ReadInteger(lines));
    p.spacingViolation = ReadLength(lines);
    p.spacingSameAny = ReadLength(lines);
    p.openAcidTrap = ReadLength(lines).ToDatabase();
    p.acidTrapAspectRatio = ReadRatio(lines);
    p.closedAcidTrap = ReadLength(lines).ToDatabase();
    p.acidTrapCorrectionSwell = ReadLength(lines).ToDatabase();
    p.widthViolation = ReadLength(lines);
    p.sliverViolation = ReadLength(lines);
    p.annularRingOuter = ReadLength(lines).ToDatabase();
    p.annularRingPlane = ReadLength(lines).ToDatabase();
    p.drillClearanceOuter = ReadLength(lines).ToDatabaseSize();
    p.drillClearanceInner = ReadLength(lines).ToDatabaseSize();
    p.drillClearanceNonplated = ReadLength(lines);
    p.minDrillSize = ReadLength(lines);
    p.minThermalSpoke = ReadLength(lines);
    // Version 1 stops before this field, and version 2 before the three hole spacing fields below;
    // p came in as a copy of the base, so those keep its values.
    if (version >= 2) {
        p.minSoldermaskWidth = ReadLength(lines);
    }
    if (version >= 3) {
        p.holeSpacing = ReadLength(lines);
        p.holeSpacingLarge = ReadLength(lines);
        p.hsDiamLarge = ReadLength(lines);
    }
    return p;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::FILE* stream = OpenFileOrReport(path, "rt");
    if (stream == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(stream);
    // Lines are split at "\n" alone, so carriage returns must go first.
    return StripCarriageReturns(text);
}

} // namespace

std::string FormatDFMParametersFile(const DFM_PARAMETERS& p) {
    std::string text = FormatString("%s%d\n", kSignature, kDFMParametersFileVersion);
    for (const std::uint32_t word :
         {std::uint32_t{p.options}, p.activeRules, std::uint32_t{p.spacingViolationsOptions},
          std::uint32_t{p.widthViolationsOptions}, p.drillRules}) {
        // Signed, because ReadInteger takes only signed 32-bit numbers: 0xFFFFFFFF goes out as -1.
        text += FormatString("%d\n", static_cast<std::int32_t>(word));
    }
    const auto line = [&text](const std::string& value) { text += value + '\n'; };
    // This length has its own unit but passes through database units, so it appears in display
    // units, as do widthViolation and sliverViolation below.
    line(DatabaseLengthText(p.spacingViolation.ToDatabaseSize()));
    line(FormatDimWithUnit(p.spacingSameAny));
    line(DatabaseLengthText(p.openAcidTrap));
    line(FormatString("%g", p.acidTrapAspectRatio));
    line(DatabaseLengthText(p.closedAcidTrap));
    line(DatabaseLengthText(p.acidTrapCorrectionSwell));
    line(DatabaseLengthText(p.widthViolation.ToDatabaseSize()));
    line(DatabaseLengthText(p.sliverViolation.ToDatabaseSize()));
    for (const std::int32_t length :
         {p.annularRingOuter, p.annularRingPlane, p.drillClearanceOuter, p.drillClearanceInner}) {
        line(DatabaseLengthText(length));
    }
    // The last four were added by versions 2 and 3. A new field belongs after them, with a higher
    // version number and its own version test in ParseValues.
    for (const DIM_UNITS* dim :
         {&p.drillClearanceNonplated, &p.minDrillSize, &p.minThermalSpoke, &p.minSoldermaskWidth,
          &p.holeSpacing, &p.holeSpacingLarge, &p.hsDiamLarge}) {
        line(FormatDimWithUnit(*dim));
    }
    return text;
}

DFM_PARAMETERS_READ ParseDFMParametersFile(std::string_view text, const DFM_PARAMETERS& base) {
    VALUE_LINES lines(text);
    std::string_view first;
    std::optional<int> version;
    if (lines.First(first)) {
        version = SignatureVersion(first);
    }
    // An empty text has no first line and ends here too, with the same message as a foreign
    // signature.
    if (!version) {
        return {std::nullopt, "This is not a Tessaralon DFM parameters file"};
    }
    try {
        return {ParseValues(lines, *version, base), {}};
    } catch (const REFUSAL& refusal) {
        return {std::nullopt, refusal.text};
    }
}

bool SaveDFMParameters(const std::string& path, const CAM_SETTINGS& settings) {
    if (!WriteTextFile(path, FormatDFMParametersFile(LoadDFMParameters(settings)))) {
        return false;
    }
    InfoBox("DFM parameters saved to \"%s\"", path);
    return true;
}

bool RestoreDFMParameters(const std::string& path, CAM_SETTINGS& settings) {
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text) {
        return false;
    }
    // The present settings are the base, so fields an older file lacks stay as they are.
    const DFM_PARAMETERS_READ read = ParseDFMParametersFile(*text, LoadDFMParameters(settings));
    if (!read.parameters) {
        ErrorBox("%s", read.error);
        return false;
    }
    StoreDFMParameters(*read.parameters, settings);
    InfoBox("DFM parameters restored from \"%s\"", path);
    return true;
}

} // namespace kv
