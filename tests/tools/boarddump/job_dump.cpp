/*
 * Builds the text dump of a job out of the board database. DumpJob makes its argument the current
 * job first, because the helpers read the global board, D-code, tool and net-name tables and are
 * not handed a job. LayerText joins a header line, net and property counts, tool lines and counts
 * by polarity level; tools, D-codes and named nets then follow once for the whole job. Counts are
 * gathered in ordered maps before printing, so they come out by key and not in storage order.
 * DumpElements sets no job scope of its own.
 */
#include "job_dump.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/traversal.hpp"
#include "board_dump.hpp"
#include "foundation/text/format.hpp"

#include <array>
#include <map>

namespace kv {

namespace {

// Indexed by region kind, so the order has to follow the kind codes. CountLayer leaves out a
// region whose kind lies beyond the end.
constexpr std::array<const char*, 8> kKindNames = {
    "flashes", "draws", "arcs", "regions", "paths", "components", "blocks", "text blocks"};

// Totals of one sub-layer number over both banks. They are only ever added to, so they have to
// start at zero.
struct LEVEL_COUNTS {
    std::array<std::uint32_t, kKindNames.size()> byKind{};
    // D-code number -> flashes, draws, arcs.
    std::map<std::uint32_t, std::array<std::uint32_t, 3>> byDCode;
};

// A block region counts as one element whatever it contains. Other kinds count their records, and
// an empty list gives 0.
std::uint32_t CountRecords(const REGION& region) {
    if (IsBlockKind(region.kind)) {
        return 1;
    }
    std::uint32_t count = 0;
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        ++count;
    }
    return count;
}

// Banks 0 and 1 (unselected and selected) by sub-layer number.
std::map<std::int32_t, LEVEL_COUNTS> CountLayer(int layer) {
    std::map<std::int32_t, LEVEL_COUNTS> levels;
    // Selected elements sit in a bank of their own; adding both keeps the counts the same whatever
    // is selected.
    for (std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* sub = entry.first; sub != nullptr; sub = sub->next) {
            for (const REGION* region = sub->chain; region != nullptr; region = region->next) {
                if (region->kind >= kKindNames.size()) {
                    continue;
                }
                const std::uint32_t n = CountRecords(*region);
                // The entry is created even when n is 0, so a level that has only empty regions
                // still gets its line.
                LEVEL_COUNTS& counts = levels[sub->number];
                counts.byKind[region->kind] += n;
                // The D-code array has three columns indexed by kind, so kinds above kArc must not
                // get in. Skipping n == 0 avoids D-code lines full of zeros.
                if (region->kind <= kArc && n != 0) {
                    // The region holds the key of the table record; the dump groups by the D-code
                    // number found there.
                    const std::uint32_t number = BoardDCodes().Record(region->dcode).number;
                    counts.byDCode[number][region->kind] += n;
                }
            }
        }
    }
    return levels;
}

// The layer's elements (blocks entered once) that carry a net, and the number
// of elements carrying each property name.
std::string NetAndPropertyText(int layer) {
    SET_OF_SMALL_INTS only;
    only.Set(layer, true);
    std::uint32_t withNet = 0;
    std::map<std::string, std::uint32_t> byName;
    // The visitor takes no argument: the walk's position is read from Board().currentDbp at each
    // call.
    VisitAllRecordsWhile(only, [&withNet, &byName] {
        const DBP& dbp = Board().currentDbp;
        const std::uint8_t kind = dbp.region->kind;
        const std::int32_t* net = GetRecordNetWord(kind, dbp.element);
        withNet += net != nullptr && HasNet(*net) ? 1U : 0U;
        if (const EL_PROP_LIST* list = GetRecordPropertyList(kind, dbp.element)) {
            for (const EL_PROP& prop : *list) {
                ++byName[prop.definition->name];
            }
        }
        return true;
    });
    std::string text = withNet != 0 ? FormatString("  nets %u\n", withNet) : std::string();
    for (const auto& [name, count] : byName) {
        text += FormatString("  property \"%s\" %u\n", name, count);
    }
    return text;
}

// The tool of a flash, draw or arc REGION's D-code; 0 for other shapes.
std::uint32_t RegionTool(const REGION& region) {
    // A path region holds the tool number itself in dcode, so it must not be looked up in the
    // D-code table.
    if (region.kind == kRoutingPath) {
        return region.dcode;
    }
    const DC_SHAPE& shape = BoardDCodes().Record(region.dcode).shape;
    // A tool shape carries its tool number in y.
    return shape.kind == kShapeTool ? static_cast<std::uint32_t>(shape.y) : 0;
}

// Per tool: hits, slots, circles, text blocks, paths; then one line per path.
std::string LayerToolText(int layer) {
    std::map<std::uint32_t, std::array<std::uint32_t, 5>> counts;
    // Kept apart from the counts so that the path lines follow after the last tool line.
    std::string paths;
    // Reads the unselected bank alone, where CountLayer adds up both.
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* sub = entry.first; sub != nullptr; sub = sub->next) {
        for (const REGION* region = sub->chain; region != nullptr; region = region->next) {
            if (region->kind > kRoutingPath || region->kind == kRegionKind) {
                continue;
            }
            const std::uint32_t tool = RegionTool(*region);
            if (tool == 0) {
                continue;
            }
            const std::size_t column = region->kind == kRoutingPath ? 4 : region->kind;
            counts[tool][column] += CountRecords(*region);
            if (region->kind != kRoutingPath) {
                continue;
            }
            for (const ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                const ROUTING_PATH& path = static_cast<const ROUTING_PATH_RECORD*>(record)->path;
                const lRECT box = GetRoutingPathExtent(path, false);
                paths += FormatString(
                    "    path T%u precedence %d %s compensation %s vertices %d lead %d extent %d "
                    "%d %d %d\n",
                    path.tool, path.precedence, std::string(OrientationName(path)),
                    std::string(CompensationName(path)), path.path.count, path.lead.kind, box.minx,
                    box.miny, box.maxx, box.maxy);
            }
        }
    }
    std::string text;
    for (const auto& [tool, n] : counts) {
        text += FormatString("  tool T%u: hits %u slots %u circles %u texts %u paths %u\n", tool,
                             n[0], n[1], n[2], n[3], n[4]);
    }
    return text + paths;
}

// Every tool the job defines or uses.
std::string ToolTableText() {
    std::string text;
    const NC_TOOL_TABLE& table = BoardTools();
    // Starts at 1 because 0 means "no tool" in RegionTool.
    for (std::uint32_t tool = 1; tool < 256; ++tool) {
        if (table.type[tool] == kToolUndefined && ToolUseTotal(table, BoardDCodes(), tool) == 0) {
            continue;
        }
        // A tool that is used but undefined is still listed, with "?" in place of a diameter.
        const std::string diameter = table.type[tool] == kToolUndefined
                                         ? std::string("?")
                                         : std::to_string(table.diameter[tool]);
        text += FormatString("tool T%u diameter %s type %s params %s\n", tool, diameter,
                             std::string(ToolTypeName(table.type[tool])),
                             FormatToolParams(table.params[tool]));
    }
    return text;
}

// Text of one layer. The set built here holds just this layer, since the extent is asked for a set
// of layers.
std::string LayerText(int layer) {
    const LYDESC& desc = LayerDesc(layer);
    SET_OF_SMALL_INTS only;
    only.Set(layer, true);
    const lRECT box = GetLayerSetExtent(only, true, true);
    std::string text = FormatString(
        "layer %d: name \"%s\" type %d %s board-layer %d extent %d %d %d %d\n", layer, desc.name,
        desc.cfg.type, (desc.cfg.state & kLayerNegative) != 0 ? "negative" : "positive",
        desc.cfg.bnum, box.minx, box.miny, box.maxx, box.maxy);
    text += NetAndPropertyText(layer);
    text += LayerToolText(layer);
    for (const auto& [level, counts] : CountLayer(layer)) {
        text += FormatString("  level %d:", level);
        for (std::size_t kind = 0; kind < kKindNames.size(); ++kind) {
            // Kinds without elements are left out, so a level line names just what is there.
            if (counts.byKind[kind] != 0) {
                text += FormatString(" %s %u", kKindNames[kind], counts.byKind[kind]);
            }
        }
        text += "\n";
        for (const auto& [number, uses] : counts.byDCode) {
            text += FormatString("    D%u: flashes %u draws %u arcs %u\n", number, uses[0], uses[1],
                                 uses[2]);
        }
    }
    return text;
}

// The use counts are those kept in the record, not recounted from the layers.
std::string DCodeText(const DIX_DESC& record) {
    const DC_SHAPE& shape = record.shape;
    return FormatString("D%u %c x %d y %d rotation %g uses %u %u %u\n", record.number,
                        ShapeKindLetter(shape.kind), shape.x, shape.y, shape.rotation,
                        record.flashCount, record.straightCount, record.arcCount);
}

} // namespace

// The scope must come first and last to the end, as everything below works on the current job.
std::string DumpJob(Job& job) {
    const CurrentJobScope jobScope(job);
    std::string text;
    for (int layer = 1; layer <= 255; ++layer) {
        // An empty layer is listed as well once its descriptor differs from the default.
        if (LayerHasData(layer) || !IsLayerDescriptorDefault(LayerDesc(layer), layer)) {
            text += LayerText(layer);
        }
    }
    text += ToolTableText();
    DCODE_ITERATOR it;
    while (BoardDCodes().NextDCodeRecord(it)) {
        text += DCodeText(*it.record);
    }
    // The reserved names are in every table.
    for (const auto& [name, number] : NetNames().Entries()) {
        // Other numbers in the name table are passed over.
        if (IsNamedNetNumber(number)) {
            text += FormatString("net %d \"%s\"\n", number, name);
        }
    }
    return text;
}

// The "element " prefix lets these lines be told from the rest of the dump.
std::string DumpElements() {
    std::string text;
    for (const std::string& line : DumpBoard()) {
        text += "element " + line + "\n";
    }
    return text;
}

} // namespace kv
