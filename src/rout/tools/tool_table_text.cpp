/*
 * Writes the whole tool table as lines of text and takes such lines back as changes. On the way
 * in, every line is parsed and compared with the table first, and the records that differ are
 * collected; only when no line was refused are they defined, recorded and announced. Lengths are
 * scaled by the same database factor in both directions. A tool without known parameter units is
 * written with default values, and the reading side recognises those so that an untouched tool
 * does not count as changed.
 */
#include "rout/tools/tool_table_text.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/text_lines.hpp"
#include "foundation/text/tokens.hpp"
#include "io/nc/nc_syntax.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"
#include "rout/tools/tool_operations.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace kv {

namespace {

// The text's unit names, by display-units code.
constexpr std::array<std::string_view, 5> kTextUnitNames = {"in", "mils", "cm", "mm", "micron"};

// This counts the fields of an incoming line; an outgoing line has eleven. Fields past the ninth
// are ignored.
constexpr std::size_t kFieldsPerLine = 9;

// The match is exact, including case, and the position in the array is the units code, so the
// order of the names must not change.
int TextUnitCode(std::string_view name) {
    for (std::size_t code = 0; code < kTextUnitNames.size(); ++code) {
        if (kTextUnitNames[code] == name) {
            return static_cast<int>(code);
        }
    }
    return kNoUnits;
}

std::string TypeText(std::uint8_t type) {
    return type > kToolRout ? std::string("Illegal") : std::string(ToolTypeName(type));
}

// Ten significant digits at most and no trailing zeros, so 0.5 is written as "0.5".
std::string Decimal(double value) {
    return FormatString("%.10g", value);
}

// A current routing path takes precedence over the current aperture. For an aperture of the tool
// shape the tool number is held in the shape's y; with neither, the answer is 0.
std::uint32_t CurrentTool(const BOARD_DATABASE& board) {
    const ELEMENT_REC& current = board.currentElement;
    if (current.kind == kRoutingPath && current.routingPath) {
        return current.routingPath->tool;
    }
    const DC_SHAPE& shape = board.currentAperture.shape;
    return shape.kind == kShapeTool && shape.y > 0 ? static_cast<std::uint32_t>(shape.y) : 0;
}

// The whole trimmed field has to be the number, so "0.8mm" and an empty field give no value. The
// finite test is needed because from_chars also accepts "inf" and "nan".
std::optional<double> FieldNumber(const std::string& field) {
    const std::string trimmed = TrimStdString(field);
    double value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A line of the form's text as a tool record, or why it is refused.
struct PARSED_LINE {
    NC_TOOL_DEF def;
    std::string refusal;
};

// The checks run in a fixed order: field count, numbers, tool, diameter. The first one to fail
// sets the refusal, and def is filled only after all have passed, so callers must look at the
// refusal before using def.
PARSED_LINE ParseToolLine(std::string_view line, double unitFactor, std::uint32_t paramUnits) {
    PARSED_LINE parsed;
    const std::vector<std::string> fields = SplitQuotedTokens(line, ',');
    if (fields.size() < kFieldsPerLine) {
        parsed.refusal =
            FormatString("%d fields where %d are needed", static_cast<int>(fields.size()),
                         static_cast<int>(kFieldsPerLine));
        return parsed;
    }
    std::array<double, kFieldsPerLine> numbers{};
    for (std::size_t i = 0; i < kFieldsPerLine; ++i) {
        // Field 1 is the type word; its slot in numbers stays 0 and is not read.
        if (i == 1) {
            continue;
        }
        const std::optional<double> number = FieldNumber(fields[i]);
        if (!number) {
            parsed.refusal = FormatString("\"%s\" is not a number", TrimStdString(fields[i]));
            return parsed;
        }
        numbers[i] = *number;
    }
    // A fraction is refused rather than rounded, so "2.5" does not become a neighbouring tool.
    if (numbers[0] != std::floor(numbers[0]) || !IsValidToolNumber(RoundToInt(numbers[0]))) {
        parsed.refusal = FormatString("%s is not a valid tool number", TrimStdString(fields[0]));
        return parsed;
    }
    // The range is tested after scaling and rounding to database units, so a positive diameter too
    // small for one unit is refused as well.
    const std::int32_t diameter = RoundToInt(numbers[2] * unitFactor);
    if (diameter <= 0 || !IsValidDimension(static_cast<std::uint32_t>(diameter))) {
        parsed.refusal = FormatString("%s is not a valid diameter", TrimStdString(fields[2]));
        return parsed;
    }
    NC_TOOL_DEF& def = parsed.def;
    def.tool = static_cast<std::uint32_t>(RoundToInt(numbers[0]));
    def.type = LookUpNCToolTypeWord(TrimStdString(fields[1]));
    def.diameter = diameter;
    // The slots do not follow the order of the fields: fields 3 to 7 go to p[1], p[3], p[0], p[2]
    // and p[4]. GetToolTableText reads the same slots, so a change here needs its counterpart
    // there.
    def.params.p[1] = numbers[3];
    def.params.p[3] = numbers[4];
    def.params.p[0] = numbers[5];
    def.params.p[2] = numbers[6];
    def.params.p[4] = numbers[7];
    def.params.q = RoundToInt(numbers[8]);
    def.params.units = paramUnits;
    return parsed;
}

// A line without rates keeps a tool without parameters so.
void KeepAbsentParameters(const NC_TOOL_TABLE& tools, NC_TOOL_DEF& def) {
    // GetToolTableText shows such a tool with zero rates and one hit. Read back, those values
    // would carry the text's units and differ from the table's unknown units, so the table's own
    // record is put in place and the later comparison finds no change.
    const NC_TOOL_PARAMS& line = def.params;
    const NC_TOOL_PARAMS& table = tools.params[def.tool];
    const bool noRates = line.p == std::array<double, 5>{};
    if (noRates && line.q == 1 && table.units == kToolUnitsUnknown && table.q == line.q) {
        def.params = table;
    }
}

} // namespace

std::string GetToolTableText(const NC_TOOL_TABLE& tools, const DCODE_TABLE& dcodes) {
    const int units = DisplayUnits();
    const double perUnit = UnitsToDatabaseFactor(units);
    std::vector<std::string> lines;
    lines.emplace_back(kTextUnitNames.at(static_cast<std::size_t>(units)));
    for (std::uint32_t tool = 1; tool <= 255; ++tool) {
        // This is a copy, so converting the units for display leaves the table as it is.
        NC_TOOL_PARAMS params = tools.params[tool];
        if (params.units == kToolUnitsUnknown) {
            params = NC_TOOL_PARAMS{};
            params.q = 1;
        } else {
            ConvertToolParamsUnits(params, MetricDatabase());
        }
        lines.push_back(
            JoinStringList(", ", {FormatString("%d", tool), TypeText(tools.type[tool]),
                                  Decimal(tools.diameter[tool] / perUnit),
                                  FormatString("%d", ToolDCodeUseTotal(dcodes, tool)),
                                  FormatString("%d", tools.useCount[tool]), Decimal(params.p[1]),
                                  Decimal(params.p[0]), Decimal(params.p[2]), Decimal(params.p[4]),
                                  FormatString("%d", params.q), Decimal(params.p[3])}));
    }
    lines.push_back(FormatString("%d", CurrentTool(Board())));
    return JoinStringList("\r\n", lines);
}

TOOL_TEXT_RESULT SetToolTableFromText(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes,
                                      std::string_view text) {
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty()) {
        return {};
    }
    // The unit name is what stands before the first comma, so "mm, 3" is read as "mm".
    const std::string unitName = TrimStdString(SplitQuotedTokens(lines[0], ',').empty()
                                                   ? std::string_view()
                                                   : lines[0].substr(0, lines[0].find(',')));
    const int units = TextUnitCode(unitName);
    if (units == kNoUnits) {
        return {false, FormatString("Wrong units: %s", unitName)};
    }
    const double unitFactor = UnitsToDatabaseFactor(units);
    // The names are ordered with the English units first, so one comparison tells the two systems
    // apart. The parameters are stored with this system and are not scaled by unitFactor.
    const std::uint32_t paramUnits = units <= kUnitsMil ? kToolUnitsEnglish : kToolUnitsMetric;
    std::vector<NC_TOOL_DEF> changed;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (TrimStdString(lines[i]).empty()) {
            continue;
        }
        PARSED_LINE parsed = ParseToolLine(lines[i], unitFactor, paramUnits);
        if (!parsed.refusal.empty()) {
            return {false, FormatString("Line %d: %s", static_cast<int>(i + 1), parsed.refusal)};
        }
        KeepAbsentParameters(tools, parsed.def);
        // Nothing has been applied yet, so each line is compared with the table as it was before
        // the text.
        if (!(parsed.def == GetNCTool(tools, parsed.def.tool))) {
            changed.push_back(parsed.def);
        }
    }
    // No refusal is possible from here on. As in SetNCToolDiameterAndType, the parameters are
    // stored after the definition and before the statement is recorded.
    for (const NC_TOOL_DEF& def : changed) {
        DefineNCTool(tools, dcodes, def);
        tools.params[def.tool] = def.params;
        RecordToolStatement(def.tool);
    }
    // Without a change the result is ok with an empty message, and neither the editor list nor the
    // job is notified.
    if (changed.empty()) {
        return {};
    }
    const std::string message =
        CountText(static_cast<int>(changed.size()), "tool", "changed", false);
    SetStatusText(message);
    DCodeEditorService().RefreshEditorList(true);
    DocumentService().NotifyJobChanged(false, true);
    return {true, message};
}

} // namespace kv
