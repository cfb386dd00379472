#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/text_block_services.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/gerber/read/tool_dcodes.hpp"
#include "io/import/import_run.hpp"
#include "io/import/import_sink.hpp"
#include "io/nc/nc_tool_data.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace kv {

namespace {

constexpr std::int32_t kHighestToolNumber = 255;
// Arcs of rout paths whose sagitta is within this part of the tool's
// diameter become chords.
constexpr std::int32_t kFlattenDivisor = 200;
// A canned text's height for its tool: seven rows of dots a little more than
// one diameter apart.
constexpr double kTextHeightPerDiameter = 1.2 * 7.0;

struct STORE_PLAN {
    NCToolData* data = nullptr;
    // The tool's number in the file, and the one it is filed under.
    std::int32_t fileTool = 0;
    std::uint32_t number = 0;
};

std::uint32_t FirstFreeTool(const std::set<std::uint32_t>& taken) {
    for (std::uint32_t tool = 1; tool <= kHighestToolNumber; ++tool) {
        if (taken.count(tool) == 0 && IsNCToolUnused(BoardTools(), BoardDCodes(), tool)) {
            return tool;
        }
    }
    return 0;
}

// The number each tool with geometry is filed under, worked out before
// anything is filed, so that a tool that cannot be renumbered leaves the layer
// as it was.
std::vector<STORE_PLAN>
PlanToolNumbers(const std::map<std::int32_t, std::unique_ptr<NCToolData>>& tools,
                bool renumberAll) {
    std::vector<STORE_PLAN> plans;
    std::set<std::uint32_t> taken;
    for (const auto& [number, data] : tools) {
        if (!data->HasGeometry()) {
            continue;
        }
        NC_TOOL_DEF def = data->def;
        std::uint32_t filed = def.tool;
        const bool mustChange = def.tool > kHighestToolNumber || taken.count(def.tool) != 0;
        if (mustChange || (renumberAll && ResolveToolForDef(BoardTools(), BoardDCodes(), def))) {
            filed = FirstFreeTool(taken);
            if (filed == 0) {
                throw QXT_EXCEPTION(FormatString("Cannot transcode T%d", number));
            }
        }
        taken.insert(filed);
        plans.push_back({data.get(), number, filed});
    }
    return plans;
}

// The path as read, arcs kept, as a polygon: each vertex starts the edge
// after it; a closed path's last edge returns to its first vertex.
lPOLY PolygonOf(const NC_PATH& path) {
    POLY_BUILDER builder;
    builder.Start(nullptr);
    lPOINT from = path.start;
    for (const NC_PATH_EDGE& edge : path.edges) {
        if (!edge.arc) {
            builder.AddPoint(from.x, from.y);
        } else if (from == edge.end) {
            const auto radius = static_cast<std::int32_t>(
                std::lround(std::hypot(from.x - edge.centre.x, from.y - edge.centre.y)));
            builder.AddArc(lARC::SetCircle(edge.centre, radius), edge.counterClockwise ? 1 : 0,
                           false);
        } else {
            lARC arc{from - edge.centre, edge.end - edge.centre, edge.centre, 0, 0};
            arc.InitArc(edge.counterClockwise);
            builder.AddArc(arc, edge.counterClockwise ? 1 : 0, false);
        }
        from = edge.end;
    }
    if (!path.closed) {
        builder.AddPoint(from.x, from.y);
        builder.flags |= PF_OPEN;
    }
    return builder.ToPoly(0);
}

void FileHitsSlotsAndCircles(const NCToolData& data, const NC_TOOL_DEF& def) {
    if (data.hits.empty() && data.slots.empty() && data.circles.empty()) {
        return;
    }
    const DIX_DESC* dcode = FindOrAddMatchingDCode(def);
    if (dcode == nullptr) {
        throw QXT_EXCEPTION(7);
    }
    SetImportDCode(dcode->number);
    for (const lPOINT& hit : data.hits) {
        AddImportFlash(hit);
    }
    for (const NC_SLOT& slot : data.slots) {
        AddImportStraight(slot.start, slot.end);
    }
    for (const lARC& circle : data.circles) {
        AddImportArc(circle);
    }
    FlushPendingImportElement();
}

// Canned texts stay texts: blocks in the machine's dot-matrix font whose
// dots are hits of the tool.
void FileTexts(const NCToolData& data, const NC_TOOL_DEF& def, std::string_view font) {
    if (data.texts.empty()) {
        return;
    }
    const DIX_DESC* dcode = FindOrAddMatchingDCode(def);
    if (dcode == nullptr) {
        throw QXT_EXCEPTION(7);
    }
    SetImportDCode(dcode->number);
    OpenImportRegion(kFlash, 0);
    NODE& sublayer = *Board().currentDbp.region->owner;
    const std::uint32_t index = Board().currentElement.dcode;
    const double height = std::max(def.diameter, 0) * kTextHeightPerDiameter;
    for (const NC_TEXT& text : data.texts) {
        REGION* block = NewTextBlock(sublayer, index);
        auto& node = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
        node.text = text.text;
        node.fontName = std::string(font);
        node.origin = text.position;
        node.form.height = static_cast<std::int32_t>(std::lround(height));
        node.form.angle = text.turned ? 90 : 0;
        if (text.mirrorY) {
            node.form.angle += 180;
        }
        node.form.mirror = text.mirrorX != text.mirrorY;
        if (!TextBlockService().BuildTextBlockGeometry(*block)) {
            DeleteRegion(block);
        }
    }
    // Only now: the empty sub-layer would go with it.
    DiscardCurrentRegionIfEmpty();
}

void FilePaths(const NCToolData& data, std::uint32_t tool, std::int32_t diameter) {
    if (data.paths.empty()) {
        return;
    }
    Board().currentElement.dcode = tool;
    OpenImportRegion(kRoutingPath, 0);
    const auto tolerance = static_cast<std::uint32_t>(std::max(diameter, 0) / kFlattenDivisor);
    for (const NC_PATH& path : data.paths) {
        ROUTING_PATH made;
        MakeRoutingPathFromPolygon(made, PolygonOf(path), tool, path.compensation, path.closed);
        if (made.path.count < 2) {
            continue;
        }
        made.precedence = path.precedence;
        FlattenRoutingPathArcs(made, tolerance);
        if (path.leadKind != kNcLeadNone) {
            SetLead(made, GetRoutingPathStart(made), path.leadStart,
                    path.leadKind == kNcLeadDiagonal ? kArcLead : kStraightLead, 0);
        }
        made.compensation.Drop();
        RebuildLeads(made);
        auto* record = new ROUTING_PATH_RECORD;
        record->path = std::move(made);
        AddRecordToCurrentRegion(record);
    }
}

} // namespace

void NCDataMap::Store(bool renumberAll) {
    const std::vector<STORE_PLAN> plans = PlanToolNumbers(tools_, renumberAll);
    for (const STORE_PLAN& plan : plans) {
        NCToolData& data = *plan.data;
        ReportTranscode(ImportTranscoding(), true, static_cast<std::int32_t>(data.def.tool),
                        static_cast<std::int32_t>(plan.number));
        data.def.tool = plan.number;
        if (data.HasPathsOnly()) {
            data.def.type = kToolRout;
        }
        // Sized neither by the file nor by the job: whatever diameter the
        // table holds for the tool is no definition.
        if (data.def.diameter < 0 && BoardTools().type[plan.number] == kToolUndefined &&
            data.HasHoles() && undefinedTool_ == 0) {
            undefinedTool_ = plan.fileTool;
        }
        if (data.def.type != kToolUndefined) {
            NC_TOOL_DEF def = data.def;
            if (def.diameter < 0) {
                def.diameter = BoardTools().diameter[def.tool];
            }
            DefineNCTool(BoardTools(), BoardDCodes(), def);
        }
        FileHitsSlotsAndCircles(data, data.def);
        FileTexts(data, data.def, textFont_);
        FilePaths(data, plan.number, BoardTools().diameter[plan.number]);
        data.ClearGeometry();
    }
}

} // namespace kv
