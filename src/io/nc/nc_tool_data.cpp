/*
 * Keeps what is known of each tool during an import: its definition, which later lines of the file
 * may refine, and its geometry. NCDataMap creates a tool's entry when it is first asked for, and
 * the free functions then merge diameters, types, parameters and feeds into it.
 */
#include "io/nc/nc_tool_data.hpp"

#include <algorithm>

namespace kv {

namespace {

bool IsDefiniteType(std::uint8_t type) {
    return type < kToolUndefined || type == kToolRout;
}

bool IsIndefiniteType(std::uint8_t type) {
    return type == kToolUndefined || type >= kToolKeepType;
}

// A definite type survives an indefinite one: plated followed by undefined stays plated, while
// plated followed by rout becomes rout.
std::uint8_t MergedType(std::uint8_t current, std::uint8_t given) {
    return IsDefiniteType(current) && IsIndefiniteType(given) ? current : given;
}

bool HasDefaultParams(const NC_TOOL_PARAMS& params) {
    return std::all_of(params.p.begin(), params.p.end(), [](double v) { return v == 0; }) &&
           params.q == 1;
}

} // namespace

void NCToolData::ClearGeometry() {
    hits.clear();
    slots.clear();
    circles.clear();
    texts.clear();
    paths.clear();
}

NCToolData NewNCToolData(std::int32_t tool) {
    NCToolData data;
    data.def.tool = static_cast<std::uint32_t>(tool);
    return data;
}

void MergeToolDefinition(NCToolData& data, const NC_TOOL_DEF& definition) {
    SetToolDiameterAndType(data, definition.diameter, definition.type);
    if (!HasDefaultParams(definition.params)) {
        data.def.params = definition.params;
    }
}

void SetToolDiameterAndType(NCToolData& data, std::int32_t diameter, std::uint8_t type) {
    data.def.diameter = diameter;
    data.def.type = MergedType(data.def.type, type);
}

void SetRoutFeed(NCToolData& data, double feed, bool metric) {
    if (feed == 0) {
        return;
    }
    data.def.params.p[3] = feed;
    // Units already known are kept; the file's unit system only fills in unknown ones.
    if (data.def.params.units == kToolUnitsUnknown) {
        data.def.params.units = metric ? kToolUnitsMetric : kToolUnitsEnglish;
    }
}

// The entry is held by pointer, so the returned reference stays valid while other tools are added,
// until Clear.
NCToolData& NCDataMap::GetNCToolData(std::int32_t tool) {
    std::unique_ptr<NCToolData>& slot = tools_[tool];
    if (!slot) {
        slot = std::make_unique<NCToolData>(NewNCToolData(tool));
    }
    return *slot;
}

// Creates nothing, unlike GetNCToolData, and returns null for an unknown tool.
NCToolData* NCDataMap::FindNCToolData(std::int32_t tool) {
    const auto found = tools_.find(tool);
    return found != tools_.end() ? found->second.get() : nullptr;
}

bool NCDataMap::AnyGeometry() const {
    return std::any_of(tools_.begin(), tools_.end(),
                       [](const auto& entry) { return entry.second->HasGeometry(); });
}

} // namespace kv
