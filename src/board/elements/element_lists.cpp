/*
 * Selects or deselects elements by list, and finds duplicate or nearly coincident elements for a
 * caller's action. List selection puts the pairs in a hash set and walks one work bank, letting
 * set membership decide what changes. The duplicate searches first collect elements in a walk that
 * changes no selection, sort and compare them, and mark the surplus ones. A final walk then runs
 * the action on the marked elements, so the pairs must stay valid from collection until that walk
 * ends.
 */
#include "board/elements/element_lists.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/dbpf_array.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/guarded_layer_loops.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Hashes the two addresses, not the contents, so an element is found again only while its record
// stays in place. The shift keeps equal bits in both pointers from simply cancelling out.
struct DBP_HASH {
    std::size_t operator()(const DBP& pair) const {
        return std::hash<const void*>()(pair.region) ^
               (std::hash<const void*>()(pair.element) << 1);
    }
};

using DBP_SET = std::unordered_set<DBP, DBP_HASH>;

SET_OF_SMALL_INTS LayersWithData() {
    SET_OF_SMALL_INTS layers;
    for (int layer = 1; layer < 256; ++layer) {
        layers.Set(layer, LayerHasData(layer));
    }
    return layers;
}

// Kinds 0 to 4 answer by whether the list holds the current element.
KIND_ACTION_TABLE LookupTable(const DBP_SET& listed, bool selectListed) {
    // The set is captured by reference and must outlive the walk that uses the table. With
    // selectListed true a listed element is changed and an unlisted one kept; with false it is the
    // other way round.
    const ElementAction lookup = [&listed, selectListed] {
        return listed.contains(Board().currentDbp) == selectListed ? ACT_CHANGED : ACT_KEEP;
    };
    return {lookup, lookup, lookup, lookup, lookup, {}};
}

int MoveBetweenBanks(const DBP_SET& listed, bool selectListed, int mode,
                     const SET_OF_SMALL_INTS& layers, bool report) {
    // A negative mode takes elements out of the selected bank; zero or more takes them from the
    // unselected one.
    const bool deselect = mode < 0;
    const bool walked = ForEachLayerOfSetInBank(
        false, LookupTable(listed, selectListed), deselect ? kSelectedBank : kUnselectedBank,
        deselect ? kNewSelectedBank : kNewUnselectedBank, layers);
    // A walk that did not finish must leave no half-made selection, so the banks are restored and
    // -1 tells the caller apart from a count of zero.
    if (!walked) {
        RestoreWorkBanks();
        return -1;
    }
    return CommitAndReportCount(mode, true, report);
}

int CompareSegments(const END_PTS& a, const END_PTS& b) {
    const int c = ComparePoints(a.start, b.start);
    return c != 0 ? c : ComparePoints(a.end, b.end);
}

// An arc's relative ends with the smaller point first.
END_PTS OrderedEnds(const lARC& arc) {
    return ComparePoints(arc.start, arc.end) <= 0 ? END_PTS{arc.start, arc.end}
                                                  : END_PTS{arc.end, arc.start};
}

// Orders by the low five mask bits, then centre, then ends. The ends are put in order first, so
// two arcs differing only in which end is the start compare equal.
int CompareArcs(const lARC& a, const lARC& b) {
    const int maskA = a.mask & 31;
    const int maskB = b.mask & 31;
    if (maskA != maskB) {
        return maskA < maskB ? -1 : 1;
    }
    if (const int c = ComparePoints(a.centre, b.centre); c != 0) {
        return c;
    }
    return CompareSegments(OrderedEnds(a), OrderedEnds(b));
}

int CompareElements(std::uint8_t kind, const DBP& a, const DBP& b) {
    switch (kind) {
    case kFlash:
        return ComparePoints(static_cast<const FLASH_RECORD&>(*a.element).point,
                             static_cast<const FLASH_RECORD&>(*b.element).point);
    case kStraight:
        return CompareSegments(static_cast<const STRAIGHT_RECORD&>(*a.element).segment,
                               static_cast<const STRAIGHT_RECORD&>(*b.element).segment);
    // Every kind but flash and straight is read as an arc, so a pass must hold no others, and both
    // elements must be of the given kind.
    default:
        return CompareArcs(static_cast<const ARC_RECORD&>(*a.element).arc,
                           static_cast<const ARC_RECORD&>(*b.element).arc);
    }
}

// One pass's elements: entries {D-code index, 1-based index into the table}.
struct DUPLICATE_PASS {
    std::uint8_t kind = kNoKind;
    std::uint32_t dcode = 0;
    std::vector<DBP> table;
    DBPF_ARRAY entries;

    void Collect() {
        table.push_back(Board().currentDbp);
        // The index is taken after the push and so starts at 1, which leaves the sign free as a
        // mark: the first element is 1, or -1 once marked, and both lead back to table slot 0.
        entries.push_back(
            {Board().currentDbp.region->dcode, static_cast<std::int32_t>(table.size())});
    }
    const DBP& Element(const DBPF& entry) const {
        return table[static_cast<std::size_t>(std::abs(entry.value)) - 1];
    }
};

// Runs the action on the marked elements; the lookup decides alone.
int ApplyToMarked(const DBP_SET& marked, const DuplicateAction& action) {
    if (!marked.empty()) {
        ForEachActiveLayerChecked(
            [&] { return marked.contains(Board().currentDbp) ? action() : ACT_KEEP; }, 0);
    }
    return Board().changeCount;
}

} // namespace

int ChangeSelectionOfListedElements(std::span<const DBP> list, int mode, bool report) {
    const DBP_SET listed(list.begin(), list.end());
    return MoveBetweenBanks(listed, true, mode, LayersWithData(), report);
}

int SelectListedElements(std::span<const DBP> list, bool report) {
    return ChangeSelectionOfListedElements(list, 0, report);
}

int SelectUnlistedElementsOfLayer(std::span<const DBP> list, int layer) {
    const DBP_SET listed(list.begin(), list.end());
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    return MoveBetweenBanks(listed, false, 0, layers, false);
}

// Each round handles one kind and aperture shape, and a round that finds no new region ends the
// loop. Every other round adds at least one kind and D-code to the searched set, so the loop
// terminates. Marks gather over all rounds, and the action runs only afterwards, so it cannot
// disturb records still to be compared.
int SearchDuplicates(const DuplicateAction& action) {
    WorkingStatus("%s in layer %d", "Searching for duplicates", CurrentLayer());
    std::set<std::pair<std::uint8_t, std::uint32_t>> searched;
    DBP_SET marked;
    for (;;) {
        DUPLICATE_PASS pass;
        // The first REGION of a kind and D-code not yet searched fixes the
        // pass; then every REGION of that kind whose aperture has the same
        // shape joins it.
        const ActionRegionFilter filter = [&](REGION* region) {
            if (pass.kind == kNoKind) {
                if (searched.contains({region->kind, region->dcode})) {
                    return false;
                }
                pass.kind = region->kind;
                pass.dcode = region->dcode;
            } else if (region->kind != pass.kind ||
                       !ShapesEqual(BoardDCodes().Record(region->dcode).shape,
                                    BoardDCodes().Record(pass.dcode).shape, 0)) {
                return false;
            }
            // Regions that join through an equal shape are recorded too, so their D-codes don't
            // start a round of their own later.
            searched.insert({region->kind, region->dcode});
            return true;
        };
        const ElementAction collect = [&] {
            pass.Collect();
            return ACT_KEEP;
        };
        // A draw and its reverse compare equal once both run from the
        // smaller end.
        const ElementAction collectDraw = [&] {
            // The swap is made in the stored record itself: a draw from (9,0) to (2,0) becomes one
            // from (2,0) to (9,0).
            END_PTS& segment = static_cast<STRAIGHT_RECORD&>(*Board().currentDbp.element).segment;
            if (ComparePoints(segment.start, segment.end) > 0) {
                std::swap(segment.start, segment.end);
            }
            return collect();
        };
        ForEachActiveLayerOrAbort(false, collectDraw, collect, collect, filter, 0);
        if (pass.kind == kNoKind) {
            break;
        }
        std::stable_sort(
            pass.entries.begin(), pass.entries.end(), [&](const DBPF& a, const DBPF& b) {
                return CompareElements(pass.kind, pass.Element(a), pass.Element(b)) < 0;
            });
        // The last of each run of equal entries is spared.
        for (std::size_t i = 1; i < pass.entries.size(); ++i) {
            if (CompareElements(pass.kind, pass.Element(pass.entries[i - 1]),
                                pass.Element(pass.entries[i])) == 0) {
                marked.insert(pass.Element(pass.entries[i - 1]));
            }
        }
    }
    return ApplyToMarked(marked, action);
}

// Thins out flashes lying within the tolerance of one another, keeping the largest of each
// cluster. With tolerance 5 and flashes at x 0, 3 and 9 sized 10, 20 and 20, the first is marked
// in favour of the second, while the second and third are 6 apart and both stay.
int ResolveCloseFlashes(const DuplicateAction& action, std::int32_t tolerance,
                        ActionRegionFilter filter) {
    DUPLICATE_PASS pass;
    pass.kind = kFlash;
    const ElementAction collect = [&] {
        pass.Collect();
        return ACT_KEEP;
    };
    ForEachActiveLayerOrAbort(false, {}, collect, {}, std::move(filter), 0);
    auto point = [&](const DBPF& entry) {
        return static_cast<const FLASH_RECORD&>(*pass.Element(entry).element).point;
    };
    auto size = [&](const DBPF& entry) {
        const DC_SHAPE& shape = BoardDCodes().Record(entry.key).shape;
        return std::max(shape.x, shape.y);
    };
    std::vector<DBPF>& entries = pass.entries;
    std::stable_sort(entries.begin(), entries.end(), [&](const DBPF& a, const DBPF& b) {
        return ComparePoints(point(a), point(b)) < 0;
    });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const lPOINT p = point(entries[i]);
        std::vector<std::size_t> near;
        std::int32_t largest = INT32_MIN;
        // Stopping at the first x out of reach relies on the sort putting x first. The 64-bit sum
        // cannot overflow near the coordinate limits. A negative tolerance fails this test at
        // once, so it never reaches the unsigned cast below.
        for (std::size_t j = i; j < entries.size() &&
                                std::int64_t{point(entries[j]).x} <= std::int64_t{p.x} + tolerance;
             ++j) {
            const lPOINT q = point(entries[j]);
            // Marked entries must stay out of the cluster, as negating one again would unmark it;
            // they can't raise the largest size either.
            if (entries[j].value > 0 &&
                p.DistanceTo(q.x, q.y) <= static_cast<std::uint32_t>(tolerance)) {
                near.push_back(j);
                largest = std::max(largest, size(entries[j]));
            }
        }
        if (near.size() < 2) {
            continue;
        }
        bool spared = false;
        for (const std::size_t j : near) {
            // On a tie in size the first in sorted order is spared and the others are marked.
            if (!spared && size(entries[j]) == largest) {
                spared = true;
            } else {
                entries[j].value = -entries[j].value;
            }
        }
    }
    DBP_SET marked;
    for (const DBPF& entry : entries) {
        if (entry.value < 0) {
            marked.insert(pass.Element(entry));
        }
    }
    return ApplyToMarked(marked, action);
}

int ApplyToFlashes(const ElementAction& callback, ActionRegionFilter filter, int dcodeNumber) {
    // The callback runs during this single walk, with no collecting or marking first; draws and
    // arcs get no action.
    ForEachActiveLayerOrAbort(false, {}, callback, {}, std::move(filter), dcodeNumber);
    return Board().changeCount;
}

std::string FormatIntSetText(const std::set<int>& set) {
    return FormatIntegerRuns(SET_OF_INTS(set.begin(), set.end()));
}

} // namespace kv
