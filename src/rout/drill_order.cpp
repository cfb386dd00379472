/*
 * Sorts the holes of drill groups, measures the travel between them and draws it as line markers.
 * Sorting, drawing and measuring share one walk over layers, banks and sublayers, which hands on
 * the drill groups it meets. The sort runs in two passes: the first measures the groups and sets
 * their sorted orders aside, the second links those orders in once the summed lengths have been
 * reported and not declined. Since drilling follows the element chain, relinking the chain is all
 * it takes to change the order.
 */
#include "rout/drill_order.hpp"

#include "automation/script_arguments.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_quadtrees.hpp"
#include "board/elements/element_queries.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/markers.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/search/point_ordering.hpp"
#include "rout/path_length_report.hpp"
#include "rout/region_merge.hpp"
#include "rout/rout_view_services.hpp"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

namespace kv {

namespace {

// An order worked out but not yet linked in. Both members point at board storage they do not own,
// so the group and its elements must stay in place until the order is linked in or dropped.
struct PENDING_ORDER {
    REGION* group;
    std::vector<DBP> holes;
};

// Each hole to the next as a line marker on the layer.
void AddDrillPathSteps(MARKER_LIST& steps, const REGION& group, int layer) {
    // A group of n holes gives n - 1 markers: three holes give two, while a single hole or an
    // empty chain gives none.
    const ELEMENT_RECORD* from = group.records;
    for (const ELEMENT_RECORD* to = from != nullptr ? from->next : nullptr; to != nullptr;
         from = to, to = to->next) {
        const lPOINT a = static_cast<const FLASH_RECORD*>(from)->point;
        const lPOINT b = static_cast<const FLASH_RECORD*>(to)->point;
        GX_MARKER step;
        step.kind = kMarkerLine;
        step.layer = layer;
        step.box = {static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x),
                    static_cast<double>(b.y)};
        steps.items.push_back(std::move(step));
    }
}

} // namespace

// Judges the group by its first element alone. An empty group is refused, and the kind test is
// what lets the functions below cast records to FLASH_RECORD. The const_cast is there because the
// element handle takes a non-const REGION.
bool IsDrillHoleGroup(const REGION& region) {
    return region.kind == kFlash && region.records != nullptr &&
           IsToolElement({const_cast<REGION*>(&region), region.records});
}

double DrillGroupPathLength(const REGION& region) {
    std::vector<lPOINT> holes;
    for (ELEMENT_RECORD* r = region.records; r != nullptr; r = r->next) {
        holes.push_back(static_cast<const FLASH_RECORD*>(r)->point);
    }
    return PointListLength(holes);
}

// Returns handles in sorted order and leaves the chain as it was, so the caller can measure the
// new order before deciding on it.
std::vector<DBP> SortedDrillHoles(REGION& group, int method) {
    std::vector<DBP> holes;
    for (ELEMENT_RECORD* r = group.records; r != nullptr; r = r->next) {
        holes.push_back({&group, r});
    }
    OrderElements(holes, method, StripTies::kAscending);
    return holes;
}

// The list must hold each element of the group exactly once: one left out drops off the chain, and
// a repeated one would close it into a loop. The final null matters because the new last hole may
// still point at the hole that followed it before. An empty list leaves the group without records.
void RelinkDrillHoles(REGION& group, const std::vector<DBP>& holes) {
    ELEMENT_RECORD* head = nullptr;
    ELEMENT_RECORD** tail = &head;
    for (const DBP& hole : holes) {
        *tail = hole.element;
        tail = &hole.element->next;
    }
    *tail = nullptr;
    group.records = head;
}

void ForEachDrillHoleGroup(const SET_OF_SMALL_INTS& layers,
                           std::initializer_list<std::uint32_t> banks,
                           const std::function<void(REGION&)>& fn) {
    for (int layer = 0; layers.Next(layer);) {
        for (const std::uint32_t bank : banks) {
            const LAYER_ENTRY& entry = BankLayerEntry(bank, layer);
            for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                // The visitor returns true for every region, so fn cannot end the walk early.
                VisitRegionsDeep(s->chain, [&fn](REGION* region) {
                    if (IsDrillHoleGroup(*region)) {
                        fn(*region);
                    }
                    return true;
                });
            }
        }
    }
}

DRILL_SORT_RESULT SortDrillHolesInLayers(Job& job, const SET_OF_SMALL_INTS& layers, int method,
                                         bool showPath) {
    const CurrentJobScope current(job);
    FileService().RecordMacroStatementCode(kMacroSortDrillHoles,
                                           {MacroLayerSet{layers}, method, showPath});
    DRILL_SORT_RESULT result;
    if (!layers.HasAny()) {
        return result;
    }
    {
        const CBusyScope busy(1);
        // The undo history and the selection are given up before any group is looked at, because
        // only the unselected bank is sorted below.
        ClearUndo();
        DeselectAll();
        std::vector<PENDING_ORDER> pending;
        for (int layer = 0; layers.Next(layer);) {
            WorkingStatus("Sorting layer %d", layer);
            // Merging comes before the layer's groups are gathered, since it changes which regions
            // exist and the pending list keeps pointers to them.
            MergeLikeRegions(BankLayerEntry(kUnselectedBank, layer));
            SET_OF_SMALL_INTS one;
            one.Set(layer, true);
            // The set holds this one layer, so the walk stays on the layer just merged. Both
            // lengths are added up over all layers, and the later question is about the sum, not
            // about single groups.
            ForEachDrillHoleGroup(one, {kUnselectedBank}, [&](REGION& group) {
                result.before += DrillGroupPathLength(group);
                std::vector<DBP> holes = SortedDrillHoles(group, method);
                std::vector<lPOINT> points;
                points.reserve(holes.size());
                for (const DBP& hole : holes) {
                    points.push_back(GetElementAnchor(hole));
                }
                result.after += PointListLength(points);
                pending.push_back({&group, std::move(holes)});
            });
        }
        WorkingStatus();
        // Groups of one hole add no length, so a sum of 0 also covers layers where no group has
        // two distinct hole positions. This return skips the relinking and the path display even
        // when showPath is set.
        if (result.before == 0 || std::isnan(result.before)) {
            InfoBox("Could not find any drill holes");
            return result;
        }
        // A declined result leaves the chains in their old order. The after length still holds the
        // sorted figure then, so relinked is what tells a caller whether the order was taken over.
        if (ReportPathLengthChange(result.before, result.after, true) !=
            PathLengthReport::kLongerDeclined) {
            for (const PENDING_ORDER& order : pending) {
                RelinkDrillHoles(*order.group, order.holes);
            }
            result.relinked = true;
        }
        Board().dataChanged = 1;
        BoardViewService().JobDataChanged();
    }
    // Runs after the busy scope has closed and reads the chains afresh, so it draws the old path
    // when the new one was declined.
    if (showPath) {
        ShowDrillPath(job, layers);
    }
    return result;
}

double ShowDrillPath(Job& job, const SET_OF_SMALL_INTS& layers) {
    const CurrentJobScope current(job);
    double total = 0;
    if (!layers.HasAny()) {
        return total;
    }
    MARKER_LIST& steps = job.markers;
    // The markers go into the job's own list, so whatever it held before is replaced, even when no
    // holes turn up.
    ClearMarkerList(steps);
    for (int layer = 0; layers.Next(layer);) {
        SET_OF_SMALL_INTS one;
        one.Set(layer, true);
        ForEachDrillHoleGroup(one, {kUnselectedBank, kSelectedBank}, [&](REGION& group) {
            total += DrillGroupPathLength(group);
            AddDrillPathSteps(steps, group, layer);
        });
    }
    // Tests the markers rather than the total, so holes lying on one point still count as a path,
    // of length 0.
    if (steps.items.empty()) {
        StatusMessage("No holes found");
    } else {
        StatusMessage("Path length = %s", FormatLengthDouble(total));
        RoutViewService().ShowDrillPathNavigator();
    }
    return total;
}

bool SortDrillHolesFromScript(Job& job, const std::string& layers, int method, int showPath) {
    // The method is checked before anything is recorded, cleared or sorted.
    if (!CheckScriptIntRange(method, kOrderNearestFromLowerLeft, kOrderColumns)) {
        return false;
    }
    const CurrentJobScope current(job);
    SET_OF_SMALL_INTS set;
    ParseLayerList(set, layers.c_str());
    SortDrillHolesInLayers(job, set, method, showPath != 0);
    return true;
}

double DrillPathLengthInLayer(Job& job, int layer) {
    if (layer < 1 || layer > 255) {
        return 0;
    }
    const CurrentJobScope current(job);
    SET_OF_SMALL_INTS set;
    set.Set(layer, true);
    double total = 0;
    ForEachDrillHoleGroup(set, {kUnselectedBank, kSelectedBank},
                          [&total](REGION& group) { total += DrillGroupPathLength(group); });
    // The chains are measured in database units; the division turns the sum into the units on
    // display.
    return total / UnitsPerDisplayUnit();
}

} // namespace kv
