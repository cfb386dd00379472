/*
 * Writes the job report: a header with units and number formats, one line for each shown layer,
 * then the D-code tables. GenerateReportFile drives it and hands one open ReportFile down through
 * the writers. The D-code part passes state through the marks in the D-code table: they are
 * cleared first, set while the used codes are listed, and then read to pick the records for the
 * list by size. Whether an unmapped D-code turned up is passed back up and decides the closing
 * message.
 */
#include "board/reports/job_report.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/guarded_visits.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace kv {

namespace {

// Each width serves both the heading and the closing rule of its table, so the two stay equally
// long.
constexpr int kLayerTableWidth = 65;
constexpr int kDCodeTableWidth = 43;
constexpr int kDCodeLayersWidth = 20;
constexpr int kLayerUseWidth = 28;
constexpr int kToolTableWidth = 32;
// Layer names in the layer table are cut to this length.
constexpr std::size_t kLayerNameWidth = 40;

// Takes 64 bits because callers pass differences of two 32-bit coordinates.
double InDisplayUnits(std::int64_t length) {
    return static_cast<double>(length) / UnitsPerDisplayUnit();
}

SET_OF_SMALL_INTS ShownLayers() {
    return SET_OF_SMALL_INTS([](int layer) { return IsLayerShown(layer); }, 0);
}

// Regions whose D-code lies outside the table are all gathered under number 0.
int DCodeNumberOf(const REGION& region) {
    return region.dcode < kMaxDCodes ? static_cast<int>(BoardDCodes().Record(region.dcode).number)
                                     : 0;
}

// The kinds that count as D-code use in the per-layer tables; polygons are left out.
bool IsDrawOrFlash(std::uint8_t kind) {
    return kind == kFlash || kind == kStraight || kind == kArc;
}

// The bound keeps the lookup inside the letter table. A kind past it gives a blank, which the
// callers treat as an ordinary mapped shape.
char ShapeLetter(const DIX_DESC& record) {
    return record.shape.kind < kShapeUndefined ? kShapeLetters[record.shape.kind] : ' ';
}

// The kind's own text behind the counts; false for an unmapped D-code.
bool WriteShapeDetails(ReportFile& report, const DIX_DESC& record) {
    const DC_SHAPE& shape = record.shape;
    // The text goes on the line the caller has begun, so no case ends the line.
    switch (ShapeLetter(record)) {
    case 'H':
        if (shape.thermal) {
            report.Printf("   inner=%.10g, %d cuts at %g degrees",
                          InDisplayUnits(shape.thermal->inner), shape.thermal->cutCount,
                          shape.thermal->angle);
        }
        return true;
    case '?':
        report.Write("   *** UNMAPPED ***");
        return false;
    case 'M':
        report.Printf("   %s", shape.custom ? shape.custom->name : shape.customName);
        return true;
    case 'Q':
        report.Printf("   radius=%.10g", InDisplayUnits(shape.data));
        return true;
    default:
        return true;
    }
}

// The used D-codes with their counts; tells whether a tool D-code was listed.
bool WriteUsedDCodes(ReportFile& report, bool& anyTool, bool& anyMarked) {
    bool mapped = true;
    DCODE_ITERATOR it;
    while (BoardDCodes().NextUsedDCodeRecord(it)) {
        DIX_DESC& record = *it.record;
        WriteDCodeLine(report, record);
        report.Printf("  %-6u %-6u %-6u", record.straightCount + record.arcCount, record.arcCount,
                      record.flashCount);
        const char letter = ShapeLetter(record);
        // The call stands to the left of && so that details are still written after the first
        // unmapped code; the other way round, short-circuiting would skip them.
        mapped = WriteShapeDetails(report, record) && mapped;
        // Tool codes get no mark and so stay out of the list by size, as do unmapped ones; tools
        // have a table of their own.
        if (letter == 'N') {
            anyTool = true;
        } else if (letter != '?') {
            record.marks |= kListedBySizeMark;
            anyMarked = true;
        }
        report.NewLine();
    }
    return mapped;
}

// Relies on the marks WriteUsedDCodes has just set; run before it, the list would lack those
// records.
void WriteDCodesBySize(ReportFile& report) {
    report.Heading("  ***Ordered by size***", kDCodeTableWidth);
    for (const DIX_DESC* record : SortedDCodeList(kListedBySizeMark)) {
        WriteDCodeLine(report, *record);
        report.NewLine();
    }
    report.Rule(kDCodeTableWidth);
}

// Which layers use each D-code, in D-code-number order.
void WriteDCodeLayers(ReportFile& report) {
    // The map is keyed by D-code number, so iterating it gives the order of the table, and a set
    // per number lists a layer once however many regions use it.
    std::map<int, SET_OF_SMALL_INTS> layers;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        VisitRegionsInAllLayers(
            bank,
            [&layers](REGION* region) {
                if (IsDrawOrFlash(region->kind)) {
                    layers[DCodeNumberOf(*region)].Set(GetRegionLayerNumber(region), true);
                }
                return false;
            },
            nullptr, true);
    }
    report.Heading(" D Code  Layers", kDCodeLayersWidth);
    for (const auto& [number, set] : layers) {
        report.Printf("  %-6u %s\n", number, set.RangesText());
    }
    report.Rule(kDCodeLayersWidth);
}

// Traces holds straights and arcs together.
struct USE_COUNTS {
    std::uint32_t traces = 0;
    std::uint32_t flashes = 0;
};

// The D-codes one layer uses, every copy of a step-and-repeat block counted.
void WriteLayerDCodeUse(ReportFile& report, int layer) {
    // Both banks add into the same map, so selected and unselected elements appear as one total
    // per D-code.
    std::map<int, USE_COUNTS> use;
    const auto count = [&use](REGION* region) {
        if (IsDrawOrFlash(region->kind)) {
            USE_COUNTS& counts = use[DCodeNumberOf(*region)];
            (region->kind == kFlash ? counts.flashes : counts.traces) +=
                CountRegionRecordsFirst(region);
        }
        return true;
    };
    // The mask keeps the index within 0 to 255.
    const auto at = static_cast<std::size_t>(layer & 0xFF);
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        VisitRegionGuarded(Board().banks[bank].entries[at], false, true, count);
    }
    // Returning before the heading leaves no empty table for a layer without draws or flashes.
    if (use.empty()) {
        return;
    }
    report.Printf("\nLayer %s\n", FormatLayerListLine(layer, 2));
    report.Rule(kLayerUseWidth);
    report.Write("DCode  Traces  Pads   Total\n");
    report.Rule(kLayerUseWidth);
    for (const auto& [number, counts] : use) {
        report.Printf("%-6d %-7d %-7d %-7d\n", number, counts.traces, counts.flashes,
                      counts.traces + counts.flashes);
    }
    report.NewLine();
}

} // namespace

// The macro statement is recorded before the file is opened, so it is recorded even when Open
// fails and nothing is written.
void GenerateReportFile() {
    FileService().RecordMacroStatementCode(kMacroGenerateReportFile, {});
    ReportFile report;
    const std::string title = FormatString("%s Report", ApplicationName());
    if (!report.Open(title.c_str(), true, nullptr, true)) {
        return;
    }
    WriteJobHeader(report, false);
    const SET_OF_SMALL_INTS shown = ShownLayers();
    const char* message = "Done";
    // With no layer shown the D-code tables are skipped as well, and the closing message stays
    // "Done".
    if (!shown.HasAny()) {
        report.Write("No data\n");
    } else {
        report.Heading("Layer Traces (Arcs) Pads   Polys  Size              Name",
                       kLayerTableWidth);
        shown.ForEach([&report](int layer) { WriteLayerLine(report, layer); });
        report.Rule(kLayerTableWidth);
        // Unmapped codes do not cut the report short: all tables are written by then, and only the
        // beep and the message differ.
        if (!WriteDCodeReport(report)) {
            BeepWarning();
            message = "Unmapped D Codes found";
        }
    }
    StatusMessage("%s", report.Close(message));
}

// With drillOnly the two Gerber lines are left out; units and drill formats are written either
// way.
void WriteJobHeader(ReportFile& report, bool drillOnly) {
    report.Printf("Job: %s\nUnits = %s\n", ShellService().JobPathName(), CurrentUnitsName());
    BoardSettingsServices& settings = BoardSettingsService();
    if (!drillOnly) {
        WriteNumberFormatLine(report, settings.NumberFormat(NumberFormatUse::GerberImport),
                              "Gerber Import");
        WriteNumberFormatLine(report, settings.NumberFormat(NumberFormatUse::GerberExport),
                              "Gerber Export");
    }
    WriteNumberFormatLine(report, settings.NumberFormat(NumberFormatUse::DrillImport),
                          "Drill Import");
    WriteNumberFormatLine(report, settings.NumberFormat(NumberFormatUse::DrillExport),
                          "Drill Export");
}

// Each flag bit picks one of two words: 2 integers, 4 decimals and flags 0x03 give "2.4, Leading
// zeros suppressed, Absolute, English", as bit 0x04 is clear.
std::string NumberFormatText(const SETTINGS_NUMBER_FORMAT& format) {
    return FormatString("%d.%d, %s zeros suppressed, %s, %s", format.integers, format.decimals,
                        (format.flags & 0x01) != 0 ? "Leading" : "Trailing",
                        (format.flags & 0x02) != 0 ? "Absolute" : "Incremental",
                        (format.flags & 0x04) != 0 ? "Metric" : "English");
}

void WriteNumberFormatLine(ReportFile& report, const SETTINGS_NUMBER_FORMAT& format,
                           const char* title) {
    report.Printf("%s format: %s\n", title, NumberFormatText(format));
}

void WriteLayerLine(ReportFile& report, int layer) {
    const auto& counts = Board().layerKindCounts[static_cast<std::size_t>(layer & 0xFF)];
    SET_OF_SMALL_INTS one;
    one.Set(layer, true);
    // The extent call takes a set, hence the set of one layer. Widening before the subtraction
    // matters below: from -2,000,000,000 to 2,000,000,000 is 4,000,000,000, too much for 32 bits.
    const lRECT box = GetLayerSetExtent(one, true, true);
    report.Printf("%-5d %-6d %-6d %-6d %-6d %-8g %-8g %s\n", layer,
                  counts[kStraight] + counts[kArc], counts[kArc], counts[kFlash],
                  counts[kRegionKind], InDisplayUnits(std::int64_t{box.maxx} - box.minx),
                  InDisplayUnits(std::int64_t{box.maxy} - box.miny),
                  FormatLayerDescription(layer, kLayerNameWidth));
}

// Answers true when no D-code is used, since nothing is then unmapped. The probe has its own
// iterator, so the listing afterwards starts from the first record again.
bool WriteDCodeReport(ReportFile& report) {
    // Must come before the listing, or marks left from earlier work would bring other records into
    // the list by size.
    BoardDCodes().ClearDCodeMarks();
    DCODE_ITERATOR probe;
    if (!BoardDCodes().NextUsedDCodeRecord(probe)) {
        return true;
    }
    report.Heading(" D       X      Y         COUNTS\n Code    Size   Size    Traces (Arcs) Pads",
                   kDCodeTableWidth);
    bool anyTool = false;
    bool anyMarked = false;
    const bool mapped = WriteUsedDCodes(report, anyTool, anyMarked);
    report.Rule(kDCodeTableWidth);
    if (anyMarked) {
        WriteDCodesBySize(report);
    }
    WriteDCodeLayers(report);
    ShownLayers().ForEach([&report](int layer) { WriteLayerDCodeUse(report, layer); });
    if (anyTool) {
        WriteToolTable(report);
    }
    return mapped;
}

void WriteDCodeLine(ReportFile& report, const DIX_DESC& record) {
    report.Printf("%5d  %-15s", record.number, FormatShapeColumns(record.shape));
}

// Lists only tools with holes, so the total equals the sum of the lines above it. Numbering starts
// at 1; tool 0 is not asked for.
void WriteToolTable(ReportFile& report) {
    report.Heading(" Tool  Type       Size    Holes", kToolTableWidth);
    const NC_TOOL_TABLE& tools = BoardTools();
    std::uint32_t total = 0;
    for (std::uint32_t tool = 1; tool <= 255; ++tool) {
        const std::uint32_t holes = ToolUseTotal(tools, BoardDCodes(), tool);
        if (holes == 0) {
            continue;
        }
        total += holes;
        report.Printf("%5d  %-10s %-8g%-6d\n", tool, ToolTypeName(tools.type[tool]),
                      InDisplayUnits(tools.diameter[tool]), holes);
    }
    report.Rule(kToolTableWidth);
    report.Printf("Total                     %-6d\n", total);
    report.Rule(kToolTableWidth);
}

// The larger side decides, whichever way the shape lies: 40 by 100 and 100 by 40 both give 100.
std::int32_t DCodeSizeKey(const DIX_DESC& record) {
    const SHAPE_EXTENT extent = GetShapeExtent(record.shape, true);
    return std::max(std::abs(extent.width), std::abs(extent.height));
}

// Equal sizes fall back to the D-code number, so the result is 0 only when both agree.
int CompareDCodesBySize(const DIX_DESC& a, const DIX_DESC& b) {
    const std::int32_t ka = DCodeSizeKey(a);
    const std::int32_t kb = DCodeSizeKey(b);
    if (ka != kb) {
        return ka < kb ? -1 : 1;
    }
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

// Collects the records the mark filter lets through, then sorts the pointers and leaves the
// table's own order alone. Records that compare equal keep the order in which the iterator gave
// them.
std::vector<const DIX_DESC*> SortedDCodeList(std::uint32_t markFilter) {
    std::vector<const DIX_DESC*> records;
    DCODE_ITERATOR it;
    while (BoardDCodes().NextDCodeRecordInList(it, markFilter)) {
        records.push_back(it.record);
    }
    std::stable_sort(records.begin(), records.end(), [](const DIX_DESC* a, const DIX_DESC* b) {
        return CompareDCodesBySize(*a, *b) < 0;
    });
    return records;
}

} // namespace kv
