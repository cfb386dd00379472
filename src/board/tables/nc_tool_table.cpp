/*
 * Keeps the NC tool table and the D-code shapes that refer to its tools in step. Each tool heads a
 * chain of D-code records, linked through shape.data, so a new diameter can be copied into the
 * shapes that use it. A shape can instead carry a tag: secondary is then kShapeTool and data holds
 * a tool type, not a link. Code that touches data must therefore know which form it has. The
 * lookups pick tools by diameter or by use, where use is the table's own count plus the counts of
 * the chained D-codes.
 */
#include "board/tables/nc_tool_table.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"

namespace kv {

// The wide parameter takes signed and unsigned 32-bit numbers unchanged, so a shape's y of -1
// stays negative and fails the test.
bool IsToolIndex(std::int64_t tool) {
    return tool >= 1 && tool <= 255;
}

namespace {

std::size_t At(std::uint32_t tool) {
    return static_cast<std::size_t>(tool);
}

// Calls fn for every record of the tool's chain; the next link is read first.
template <typename Table, typename Fn>
void ForEachChainedRecord(Table& dcodes, std::uint32_t tool, Fn fn) {
    // Heads and links store the record index plus one, so that 0 can end the chain: a head of 8
    // means record 7.
    std::uint32_t link = dcodes.toolChainHeads[At(tool)];
    while (link != 0) {
        auto& record = dcodes.Record(link - 1);
        link = record.shape.data;
        fn(record);
    }
}

void UpdateChainedShapes(const NC_TOOL_TABLE& table, DCODE_TABLE& dcodes, std::uint32_t tool) {
    ForEachChainedRecord(dcodes, tool, [&](DIX_DESC& record) {
        record.shape.x = table.diameter[At(tool)];
        record.shape.y = static_cast<std::int32_t>(tool);
    });
}

// The two keep codes are instructions to this function and are never stored in the table
// themselves.
void ApplyToolType(NC_TOOL_TABLE& table, std::uint32_t tool, std::uint8_t type) {
    if (type == kToolKeepType) {
        return;
    }
    if (type == kToolKeepTypeOrPlated) {
        if (table.type[At(tool)] == kToolUndefined) {
            table.type[At(tool)] = kToolPlated;
        }
        return;
    }
    table.type[At(tool)] = type;
}

bool InChain(DCODE_TABLE& dcodes, std::uint32_t tool, std::uint32_t recordIndex) {
    bool found = false;
    ForEachChainedRecord(dcodes, tool, [&](DIX_DESC& record) {
        found = found || &record == &dcodes.Record(recordIndex);
    });
    return found;
}

NC_TOOL_PARAMS NoParams() {
    return NC_TOOL_PARAMS{};
}

bool DiametersNear(std::int32_t a, std::int32_t b) {
    return AlmostEqualPercent(0.1, a, b);
}

// The metric default is 2.5 mm expressed in mils, about 98.4; the other is 93.75 mils, or 3/32
// inch.
std::int32_t DefaultRoutDiameter() {
    return MilsToDbUnits(MetricDatabase() ? 2.5 / 0.0254 : 93.75);
}

} // namespace

std::int32_t DefaultToolDiameter() {
    return MilsToDbUnits(40);
}

// Entry 0 gets diameter 0, while tools 1 to 255 share the default diameter and are told apart from
// defined ones by their type. Use counts are left as they are.
void InitNCToolTable(NC_TOOL_TABLE& table) {
    const std::int32_t diameter = DefaultToolDiameter();
    for (std::uint32_t tool = 0; tool < 256; ++tool) {
        table.diameter[At(tool)] = tool == 0 ? 0 : diameter;
        table.type[At(tool)] = kToolUndefined;
        table.params[At(tool)] = NoParams();
    }
    table.diametersChanged = 0;
}

// A number above 255 comes back with diameter -1 and an undefined type, the same marks that the
// matching functions read as "not given".
NC_TOOL_DEF GetNCTool(const NC_TOOL_TABLE& table, std::uint32_t tool) {
    if (tool > 255) {
        return NC_TOOL_DEF{tool, -1, kToolUndefined, NoParams()};
    }
    return {tool, table.diameter[At(tool)], table.type[At(tool)], table.params[At(tool)]};
}

// A bad tool number or diameter is refused before anything is changed.
bool DefineNCTool(NC_TOOL_TABLE& table, DCODE_TABLE& dcodes, const NC_TOOL_DEF& def) {
    if (!IsToolIndex(def.tool) || !IsValidDimension(static_cast<std::uint32_t>(def.diameter))) {
        return false;
    }
    const std::size_t t = At(def.tool);
    if (def.diameter != table.diameter[t]) {
        table.diameter[t] = def.diameter;
        // Only the table's own use count raises the flag; uses through D-codes are not consulted
        // here.
        if (table.useCount[t] != 0) {
            table.diametersChanged = 1;
        }
    }
    UpdateChainedShapes(table, dcodes, def.tool);
    // Keeping the type ends the definition here, so its parameters are not stored either.
    if (def.type == kToolKeepType) {
        return true;
    }
    ApplyToolType(table, def.tool, def.type);
    if (def.params.units != kToolUnitsUnknown) {
        table.params[t] = def.params;
    }
    return true;
}

// Unlike DefineNCTool, this ignores an undefined definition, lets a diameter of -1 keep the old
// one, and still takes parameters when the type is to be kept. It does not touch diametersChanged.
void MergeNCTool(NC_TOOL_TABLE& table, DCODE_TABLE& dcodes, const NC_TOOL_DEF& def) {
    if (def.type == kToolUndefined || !IsToolIndex(def.tool)) {
        return;
    }
    const std::size_t t = At(def.tool);
    const std::int32_t oldDiameter = table.diameter[t];
    const std::uint8_t oldType = table.type[t];
    if (def.diameter != -1 && IsValidDimension(static_cast<std::uint32_t>(def.diameter))) {
        table.diameter[t] = def.diameter;
    }
    ApplyToolType(table, def.tool, def.type);
    if (table.diameter[t] != oldDiameter || table.type[t] != oldType) {
        UpdateChainedShapes(table, dcodes, def.tool);
    }
    if (def.params.units != kToolUnitsUnknown) {
        table.params[t] = def.params;
    }
}

bool SetNCToolDiameter(NC_TOOL_TABLE& table, DCODE_TABLE& dcodes, std::uint32_t tool,
                       std::int32_t diameter) {
    if (!IsToolIndex(tool) || !IsValidDimension(static_cast<std::uint32_t>(diameter))) {
        return false;
    }
    // The comparison must come before the assignment, which would hide the change.
    if (table.diameter[At(tool)] != diameter && table.useCount[At(tool)] != 0) {
        table.diametersChanged = 1;
    }
    table.diameter[At(tool)] = diameter;
    UpdateChainedShapes(table, dcodes, tool);
    return true;
}

// Only the table is scaled; the x of chained shapes is not refreshed here. The flag is raised
// whatever the factor or the use counts.
void ScaleNCToolDiameters(NC_TOOL_TABLE& table, double factor) {
    for (std::size_t t = 1; t < 256; ++t) {
        table.diameter[t] = RoundToInt(table.diameter[t] * factor);
    }
    table.diametersChanged = 1;
}

void AddToolUse(NC_TOOL_TABLE& table, std::uint32_t tool, std::int32_t n) {
    if (tool < 256) {
        // A negative n wraps as unsigned, and the modular sum then subtracts: 5 plus -2 gives 3.
        table.useCount[At(tool)] += static_cast<std::uint32_t>(n);
    }
}

// Returns the tool number, or -1 when none can be had. A diameter of 0 stands for the default rout
// diameter.
std::int32_t DefineRoutTool(NC_TOOL_TABLE& table, DCODE_TABLE& dcodes, std::int32_t diameter,
                            bool mustBeNew) {
    if (diameter == 0) {
        diameter = DefaultRoutDiameter();
    }
    std::uint32_t tool = mustBeNew ? 0 : FindToolWithDiameter(table, diameter);
    if (tool == 0) {
        tool = FirstUnusedTool(table, dcodes, 1);
        if (tool != 0 && !SetNCToolDiameter(table, dcodes, tool, diameter)) {
            return -1;
        }
    }
    // A new tool was asked for but all are in use, so an existing one with exactly this diameter
    // is accepted after all.
    if (tool == 0 && mustBeNew) {
        tool = FindToolWithDiameter(table, diameter);
    }
    if (tool == 0) {
        return -1;
    }
    // The type is written directly, so a reused tool becomes Rout whatever it was before.
    table.type[At(tool)] = kToolRout;
    return static_cast<std::int32_t>(tool);
}

void RelinkAllToolShapes(const NC_TOOL_TABLE& table, DCODE_TABLE& dcodes) {
    // The heads must be emptied first, because the loop rebuilds each chain from nothing and would
    // otherwise link into the old ones.
    dcodes.toolChainHeads.fill(0);
    dcodes.ForEachDCode([&](DIX_DESC& record) {
        DC_SHAPE& shape = record.shape;
        if (shape.kind != kShapeTool || !IsToolIndex(shape.y)) {
            return;
        }
        const auto tool = static_cast<std::uint32_t>(shape.y);
        // Clearing secondary marks data as a link again, so tags on these shapes are dropped.
        shape.secondary = kShapeEmpty;
        // Each record goes to the front. If record 4 and then record 9 use the tool, record 4 gets
        // data 0 and the head becomes 5, then record 9 gets data 5 and the head becomes 10.
        shape.data = dcodes.toolChainHeads[At(tool)];
        dcodes.toolChainHeads[At(tool)] =
            static_cast<std::uint32_t>(dcodes.IndexOfShape(&shape)) + 1;
        shape.x = table.diameter[At(tool)];
    });
}

bool IsValidToolNumber(std::int32_t tool) {
    if (IsToolIndex(tool)) {
        return true;
    }
    ReportError(kErrInvalidToolNumber, tool);
    return false;
}

std::uint32_t ToolDCodeUseTotal(const DCODE_TABLE& dcodes, std::uint32_t tool) {
    std::uint32_t total = 0;
    if (IsToolIndex(tool)) {
        ForEachChainedRecord(dcodes, tool, [&](const DIX_DESC& record) {
            total += record.flashCount + record.straightCount + record.arcCount;
        });
    }
    return total;
}

// Tool 0 has no D-code total, so only its table count matters; numbers above 255 give 0 and
// therefore pass as unused.
std::uint32_t ToolUseTotal(const NC_TOOL_TABLE& table, const DCODE_TABLE& dcodes,
                           std::uint32_t tool) {
    return tool < 256 ? ToolDCodeUseTotal(dcodes, tool) + table.useCount[At(tool)] : 0;
}

bool IsNCToolUnused(const NC_TOOL_TABLE& table, const DCODE_TABLE& dcodes, std::uint32_t tool) {
    return ToolUseTotal(table, dcodes, tool) == 0;
}

bool IsNCToolUndefinedAndUnused(const NC_TOOL_TABLE& table, const DCODE_TABLE& dcodes,
                                std::uint32_t tool) {
    return tool < 256 && table.type[At(tool)] == kToolUndefined &&
           IsNCToolUnused(table, dcodes, tool);
}

// A start below 1 is raised to 1, and 0 means that no tool is free. The type is not examined, so a
// defined tool without uses also qualifies.
std::uint32_t FirstUnusedTool(const NC_TOOL_TABLE& table, const DCODE_TABLE& dcodes,
                              std::int32_t n) {
    for (std::int32_t tool = std::max(n, 1); tool <= 255; ++tool) {
        if (IsNCToolUnused(table, dcodes, static_cast<std::uint32_t>(tool))) {
            return static_cast<std::uint32_t>(tool);
        }
    }
    return 0;
}

// The type is ignored and the match is exact, so in a freshly initialised table the default
// diameter finds tool 1.
std::uint32_t FindToolWithDiameter(const NC_TOOL_TABLE& table, std::int32_t diameter) {
    for (std::uint32_t tool = 1; tool < 256; ++tool) {
        if (table.diameter[At(tool)] == diameter) {
            return tool;
        }
    }
    return 0;
}

// Tries three choices in turn: a defined tool of exactly this diameter, an undefined and unused
// one, then one with no chained D-codes. The last two can return a tool whose table diameter
// differs from the one asked for.
std::uint32_t FindToolByDiameter(const NC_TOOL_TABLE& table, const DCODE_TABLE& dcodes,
                                 std::int32_t diameter) {
    for (std::uint32_t tool = 1; tool < 256; ++tool) {
        if (table.type[At(tool)] != kToolUndefined && table.diameter[At(tool)] == diameter) {
            return tool;
        }
    }
    for (std::uint32_t tool = 1; tool < 256; ++tool) {
        if (IsNCToolUndefinedAndUnused(table, dcodes, tool)) {
            return tool;
        }
    }
    for (std::uint32_t tool = 1; tool < 256; ++tool) {
        if (dcodes.toolChainHeads[At(tool)] == 0) {
            return tool;
        }
    }
    return 0;
}

// An undefined table entry accepts any definition. Otherwise a diameter of -1 is not compared, nor
// is a definition type from kToolUndefined up, which includes Rout.
bool NCToolMatches(const NC_TOOL_TABLE& table, const NC_TOOL_DEF& def) {
    if (!IsToolIndex(def.tool)) {
        return false;
    }
    const std::size_t t = At(def.tool);
    if (table.type[t] == kToolUndefined) {
        return true;
    }
    if (def.diameter != -1 && !DiametersNear(def.diameter, table.diameter[t])) {
        return false;
    }
    return def.type >= kToolUndefined || def.type == table.type[t];
}

// A default value on either side matches everything: tool 0, diameter -1, parameters 0, q 1,
// unknown units. Matching is thus not transitive: T3 and T5 both match a definition without a
// number, but not each other.
bool NCToolDefsMatch(const NC_TOOL_DEF& a, const NC_TOOL_DEF& b) {
    const auto valueMatches = [](double x, double y) { return x == 0 || y == 0 || x == y; };
    const NC_TOOL_PARAMS& p = a.params;
    const NC_TOOL_PARAMS& q = b.params;
    return (a.tool == 0 || b.tool == 0 || a.tool == b.tool) &&
           (a.diameter == -1 || b.diameter == -1 || DiametersNear(a.diameter, b.diameter)) &&
           (a.type >= kToolUndefined || b.type >= kToolUndefined || a.type == b.type) &&
           valueMatches(p.p[1], q.p[1]) && valueMatches(p.p[2], q.p[2]) &&
           valueMatches(p.p[3], q.p[3]) && valueMatches(p.p[0], q.p[0]) &&
           valueMatches(p.p[4], q.p[4]) && (p.q == 1 || q.q == 1 || p.q == q.q) &&
           (p.units == 0 || q.units == 0 || p.units == q.units);
}

bool NCToolDefsEqual(const NC_TOOL_DEF& a, const NC_TOOL_DEF& b) {
    return a == b;
}

// Returns false when the definition can keep its number, and true when the number was replaced.
// The replacement is 0 if every tool is in use, so callers must check for that. Parameters play no
// part in the decision.
bool ResolveToolForDef(const NC_TOOL_TABLE& table, const DCODE_TABLE& dcodes, NC_TOOL_DEF& def) {
    if (IsToolIndex(def.tool)) {
        const std::size_t t = At(def.tool);
        const bool sameDiameter =
            def.diameter == -1 || DiametersNear(def.diameter, table.diameter[t]);
        const bool sameType = def.type >= kToolUndefined || def.type == table.type[t];
        if (table.type[t] == kToolUndefined || (sameDiameter && sameType)) {
            return false;
        }
    }
    def.tool = FirstUnusedTool(table, dcodes, 1);
    return true;
}

void SetShapeToolType(DC_SHAPE& shape, std::uint8_t type) {
    if (!IsToolIndex(shape.y)) {
        return;
    }
    NC_TOOL_TABLE& table = BoardTools();
    DCODE_TABLE& dcodes = BoardDCodes();
    const auto tool = static_cast<std::uint32_t>(shape.y);
    // A shape with its own diameter defines the tool from it; a shape with x of 0 takes the tool's
    // diameter instead.
    if (shape.x != 0) {
        DefineNCTool(table, dcodes, {tool, shape.x, type, NoParams()});
    } else {
        shape.x = table.diameter[At(tool)];
    }
    const std::int32_t index = dcodes.IndexOfShape(&shape);
    // Must be read before secondary is cleared, since that is what distinguishes a tag from a
    // link.
    const bool tagged = ShapeDataIsTag(shape);
    shape.secondary = kShapeEmpty;
    // A shape outside the D-code table has no index to link by, so it ends up with neither link
    // nor tag.
    if (index < 0) {
        shape.data = 0;
        return;
    }
    // Tag data is no link, so a tagged shape is always put in front. One already in the chain must
    // not be added again, as that would bend the chain into a loop.
    if (tagged || !InChain(dcodes, tool, static_cast<std::uint32_t>(index))) {
        shape.data = dcodes.toolChainHeads[At(tool)];
        dcodes.toolChainHeads[At(tool)] = static_cast<std::uint32_t>(index) + 1;
    }
}

void SetShapeToolType7(DC_SHAPE& shape) {
    SetShapeToolType(shape, kToolKeepTypeOrPlated);
}

// The chain is chosen by shape.y, so unlink before changing the tool number. Returns false for
// tagged shapes and for those not found in the chain.
bool UnlinkShapeFromTool(DC_SHAPE& shape) {
    if (ShapeDataIsTag(shape) || !IsToolIndex(shape.y)) {
        return false;
    }
    DCODE_TABLE& dcodes = BoardDCodes();
    const std::int32_t index = dcodes.IndexOfShape(&shape);
    if (index < 0) {
        return false;
    }
    const std::uint32_t own = static_cast<std::uint32_t>(index) + 1;
    // Pointing at the link rather than the record lets the head and the inner links be changed
    // alike. With head 10 and record 9 linking to 5, removing record 4 writes its successor into
    // record 9.
    std::uint32_t* link = &dcodes.toolChainHeads[At(static_cast<std::uint32_t>(shape.y))];
    while (*link != 0) {
        if (*link == own) {
            *link = shape.data;
            shape.data = 0;
            return true;
        }
        link = &dcodes.Record(*link - 1).shape.data;
    }
    return false;
}

void TakeToolDiameter(DC_SHAPE& shape) {
    if (IsToolIndex(shape.y)) {
        shape.x = BoardTools().diameter[At(static_cast<std::uint32_t>(shape.y))];
    }
}

// Overwrites data without looking at it, so a chained shape must be unlinked first or the rest of
// its chain is lost. Type 3 is stored as 131, and GetShapeTagType masks it back to 3.
void MarkShapeAsToolType(DC_SHAPE& shape, std::uint8_t type) {
    shape.secondary = kShapeTool;
    shape.data = static_cast<std::uint32_t>(type | 0x80);
}

void RetagShapeFromTool(DC_SHAPE& shape) {
    if (shape.kind == kShapeTool) {
        const std::uint8_t type = GetShapeToolType(shape);
        // Unlinking has to precede tagging, because UnlinkShapeFromTool refuses a tagged shape and
        // needs the old link.
        UnlinkShapeFromTool(shape);
        MarkShapeAsToolType(shape, type);
    }
}

bool ShapeDataIsTag(const DC_SHAPE& shape) {
    return shape.secondary == kShapeTool;
}

std::uint8_t GetShapeToolType(const DC_SHAPE& shape) {
    return IsToolIndex(shape.y) ? BoardTools().type[At(static_cast<std::uint32_t>(shape.y))]
                                : std::uint8_t{kToolUndefined};
}

// The tag takes precedence over the table, so a tagged shape can report another type than the tool
// its y names.
std::uint8_t GetShapeTagType(const DC_SHAPE& shape) {
    return ShapeDataIsTag(shape) ? static_cast<std::uint8_t>(shape.data & 127)
                                 : GetShapeToolType(shape);
}

bool IsToolShapeType0or3(const DC_SHAPE& shape) {
    const std::uint8_t type = GetShapeToolType(shape);
    return shape.kind == kShapeTool && (type == kToolPlated || type == kToolVia);
}

bool IsToolShapeType1(const DC_SHAPE& shape) {
    return shape.kind == kShapeTool && GetShapeToolType(shape) == kToolNonPlated;
}

bool IsToolShapeType3(const DC_SHAPE& shape) {
    return shape.kind == kShapeTool && GetShapeToolType(shape) == kToolVia;
}

// Sets only the number. The shape is not chained and the tool's diameter is not changed;
// SetShapeToolType does both for a shape in the D-code table.
bool BindShapeToToolByDiameter(DC_SHAPE& shape) {
    const std::uint32_t tool = FindToolByDiameter(BoardTools(), BoardDCodes(), shape.x);
    if (tool == 0) {
        return false;
    }
    shape.y = static_cast<std::int32_t>(tool);
    return true;
}

bool ToolTypesCompatible(const DC_SHAPE& a, const DC_SHAPE& b) {
    const std::uint8_t ta = GetShapeTagType(a);
    const std::uint8_t tb = GetShapeTagType(b);
    return ta == tb || ta == kToolUndefined || tb == kToolUndefined;
}

// A tagged shape describes itself with its own x and tag type and default parameters; any other
// shape is described by the table entry, whatever its x.
NC_TOOL_DEF GetNCToolOfShape(const DC_SHAPE& shape) {
    const auto tool = static_cast<std::uint32_t>(shape.y);
    if (ShapeDataIsTag(shape)) {
        return {tool, shape.x, GetShapeTagType(shape), NoParams()};
    }
    return GetNCTool(BoardTools(), tool);
}

// The result is tagged, so number, diameter and type can be read back without the table. The
// definition's parameters are not carried over.
void MakeNShapeFromTool(const NC_TOOL_DEF& def, DC_SHAPE& shape) {
    ChangeShapeKind(shape, kShapeTool);
    shape.x = def.diameter;
    shape.y = static_cast<std::int32_t>(def.tool);
    MarkShapeAsToolType(shape, def.type);
}

// For a tagged shape the default parameters match anything, leaving number, diameter and type to
// decide.
bool ShapeToolMatches(const DC_SHAPE& shape, const NC_TOOL_DEF& def) {
    return shape.kind == kShapeTool && NCToolDefsMatch(GetNCToolOfShape(shape), def);
}

std::string_view ToolTypeName(std::uint8_t type) {
    // Indexed by tool type, so the order must follow the enum; the keep codes 6 and 7 fall outside
    // and give "?".
    static constexpr std::string_view kNames[] = {"Plated", "Non-plated", "Tooling",
                                                  "Via",    "?",          "Rout"};
    return type < std::size(kNames) ? kNames[type] : "?";
}

std::uint32_t RegionToolNumber(const REGION& region) {
    // For a routing path the dcode member is itself the tool number and needs no lookup.
    if (region.kind == kRoutingPath) {
        return region.dcode;
    }
    const bool drawn = region.kind <= kArc || region.kind == kTextBlock;
    // The range and the presence of the table are checked before Record is called.
    if (!drawn || region.dcode >= kMaxDCodes || !Board().dcodes) {
        return 0;
    }
    const DC_SHAPE& shape = Board().dcodes->Record(region.dcode).shape;
    return shape.kind == kShapeTool ? GetNCToolOfShape(shape).tool : 0;
}

} // namespace kv
