/*
 * Turns the arguments of the PrintToBMPFile script call into export options and runs the export.
 * The texts are matched and parsed first, and the options are written only when nothing was
 * refused. The binding passes the shared export options, so the values of a good call stay in
 * force for the next export.
 */
#include "view/bitmap/bitmap_members.hpp"

#include "board/layers/layer_sets.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>

namespace kv::view {

namespace {

constexpr double kLowestResolution = 1.0;

} // namespace

int AutomationPrintToBmpFile(BMP_EXPORT_OPTIONS& options, const std::string& path,
                             const std::string& kind, const std::string& layers,
                             const std::string& colours, double resolution) {
    const int kindIndex = FindKeywordByPrefix(kind, kBmpKindKeywords);
    if (kindIndex < 0) {
        ReportError(kErrScriptArguments, kind);
        return -1;
    }
    // Negated so that a NaN, for which >= is false, is refused as well.
    if (!(resolution >= kLowestResolution)) {
        ReportError(kErrScriptArguments, FormatString("%g", resolution));
        return -1;
    }
    const int coloursIndex = FindKeywordByPrefix(colours, kBmpColourKeywords);
    if (coloursIndex < 0) {
        ReportError(kErrScriptArguments, colours);
        return -1;
    }
    SET_OF_SMALL_INTS boardLayers;
    // The low bit of the kind means per board layer (1 is ViewBL, 3 is FrameBL), so only those
    // kinds need a list that parses; with View or Frame a bad list is let through.
    if (!ParseLayerList(boardLayers, layers.c_str()) && (kindIndex & 1) != 0) {
        ReportError(kErrScriptArguments, layers);
        return -1;
    }
    SetBmpExportKind(options, kindIndex);
    SetBmpColoursIndex(options, coloursIndex);
    options.boardLayers = boardLayers;
    options.unitsMetric = MetricDatabase() ? 1 : 0;
    options.resolution = resolution;
    return ExportBitmaps(options, path);
}

void BindBitmapMembers(DispatchTable& table) {
    table.BindMember("PrintToBMPFile",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         // The count of files, or -1, is dropped here; the script gets a default
                         // value.
                         AutomationPrintToBmpFile(BmpExportOptions(), arguments[0].ToText(),
                                                  arguments[1].ToText(), arguments[2].ToText(),
                                                  arguments[3].ToText(), arguments[4].ToDouble());
                         return ScriptVariant();
                     });
}

} // namespace kv::view
