// The NC writer's program frame: dialect headers, ends of program, tool
// tables and the tool parameter texts.
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/text/format.hpp"
#include "io/export/export_file.hpp"
#include "io/nc/nc_writer.hpp"
#include "io/text/text_channel.hpp"

#include <cmath>
#include <cstdio>
#include <string>

namespace kv {

namespace {

// Millimetres per second to metres per minute.
constexpr double kMetresPerMinute = 0.06;
// The dollar table of early Sieb & Meyer formats holds T1 to T15.
constexpr std::int32_t kDollarTableTools = 15;
// Format numbers from this one on write tool lines and G40.
constexpr std::int32_t kToolLineVersion = 3000;
constexpr std::int32_t kZeroSetVersion = 5000;
// EIA RS-244 coding adds this to the format code.
constexpr int kEiaFormatCode = 10;

// The value with the format, trailing zeros and then a trailing point removed.
std::string TrimmedNumber(const char* format, double value) {
    // "2.500" becomes "2.5" and "3.000" becomes "3". The search for a point keeps a whole number
    // such as "100" from losing its zeros.
    std::string text = FormatString(format, value);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

// Metric rates come in as millimetres per second. 25 gives 1.5 metres per minute, written "15" in
// tenths or "1.5" as a decimal; 5 gives 0.3, written "03". The decimal form keeps one digit after
// the point, so 2 is written "2.0".
std::string SiebMeyerRate(double value, bool metric, bool decimal) {
    if (metric) {
        value *= kMetresPerMinute;
    }
    if (!decimal) {
        return FormatString("%02d", RoundToInt(value * 10));
    }
    std::string text = FormatString("%.3f", value);
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text += '0';
    }
    return text;
}

// The diameter in the output unit.
double OutputDiameter(std::int32_t diameter, double unitFactor) {
    return diameter * unitFactor / (ResolutionFactor() * 10000.0);
}

} // namespace

// The texts do not follow the order of params.p: they hold speed, feed, the third value, retract,
// hits and depth, so retract moves from p[2] to texts[3]. Callers pick them by these indexes. The
// record is taken by value, so the unit conversion leaves the caller's table as it was.
NC_WRITER::TOOL_TEXTS NC_WRITER::FormatToolParameters(NC_TOOL_PARAMS params, int fileKind,
                                                      bool metric, bool decimalRates) {
    TOOL_TEXTS texts;
    if (params.units == kToolUnitsUnknown) {
        return texts;
    }
    ConvertToolParamsUnits(params, metric);
    // Read after the conversion, because the rates and the depth are formatted in the unit the
    // record then has.
    const bool metricRecord = params.units == kToolUnitsMetric;
    const bool excellon = fileKind == kNcFileExcellon;
    const double speed = params.p[0];
    const double feed = params.p[1];
    const double retract = params.p[2];
    const double third = params.p[3];
    const double depth = params.p[4];
    // Zero stands for a value that was not given and leaves its text empty, here and for the other
    // parameters.
    if (speed != 0) {
        texts[0] = excellon ? TrimmedNumber("%.3f", speed) : FormatString("%d", RoundToInt(speed));
    }
    if (feed != 0) {
        texts[1] = excellon ? FormatString("%03d", RoundToInt(feed))
                            : SiebMeyerRate(feed, metricRecord, decimalRates);
    }
    if (third != 0) {
        texts[2] = TrimmedNumber("%.3f", third);
    }
    if (retract != 0) {
        texts[3] = excellon ? FormatString("%04d", RoundToInt(retract))
                            : SiebMeyerRate(retract, metricRecord, decimalRates);
    }
    // One hit is the normal case and is not written.
    if (params.q != 1) {
        texts[4] = FormatString("%d", params.q);
    }
    if (depth != 0) {
        texts[5] = TrimmedNumber(metricRecord ? "%.2f" : "%.4f", depth);
    }
    return texts;
}

// Gives the part of a tool line after the diameter. With speed 50, feed 10 and nothing else,
// Excellon gets "F010S50". Sieb & Meyer rates are written in tenths here, without a point.
std::string NC_WRITER::ToolParameterText(std::int32_t tool, bool excellon) const {
    const TOOL_TEXTS texts = FormatToolParameters(
        BoardTools().params[static_cast<std::size_t>(tool)],
        excellon ? kNcFileExcellon : kNcFileSiebMeyer, numbers_.Metric(), false);
    std::string text;
    if (excellon) {
        // F S B H Z: feed, speed, retract, hits, depth; empty ones left out.
        for (const auto& [letter, index] : {std::pair{'F', 1}, std::pair{'S', 0}, std::pair{'B', 3},
                                            std::pair{'H', 4}, std::pair{'Z', 5}}) {
            const std::string& value = texts[static_cast<std::size_t>(index)];
            if (!value.empty()) {
                text += letter;
                text += value;
            }
        }
        return text;
    }
    // S F R N A, every letter whether empty or not; A stays empty.
    for (const auto& [letter, index] :
         {std::pair{'S', 0}, std::pair{'F', 1}, std::pair{'R', 3}, std::pair{'N', 4}}) {
        text += letter;
        text += texts[static_cast<std::size_t>(index)];
    }
    return text + "A";
}

// Rounds to the right digits of the format even when coordinates are written without a decimal
// point.
std::string NC_WRITER::FormatDiameter(std::int32_t tool) {
    const double value =
        OutputDiameter(tools_[static_cast<std::size_t>(tool)].diameter, numbers_.UnitFactor());
    return std::string(numbers_.FormatTrimmedDecimal(value, format_.rightDigits));
}

std::string NC_WRITER::FormatSiebMeyerDiameter(std::int32_t tool) const {
    const NC_TOOL_DEF& def = tools_[static_cast<std::size_t>(tool)];
    double value = OutputDiameter(def.diameter, numbers_.UnitFactor());
    // The minus sign marks a rout tool, when the format asks for it.
    if (format_.negativeRoutTools != 0 && def.type == kToolRout) {
        value = -value;
    }
    // Metric diameters are whole hundredths, so 0.8 mm becomes "80"; inch diameters keep their
    // decimal point.
    return numbers_.Metric() ? FormatString("%d", RoundToInt(value * 100))
                             : FormatString("%.10g", value);
}

// The unit line belongs to the tool table block and is left out with it, while the "%" line is
// written in either case. The mode codes and the zero set follow behind "%".
void NC_WRITER::WriteExcellonHeader() {
    if (ZeroFlag(NC_FORMAT::kToolTable)) {
        out_.OutputNewLine();
        out_.OutputLine("M48");
        if (ZeroFlag(NC_FORMAT::kUnitLine)) {
            if (Format1()) {
                out_.OutputLine("FMAT,1");
            }
            std::string unit = numbers_.Metric() ? "METRIC" : "INCH";
            if (!ZeroFlag(NC_FORMAT::kDecimalPoint)) {
                // Excellon names the zeros that are kept, so omitted leading zeros are announced
                // as TZ.
                unit +=
                    (format_.positionFlags & OUTPUT_FORMAT::kLeadingOmitted) != 0 ? ",TZ" : ",LZ";
                if (format_.omitDigitPattern == 0 && format_.leftDigits != 0 &&
                    format_.rightDigits != 0) {
                    // Shows the digits as a pattern: 4 left and 3 right digits give
                    // "METRIC,TZ,0000.000".
                    unit += ',' + std::string(format_.leftDigits, '0') + '.' +
                            std::string(format_.rightDigits, '0');
                }
            }
            out_.OutputLine(unit);
        }
        for (std::int32_t tool = 1; tool < 256; ++tool) {
            // A used tool without a known size gets no line in the table.
            if (used_[static_cast<std::size_t>(tool)] && SizeKnown(tool)) {
                out_.OutputFormatLine("T%02dC%s%s", tool, FormatDiameter(tool),
                                      ToolParameterText(tool, true));
            }
        }
    }
    out_.OutputLine("%");
    if (format_.modeCodes != 0) {
        out_.OutputLine(numbers_.Metric() ? "M71" : (Format1() ? "M70" : "M72"));
        out_.OutputLine(numbers_.Absolute() ? "G90" : "G91");
    }
    if (format_.zeroSet != 0) {
        const lPOINT zero = numbers_.ZeroSetPoint();
        out_.OutputFormatLine("G93%s", std::string(numbers_.FormatOffsetXY(zero.x, zero.y)));
    }
}

// Returns 0 for a format that has no code, which includes incremental coordinates; the header then
// has a plain "%" and no number. Metric with 3 left and 2 right digits gives 3 when leading zeros
// are kept and 1 when they are omitted.
int NC_WRITER::SiebMeyerFormatCode() const {
    if ((format_.positionFlags & OUTPUT_FORMAT::kAbsolute) == 0) {
        return 0;
    }
    const bool leading = (format_.positionFlags & OUTPUT_FORMAT::kLeadingOmitted) != 0;
    const bool point = ZeroFlag(NC_FORMAT::kDecimalPoint);
    const int left = format_.leftDigits;
    const int right = format_.rightDigits;
    if (!numbers_.Metric()) {
        if (point) {
            return 8;
        }
        if (right == 3) {
            return leading ? 7 : 9;
        }
        if (right == 4) {
            return leading ? 8 : 10;
        }
        return 0;
    }
    if (point) {
        return 2;
    }
    if (leading) {
        return right == 2 ? 1 : (right == 3 ? 2 : 0);
    }
    if (right == 2 && (left == 3 || left == 4)) {
        return left == 3 ? 3 : 4;
    }
    if (right == 3 && (left == 3 || left == 4)) {
        return left == 3 ? 5 : 6;
    }
    return 0;
}

// Must run before WriteProgramEnd, which chooses the form of the tool table by the number stored
// here. It also changes format_ and sets numbers_ up again, so it has to come before the
// coordinates.
void NC_WRITER::WriteSiebMeyerHeader() {
    if (ZeroFlag(NC_FORMAT::kTimeStamp)) {
        WriteOutputByHeader(out_, "%s");
    }
    int code = SiebMeyerFormatCode();
    const bool inchDigits = code != 0 && !numbers_.Metric() && !ZeroFlag(NC_FORMAT::kDecimalPoint);
    std::int32_t number = 0;
    if (code != 0) {
        if (settings_.coding == kCodingEia) {
            code += kEiaFormatCode;
        }
        // Code 7 gives 3007, or 5007 with a zero set. The EIA addition comes first, so code 1 in
        // EIA becomes 11 and then 3011, not 1000.
        number = format_.zeroSet != 0 ? kZeroSetVersion + code
                 : code == 1          ? 1000
                 : code == 2          ? kToolLineVersion
                                      : kToolLineVersion + code;
        // The doubled percent signs print as two, as in "%%3007".
        out_.OutputFormatLine("%%%%%d", number);
    } else {
        out_.OutputLine("%");
    }
    if (inchDigits) {
        // The inch formats know two left digits only; the setting keeps them.
        format_.leftDigits = 2;
        // numbers_ was set up with the old left digits and has to follow the change, or the
        // coordinates would not match the header.
        numbers_.InitGerber({format_.positionFlags, format_.leftDigits, format_.rightDigits});
    }
    if (format_.topMCode != 0) {
        out_.OutputFormatLine("M%d", format_.topMCode);
    }
    if (number >= kZeroSetVersion && format_.zeroSet != 0) {
        const lPOINT zero = numbers_.ZeroSetPoint();
        out_.OutputFormatLine("M49,FA%s", std::string(numbers_.FormatOffsetXY(zero.x, zero.y)));
    }
    // Zero when the header has no format number; no tool table is written then.
    format_.siebMeyerVersion = number;
}

// Sieb & Meyer puts its tools behind the program. Number 1000 leads to the dollar table, 3000 and
// above to tool lines.
void NC_WRITER::WriteProgramEnd() {
    if (Excellon()) {
        out_.OutputLine("M30");
        return;
    }
    if (!SiebMeyer()) {
        return;
    }
    if (format_.bottomMCode != 0) {
        out_.OutputFormatLine("M%d", format_.bottomMCode);
    }
    if (!ZeroFlag(NC_FORMAT::kToolTable)) {
        return;
    }
    if (format_.siebMeyerVersion >= kToolLineVersion) {
        WriteSiebMeyerToolLines();
    } else if (format_.siebMeyerVersion != 0) {
        WriteSiebMeyerDollarTable();
    }
}

// A metric 0.8 tool with speed 50, a feed of 25 mm/s, no retract and one hit gives
// "T01D80S50F15RNA".
void NC_WRITER::WriteSiebMeyerToolLines() {
    out_.OutputLine("$");
    const bool params = (format_.paramFlags & NC_FORMAT::kToolTableParams) != 0;
    for (std::int32_t tool = 1; tool < 256; ++tool) {
        if (used_[static_cast<std::size_t>(tool)] && SizeKnown(tool)) {
            out_.OutputFormatLine("T%02dD%s%s", tool, FormatSiebMeyerDiameter(tool),
                                  params ? ToolParameterText(tool, false) : std::string());
        }
    }
    out_.OutputLine("$");
}

// The table has no tool numbers: a tool is known by its place alone. Each one therefore takes
// exactly six dollar signs, whether it is used or not.
void NC_WRITER::WriteSiebMeyerDollarTable() {
    out_.OutputLine("$");
    const bool params = (format_.paramFlags & NC_FORMAT::kToolTableParams) != 0;
    std::string table;
    for (std::int32_t tool = 1; tool <= kDollarTableTools; ++tool) {
        if (!used_[static_cast<std::size_t>(tool)] || !SizeKnown(tool)) {
            // Holds the place of a missing tool, so that the later ones keep their numbers.
            table += "$$$$$$";
            continue;
        }
        TOOL_TEXTS texts;
        if (params) {
            texts = FormatToolParameters(BoardTools().params[static_cast<std::size_t>(tool)],
                                         kNcFileSiebMeyer, numbers_.Metric(), false);
        }
        // The diameter and the four parameters are followed by five signs and one more for the
        // empty last field, six together.
        table += FormatSiebMeyerDiameter(tool) + '$' + texts[0] + '$' + texts[1] + '$' + texts[3] +
                 '$' + texts[4] + "$$";
    }
    // Tools above T15 have no place in the table, so each drill item that uses one is counted as
    // left out on its layer.
    for (const NC_ITEM& item : items_) {
        if (item.isDrill && item.tool > kDollarTableTools) {
            ++leftOut_[item.layer].tools;
        }
    }
    out_.OutputText(table);
}

} // namespace kv
