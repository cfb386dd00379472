#pragma once

#include <cstdint>
#include <set>

namespace kv {

struct NC_TOOL_TABLE;
class DCODE_TABLE;

// The orders of Transcode All Tools; ties go by tool number.
enum ToolOrder : int {
    kToolsAscending = 0,
    kToolsAscendingByType = 1,
    kToolsDescending = 2,
    kToolsDescendingByType = 3,
};
inline constexpr int kToolOrderCount = 4;

// Renumbers the used tools 1, 2, ... in the order; the number of tools whose
// number changed ("%d tools transcoded" in the status bar, or an
// information box unless statusOnly). The statement is recorded first.
int TranscodeAllTools(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes, int order, bool statusOnly);

enum class SelectedTranscode {
    kDone,
    // A new number would pass 255.
    kPastLastTool,
    // A new number belongs to a used tool outside the selection: two
    // diameters would share it.
    kTargetInUse,
};

struct SELECTED_TRANSCODE {
    SelectedTranscode status = SelectedTranscode::kDone;
    int renumbered = 0;
};

// The given tools that already lie in start .. start + count - 1 keep their
// number; the others take the free numbers of that range in ascending order.
// Nothing changes unless kDone.
SELECTED_TRANSCODE TranscodeSelectedTools(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes,
                                          std::int32_t start,
                                          const std::set<std::uint32_t>& selected);

// Each run of used tools of equal type and diameter goes to its lowest
// number (its D-code shapes and routing paths with it); "T%-3d --> T%d" per
// merged tool in the "Merged Tools" section of the transcode report. The
// number of merged tools.
int MergeEqualTools(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes);

// The tools-setup form's Merge: equal tool D-codes merged first, then
// MergeEqualTools; the sum of both counts.
int MergeTools(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes);

} // namespace kv
