/*
 * Joins selected straight draws that lie along one line into single longer segments. The selected
 * regions are grouped by layer, sublayer and aperture shape, and each group is merged through a
 * quadtree until no segment finds a partner. Merged segments are opened in the bank for new
 * selected elements, and the draws they replace are collected across the groups and deleted at the
 * end. The command wraps this in one edit step, commits the new elements and reports both counts.
 */
#include "edit/traces/collinear_merge.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "board/walks/sorted_dbp_list.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "foundation/text/format.hpp"
#include "geometry/search/quadtree.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// How far off a segment's line a partner's ends may lie, in database units:
// a quarter of the segment's length, at most this.
constexpr double kLargestLineOffset = 1.5;

struct STRAIGHT_GROUP_KEY {
    int layer;
    std::int32_t sublayer;
    REGION* region;
};

// One segment of a group, a source draw or a merge product. inTree is false while the item is
// being handled and after it is used up; its quadtree node stays where it is, so searches must
// test the flag.
struct MERGE_ITEM {
    END_PTS segment;
    lRECT box;
    // The source draw; none for a merged segment.
    DBP source;
    bool inTree;
};

double Length(const END_PTS& s) {
    // Widened before subtracting, because the difference of two 32-bit coordinates may not fit in
    // 32 bits.
    return std::hypot(static_cast<double>(std::int64_t{s.end.x} - s.start.x),
                      static_cast<double>(std::int64_t{s.end.y} - s.start.y));
}

// The distance of p from the unbounded line, as cross product over length: for (0, 0)-(10, 0) and
// p at (4, 1) it is 10 / 10 = 1. The length must not be 0.
double LineOffset(const END_PTS& line, double length, lPOINT p) {
    const double dx = static_cast<double>(std::int64_t{line.end.x} - line.start.x);
    const double dy = static_cast<double>(std::int64_t{line.end.y} - line.start.y);
    const double px = static_cast<double>(std::int64_t{p.x} - line.start.x);
    const double py = static_cast<double>(std::int64_t{p.y} - line.start.y);
    return std::fabs(dx * py - dy * px) / length;
}

// Of the four ends, in order, the (at most two) that are corners of the
// union of the boxes.
END_PTS ExtremeEnds(const MERGE_ITEM& s, const MERGE_ITEM& t) {
    // For (0, 0)-(10, 0) and (8, 0)-(20, 0) the union runs from x 0 to 20, so (0, 0) and (20, 0)
    // qualify while the two ends in the overlap do not.
    const lRECT box = lRECT::Union(s.box, t.box);
    std::vector<lPOINT> corners;
    for (const lPOINT p : {s.segment.start, s.segment.end, t.segment.start, t.segment.end}) {
        const bool cornerX = p.x == box.minx || p.x == box.maxx;
        const bool cornerY = p.y == box.miny || p.y == box.maxy;
        if (cornerX && cornerY && corners.size() < 2) {
            corners.push_back(p);
        }
    }
    return corners.size() == 2 ? END_PTS{corners[0], corners[1]} : s.segment;
}

// The merges of one group: replaced collects the source draws a merge
// consumed, results the merged segments that merge with nothing more.
class MERGE_GROUP {
public:
    MERGE_GROUP(const std::vector<DBP>& draws, std::vector<DBP>& replaced,
                std::vector<END_PTS>& results)
        : replaced_(replaced), results_(results) {
        lRECT box = kEmptyRect;
        for (const DBP& draw : draws) {
            const END_PTS segment = static_cast<const STRAIGHT_RECORD*>(draw.element)->segment;
            items_.push_back({segment, lRECT::FromCorners(segment), draw, false});
            box.Include(items_.back().box);
        }
        // The tree covers the whole group from the start. A merged segment joins ends that are
        // already inside this box, so it can be filed later without enlarging it.
        tree_.Reset(box, static_cast<std::int64_t>(items_.size()));
        for (std::size_t i = 0; i < items_.size(); ++i) {
            File(i);
        }
    }

    void Run() {
        // The size is read anew on each pass, since merges append items that are then visited
        // themselves. Draws 0-10, 8-20 and 20-30 on one line first give 0-20, then 0-30, which
        // finds nothing more and becomes the result. Each merge uses up two items and adds one, so
        // the loop ends.
        for (std::size_t s = 0; s < items_.size(); ++s) {
            if (!items_[s].inTree) {
                continue;
            }
            // Cleared before the search so that the segment does not find itself.
            items_[s].inTree = false;
            const std::optional<std::size_t> partner = FindPartner(s);
            if (!partner) {
                // A source draw without a partner stays on the board untouched; a merged segment
                // exists nowhere else yet and has to be reported.
                if (items_[s].source.element == nullptr) {
                    results_.push_back(items_[s].segment);
                }
                continue;
            }
            Merge(s, *partner);
        }
    }

private:
    std::vector<MERGE_ITEM> items_;
    QT1P<std::size_t> tree_;
    std::vector<DBP>& replaced_;
    std::vector<END_PTS>& results_;

    void File(std::size_t i) {
        items_[i].inTree = true;
        tree_.InsertBoxed(i, items_[i].box);
    }

    std::optional<std::size_t> FindPartner(std::size_t s) {
        const MERGE_ITEM& item = items_[s];
        const double length = Length(item.segment);
        // A point has no direction to extend, and LineOffset would divide by its length.
        if (length == 0) {
            return std::nullopt;
        }
        // A segment of length 4 allows 1.0; from length 6 on the limit of 1.5 holds. The box grows
        // by the rounded value so that segments lying slightly to the side are visited too.
        const double tol = std::min(0.25 * length, kLargestLineOffset);
        lRECT box = item.box;
        box.Inflate(static_cast<std::int32_t>(std::lround(tol)));
        std::optional<std::size_t> found;
        VisitItemsInBox(tree_.root.get(), box, [&](BBNODE<std::size_t>& node) {
            const MERGE_ITEM& t = items_[node.item];
            if (!t.inTree) {
                return false;
            }
            // A short partner is held to a quarter of its own length as well. Without this, a stub
            // of length 1 standing square on the line would have both ends within 1.5 and be
            // swallowed; its allowance of 0.25 keeps it out.
            const double reach = std::min(0.25 * Length(t.segment), tol);
            if (LineOffset(item.segment, length, t.segment.start) <= reach &&
                LineOffset(item.segment, length, t.segment.end) <= reach) {
                found = node.item;
                return true;
            }
            return false;
        });
        return found;
    }

    void Merge(std::size_t s, std::size_t t) {
        const MERGE_ITEM& a = items_[s];
        const MERGE_ITEM& b = items_[t];
        END_PTS merged = ExtremeEnds(a, b);
        // Containment overrides the corner search, which can pick a shared end twice: (0, 0)-(10,
        // 0) and (0, 0)-(20, 0) would give (0, 0) for both ends. The longer segment is taken as it
        // is.
        if (a.box.IsInside(b.box)) {
            merged = b.segment;
        } else if (b.box.IsInside(a.box)) {
            merged = a.segment;
        }
        items_[t].inTree = false;
        for (const MERGE_ITEM* consumed : {&a, &b}) {
            // An earlier merge product has no draw on the board, so there is nothing of it to
            // delete.
            if (consumed->source.element != nullptr) {
                replaced_.push_back(consumed->source);
            }
        }
        // Must stay after the last use of a and b: growing the vector may move its items and leave
        // both references dangling.
        items_.push_back({merged, lRECT::FromCorners(merged), {nullptr, nullptr}, false});
        File(items_.size() - 1);
    }
};

// The REGIONs of selected straight draws, not inside blocks.
std::vector<STRAIGHT_GROUP_KEY> SelectedStraightRegions() {
    std::vector<STRAIGHT_GROUP_KEY> regions;
    const ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
        const LAYER_ENTRY& entry = bank.entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (REGION* region = s->chain; region != nullptr; region = region->next) {
                if (region->kind == kStraight && region->records != nullptr) {
                    regions.push_back({layer, s->number, region});
                }
            }
        }
    }
    return regions;
}

// Compares aperture shapes and not D-code numbers, so draws under two D-codes of equal shape can
// merge.
bool SameGroup(const STRAIGHT_GROUP_KEY& a, const STRAIGHT_GROUP_KEY& b) {
    const DCODE_TABLE& table = BoardDCodes();
    return a.layer == b.layer && a.sublayer == b.sublayer &&
           ShapesEqual(table.Record(a.region->dcode).shape, table.Record(b.region->dcode).shape, 0);
}

} // namespace

int MergeCollinearTraces() {
    std::vector<STRAIGHT_GROUP_KEY> regions = SelectedStraightRegions();
    // Sorting puts the lowest D-code of each group first, and the group's merged segments are
    // drawn with it.
    std::stable_sort(regions.begin(), regions.end(),
                     [](const STRAIGHT_GROUP_KEY& a, const STRAIGHT_GROUP_KEY& b) {
                         return std::tuple{a.layer, a.sublayer, a.region->dcode} <
                                std::tuple{b.layer, b.sublayer, b.region->dcode};
                     });
    std::vector<bool> grouped(regions.size(), false);
    SORTED_DBP_LIST replacedList;
    for (std::size_t first = 0; first < regions.size(); ++first) {
        if (grouped[first]) {
            continue;
        }
        std::vector<DBP> draws;
        // Runs on past regions that do not fit, as equal shapes may sit under D-codes that are not
        // neighbours in the order.
        for (std::size_t r = first; r < regions.size(); ++r) {
            if (!grouped[r] && SameGroup(regions[first], regions[r])) {
                grouped[r] = true;
                for (ELEMENT_RECORD* record = regions[r].region->records; record != nullptr;
                     record = record->next) {
                    draws.push_back({regions[r].region, record});
                }
            }
        }
        std::vector<DBP> replaced;
        std::vector<END_PTS> results;
        MERGE_GROUP(draws, replaced, results).Run();
        // Only noted here: the draws are pointers into the regions, and the region's position and
        // D-code are still read below.
        for (const DBP& draw : replaced) {
            replacedList.Add(draw);
        }
        if (!results.empty()) {
            const POSITION at = GetRegionPosition(regions[first].region);
            OpenRegion({kNewSelectedBank, at.layer, at.sublayer}, kStraight,
                       regions[first].region->dcode);
            for (const END_PTS& segment : results) {
                AddStraightElement(segment);
            }
        }
    }
    return DeleteListedSelectedElements(replacedList);
}

std::string MergeCollinearTracesCommand() {
    // Recorded before the selection check, so an aborted command is in the macro too.
    FileService().RecordMacroStatementCode(kMacroMergeColinearTraces, {});
    if (!CheckSelectionStepRepeat()) {
        return "Aborted";
    }
    std::string report;
    RunGuarded([&] {
        const CWorkingScope working("Merging traces", false, false);
        EditCommandScope command;
        command.Run([&] {
            const int replaced = MergeCollinearTraces();
            // A negative count is a failure: the step returns false before committing, and the
            // report stays empty.
            if (replaced < 0) {
                return false;
            }
            // The commit returns how many elements were added, so three draws joined into one read
            // "3 traces replaced with 1".
            const int added = CommitNewElements(true, false);
            report =
                replaced > 0
                    ? FormatString("%d traces replaced with %d", replaced, added)
                    : std::string("There were no collinear, extending traces in the selection");
            return true;
        });
    });
    return report;
}

} // namespace kv
