/*
 * Finds gaps in a set of copper areas that are narrower than the rule for what lies at their ends.
 * The spacing engine searches once with the largest limit and hands each gap to a judge, which
 * looks up both ends among separately outlined, pad-tagged elements, since merged copper no longer
 * tells pad from trace. Gaps that break their rule go to the sink, directly or after being reduced
 * to one per pair of outlines. The sink ends a run by throwing at the error limit, which the board
 * layer walk catches and treats as success.
 */
#include "checks/drc/copper_gaps.hpp"

#include "board/elements/element_outlines.hpp"
#include "board/store/board_database.hpp"
#include "board/store/drc_violations.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_layer_order.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/drc/drc_run.hpp"
#include "checks/engine/spacing_engine.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/search/edge_distance.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Element outlines carry whether they are a pad.
constexpr std::int32_t kTraceTag = 0;
constexpr std::int32_t kPadTag = 1;
// How far into the copper a gap's end is moved to find the element there.
constexpr double kInwardStep = 3.0;

// A rule that is off and a rule with a value of 0 or less both become 0. No unsigned distance is
// below 0, so such a rule reports nothing.
std::uint32_t LimitOf(const DRC_PARAMETERS& parameters, DrcRuleBit bit, DrcWord word) {
    return parameters.Has(bit) && parameters[word] > 0
               ? static_cast<std::uint32_t>(parameters[word])
               : 0;
}

// Whether a pad lies at the end of a gap: the end is moved a little into
// its copper, away from the other end, and looked up among the pads.
bool IsPadAt(GRP_QT& elements, lPOINT end, lPOINT other) {
    // The vector points from the other end to this one, thus on into the copper. For end (100, 0)
    // and other (90, 0) it is (10, 0), and the point looked up is (103, 0).
    const double dx = static_cast<double>(end.x) - other.x;
    const double dy = static_cast<double>(end.y) - other.y;
    const double length = std::hypot(dx, dy);
    // Ends that coincide give no direction, and dividing by their length of 0 must be avoided, so
    // the end itself is looked up.
    const lPOINT inside = length == 0 ? end
                                      : lPOINT{RoundToInt(end.x + dx / length * kInwardStep),
                                               RoundToInt(end.y + dy / length * kInwardStep)};
    // A box of a single point limits the tree walk to entries that can reach it.
    const lRECT box{inside.x, inside.y, inside.x, inside.y};
    return AnyInGroupTree(
        elements.Root(),
        [inside](GRP_QT_ENTRY& entry) {
            // The cheap tag test comes first, so Ensure and the point test run for pads alone.
            if (entry.Group() == nullptr || entry.Group()->tag != kPadTag) {
                return false;
            }
            entry.trees.Ensure(1);
            return entry.Group() != nullptr && entry.trees.ContainsPoint(inside.x, inside.y);
        },
        &box);
}

} // namespace

bool IsCheckedCopperLayer(int layer) {
    const int type = LayerDesc(layer).cfg.type;
    return LayerHasData(layer) && !IsDrillLayer(layer) && !IsAuxiliaryDrcLayerType(type) &&
           !IsSoldermaskLayer(layer) && type != kBoardOutlineLayerType;
}

bool IsShownCopperLayer(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0 && IsCheckedCopperLayer(layer);
}

SET_OF_SMALL_INTS CopperLayersOf(int boardLayer) {
    SET_OF_SMALL_INTS layers;
    for (int layer = 1; layer <= 255; ++layer) {
        if (LayerDesc(layer).cfg.bnum == boardLayer && IsShownCopperLayer(layer)) {
            layers.Set(layer, true);
        }
    }
    return layers;
}

bool ForEachCheckedBoardLayer(
    const std::function<bool(int boardLayer)>& progress,
    const std::function<bool(int boardLayer, const SET_OF_SMALL_INTS& layers)>& check) {
    bool failed = false;
    const CurrentBoardLayerScope boardLayerScope;
    try {
        ForEachLayerInBoardOrder(
            [&](int) {
                const int boardLayer = CurrentBoardLayer();
                // An empty progress function is allowed and means that the walk cannot be
                // cancelled here.
                if (progress && !progress(boardLayer)) {
                    // This passes through the catch below, which takes the error limit alone, and
                    // so reaches the caller.
                    throw USER_CANCEL_EXCEPTION();
                }
                // When check throws at the error limit, this assignment does not happen: failed
                // keeps its false and the walk returns true.
                failed = !check(boardLayer, CopperLayersOf(boardLayer));
                return !failed;
            },
            0, IsShownCopperLayer);
    } catch (const ERROR_LIMIT_REACHED&) {
        // The violations found so far stand.
    }
    return !failed;
}

DRC_LIMITS LimitsOf(const DRC_PARAMETERS& p) {
    // The values follow the field order of DRC_LIMITS. One rule bit switches the three ring limits
    // together, while each has its own value.
    return {LimitOf(p, kDrcTraceToTraceGap, kDrcWordTraceToTrace),
            LimitOf(p, kDrcTraceToPadGap, kDrcWordTraceToPad),
            LimitOf(p, kDrcPadToPadGap, kDrcWordPadToPad),
            LimitOf(p, kDrcAnnularRing, kDrcWordDrillOuter),
            LimitOf(p, kDrcAnnularRing, kDrcWordDrillOther),
            LimitOf(p, kDrcAnnularRing, kDrcWordDrillPlane)};
}

void VIOLATION_SINK::Add(std::int32_t code, int layer, lPOINT a, lPOINT b, double distance) {
    out_.records.push_back(
        {a.x, a.y, b.x, b.y, RoundToInt(distance), 0, 0, 0, 0, layer, false, code});
    // The test follows the push, so with a limit of 10 the tenth violation is stored before the
    // throw. The whole list counts, including records that were there before the sink was made.
    if (maxErrors_ > 0 && static_cast<std::int64_t>(out_.records.size()) >= maxErrors_) {
        throw ERROR_LIMIT_REACHED{};
    }
}

std::unique_ptr<GRP_QT> PadTaggedOutlines(const SET_OF_SMALL_INTS& layers) {
    auto set = std::make_unique<GRP_QT>(0U, true);
    const ShapeCachePassScope cache;
    ForEachRegionInBankLayers(kUnselectedBank, layers, [&set](REGION* region) {
        if (region->kind > kArc || !CanElementBePolygon(*region)) {
            return;
        }
        // The tag is fixed per region: a flash is a pad, whatever else passes the filter counts as
        // trace.
        const std::int32_t tag = region->kind == kFlash ? kPadTag : kTraceTag;
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            GroupListPtr groups = ElementToPolyGroups(DBP{region, record});
            for (lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
                group->tag = tag;
            }
            // The set takes over the group list, hence the release.
            set->AddGroupList(groups.release());
        }
    });
    // Needed after the last group is added, because the pad lookup searches from the root of this
    // tree.
    set->BuildTree();
    return set;
}

std::optional<std::int32_t> JudgeGap(GRP_QT& elements, const DRC_LIMITS& limits, lPOINT p, lPOINT q,
                                     std::uint32_t distance) {
    // The number of pads at the ends, 0 to 2, is the index into both arrays, which must therefore
    // keep the same order. One end on a pad gives 1: the trace-to-pad code and the trace-to-pad
    // limit.
    const int pads = (IsPadAt(elements, p, q) ? 1 : 0) + (IsPadAt(elements, q, p) ? 1 : 0);
    static constexpr std::array<std::int32_t, 3> kCodes = {kCodeTraceToTrace, kCodeTraceToPad,
                                                           kCodePadToPad};
    const std::array<std::uint32_t, 3> rules = {limits.traceToTrace, limits.traceToPad,
                                                limits.padToPad};
    // A gap exactly as wide as its limit passes.
    if (distance >= rules[static_cast<std::size_t>(pads)]) {
        return std::nullopt;
    }
    return kCodes[static_cast<std::size_t>(pads)];
}

namespace {

// A gap judged: its code and ends.
struct JUDGED_GAP {
    std::int32_t code = 0;
    lPOINT p;
    lPOINT q;
    std::uint32_t distance = 0;
};

// Judges each gap the spacing engine finds by what lies at its two ends;
// with pairs, only the nearest gap of each pair of areas is kept there, in
// the order the pairs were first met.
class GAP_JUDGE final : public DIM_VIOLATION_COLLECTOR {
public:
    GAP_JUDGE(const COPPER_GAP_OPTIONS& options, GRP_QT& elements, VIOLATION_SINK& sink)
        : options_(options), elements_(elements), sink_(sink) {}

    // The search uses the largest limit, so gaps arrive here that keep their own rule. They are
    // dropped before the pairs are compared, or a harmless near gap could hide a wider offending
    // one: with limits of 100 for traces and 200 for pads, a trace gap of 150 is dropped and a pad
    // gap of 180 between the same areas is kept.
    void OnViolation(const GAP_VIOLATION& gap, std::uint8_t, const lPOLYGROUP*) override {
        const std::uint32_t distance = SegmentLengthRounded(END_PTS{gap.p, gap.q});
        const std::optional<std::int32_t> code =
            JudgeGap(elements_, options_.limits, gap.p, gap.q, distance);
        if (!code) {
            return;
        }
        const JUDGED_GAP judged{*code, gap.p, gap.q, distance};
        if (pairs_ == nullptr) {
            Report(judged);
            return;
        }
        // Ordering the two pointers makes A to B and B to A the same pair.
        const auto key = std::minmax(gap.polygonA, gap.polygonB);
        // The size before the push is the position the new gap will get. On a tie in distance the
        // gap met first stays.
        const auto [at, added] = pairIndex_.try_emplace(key, pairs_->size());
        if (added) {
            pairs_->push_back(judged);
        } else if (distance < (*pairs_)[at->second].distance) {
            (*pairs_)[at->second] = judged;
        }
    }

    // From now on only the nearest gap of each pair, until Flush.
    void KeepNearestOfPairs(std::vector<JUDGED_GAP>& pairs) { pairs_ = &pairs; }
    // Must follow KeepNearestOfPairs, since the list is used without a test. It is detached first,
    // so later gaps are reported at once. If the sink throws at the error limit, the rest of the
    // list is not reported.
    void Flush() {
        std::vector<JUDGED_GAP>* pairs = std::exchange(pairs_, nullptr);
        pairIndex_.clear();
        for (const JUDGED_GAP& gap : *pairs) {
            Report(gap);
        }
    }

private:
    void Report(const JUDGED_GAP& gap) {
        sink_.Add(gap.code, options_.reportedLayer, gap.p, gap.q, gap.distance);
    }

    // The options, elements and sink are held by reference and must outlive the judge.
    const COPPER_GAP_OPTIONS& options_;
    GRP_QT& elements_;
    VIOLATION_SINK& sink_;
    std::vector<JUDGED_GAP>* pairs_ = nullptr;
    std::map<std::pair<const lPOLY*, const lPOLY*>, std::size_t> pairIndex_;
};

} // namespace

void CheckCopperGaps(GRP_QT& copper, const SET_OF_SMALL_INTS& elementLayers,
                     const COPPER_GAP_OPTIONS& options, VIOLATION_SINK& sink) {
    const std::uint32_t largest = options.limits.LargestGap();
    // With the three gap rules off there is nothing to find, and the costly element outlines are
    // not built.
    if (largest == 0) {
        return;
    }
    const std::unique_ptr<GRP_QT> elements = PadTaggedOutlines(elementLayers);
    GAP_JUDGE judge(options, *elements, sink);
    std::vector<JUDGED_GAP> pairs;
    if (options.onePerPair) {
        judge.KeepNearestOfPairs(pairs);
    }
    CheckSpacingBetweenPolygons(copper, largest, judge);
    // The flush must come before the same-net check, whose gaps are reported one by one and must
    // not be reduced to one per pair.
    if (options.onePerPair) {
        judge.Flush();
    }
    if (options.sameNet) {
        // The areas are gathered first, so the walk over the set has ended before the set is
        // passed to the check for each of them.
        std::vector<lPOLYGROUP*> areas;
        copper.ForEachGroup([&areas](lPOLYGROUP* area) { areas.push_back(area); });
        for (lPOLYGROUP* area : areas) {
            CheckSpacingWithinPolygon(*area, copper, largest, judge);
        }
    }
}

} // namespace kv
