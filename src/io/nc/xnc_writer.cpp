/*
 * Exports drill hits, slots, arcs and routing paths as XNC text, one file for each class key,
 * which joins the plating or rout kind to an optional layer span. Collecting comes first:
 * AddLayerClasses walks a layer and files every placed copy as a REGION pointer with its offset.
 * WriteClassFile then settles overwriting and WriteXNCFile groups the class by tool, with
 * XNC_WRITER producing the lines. Tools, D-codes, layer descriptors and units are read from the
 * current job, so a CurrentJobScope must last from collecting to the final file.
 */
#include "io/nc/xnc_writer.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "camcommon/output_format.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/arc_split.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gerber_x2_writer.hpp"
#include "io/nc/routing_path_walk.hpp"
#include "io/text/text_channel.hpp"
#include "platform/wait_cursor.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

namespace kv {

namespace {

using XNC_CLASS_MAP = std::map<std::string, std::vector<XNC_PLACED_REGION>>;

// The NC tool of a hit, slot, arc or routing-path REGION as the job's tool
// table has it; tool 0 for any other REGION.
NC_TOOL_DEF XncRegionTool(const REGION& region) {
    // A routing path carries its tool number directly in dcode; the other kinds reach it through a
    // D-code whose tool shape keeps the number in y.
    if (region.kind == kRoutingPath) {
        return GetNCTool(BoardTools(), region.dcode);
    }
    // This test leans on the order of the kind enumerators: a kind placed after kArc gets the
    // empty tool record, which PlaceRegion refuses.
    if (region.kind > kArc) {
        return {};
    }
    const DC_SHAPE& shape = BoardDCodes().Record(region.dcode).shape;
    return shape.kind == kShapeTool ? GetNCTool(BoardTools(), static_cast<std::uint32_t>(shape.y))
                                    : NC_TOOL_DEF{};
}

// The span named by the layer wins. A via layer without one is taken to join its neighbours, so
// layer 5 gives 4-6, while layer 1 is clamped and gives 1-2. Any other layer keeps the empty span,
// which XncClassKey turns into a key without suffix.
DrillSpan XncLayerSpan(int layer) {
    const LYDESC& desc = LayerDesc(layer);
    DrillSpan span = ParseDrillSpanName(desc.name, desc.cfg.type);
    if (span == DrillSpan{} && IsViaLayerType(desc.cfg.type)) {
        span = {std::max(layer - 1, 1), layer + 1};
    }
    return span;
}

// A REGION at the offset of one copy of the blocks around it; a text
// block's hits as the REGIONs of its contents.
void PlaceRegion(REGION* region, lPOINT offset, int layer, XNC_CLASS_MAP& classes) {
    if (region->kind == kTextBlock) {
        for (REGION* inner = region->contents->chain; inner != nullptr; inner = inner->next) {
            PlaceRegion(inner, offset, layer, classes);
        }
        return;
    }
    const NC_TOOL_DEF tool = XncRegionTool(*region);
    // Both exports collect all their classes before opening a file, so this error comes before any
    // output is written.
    if (tool.tool == 0) {
        ThrowError("Non NC item found in layer %d", layer);
    }
    // The tool type is part of the key, so one layer can feed several classes, and layers with
    // equal keys share one. Only the pointer is stored: the REGION must stay in place until the
    // file is written.
    classes[XncClassKey(tool.type, layer)].push_back({region, offset});
}

// Every REGION of the layer under its class key, each step-and-repeat copy
// where it lies.
void AddLayerClasses(int layer, XNC_CLASS_MAP& classes) {
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    ForEachRegionInLayers(layers, [&](REGION* region) {
        // StepCopyOffset holds the offset of the copy being visited, so it is read inside the
        // callback and stored by value with the REGION.
        ForEachCopyOfRegion(region, [&] { PlaceRegion(region, StepCopyOffset, layer, classes); });
    });
}

// Decimal coordinates in the database's unit system, as they lie.
OUTPUT_FORMAT XncNumberFormat() {
    // The unit chosen here must match the METRIC or INCH word of WriteHeader, which asks
    // MetricDatabase again; otherwise every coordinate and diameter would be read at the wrong
    // scale.
    const int units = MetricDatabase() ? kUnitsMm : kUnitsInch;
    OUTPUT_FORMAT format;
    format.SetDecimalDivisor(UnitsToDatabaseFactor(units));
    format.SetDecimals(CoordinateDecimals(units));
    return format;
}

// Writes the header and the hits of one file into a channel that must outlive it. The caller puts
// out the T line before the REGIONs of each tool, and the closing M30.
class XNC_WRITER {
public:
    explicit XNC_WRITER(TEXT_CHANNEL& out) : out_(out), format_(XncNumberFormat()) {}

    void WriteHeader(const std::string& key, const std::map<std::uint32_t, NC_TOOL_DEF>& tools);
    void WriteRegion(const REGION& region, lPOINT offset);

private:
    std::string Number(std::int32_t value) { return std::string(format_.FormatDecimal(value)); }
    std::string Point(lPOINT p) { return "X" + Number(p.x) + "Y" + Number(p.y); }
    void WriteArc(const lARC& arc, lPOINT offset);
    void WritePath(const ROUTING_PATH& path, lPOINT offset);

    TEXT_CHANNEL& out_;
    OUTPUT_FORMAT format_;
};

void XNC_WRITER::WriteHeader(const std::string& key,
                             const std::map<std::uint32_t, NC_TOOL_DEF>& tools) {
    out_.OutputLine("M48");
    out_.OutputLine(FormatString("; #@! TF.GenerationSoftware,Tessaralon,%s,%s",
                                 GetModuleProductName(), GetModuleFileVersion()));
    out_.OutputLine("; #@! TF.CreationDate," + X2CreationDate());
    // The key is taken apart again here, so its form must stay in step with XncClassKey. Without a
    // dot, substr takes the whole key; "rout" and "nonplated" both count as NonPlated.
    const std::size_t dot = key.find('.');
    const bool plated = key.substr(0, dot) == "plated";
    const char* word = plated ? "Plated" : "NonPlated";
    int from = 0;
    int to = 0;
    char end = 0;
    // The trailing %c catches leftovers: "1-4" converts two values and is a span, while "1-4x"
    // converts three and is not. Thus "plated.1-4" yields "Plated,1,4,Blind" and plain "rout"
    // yields "NonPlated,,,NPTH".
    const bool span = dot != std::string::npos &&
                      std::sscanf(key.c_str() + dot + 1, "%d-%d%c", &from, &to, &end) == 2;
    out_.OutputLine(
        span ? FormatString("; #@! TF.FileFunction,%s,%d,%d,Blind", word, from, to)
             : FormatString("; #@! TF.FileFunction,%s,,,%s", word, plated ? "PTH" : "NPTH"));
    out_.OutputLine(MetricDatabase() ? "METRIC" : "INCH");
    for (const auto& [number, tool] : tools) {
        const char* function = tool.type == kToolVia    ? "ViaDrill"
                               : tool.type == kToolRout ? "CutOut"
                                                        : "ComponentDrill";
        out_.OutputLine(FormatString("; #@! TA.AperFunction,%s", function));
        out_.OutputLine(FormatString("T%uC%s", number, Number(tool.diameter)));
    }
    out_.OutputLine("%");
}

// Clockwise quarter pieces from the arc's clockwise start, so that each
// G02 piece is the arc itself.
void XNC_WRITER::WriteArc(const lARC& arc, lPOINT offset) {
    // The arc's start and end are relative to its centre, so the copy offset is added to the
    // centre alone.
    const lPOINT centre = arc.centre + offset;
    ArcPieceList pieces;
    SplitArcAtQuadrants(arc, pieces);
    out_.OutputLine("G00" + Point(centre + arc.start));
    out_.OutputLine("M15");
    // A piece is written only as end point and radius and starts where the previous one ended, so
    // the order matters. Quarter pieces keep that form unambiguous: a radius alone does not tell
    // the long way round from the short one, and a full circle would end at its own start.
    for (const lARC& piece : pieces.pieces) {
        out_.OutputLine("G02" + Point(centre + piece.end) + "A" + Number(arc.radius));
    }
    out_.OutputLine("M16");
}

// XNC has no compensation code: the cut goes along the tool-centre line.
void XNC_WRITER::WritePath(const ROUTING_PATH& path, lPOINT offset) {
    // With kRoutDisplaced alone, the walk uses the stored lead-in and lead-out and cuts the
    // polygon's arcs into pieces of at most a quarter turn, which suits the radius form. It throws
    // when the tool-centre polygon could not be made. No output format is passed, so no
    // compensation code is left pending.
    WalkRoutingPath(
        path, false,
        [&](const lPOLY_EDGE& edge, bool) {
            const std::string end = Point(edge.EndPoint() + offset);
            if (!edge.IsArc()) {
                out_.OutputLine("G01" + end);
                return;
            }
            // Unlike the pieces of WriteArc, these edges run in cutting direction, so the flag has
            // to choose the code.
            const char* code = (edge.flags & EF_CCW) != 0 ? "G03" : "G02";
            out_.OutputLine(code + end + "A" + Number(edge.radius));
        },
        [&](lPOINT start) {
            out_.OutputLine("G00" + Point(start + offset));
            out_.OutputLine("M15");
        },
        [&](lPOINT, bool) { out_.OutputLine("M16"); }, kRoutDisplaced);
}

void XNC_WRITER::WriteRegion(const REGION& region, lPOINT offset) {
    // Slots, arcs and paths begin with G00, which leaves the machine in rout mode; G05 returns it
    // to drill mode, where a bare coordinate is a hit.
    if (region.kind == kFlash) {
        out_.OutputLine("G05");
    }
    // The REGION's kind fixes the type of every record in its list, and the casts below depend on
    // that.
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        switch (region.kind) {
        case kFlash:
            out_.OutputLine(Point(static_cast<const FLASH_RECORD*>(record)->point + offset));
            break;
        case kStraight: {
            const END_PTS& slot = static_cast<const STRAIGHT_RECORD*>(record)->segment;
            out_.OutputLine("G00" + Point(slot.start + offset));
            out_.OutputLine("M15");
            out_.OutputLine("G01" + Point(slot.end + offset));
            out_.OutputLine("M16");
            break;
        }
        case kArc:
            WriteArc(static_cast<const ARC_RECORD*>(record)->arc, offset);
            break;
        case kRoutingPath:
            WritePath(static_cast<const ROUTING_PATH_RECORD*>(record)->path, offset);
            break;
        default:
            break;
        }
    }
}

// For example, "board.drl" with the key "plated.1-2" becomes "board.plated.1-2.xnc".
std::string ClassFileName(const std::string& name, const std::string& key) {
    return StripExtension(name) + "." + key + ".xnc";
}

XNC_CLASS_MAP VisibleDrillAndRoutClasses() {
    XNC_CLASS_MAP classes;
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        if ((IsDrillLayer(layer) || IsRoutLayer(layer)) &&
            (LayerDesc(layer).cfg.state & kLayerVisible) != 0) {
            AddLayerClasses(layer, classes);
        }
    }
    return classes;
}

// The class's file; a No to the overwrite question ends the export. False
// after a write error, which the output file protocol has reported.
bool WriteClassFile(EXPORT_RUN& run, const std::string& path,
                    const std::vector<XNC_PLACED_REGION>& regions, const std::string& key,
                    std::vector<std::string>& written) {
    if (!run.ConfirmOverwrite(path)) {
        ThrowUserCancel();
    }
    if (!WriteXNCFile(run, path, regions, key)) {
        return false;
    }
    // Reached only once the file is finished, so the list never names a refused or failed one.
    written.push_back(path);
    return true;
}

} // namespace

std::string XncClassKey(std::uint8_t toolType, int layer) {
    std::string key = toolType == kToolPlated || toolType == kToolVia ? "plated"
                      : toolType == kToolRout                         ? "rout"
                                                                      : "nonplated";
    const DrillSpan span = XncLayerSpan(layer);
    if (!(span == DrillSpan{})) {
        key += FormatString(".%d-%d", span.from, span.to);
    }
    return key;
}

// Both maps are keyed by tool number, so the header and the body run through the tools in the same
// ascending order and each tool is selected once, however its REGIONs were scattered. Within a
// tool the REGIONs keep their given order. The key serves only the header.
bool WriteXNCFile(EXPORT_RUN& run, const std::string& path,
                  const std::vector<XNC_PLACED_REGION>& regions, const std::string& key) {
    std::map<std::uint32_t, std::vector<XNC_PLACED_REGION>> byTool;
    std::map<std::uint32_t, NC_TOOL_DEF> tools;
    for (const XNC_PLACED_REGION& placed : regions) {
        const NC_TOOL_DEF tool = XncRegionTool(*placed.region);
        byTool[tool.tool].push_back(placed);
        tools.emplace(tool.tool, tool);
    }
    EXPORT_FILE file;
    if (!file.OpenExportFile(run, path, kCodingAscii)) {
        return false;
    }
    XNC_WRITER writer(file.Channel());
    writer.WriteHeader(key, tools);
    for (const auto& [tool, placed] : byTool) {
        file.Channel().OutputLine(FormatString("T%u", tool));
        for (const XNC_PLACED_REGION& one : placed) {
            writer.WriteRegion(*one.region, one.offset);
        }
    }
    file.Channel().OutputLine("M30");
    // The result of finishing is the function's own, so a file counts as written only when this
    // step succeeds too.
    return file.FinishExportFile();
}

// A layer without REGIONs succeeds and writes nothing.
bool WriteLayerAsXNC(Job& job, const std::string& path, int layer,
                     std::vector<std::string>& written) {
    const CurrentJobScope jobScope(job);
    XNC_CLASS_MAP classes;
    AddLayerClasses(layer, classes);
    EXPORT_RUN driverRun;
    // This run has its overwrite question already answered and serves only a target equal to the
    // given path. A single class with path "b.xnc" uses it; with "b.drl" the target is "b.xnc" and
    // goes through the other run, as do the "b.plated.xnc" and "b.rout.xnc" of a layer with two
    // classes.
    driverRun.SetOverwriteConfirmed(true);
    EXPORT_RUN run;
    for (const auto& [key, regions] : classes) {
        const std::string target =
            classes.size() == 1 ? ChangeFileExtension(path, "xnc") : ClassFileName(path, key);
        if (!WriteClassFile(target == path ? driverRun : run, target, regions, key, written)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> ExportXNC(Job& job, const std::string& folder, const std::string& title) {
    const CurrentJobScope jobScope(job);
    const WaitCursorScope wait;
    const XNC_CLASS_MAP classes = VisibleDrillAndRoutClasses();
    if (classes.empty()) {
        ThrowError("No NC data found in visible layers");
    }
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(false);
    std::vector<std::string> written;
    std::string names;
    for (const auto& [key, regions] : classes) {
        const std::string name = ClassFileName(title, key);
        // After a write error the caller gets the files finished so far, and no message box
        // appears. A No to overwriting leaves by exception instead, so the list is not returned.
        if (!WriteClassFile(run, JoinPath({folder, name}), regions, key, written)) {
            return written;
        }
        names += (names.empty() ? "" : "\n") + name;
    }
    InfoBox("Exported to folder %s:\n%s", folder, names);
    return written;
}

} // namespace kv
