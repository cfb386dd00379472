/*
 * Finds the one shift that lays a layer's drill pads onto another layer's target pads. A shared
 * walk over the board gathers flash positions, with a different filter for each use, and hands
 * them over as plain point lists, so the matching itself never touches the board. Each candidate
 * shift pairs the lowest pad with one target; a box comparison discards hopeless shifts before the
 * costlier nearest-point search checks the other pads. The first shift that passes is returned,
 * which makes the sort order part of the result.
 */
#include "edit/align/pad_matching.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/format.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/search/point_tree.hpp"

#include <algorithm>
#include <functional>

namespace kv {

namespace {

// Total, so that the same files pair the same way on every run.
bool LowerXThenY(lPOINT a, lPOINT b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

lRECT BoxOf(const std::vector<lPOINT>& points) {
    lRECT box = kEmptyRect;
    for (const lPOINT p : points) {
        box.IncludePoint(p.x, p.y);
    }
    return box;
}

// Every pad after the first, moved by d, has a target within the tolerance;
// the first that has none is named in message.
bool VerifyPadMatch(const std::vector<lPOINT>& pads, lPOINT d, QT1P<lPOINT>& targets,
                    std::int32_t tolerance, std::string& message) {
    // Pad 0 is skipped because d was built from it, so it lands on its target exactly. Nothing
    // here marks a target as taken, so two pads may settle on the same one. With d = (10,5), a pad
    // at (100,0) moves to (110,5); a target at (110,6) is 1 away and passes a tolerance of 1.
    for (std::size_t i = 1; i < pads.size(); ++i) {
        const lPOINT moved = pads[i] + d;
        const std::optional<lPOINT> nearest = FindNearestPoint(targets, moved);
        // Dereferencing nearest needs at least one point in the tree; MatchPadSets ensures that by
        // returning early when there are fewer targets than pads.
        const std::uint32_t distance = MetricDistance(PointMetric::kEuclidean, moved, *nearest);
        if (distance > static_cast<std::uint32_t>(tolerance)) {
            message = FormatString("Closest match at %s is off by %s",
                                   FormatPointInUnits(pads[i].x, pads[i].y, " ", false),
                                   FormatLengthDouble(distance));
            return false;
        }
    }
    return true;
}

std::vector<lPOINT>
ShownFlashesOfLayer(int layer, const std::function<bool(const SUBLAYER&, const REGION&)>& pass) {
    std::vector<lPOINT> points;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                // The kind test has to hold before the records are read, since it justifies the
                // cast to FLASH_RECORD below.
                if (region->kind != kFlash || !IsRegionShown(region) || !pass(*s, *region)) {
                    continue;
                }
                for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                    points.push_back(static_cast<const FLASH_RECORD*>(r)->point);
                }
            }
        }
    }
    return points;
}

} // namespace

std::optional<lPOINT> MatchPadSets(std::vector<lPOINT> pads, std::vector<lPOINT> targets,
                                   std::int32_t tolerance, std::string& message) {
    if (pads.empty()) {
        message = "There are no pads to match";
        return std::nullopt;
    }
    std::stable_sort(pads.begin(), pads.end(), LowerXThenY);
    std::stable_sort(targets.begin(), targets.end(), LowerXThenY);
    if (targets.size() < pads.size()) {
        return std::nullopt;
    }
    QT1P<lPOINT> tree = BuildPointTree(targets);
    const lRECT padBox = BoxOf(pads);
    lRECT targetBox = BoxOf(targets);
    // A pad that matches may lie up to one tolerance outside the targets' own box, so without a
    // margin the box test would refuse good shifts.
    targetBox.InflateD(3.0 * tolerance);
    // With 5 targets and 3 pads, i runs from 0 to 2; from a later start fewer targets than pads
    // would remain.
    for (std::size_t i = 0; i + pads.size() <= targets.size(); ++i) {
        const lPOINT d = targets[i] - pads[0];
        if (padBox.Translated(d).IsInside(targetBox) &&
            VerifyPadMatch(pads, d, tree, tolerance, message)) {
            return d;
        }
    }
    return std::nullopt;
}

std::vector<lPOINT> DrillPadsOfLayer(int layer) {
    return ShownFlashesOfLayer(layer, [](const SUBLAYER&, const REGION& region) {
        // The bound is tested first because dcode serves as the index of the table record.
        return region.dcode < kMaxDCodes &&
               IsToolShapeType0or3(BoardDCodes().Record(region.dcode).shape);
    });
}

std::vector<lPOINT> ShownFlashPoints(int layer) {
    return ShownFlashesOfLayer(layer, [](const SUBLAYER&, const REGION&) { return true; });
}

std::vector<lPOINT> TargetPadsOfLayer(int layer) {
    return ShownFlashesOfLayer(
        layer, [](const SUBLAYER& s, const REGION&) { return (s.number & 1) != 0; });
}

std::optional<lPOINT> AlignLayerToLayer(int moved, int reference, std::int32_t tolerance,
                                        std::string& message) {
    return MatchPadSets(DrillPadsOfLayer(moved), TargetPadsOfLayer(reference), tolerance, message);
}

} // namespace kv
