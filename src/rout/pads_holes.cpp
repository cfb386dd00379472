/*
 * Converts round pads to tool-shaped holes and back, in one edit command. For each region the walk
 * first asks PassRegion, which chooses the target D-code and stores it; ConvertElement then
 * applies it to the elements of that region, so the two depend on this order. Partial arcs on the
 * way to holes become routing paths, which are collected during the walk and filed after it. The
 * run object carries the D-code map, the touched layers and the ignored D-codes through to the
 * result text.
 */
#include "rout/pads_holes.hpp"

#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "io/gerber/read/tool_dcodes.hpp"
#include "rout/geometry_record_line.hpp"

#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {

// Target D-codes are numbered from here.
constexpr std::int32_t kFirstConvertedDCode = 2000;
constexpr double kShapeTolerance = 0.01;
constexpr int kErrTooManyToolCodes = 55;
// Tools run from 1 to this number; 0 is kept free to mean that no tool was found.
constexpr std::uint32_t kLastTool = 255;

// The layer is stored beside the path because the source arc is given up for deletion before the
// path is filed.
struct NEW_PATH {
    std::int32_t layer = 0;
    ROUTING_PATH path;
};

// One run: which D-code became which, what was met and the paths made.
class PAD_HOLE_CONVERSION {
public:
    explicit PAD_HOLE_CONVERSION(bool toHoles) : toHoles_(toHoles) {}

    // Lets through the REGIONs whose D-code is converted, with its target
    // made current; a D-code that cannot be made ends the walk.
    bool PassRegion(REGION* region);
    ACT_V ConvertElement();

    const std::vector<NEW_PATH>& NewPaths() const { return newPaths_; }
    const SET_OF_SMALL_INTS& TouchedLayers() const { return touched_; }
    const SET_OF_INTS& IgnoredDCodes() const { return ignored_; }

private:
    // The target D-code's index; kNoDCode after a reported error.
    std::uint32_t TargetFor(const DC_SHAPE& source);
    // The tool of the diameter; a free one defined when none has it, 0 after
    // error 55.
    static std::uint32_t ToolForDiameter(std::int32_t diameter);

    bool toHoles_;
    // From the number of a source D-code to the table index of its target, not to the target's
    // number.
    std::map<std::int32_t, std::uint32_t> dcodeMap_;
    SET_OF_INTS ignored_;
    SET_OF_SMALL_INTS touched_;
    std::vector<NEW_PATH> newPaths_;
    // Set by PassRegion for the region just let through and read by ConvertElement for its
    // elements.
    std::uint32_t target_ = kNoDCode;
};

// Two passes, so that a defined tool of exactly this diameter wins over a free one with a lower
// number. With T1 free and T5 defined at 800, a diameter of 800 gives T5, while 900 with no match
// defines T1. Among equal tools the lowest number is taken.
std::uint32_t PAD_HOLE_CONVERSION::ToolForDiameter(std::int32_t diameter) {
    NC_TOOL_TABLE& tools = BoardTools();
    for (std::uint32_t tool = 1; tool <= kLastTool; ++tool) {
        if (tools.type[tool] != kToolUndefined && tools.diameter[tool] == diameter) {
            return tool;
        }
    }
    // A hole of tool 0 would be dropped by the NC writer: a free tool gets
    // the diameter; the user's tools keep theirs.
    for (std::uint32_t tool = 1; tool <= kLastTool; ++tool) {
        // Being undefined is not enough: a tool that is still in use is passed over as well.
        if (IsNCToolUndefinedAndUnused(tools, BoardDCodes(), tool)) {
            DefineNCTool(tools, BoardDCodes(),
                         {.tool = tool, .diameter = diameter, .type = kToolPlated, .params = {}});
            return tool;
        }
    }
    ReportError(kErrTooManyToolCodes);
    return 0;
}

// Towards holes the shape is built from the tool's table entry, so the tool must be found or
// defined first. Towards pads only the diameter in x is carried over, and the tool number is
// dropped.
std::uint32_t PAD_HOLE_CONVERSION::TargetFor(const DC_SHAPE& source) {
    DC_SHAPE target;
    if (toHoles_) {
        const std::uint32_t tool = ToolForDiameter(source.x);
        if (tool == 0) {
            return kNoDCode;
        }
        target = ToolShape(GetNCTool(BoardTools(), tool));
    } else {
        target = MakeShape(kShapeRound, source.x, 0);
    }
    return DCodeForShape(BoardDCodes(), target, kGenEqualAnyFree, kFirstConvertedDCode,
                         kShapeTolerance, 0, false);
}

bool PAD_HOLE_CONVERSION::PassRegion(REGION* region) {
    // Relies on the order of the kinds: those up to kArc are the convertible ones, matching the
    // three filled entries of the action table in ConvertPadsAndHoles.
    if (region->kind > kArc || IsRegionClear(region)) {
        return false;
    }
    const DIX_DESC& record = BoardDCodes().Record(region->dcode);
    const auto number = static_cast<std::int32_t>(record.number);
    auto mapped = dcodeMap_.find(number);
    if (mapped == dcodeMap_.end()) {
        // Tested only while the number has no target. An ignored D-code never enters the map, so
        // it is tested again at each of its regions, but the set lists it once.
        if (record.shape.kind != (toHoles_ ? kShapeRound : kShapeTool)) {
            IntSetAdd(ignored_, number);
            return false;
        }
        const std::uint32_t target = TargetFor(record.shape);
        if (target == kNoDCode) {
            // The cause has been reported by then, hence the silent code. The jump leaves the walk
            // before the count is taken, so the caller still sees -1.
            AbortJobLongJump(kErrSilent);
        }
        // Later regions of the same D-code reuse this target without another search for a tool or
        // shape.
        mapped = dcodeMap_.emplace(number, target).first;
    }
    target_ = mapped->second;
    touched_.Set(GetRegionPosition(region).layer, true);
    return true;
}

ACT_V PAD_HOLE_CONVERSION::ConvertElement() {
    const ELEMENT_REC& current = Board().currentElement;
    if (toHoles_ && current.kind == kArc) {
        const lARC& arc = static_cast<const ARC_RECORD*>(Board().currentDbp.element)->arc;
        // All bits of the mask must be set for a full circle. Such an arc falls through and just
        // changes its D-code, like a pad.
        if ((arc.mask & kFullCircleMask) != kFullCircleMask) {
            lPOLY_EDGE_LIST edges;
            edges.AddEdge(ArcRecordEdge(arc));
            // Without this the single edge would be closed by a chord from its end back to its
            // start, which would be routed too.
            edges.open = 1;
            const lPOLY polygon(edges, false);
            NEW_PATH made{.layer = current.layer, .path = {}};
            // In a tool shape y holds the tool number, while x holds the diameter.
            MakeRoutingPath(made.path, polygon,
                            static_cast<std::uint32_t>(BoardDCodes().Record(target_).shape.y), 0,
                            0);
            newPaths_.push_back(std::move(made));
            return ACT_UNDO_DELETE;
        }
    }
    // Must come before the assignment, so that the undo record holds the old D-code.
    RecordUndoCurrentElement(1);
    Board().currentElement.dcode = target_;
    return ACT_CHANGED;
}

// The new paths into the unselected work bank, a REGION per layer and tool.
void FilePaths(const std::vector<NEW_PATH>& paths) {
    // No entry has layer -1, so the first one opens a region. Only neighbours are compared: layer
    // and tool pairs 2/T1, 2/T1, 3/T1 call OpenRegion twice, but 2/T1, 2/T2, 2/T1 call it three
    // times.
    std::int32_t layer = -1;
    std::uint32_t tool = 0;
    for (const NEW_PATH& entry : paths) {
        if (entry.layer != layer || entry.path.tool != tool) {
            layer = entry.layer;
            tool = entry.path.tool;
            OpenRegion({kNewUnselectedBank, layer, -1}, kRoutingPath, tool);
        }
        auto* record = new ROUTING_PATH_RECORD;
        record->path = entry.path;
        AddRecordToCurrentRegion(record);
    }
}

// With a count of 0 the shapes and layers are left out, but ignored D-codes are still listed,
// which tells the user why nothing was converted.
std::string ResultText(const PAD_HOLE_CONVERSION& run, std::int32_t count, bool toHoles) {
    const char* source = toHoles ? "\"C\"" : "\"N\"";
    const char* target = toHoles ? "\"N\"" : "\"C\"";
    std::string suffix = count == 0 ? std::string("transcoded")
                                    : FormatString("transcoded from %s to %s in %s", source, target,
                                                   FormatLayerSetText(run.TouchedLayers(), false));
    if (!run.IgnoredDCodes().empty()) {
        suffix += FormatString("\nD Codes of shape different than %s have been ignored: %s", source,
                               FormatIntegerRuns(run.IgnoredDCodes()));
    }
    return CountText(count, "element", suffix.c_str(), false);
}

} // namespace

std::int32_t ConvertPadsAndHoles(bool toHoles, const SET_OF_SMALL_INTS& layers) {
    if (!CheckSelectionStepRepeat()) {
        return -1;
    }
    const CBusyScope busy(1);
    EditCommandScope command;
    PAD_HOLE_CONVERSION run(toHoles);
    // Stays negative until the walk has finished, which is how a failed run is told from one that
    // converted nothing and returns 0.
    std::int32_t count = -1;
    command.Run([&] {
        // The filter holds a reference to the run and is in force until this lambda ends, so it
        // covers the whole walk.
        const ActionRegionFilterScope filter(
            [&run](REGION* region) { return run.PassRegion(region); });
        const ElementAction convert = [&run] { return run.ConvertElement(); };
        const KIND_ACTION_TABLE table{convert, convert, convert, {}, {}, {}};
        if (!ForEachLayerOfSet(false, table, layers)) {
            return false;
        }
        // Read before the new paths are filed, so it is the walk's own number of changes.
        count = Board().changeCount;
        FilePaths(run.NewPaths());
        CommitNewElementsRedraw(false, true, false);
        return true;
    });
    if (count < 0) {
        return -1;
    }
    InfoBoxText(ResultText(run, count, toHoles));
    return count;
}

std::int32_t ConvertPadsToHolesFromScript(std::string_view range) {
    IntRange parsed;
    if (!ParseLayerRange(parsed, range)) {
        return -1;
    }
    // Recorded ahead of the conversion, so the statement is there even when the user then declines
    // or the run fails.
    FileService().RecordMacroStatementCode(kMacroConvertPadsToHoles,
                                           {MacroRange{parsed.first, parsed.last}});
    SET_OF_SMALL_INTS layers;
    InitLayerSetFromRange(layers, parsed, 0);
    return ConvertPadsAndHoles(true, layers);
}

} // namespace kv
