/*
 * Changes single entries of the NC tool table and writes the drill layers' report. A shape given
 * as text is parsed into a diameter and a type, then takes the same path as one given in numbers:
 * check, define, clear the parameters, record the macro statement, announce the change. The
 * statement is built by reading the board's own tool table, so a tool has to be defined before it
 * is recorded. The report only reads the board and goes through the shared report file.
 */
#include "rout/tools/tool_operations.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/macro_args.hpp"
#include "io/nc/nc_syntax.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"

namespace kv {

namespace {

constexpr int kDrillReportRule = 47;

// The sign is tested before the cast, because a negative value would turn into a large unsigned
// one.
bool IsPositiveLength(std::int32_t diameter) {
    return diameter > 0 && IsValidDimension(static_cast<std::uint32_t>(diameter));
}

// Each record in a flash region's list counts as one flash, so a region with three records adds 3;
// regions of other kinds add nothing.
std::uint32_t FlashCount(int layer) {
    std::uint32_t flashes = 0;
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    ForEachRegionInLayers(layers, [&](REGION* region) {
        if (region->kind != kFlash) {
            return;
        }
        for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
            ++flashes;
        }
    });
    return flashes;
}

} // namespace

void RecordToolStatement(std::uint32_t tool) {
    FileService().RecordMacroStatementCode(
        kMacroToolShape, {static_cast<std::int32_t>(tool),
                          ToolDescription(BoardTools(), static_cast<std::int32_t>(tool))});
}

std::string ToolDescription(const NC_TOOL_TABLE& tools, std::int32_t tool) {
    if (!IsValidToolNumber(tool)) {
        return "?";
    }
    MACRO_ARGS text(", ");
    text.AddCoord(tools.diameter[static_cast<std::size_t>(tool)]);
    text.AddText(ToolTypeName(tools.type[static_cast<std::size_t>(tool)]));
    return text.text;
}

bool SetNCToolDiameterAndType(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes, std::int32_t tool,
                              std::int32_t diameter, std::uint8_t type) {
    if (!IsValidToolNumber(tool) || !IsPositiveLength(diameter) || type > kToolRout) {
        return false;
    }
    const auto t = static_cast<std::uint32_t>(tool);
    // The definition comes first, since the parameters are then reset in the same entry and the
    // statement reads the entry back.
    DefineNCTool(tools, dcodes, NC_TOOL_DEF{t, diameter, type, {}});
    tools.params[t] = NC_TOOL_PARAMS{};
    RecordToolStatement(t);
    // The D-code views are refreshed only when the tool is in use; the job change below is
    // announced either way.
    if (!IsNCToolUnused(tools, dcodes, t)) {
        MarkDCodeViewChanged();
        DCodeEditorService().RefreshEditorList(true);
    }
    DocumentService().NotifyJobChanged(false, true);
    return true;
}

bool SetToolShapeFromText(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes, std::int32_t tool,
                          const std::string& text) {
    const std::size_t comma = text.find(',');
    const std::string_view length = std::string_view(text).substr(0, comma);
    // Only the leading run of number characters is tested: for "0.8mm" that is "0.8", and the unit
    // is left to ParseLengthWithUnits. Without a comma the whole text is taken as the length.
    if (!IsNumberText(length.substr(0, length.find_first_not_of("+-0123456789., ")))) {
        return false;
    }
    const std::string_view word =
        comma == std::string::npos ? std::string_view() : std::string_view(text).substr(comma + 1);
    const std::size_t start = word.find_first_not_of(' ');
    // A missing or blank type word means plated, and so does a word that the lookup answers with
    // kToolUndefined, so "0.8mm" and "0.8mm, " define the same tool.
    const std::uint8_t type = start == std::string_view::npos
                                  ? std::uint8_t{kToolPlated}
                                  : LookUpNCToolTypeWord(word.substr(start));
    return SetNCToolDiameterAndType(tools, dcodes, tool, ParseLengthWithUnits(length),
                                    type == kToolUndefined ? std::uint8_t{kToolPlated} : type);
}

bool WriteDrillReport(bool append) {
    ReportFile report;
    if (!report.Open("Drill Report", true, nullptr, append)) {
        return false;
    }
    report.Printf("Layer Pads  Size              Name\n");
    report.Rule(kDrillReportRule);
    for (int layer = 1; layer <= 255; ++layer) {
        if (!IsDrillLayer(layer) || !IsLayerShown(layer) || !LayerHasData(layer)) {
            continue;
        }
        const lRECT box = GetBoardExtent(false, false, true, layer);
        const double perUnit = UnitsPerDisplayUnit();
        // The extents are widened to double before the subtraction, so the difference is not taken
        // in integers, and only then divided into display units.
        report.Printf("%-5d %-6d %-8g %-8g %s (%s)\n", layer, FlashCount(layer),
                      (static_cast<double>(box.maxx) - box.minx) / perUnit,
                      (static_cast<double>(box.maxy) - box.miny) / perUnit, GetLayerName(layer),
                      LayerTypeAbbreviation(LayerDesc(layer).cfg.type));
    }
    report.Rule(kDrillReportRule);
    SetStatusText(report.Close("Drill report added"));
    return true;
}

} // namespace kv
