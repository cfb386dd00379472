#pragma once

#include "board/dcodes/aperture_shape.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

struct REGION;

class DCODE_TABLE;

// Tool types.
enum ToolType : std::uint8_t {
    kToolPlated = 0,
    kToolNonPlated = 1,
    kToolTooling = 2,
    kToolVia = 3,
    kToolUndefined = 4,
    kToolRout = 5,
    kToolKeepType = 6,         // in a definition: leave the type alone
    kToolKeepTypeOrPlated = 7, // the same, but an undefined tool becomes Plated
};

// Units of a parameter record.
enum ToolUnits : std::uint32_t {
    kToolUnitsUnknown = 0,
    kToolUnitsEnglish = 1,
    kToolUnitsMetric = 2
};

// Machining parameters of a tool: feed (p1), retract (p2) and spindle-feed (p3)
// speeds in inch per minute or mm per second, depth (p4) in inch or mm, and
// the unit-free spindle speed (p0) and hit count (q).
struct NC_TOOL_PARAMS {
    std::array<double, 5> p{};
    std::int32_t q = 1;
    std::uint32_t units = kToolUnitsUnknown;

    friend bool operator==(const NC_TOOL_PARAMS&, const NC_TOOL_PARAMS&) = default;
};

struct NC_TOOL_DEF {
    std::uint32_t tool = 0;
    std::int32_t diameter = -1; // -1: not given
    std::uint8_t type = kToolUndefined;
    NC_TOOL_PARAMS params;

    friend bool operator==(const NC_TOOL_DEF&, const NC_TOOL_DEF&) = default;
};

// The tools T1..T255 of the job (entry 0 unused).
struct NC_TOOL_TABLE {
    std::array<std::uint32_t, 256> useCount{};
    std::array<std::int32_t, 256> diameter{};
    std::array<std::uint8_t, 256> type{};
    std::array<NC_TOOL_PARAMS, 256> params{};
    std::uint8_t diametersChanged = 0;
};

// The current job's tool table (defined with the store): the path for code
// not given a table.
NC_TOOL_TABLE& BoardTools();

std::int32_t DefaultToolDiameter();
void InitNCToolTable(NC_TOOL_TABLE& table);
NC_TOOL_DEF GetNCTool(const NC_TOOL_TABLE& table, std::uint32_t tool);
bool DefineNCTool(NC_TOOL_TABLE& table, DCODE_TABLE& dcodes, const NC_TOOL_DEF& def);
void MergeNCTool(NC_TOOL_TABLE& table, DCODE_TABLE& dcodes, const NC_TOOL_DEF& def);
bool SetNCToolDiameter(NC_TOOL_TABLE& table, DCODE_TABLE& dcodes, std::uint32_t tool,
                       std::int32_t diameter);
void ScaleNCToolDiameters(NC_TOOL_TABLE& table, double factor);
void AddToolUse(NC_TOOL_TABLE& table, std::uint32_t tool, std::int32_t n);
std::int32_t DefineRoutTool(NC_TOOL_TABLE& table, DCODE_TABLE& dcodes, std::int32_t diameter,
                            bool mustBeNew);
void RelinkAllToolShapes(const NC_TOOL_TABLE& table, DCODE_TABLE& dcodes);

// "Plated", "Non-plated", "Tooling", "Via", "?", "Rout"; "?" above 5.
std::string_view ToolTypeName(std::uint8_t type);
// Error 157 outside 1..255.
bool IsValidToolNumber(std::int32_t tool);
// 1..255, without a word.
bool IsToolIndex(std::int64_t tool);
bool IsNCToolUnused(const NC_TOOL_TABLE& table, const DCODE_TABLE& dcodes, std::uint32_t tool);
bool IsNCToolUndefinedAndUnused(const NC_TOOL_TABLE& table, const DCODE_TABLE& dcodes,
                                std::uint32_t tool);
std::uint32_t ToolDCodeUseTotal(const DCODE_TABLE& dcodes, std::uint32_t tool);
std::uint32_t ToolUseTotal(const NC_TOOL_TABLE& table, const DCODE_TABLE& dcodes,
                           std::uint32_t tool);
std::uint32_t FirstUnusedTool(const NC_TOOL_TABLE& table, const DCODE_TABLE& dcodes,
                              std::int32_t n);
std::uint32_t FindToolWithDiameter(const NC_TOOL_TABLE& table, std::int32_t diameter);
std::uint32_t FindToolByDiameter(const NC_TOOL_TABLE& table, const DCODE_TABLE& dcodes,
                                 std::int32_t diameter);
bool NCToolMatches(const NC_TOOL_TABLE& table, const NC_TOOL_DEF& def);
bool NCToolDefsMatch(const NC_TOOL_DEF& a, const NC_TOOL_DEF& b);
bool NCToolDefsEqual(const NC_TOOL_DEF& a, const NC_TOOL_DEF& b);
bool ResolveToolForDef(const NC_TOOL_TABLE& table, const DCODE_TABLE& dcodes, NC_TOOL_DEF& def);

// The job file's tab-separated form of a parameter record.
void ParseToolParams(NC_TOOL_PARAMS& params, std::string_view text);
std::string FormatToolParams(const NC_TOOL_PARAMS& params);
void ConvertToolParamsUnits(NC_TOOL_PARAMS& params, bool toMetric);

// N shapes and their tools.
void SetShapeToolType(DC_SHAPE& shape, std::uint8_t type);
void SetShapeToolType7(DC_SHAPE& shape);
bool UnlinkShapeFromTool(DC_SHAPE& shape);
void TakeToolDiameter(DC_SHAPE& shape);
void MarkShapeAsToolType(DC_SHAPE& shape, std::uint8_t type);
void RetagShapeFromTool(DC_SHAPE& shape);
bool ShapeDataIsTag(const DC_SHAPE& shape);
std::uint8_t GetShapeTagType(const DC_SHAPE& shape);
std::uint8_t GetShapeToolType(const DC_SHAPE& shape);
bool IsToolShapeType0or3(const DC_SHAPE& shape);
bool IsToolShapeType1(const DC_SHAPE& shape);
bool IsToolShapeType3(const DC_SHAPE& shape);
bool BindShapeToToolByDiameter(DC_SHAPE& shape);
bool ToolTypesCompatible(const DC_SHAPE& a, const DC_SHAPE& b);
NC_TOOL_DEF GetNCToolOfShape(const DC_SHAPE& shape);
// The NC tool of a routing path, or of an element drawn with an N-shape
// D-code; 0 for none.
std::uint32_t RegionToolNumber(const REGION& region);
void MakeNShapeFromTool(const NC_TOOL_DEF& def, DC_SHAPE& shape);
bool ShapeToolMatches(const DC_SHAPE& shape, const NC_TOOL_DEF& def);

} // namespace kv
