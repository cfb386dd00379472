/*
 * Renumbers tools across the tool table, the D-code shapes and the routing paths. The whole map is
 * checked before anything changes, and the old definitions are saved before any is overwritten.
 * Shapes move first, then the definitions, then the routing paths, whose usage counts are rebuilt
 * on the way. Each shape and region is looked up once by its old number, which is why exchanges
 * such as 1 to 2 and 2 to 1 do not chain.
 */
#include "board/routing/tool_transcoding.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"

#include <vector>

namespace kv {

namespace {

std::string RefusedPairText(const NC_TOOL_TABLE& tools, std::uint32_t from, std::uint32_t to) {
    if (to < 1 || to > 255) {
        return FormatString("T%u --> T%u: tool numbers run from 1 to 255", from, to);
    }
    // The range test has to come first, as it guards the index into the diameter table. An empty
    // result means the pair is accepted.
    if (from < 1 || from > 255 ||
        !IsValidDimension(static_cast<std::uint32_t>(tools.diameter[from]))) {
        return FormatString("T%u --> T%u: T%u has no valid diameter", from, to, from);
    }
    return {};
}

void MoveToolShapes(DCODE_TABLE& dcodes, const TOOL_MAP& map) {
    dcodes.ForEachDCode([&](DIX_DESC& record) {
        DC_SHAPE& shape = record.shape;
        // For a tool shape y holds the tool number; below 1 there is none to translate.
        if (shape.kind != kShapeTool || shape.y < 1) {
            return;
        }
        const auto found = map.find(static_cast<std::uint32_t>(shape.y));
        if (found != map.end()) {
            shape.y = static_cast<std::int32_t>(found->second);
        }
    });
}

// Each moved path is compensated again, for its new tool, when next drawn.
void MoveRoutingPaths(NC_TOOL_TABLE& tools, const TOOL_MAP& map) {
    // Counts start again from zero, so regions whose tool is not in the map must be counted too;
    // the loop below runs for them without changing their paths.
    tools.useCount.fill(0);
    ForEachRegionInLayers(SET_OF_SMALL_INTS(LayerHasData, 0), [&](REGION* region) {
        if (region->kind != kRoutingPath) {
            return;
        }
        // The region's number decides for all its paths, whatever tool a single path carries.
        const auto found = map.find(region->dcode);
        std::uint32_t paths = 0;
        for (ELEMENT_RECORD* e = region->records; e != nullptr; e = e->next, ++paths) {
            if (found != map.end()) {
                ROUTING_PATH& path = static_cast<ROUTING_PATH_RECORD*>(e)->path;
                path.tool = found->second;
                path.compensation = {};
            }
        }
        if (found != map.end()) {
            region->dcode = found->second;
        }
        if (region->dcode >= 1 && region->dcode <= 255) {
            // A region of 3 paths that appears in 4 copies adds 12.
            tools.useCount[region->dcode] += paths * CopiesAroundRegion(region);
        }
    });
}

void ReportTranscodedTools(const TOOL_MAP& map) {
    ReportFile report;
    if (!report.Open("Transcoded Tools", false, nullptr, true)) {
        // The renumbering is already done by now, so a report that cannot be opened is simply left
        // out.
        return;
    }
    for (const auto& [from, to] : map) {
        report.WriteTranscodeLine(true, static_cast<int>(from), static_cast<int>(to));
    }
    report.Close(nullptr);
}

} // namespace

std::string TranscodeTools(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes, const TOOL_MAP& map) {
    for (const auto& [from, to] : map) {
        std::string refused = RefusedPairText(tools, from, to);
        if (!refused.empty()) {
            ErrorBoxText(refused);
            return refused;
        }
    }
    if (map.empty()) {
        return {};
    }
    std::vector<NC_TOOL_DEF> saved;
    // With 1 to 2 and 2 to 1, defining tool 2 first would destroy the definition that tool 1 still
    // has to receive.
    for (const auto& [from, to] : map) {
        saved.push_back(GetNCTool(tools, from));
    }
    MoveToolShapes(dcodes, map);
    // The chains follow the shapes first, so that each new tool's definition
    // sizes its own shapes only.
    RelinkAllToolShapes(tools, dcodes);
    // The saved definitions were collected in map order, so this iterator stays in step with the
    // loop. If 3 and 4 both go to 5, the parameters of 4 are the ones that remain.
    auto def = saved.begin();
    for (const auto& [from, to] : map) {
        NC_TOOL_DEF moved = *def++;
        moved.tool = to;
        DefineNCTool(tools, dcodes, moved);
        tools.params[to] = moved.params;
    }
    MoveRoutingPaths(tools, map);
    RelinkAllToolShapes(tools, dcodes);
    ReportTranscodedTools(map);
    return {};
}

} // namespace kv
