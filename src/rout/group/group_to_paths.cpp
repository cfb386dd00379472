/*
 * Converts the selected draws and filled polygons of the shown layers into routing paths, as one
 * edit command. GroupToPaths first splits overlapping draws, then collects the draw widths and
 * picks a free tool for each, and only then lets PathGrouping work from the highest layer down.
 * Each layer's paths are gathered in results_, filed into a work bank, and their source elements
 * remembered. At the end the sources are deleted and the new paths committed. The order matters:
 * tools must be known for every width before chaining, and the sources must stay in place until
 * all layers are done.
 */
#include "rout/group/group_to_paths.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "convert/draw_chaining.hpp"
#include "convert/f_trace_contours.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kv {

namespace {

using WIDTH_TOOLS = std::map<std::int32_t, std::uint32_t>;

// One path made and the elements it was made of.
struct CONVERTED_ROUTING_PATH {
    // Owned here until FileResults hands it to a region; a path that is dropped is freed with its
    // entry.
    std::unique_ptr<ROUTING_PATH_RECORD> record;
    std::vector<DBP> sources;
};

bool IsDraw(const REGION& region) {
    return region.kind == kStraight || region.kind == kArc;
}

const DC_SHAPE& ShapeOf(const REGION& region) {
    return BoardDCodes().Record(region.dcode).shape;
}

// The width a draw cuts; shapes that carry no size count as 40 mil.
std::int32_t DrawWidth(const DC_SHAPE& shape) {
    if (shape.kind == kShapeBlank || shape.kind == kShapePolygon || shape.kind == kShapeEmpty) {
        return MilsToDbUnits(40);
    }
    return GetShapeExtent(shape, true).width;
}

// The next link is read after fn returns, so fn must leave the region in place. It cannot stop the
// walk; callers keep a flag for that.
template <typename Fn>
void ForEachSelectedRegion(const LAYER_ENTRY& entry, Fn&& fn) {
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
            fn(*sublayer, *region);
        }
    }
}

const LAYER_ENTRY& SelectedEntry(int layer) {
    return Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)];
}

// Draws made with a tool shape are left out because they keep their own tool. For the others the
// width must be computed just as in ConvertChain, which looks it up in the map built from this
// set. Equal widths share one entry and so one tool.
std::set<std::int32_t> SelectedDrawWidths() {
    std::set<std::int32_t> widths;
    for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
        ForEachSelectedRegion(SelectedEntry(layer), [&](SUBLAYER&, REGION& region) {
            if (IsDraw(region) && ShapeOf(region).kind != kShapeTool) {
                widths.insert(DrawWidth(ShapeOf(region)));
            }
        });
    }
    return widths;
}

lPOINT AnchorPoint(const DBP& element) {
    if (element.region->kind == kArc) {
        return static_cast<const ARC_RECORD*>(element.element)->arc.start;
    }
    return static_cast<const STRAIGHT_RECORD*>(element.element)->segment.start;
}

// The conversion of one run: results of the current layer and what is left
// of the limit.
class PathGrouping {
public:
    PathGrouping(std::uint32_t maxPaths, bool strict, WIDTH_TOOLS tools)
        : remaining_(maxPaths), strict_(strict), tools_(std::move(tools)) {}

    // False when the limit is reached.
    bool ConvertLayer(int layer) {
        const LAYER_ENTRY& entry = SelectedEntry(layer);
        results_.clear();
        if (entry.first == nullptr || !IsLayerEntryShown(entry)) {
            return true;
        }
        WorkingStatus("Finding paths in layer %d", layer);
        if (ConvertPolygons(entry)) {
            ConvertDraws(entry);
        }
        // Filed even when the limit stopped the search, so the paths found so far are kept.
        FileResults(layer);
        // The entries stay in results_ after filing, so paths dropped as too short count towards
        // the limit as well. With a limit of 5, a layer giving 3 results leaves 2 for the layers
        // below.
        if (results_.size() >= remaining_) {
            return false;
        }
        remaining_ -= static_cast<std::uint32_t>(results_.size());
        return true;
    }

    const std::vector<DBP>& sources() const { return sources_; }

private:
    bool Add(std::unique_ptr<ROUTING_PATH_RECORD> record, std::vector<DBP> sources) {
        ROUTING_PATH& path = record->path;
        if (IsOpenPath(path) && path.path.count >= 2 && !sources.empty()) {
            // The path runs the way its drawn elements run.
            const lPOINT first = path.path.PointOf(0);
            bool anchored = false;
            // For draws (0,0)-(10,0) and (10,0)-(20,0), a path starting at (0,0) matches the first
            // draw's start and stays. One starting at (20,0) matches no tested start, so its join
            // point moves to its last vertex, (0,0).
            for (std::size_t i = 0; i + 1 < sources.size() && !anchored; ++i) {
                anchored = AnchorPoint(sources[i]) == first;
            }
            if (!anchored) {
                const lPOINT last = path.path.PointOf(path.path.LastVertex());
                MoveJoinPoint(path, last.x, last.y);
            }
        }
        results_.push_back({std::move(record), std::move(sources)});
        return results_.size() < remaining_;
    }

    static bool IsOpenPath(const ROUTING_PATH& path) { return (path.path.flags & PF_OPEN) != 0; }

    // Each boundary of each selected filled polygon a closed path on the
    // default rout tool; false when the limit is reached.
    bool ConvertPolygons(const LAYER_ENTRY& entry) {
        // Also tested inside the callback, since the region walk itself runs on to the end.
        bool more = true;
        ForEachSelectedRegion(entry, [&](SUBLAYER&, REGION& region) {
            if (region.kind != kRegionKind || !more) {
                return;
            }
            for (ELEMENT_RECORD* r = region.records; r != nullptr && more; r = r->next) {
                const std::uint32_t tool = DefaultTool();
                bool outline = true;
                for (const lPOLY* poly = static_cast<REGION_RECORD*>(r)->group.polys;
                     poly != nullptr && more; poly = poly->next) {
                    auto record = std::make_unique<ROUTING_PATH_RECORD>();
                    MakeRoutingPath(record->path, *poly, tool, 0, 0);
                    // The first contour is the outline and runs counter-clockwise; the holes after
                    // it run clockwise.
                    SetRoutingPathOrientation(record->path, outline ? kPathCCW : kPathCW);
                    outline = false;
                    // Outline and holes all name the same element as their source, so it can occur
                    // several times in sources_; DeleteSources removes the repeats.
                    more = Add(std::move(record), {DBP{&region, r}});
                }
            }
        });
        return more;
    }

    static std::uint32_t DefaultTool() {
        const std::int32_t tool = DefineRoutTool(BoardTools(), BoardDCodes(), 0, false);
        if (tool <= 0) {
            ThrowError("Not enough free tools for %d widths", 1);
        }
        return static_cast<std::uint32_t>(tool);
    }

    void ConvertDraws(const LAYER_ENTRY& entry) {
        for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
            // A fresh list for each sub-layer keeps draws of different sub-layers from being
            // chained into one path.
            CListE<DBP> draws;
            for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
                for (ELEMENT_RECORD* r = IsDraw(*region) ? region->records : nullptr; r != nullptr;
                     r = r->next) {
                    draws.AddTail(DBP{region, r});
                }
            }
            if (draws.head == nullptr) {
                continue;
            }
            const bool more = ChainDrawsToPolygons(
                draws, true, strict_,
                [this](bool closed, const DBP& first, const CListE<DBP>& elements,
                       const lPOLY_COLLECTOR& polygon) {
                    return ConvertChain(closed, first, elements, polygon);
                });
            if (!more) {
                return;
            }
        }
    }

    // The first draw decides the tool for the whole chain: its own if it was drawn with a tool,
    // otherwise the one assigned to its width. That tool is defined only here, so a tool picked
    // for a width that yields no chain stays undefined.
    bool ConvertChain(bool closed, const DBP& first, const CListE<DBP>& elements,
                      const lPOLY_COLLECTOR& polygon) {
        const DC_SHAPE& shape = ShapeOf(*first.region);
        std::uint32_t tool = 0;
        if (shape.kind == kShapeTool) {
            tool = RegionToolNumber(*first.region);
        } else {
            const std::int32_t width = DrawWidth(shape);
            tool = tools_.at(width);
            DefineNCTool(BoardTools(), BoardDCodes(), NC_TOOL_DEF{tool, width, kToolRout, {}});
        }
        auto record = std::make_unique<ROUTING_PATH_RECORD>();
        MakeRoutingPathFromPolygon(record->path, polygon.Poly(!closed), tool, 0, closed);
        // Skips this chain but lets the search go on; its draws are not recorded as sources and so
        // remain.
        if (record->path.path.count == 0) {
            return true;
        }
        std::vector<DBP> sources;
        for (const auto* node = elements.head; node != nullptr; node = node->next) {
            sources.push_back(node->item);
        }
        return Add(std::move(record), std::move(sources));
    }

    // Paths of 3 mil or more go into work bank 2, the others are dropped;
    // the sources of both go.
    void FileResults(int layer) {
        const double shortest = MilsToDbUnits(3);
        REGION* region = nullptr;
        for (CONVERTED_ROUTING_PATH& result : results_) {
            ROUTING_PATH& path = result.record->path;
            // Skipped before the sources are noted, so these elements survive. A path shorter than
            // 3 mil is different: its sources are noted first and get deleted although no path
            // replaces them.
            if (path.path.count < 2) {
                continue;
            }
            sources_.insert(sources_.end(), result.sources.begin(), result.sources.end());
            if (GetRoutingPathLength(path) < shortest) {
                continue;
            }
            // A path region carries the tool number as its D code, so successive paths with the
            // same tool share one region.
            if (region == nullptr || region->dcode != path.tool) {
                region = OpenRegion({kNewUnselectedBank, layer, -1}, kRoutingPath, path.tool);
            }
            AddRecordToRegion(region, result.record.release());
        }
    }

    std::uint32_t remaining_;
    bool strict_;
    WIDTH_TOOLS tools_;
    std::vector<CONVERTED_ROUTING_PATH> results_;
    // Grows over all layers, while results_ starts empty on each; the pointers must stay valid
    // until DeleteSources.
    std::vector<DBP> sources_;
};

// Deleted with undo; their number.
int DeleteSources(const std::vector<DBP>& sources) {
    // Records are matched by address, and the set reduces an element named by several paths to
    // one.
    std::unordered_set<const ELEMENT_RECORD*> records;
    for (const DBP& source : sources) {
        records.insert(source.element);
    }
    if (records.empty()) {
        return 0;
    }
    return DeleteSelectedElementsWhere(
        [&records](const DBP& element) { return records.contains(element.element); });
}

} // namespace

// Widths and tools are both taken in ascending order, and a tool serves one width at most. With
// widths 100 and 200 and tool 1 in use, 100 gets tool 2 and 200 gets tool 3 if those are free. No
// widths give an empty map; too few free tools give no value. Nothing is defined in the table yet.
std::optional<WIDTH_TOOLS> AssignRoutTools(const NC_TOOL_TABLE& tools, const DCODE_TABLE& dcodes,
                                           const std::set<std::int32_t>& widths) {
    WIDTH_TOOLS assigned;
    auto width = widths.begin();
    for (std::uint32_t tool = 1; tool <= 255 && width != widths.end(); ++tool) {
        const std::uint8_t type = tools.type[tool];
        if ((type == kToolUndefined || type == kToolRout) && IsNCToolUnused(tools, dcodes, tool)) {
            assigned.emplace(*width++, tool);
        }
    }
    if (width != widths.end()) {
        return std::nullopt;
    }
    return assigned;
}

// Returns -1 when the selection is refused or the run ends early, 0 when nothing was converted,
// and otherwise the number of paths committed.
int GroupToPaths(std::uint32_t maxPaths, bool strict) {
    if (!CheckSelectionStepRepeat()) {
        return -1;
    }
    const CBusyScope busy(1);
    EditCommandScope command;
    int added = -1;
    command.Run([&] {
        // Comes first because it changes the selected draws, from which the widths and source
        // pointers are then taken.
        SplitSelectedDrawsAtOverlaps();
        const std::set<std::int32_t> widths = SelectedDrawWidths();
        std::optional<WIDTH_TOOLS> tools = AssignRoutTools(BoardTools(), BoardDCodes(), widths);
        if (!tools) {
            ThrowError("Not enough free tools for %d widths", static_cast<int>(widths.size()));
        }
        PathGrouping grouping(maxPaths, strict, std::move(*tools));
        for (int layer = Board().banks[kSelectedBank].highestUsedLayer; layer >= 1; --layer) {
            if (!grouping.ConvertLayer(layer)) {
                break;
            }
        }
        const int removed = DeleteSources(grouping.sources());
        if (removed < 0) {
            return false;
        }
        // Nothing removed means no path was filed either, since every filed path has noted its
        // sources.
        if (removed == 0) {
            SetStatusText("No new routing paths found in selection");
            added = 0;
            return true;
        }
        added = CommitNewElements(true, false);
        SetStatusText(CountTextLower(removed, "element", true, false) + " converted to " +
                      CountTextLower(added, "path", false, false));
        return true;
    });
    return added;
}

int GroupToPathsCommand(bool strict) {
    // Only the non-strict form is recorded as a macro statement, and that before the conversion,
    // whatever its result.
    if (!strict) {
        FileService().RecordMacroStatementCode(kMacroRoutingGroupToPaths, {});
    }
    return GroupToPaths(kNoPathLimit, strict);
}

} // namespace kv
