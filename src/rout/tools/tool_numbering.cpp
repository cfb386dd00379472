/*
 * Renumbers and merges NC tools by building a map from old to new numbers and handing it to
 * TranscodeTools in one call. The used tools are collected in ascending order and sorted stably,
 * which both the renumbering and the merging rely on for ties. Merging also has to preserve the
 * definition of the tool that stays. Views and the job are notified only when a number has really
 * changed.
 */
#include "rout/tools/tool_numbering.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/transcoding.hpp"
#include "board/routing/tool_transcoding.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"
#include "layers/dcodes/unique_shapes.hpp"

#include <algorithm>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// Tool D-codes this close in size count as one in a merge.
constexpr double kMergeToleranceMm = 0.009;

std::vector<std::uint32_t> UsedTools(const NC_TOOL_TABLE& tools, const DCODE_TABLE& dcodes) {
    std::vector<std::uint32_t> used;
    for (std::uint32_t tool = 1; tool <= 255; ++tool) {
        if (!IsNCToolUnused(tools, dcodes, tool)) {
            used.push_back(tool);
        }
    }
    return used;
}

void SortTools(const NC_TOOL_TABLE& tools, int order, std::vector<std::uint32_t>& used) {
    const bool byType = order == kToolsAscendingByType || order == kToolsDescendingByType;
    const bool descending = order == kToolsDescending || order == kToolsDescendingByType;
    // Sizes are negated for a descending order, so 50 comes before 30 as -50 < -30, while types
    // still ascend. Without a by-type order both types compare as 0. Stability keeps tools of
    // equal key in number order.
    std::stable_sort(used.begin(), used.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int typeA = byType ? tools.type[a] : 0;
        const int typeB = byType ? tools.type[b] : 0;
        const std::int32_t sizeA = descending ? -tools.diameter[a] : tools.diameter[a];
        const std::int32_t sizeB = descending ? -tools.diameter[b] : tools.diameter[b];
        return std::tie(typeA, sizeA) < std::tie(typeB, sizeB);
    });
}

void AfterRenumbering() {
    MarkDCodeViewChanged();
    DCodeEditorService().RefreshEditorList(true);
    DocumentService().NotifyJobChanged(false, true);
}

// Moves each tool of the map onto its target, the target keeping its own
// definition.
void MoveOntoKeptTools(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes, const TOOL_MAP& map) {
    // The definitions are saved before the move, because transcoding brings the moved tool's data
    // to the target number. They are written back afterwards, the parameters in a separate step.
    std::vector<NC_TOOL_DEF> kept;
    for (const auto& [from, to] : map) {
        kept.push_back(GetNCTool(tools, to));
    }
    TranscodeTools(tools, dcodes, map);
    for (const NC_TOOL_DEF& def : kept) {
        DefineNCTool(tools, dcodes, def);
        tools.params[def.tool] = def.params;
    }
}

int MergeEqualToolsInto(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes, TRANSCODE_STATE& report) {
    std::vector<std::uint32_t> used = UsedTools(tools, dcodes);
    SortTools(tools, kToolsAscendingByType, used);
    TOOL_MAP map;
    for (std::size_t i = 1; i < used.size(); ++i) {
        // Follows the map so that a whole run ends at its first tool: with 3, 5 and 9 equal, 5
        // goes to 3, and 9, whose neighbour is 5, goes to 3 as well. The contains test is needed
        // because operator[] would add an entry for an unmapped tool.
        const std::uint32_t first = map.contains(used[i - 1]) ? map[used[i - 1]] : used[i - 1];
        if (tools.type[used[i]] == tools.type[first] &&
            tools.diameter[used[i]] == tools.diameter[first]) {
            map[used[i]] = first;
        }
    }
    for (const auto& [from, to] : map) {
        ReportTranscode(report, true, static_cast<std::int32_t>(from),
                        static_cast<std::int32_t>(to));
    }
    MoveOntoKeptTools(tools, dcodes, map);
    return static_cast<int>(map.size());
}

void BeginMergeReport(TRANSCODE_STATE& report) {
    InitTranscodeState(report, "Merged Tools");
    BeginTranscodeReport(report, GetFolderPart(ShellService().JobPathName()));
}

} // namespace

int TranscodeAllTools(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes, int order, bool statusOnly) {
    FileService().RecordMacroStatementCode(kMacroToolNumbersTranscode, {order});
    std::vector<std::uint32_t> used = UsedTools(tools, dcodes);
    SortTools(tools, order, used);
    TOOL_MAP map;
    for (std::size_t k = 0; k < used.size(); ++k) {
        const auto number = static_cast<std::uint32_t>(k + 1);
        if (used[k] != number) {
            // The map can hold exchanges such as 1 to 2 together with 2 to 1, so it must be
            // applied as a whole; moving one tool at a time would make two of them collide.
            map[used[k]] = number;
        }
    }
    TranscodeTools(tools, dcodes, map);
    if (!map.empty()) {
        AfterRenumbering();
    }
    const int count = static_cast<int>(map.size());
    const std::string message = CountText(count, "tool", "transcoded", false);
    if (statusOnly) {
        SetStatusText(message);
    } else {
        InfoBoxText(message);
    }
    return count;
}

SELECTED_TRANSCODE TranscodeSelectedTools(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes,
                                          std::int32_t start,
                                          const std::set<std::uint32_t>& selected) {
    // The sum is formed in 64 bits so that a start near the 32-bit limit cannot wrap past the
    // range check. An empty selection gives last = first - 1 and ends as done with 0 tools.
    const auto first = static_cast<std::int64_t>(start);
    const std::int64_t last = first + static_cast<std::int64_t>(selected.size()) - 1;
    if (first < 1 || last > 255) {
        return {SelectedTranscode::kPastLastTool};
    }
    const auto inRange = [&](std::uint32_t tool) { return tool >= first && tool <= last; };
    TOOL_MAP map;
    auto target = static_cast<std::uint32_t>(first);
    for (const std::uint32_t tool : selected) {
        if (inRange(tool)) {
            continue;
        }
        // With start 10 and tools 3, 11 and 20 the range is 10 to 12: 11 stays, 3 takes 10, and 20
        // skips 11 and takes 12. The range has exactly as many free places as there are tools
        // outside it, so target cannot run past last.
        while (selected.contains(target)) {
            ++target;
        }
        if (!IsNCToolUnused(tools, dcodes, target)) {
            // Returning here is still without effect, since the map is applied only after every
            // target has been checked.
            return {SelectedTranscode::kTargetInUse};
        }
        map[tool] = target++;
    }
    TranscodeTools(tools, dcodes, map);
    if (!map.empty()) {
        AfterRenumbering();
    }
    return {SelectedTranscode::kDone, static_cast<int>(map.size())};
}

int MergeEqualTools(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes) {
    TRANSCODE_STATE report;
    BeginMergeReport(report);
    const int count = MergeEqualToolsInto(tools, dcodes, report);
    EndTranscodeReport(report);
    if (count != 0) {
        AfterRenumbering();
    }
    return count;
}

int MergeTools(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes) {
    TRANSCODE_STATE report;
    BeginMergeReport(report);
    const std::int32_t tolerance = RoundToInt(kMergeToleranceMm * UnitsToDatabaseFactor(kUnitsMm));
    // Shapes within the tolerance are merged first; the tool merge that follows compares diameters
    // exactly and works on the result. Both write to the same report, which must stay open until
    // the second has finished.
    int count = ConsolidateSimilarShapes(dcodes, tolerance, kUniqueToolKinds, report);
    count += MergeEqualToolsInto(tools, dcodes, report);
    EndTranscodeReport(report);
    if (count != 0) {
        AfterRenumbering();
    }
    return count;
}

} // namespace kv
