/*
 * Turns the result of a copper area run into a text report with a header and one row for each
 * reported layer. CopperAreaRows picks the layers from the method and drops those without an area,
 * and WriteCopperAreaReport prints them in that order. Both read result.areas by layer number,
 * where a negative value means that there is no area.
 */
#include "view/navigate/copper_area_report.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/error_tables.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/texts/point_texts.hpp"

namespace kv::view {

namespace {

constexpr int kReportWidth = 65;

// The layer number is tested before it is used as an index. An area of exactly 0 still counts, so
// a layer without copper gets a row with 0.000%.
bool HasArea(const COPPER_AREA_RESULT& result, int layer) {
    return layer > 0 && result.areas[static_cast<std::size_t>(layer)] >= 0;
}

// The share is taken of the whole frame: an area of 2.5 in a frame of 10 gives 25.000% and 2.500.
// frameArea is the divisor and has to be nonzero for the percentage to mean anything.
std::string AreaColumns(const COPPER_AREA_RESULT& result, int index, const std::string& name) {
    const double area = result.areas[static_cast<std::size_t>(index)];
    return FormatString("%5.3f%%     %7.3f    %s", area * 100.0 / result.frameArea, area, name);
}

// Warning 27 when no plated hole was met, 28 when non-plated ones were met
// too; 0 when only plated holes were.
int HoleNote(std::uint8_t holeFlags) {
    // Plated holes are tested first, so flags 0x02 (only non-plated holes) give warning 27 just
    // like no holes at all; 0x03 gives 28 and 0x01 gives 0.
    if ((holeFlags & kPlatedHolesFound) == 0) {
        return kWarnThicknessIgnored;
    }
    return (holeFlags & kNonPlatedHolesFound) != 0 ? kWarnNonPlatedHolesIgnored : 0;
}

} // namespace

std::vector<int> CopperAreaRows(const COPPER_AREA_RESULT& result, int method) {
    std::vector<int> candidates;
    switch (method) {
    case kCopperLayerByLayer:
        for (int layer = 1; layer <= 255; ++layer) {
            candidates.push_back(layer);
        }
        break;
    case kCopperCombined:
        candidates = {1};
        break;
    case kCopperUpperLower:
        candidates = {result.upper, result.lower};
        break;
    case kCopperOnlyUpper:
        candidates = {result.upper};
        break;
    // Any method value not named above is also reported as the lower layer.
    default:
        candidates = {result.lower};
        break;
    }
    // The order is kept and duplicates stay: if upper and lower are the same layer, it gets two
    // rows.
    std::erase_if(candidates, [&result](int layer) { return !HasArea(result, layer); });
    return candidates;
}

void WriteCopperAreaReport(const COPPER_AREA_PARAMS& params, const COPPER_AREA_RESULT& result,
                           std::uint8_t holeFlags, bool showReport) {
    ReportFile report;
    report.Open("COPPER Area Report", false, nullptr, true);
    const lRECT& frame = TheFrame().rect;
    report.Printf("Job: %s\n", ChangeFileExtension(ShellService().JobPathName(), "bin"));
    report.Printf("Frame = %.10g: %s %s\n", result.frameArea,
                  FormatBox({{frame.minx, frame.miny}, {frame.maxx, frame.maxy}}),
                  CurrentUnitsName());
    report.Printf("Resolution = %.10g (%s)\n", params.resolution,
                  MetricDatabase() ? "0.01mm" : "mils");
    report.Printf("Method: %s\n", CopperAreaMethodName(params.method));
    // The comparison relies on the order of the method constants: those below kCopperUpperLower
    // print neither the thickness nor the hole note, and nor does a thickness of 0.
    if (params.thickness != 0 && params.method >= kCopperUpperLower) {
        report.Printf("Board thickness = %s %s\n", FormatLengthDouble(params.thickness),
                      CurrentUnitsName());
        if (const int note = HoleNote(holeFlags); note != 0) {
            report.Printf("%s.\n", ErrorTableText(kWarningTable, note));
            if (showReport) {
                AskWarning(note, kInformOnly);
            }
        }
    }
    report.Rule(kReportWidth);
    report.Printf("B# Pos  COPPER(%%)  (sq. %s)  Name\n", CurrentUnitsName());
    report.Rule(kReportWidth);
    for (const int layer : CopperAreaRows(result, params.method)) {
        // The combined area sits at index 1, which is no layer here, so the row must not take its
        // board number, polarity or name from layer 1.
        if (params.method == kCopperCombined) {
            report.Printf("         %s\n", AreaColumns(result, 1, "All layers combined"));
            continue;
        }
        const LYDESC& desc = LayerDesc(layer);
        report.Printf("%-2d  %c    %s\n", static_cast<int>(desc.cfg.bnum),
                      (desc.cfg.state & kLayerNegative) != 0 ? 'N' : 'P',
                      AreaColumns(result, layer, desc.name));
    }
    // Noted before Close, so that the viewer is only started for a report that was open for
    // writing. Close runs in either case and its text goes to the status line.
    const bool written = report.IsOpen();
    StatusMessage("%s", report.Close("Done"));
    if (showReport && written) {
        report.ShowInTextViewer();
    }
}

} // namespace kv::view
