#include "checks/drc/vector_drc_engine.hpp"

#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/store/drc_violations.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/drc/drc_run.hpp"
#include "checks/drc/handoff_board.hpp"
#include "checks/drc/vector_handoff.hpp"
#include "checks/engine/spacing_engine.hpp"
#include "checks/rules/hole_spacing_check.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/search/edge_distance.hpp"
#include "job/file/job_side_state.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

namespace kv {

namespace {

// The violation codes this engine finds.
enum OwnCode : std::int32_t {
    kCodeTraceToTrace = 1,
    kCodePadToPad = 2,
    kCodeTraceToPad = 3,
    kCodeRingOuter = 5,
    kCodeRingOther = 6,
    kCodeRingPlane = 7,
    kCodeRingNoPad = 9,
};

struct UNMEASURED_RULE {
    DrcRuleBit bit;
    std::string_view name;
};
constexpr std::array<UNMEASURED_RULE, 7> kUnmeasuredRules = {{
    {kDrcUnterminatedTraces, "unterminated traces"},
    {kDrcCentrelineDisconnection, "centreline disconnection"},
    {kDrcPadToPadContact, "pad to pad contact"},
    {kDrcSoldermaskGap, "soldermask"},
    {kDrcTraceIntersections, "trace intersections"},
    {kDrcOutlineToCopper, "outline"},
    {kDrcSilkscreenToPad, "silkscreen"},
}};

// Element outlines carry whether they are a pad.
constexpr std::int32_t kTraceTag = 0;
constexpr std::int32_t kPadTag = 1;
// How far into the copper a gap's end is moved to find the element there.
constexpr double kInwardStep = 3.0;

// Ends a check once the error limit is reached.
struct ERROR_LIMIT_REACHED {};

// "Not measured: a, b" for the asked rules this engine lacks; empty when it
// measures all of them.
std::string UnmeasuredRulesText(const DRC_PARAMETERS& parameters) {
    std::string names;
    for (const UNMEASURED_RULE& rule : kUnmeasuredRules) {
        if (parameters.Has(rule.bit)) {
            names += (names.empty() ? "" : ", ") + std::string(rule.name);
        }
    }
    return names.empty() ? names : "Not measured: " + names;
}

void WriteResult(const std::string& folder, std::string_view message) {
    WriteTextFile(HandOffPath(folder, kDrcHandOffBase, "ini"),
                  FormatHandOffResult(kDrcSection, message, false));
}

bool IsCheckedCopperLayer(int layer) {
    const int type = LayerDesc(layer).cfg.type;
    return LayerHasData(layer) && !IsDrillLayer(layer) && !IsAuxiliaryDrcLayerType(type) &&
           !IsSoldermaskLayer(layer) && type != kBoardOutlineLayerType;
}

std::vector<int> LayersWithData(bool (*test)(int)) {
    std::vector<int> layers;
    for (int layer = 1; layer <= 255; ++layer) {
        if (test(layer)) {
            layers.push_back(layer);
        }
    }
    return layers;
}

bool IsDrillLayerWithData(int layer) {
    return IsDrillLayer(layer) && LayerHasData(layer);
}

// The limits of the run, each 0 when its rule is off.
struct DRC_LIMITS {
    std::uint32_t traceToTrace = 0;
    std::uint32_t traceToPad = 0;
    std::uint32_t padToPad = 0;
    std::uint32_t ringOuter = 0;
    std::uint32_t ringOther = 0;
    std::uint32_t ringPlane = 0;

    std::uint32_t LargestGap() const { return std::max({traceToTrace, traceToPad, padToPad}); }
};

std::uint32_t LimitOf(const DRC_PARAMETERS& parameters, DrcRuleBit bit, DrcWord word) {
    return parameters.Has(bit) && parameters[word] > 0
               ? static_cast<std::uint32_t>(parameters[word])
               : 0;
}

DRC_LIMITS LimitsOf(const DRC_PARAMETERS& p) {
    return {LimitOf(p, kDrcTraceToTraceGap, kDrcWordTraceToTrace),
            LimitOf(p, kDrcTraceToPadGap, kDrcWordTraceToPad),
            LimitOf(p, kDrcPadToPadGap, kDrcWordPadToPad),
            LimitOf(p, kDrcAnnularRing, kDrcWordDrillOuter),
            LimitOf(p, kDrcAnnularRing, kDrcWordDrillOther),
            LimitOf(p, kDrcAnnularRing, kDrcWordDrillPlane)};
}

// Where the violations go, up to the error limit.
class VIOLATION_SINK {
public:
    VIOLATION_SINK(DRC_VIOLATION_ARRAY& out, std::int32_t maxErrors)
        : out_(out), maxErrors_(maxErrors) {}

    void Add(std::int32_t code, int layer, lPOINT a, lPOINT b, double distance) {
        out_.records.push_back(
            {a.x, a.y, b.x, b.y, RoundToInt(distance), 0, 0, 0, 0, layer, false, code});
        if (maxErrors_ > 0 && static_cast<std::int64_t>(out_.records.size()) >= maxErrors_) {
            throw ERROR_LIMIT_REACHED{};
        }
    }

private:
    DRC_VIOLATION_ARRAY& out_;
    std::int32_t maxErrors_;
};

// Every element of the layer as its own outline groups, pads tagged.
std::unique_ptr<GRP_QT> ElementOutlines(int layer) {
    auto set = std::make_unique<GRP_QT>(static_cast<std::uint32_t>(layer), true);
    const ShapeCachePassScope cache;
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    ForEachRegionInBankLayers(kUnselectedBank, layers, [&set](REGION* region) {
        if (region->kind > kArc || !CanElementBePolygon(*region)) {
            return;
        }
        const std::int32_t tag = region->kind == kFlash ? kPadTag : kTraceTag;
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            GroupListPtr groups = ElementToPolyGroups(DBP{region, record});
            for (lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
                group->tag = tag;
            }
            set->AddGroupList(groups.release());
        }
    });
    set->BuildTree();
    return set;
}

// Whether a pad lies at the end of a gap: the end is moved a little into
// its copper, away from the other end, and looked up among the pads.
bool IsPadAt(GRP_QT& elements, lPOINT end, lPOINT other) {
    const double dx = static_cast<double>(end.x) - other.x;
    const double dy = static_cast<double>(end.y) - other.y;
    const double length = std::hypot(dx, dy);
    const lPOINT inside = length == 0 ? end
                                      : lPOINT{RoundToInt(end.x + dx / length * kInwardStep),
                                               RoundToInt(end.y + dy / length * kInwardStep)};
    const lRECT box{inside.x, inside.y, inside.x, inside.y};
    return AnyInGroupTree(
        elements.Root(),
        [inside](GRP_QT_ENTRY& entry) {
            if (entry.Group() == nullptr || entry.Group()->tag != kPadTag) {
                return false;
            }
            entry.trees.Ensure(1);
            return entry.Group() != nullptr && entry.trees.ContainsPoint(inside.x, inside.y);
        },
        &box);
}

// Judges each gap the spacing engine finds by what lies at its two ends.
class GAP_JUDGE final : public DIM_VIOLATION_COLLECTOR {
public:
    GAP_JUDGE(int layer, GRP_QT& elements, const DRC_LIMITS& limits, VIOLATION_SINK& sink)
        : layer_(layer), elements_(elements), limits_(limits), sink_(sink) {}

    void OnViolation(const GAP_VIOLATION& gap, std::uint8_t, const lPOLYGROUP*) override {
        const int pads =
            (IsPadAt(elements_, gap.p, gap.q) ? 1 : 0) + (IsPadAt(elements_, gap.q, gap.p) ? 1 : 0);
        static constexpr std::array<std::int32_t, 3> kCodes = {kCodeTraceToTrace, kCodeTraceToPad,
                                                               kCodePadToPad};
        const std::array<std::uint32_t, 3> limits = {limits_.traceToTrace, limits_.traceToPad,
                                                     limits_.padToPad};
        const std::uint32_t distance = SegmentLengthRounded(END_PTS{gap.p, gap.q});
        if (distance < limits[static_cast<std::size_t>(pads)]) {
            sink_.Add(kCodes[static_cast<std::size_t>(pads)], layer_, gap.p, gap.q, distance);
        }
    }

private:
    int layer_;
    GRP_QT& elements_;
    const DRC_LIMITS& limits_;
    VIOLATION_SINK& sink_;
};

// The ring of each hole on the layer's copper: from the hole's rim to the
// nearest edge of the copper area holding its centre.
void CheckRings(int layer, GRP_QT& copper, const std::vector<DRILL_HOLE>& holes,
                const DRC_LIMITS& limits, const std::optional<lRECT>& frame, VIOLATION_SINK& sink) {
    const bool plane = IsPlaneLayerType(LayerDesc(layer).cfg.type);
    const bool outer = IsOuterCopperLayer(layer);
    const std::int32_t code = plane ? kCodeRingPlane : outer ? kCodeRingOuter : kCodeRingOther;
    const std::uint32_t limit = plane   ? limits.ringPlane
                                : outer ? limits.ringOuter
                                        : limits.ringOther;
    copper.BuildTree();
    for (const DRILL_HOLE& hole : holes) {
        const lPOINT c = hole.centre;
        if (frame && !frame->ContainsPoint(c)) {
            continue;
        }
        const double radius = hole.diameter / 2.0;
        GRP_QT_ENTRY* area = FindGroupContainingPoint(copper.Root(), c.x, c.y);
        if (area == nullptr) {
            // A plane's clearance is no missing pad.
            if (!plane) {
                sink.Add(kCodeRingNoPad, layer, c, {RoundToInt(c.x + radius), c.y}, 0);
            }
            continue;
        }
        const double ring = DistanceToGroupBoundary(area->trees, c.x, c.y) - radius;
        if (limit == 0 || ring >= limit) {
            continue;
        }
        const lPOINT edge = NearestPointOnGroupBoundary(area->trees, c.x, c.y);
        const double toEdge =
            std::hypot(static_cast<double>(edge.x) - c.x, static_cast<double>(edge.y) - c.y);
        const lPOINT rim = toEdge == 0 ? c
                                       : lPOINT{RoundToInt(c.x + (edge.x - c.x) * radius / toEdge),
                                                RoundToInt(c.y + (edge.y - c.y) * radius / toEdge)};
        sink.Add(code, layer, rim, edge, std::max(ring, 0.0));
    }
}

OUTLINE_SET_OPTIONS CopperOptions(const std::optional<lRECT>& frame) {
    OUTLINE_SET_OPTIONS options;
    options.clipToFrame = frame.has_value();
    if (frame) {
        options.frame = *frame;
    }
    options.includeText = true;
    return options;
}

// One line per violation, for the text error report.
void WriteErrorReport(const std::string& reportName, const DRC_VIOLATION_ARRAY& violations) {
    std::string text = FormatString("Design rules check: %d errors\n",
                                    static_cast<int>(violations.records.size()));
    for (const CDRCViolation& v : violations.records) {
        text += FormatString("Layer %d code %d distance %d: (%d, %d) - (%d, %d)\n", v.boardLayer,
                             v.code, v.distance, v.x1, v.y1, v.x2, v.y2);
    }
    WriteTextFile(reportName, text);
}

} // namespace

void CheckVectorDesignRules(const DRC_PARAMETERS& parameters, const std::string& reportName,
                            const std::string& folder, DRC_VIOLATION_ARRAY& violations) {
    if (const std::string unmeasured = UnmeasuredRulesText(parameters); !unmeasured.empty()) {
        WriteResult(folder, unmeasured);
        return;
    }
    const HANDOFF_BOARD board(folder, kDrcHandOffBase);
    if (!board.Read()) {
        WriteResult(folder, "The hand-off files could not be read");
        return;
    }
    const DRC_LIMITS limits = LimitsOf(parameters);
    std::optional<lRECT> frame;
    if (parameters.Has(kDrcInsideFrameOnly)) {
        frame = JobSideState().frame;
    }
    const bool ringsAsked = parameters.Has(kDrcAnnularRing);
    std::vector<DRILL_HOLE> holes;
    if (ringsAsked) {
        for (const int drill : LayersWithData(IsDrillLayerWithData)) {
            const std::vector<DRILL_HOLE> more = CollectDrillHoles(drill);
            holes.insert(holes.end(), more.begin(), more.end());
        }
    }
    VIOLATION_SINK sink(violations, parameters[kDrcWordMaxErrors]);
    bool limitReached = false;
    try {
        for (const int layer : LayersWithData(IsCheckedCopperLayer)) {
            GRP_QT copper(static_cast<std::uint32_t>(layer), true);
            AddLayerOutlinesToSet(copper, CopperOptions(frame));
            if (limits.LargestGap() > 0) {
                const std::unique_ptr<GRP_QT> elements = ElementOutlines(layer);
                GAP_JUDGE judge(layer, *elements, limits, sink);
                CheckSpacingBetweenPolygons(copper, limits.LargestGap(), judge);
                if (parameters.Has(kDrcGapsWithinSameNet)) {
                    std::vector<lPOLYGROUP*> areas;
                    copper.ForEachGroup([&areas](lPOLYGROUP* area) { areas.push_back(area); });
                    for (lPOLYGROUP* area : areas) {
                        CheckSpacingWithinPolygon(*area, copper, limits.LargestGap(), judge);
                    }
                }
            }
            if (ringsAsked) {
                CheckRings(layer, copper, holes, limits, frame, sink);
            }
        }
    } catch (const ERROR_LIMIT_REACHED&) {
        limitReached = true;
    }
    if (parameters.Has(kDrcTextReport) && !reportName.empty()) {
        WriteErrorReport(reportName, violations);
    }
    WriteResult(folder, limitReached ? "Success: error limit reached" : "Success");
}

void BuildGapHistogram(const DRC_PARAMETERS& parameters, const std::string& reportName,
                       const std::string& folder) {
    if (reportName.empty()) {
        WriteResult(folder, "No histogram name");
        return;
    }
    const HANDOFF_BOARD board(folder, kDrcHandOffBase);
    if (!board.Read()) {
        WriteResult(folder, "The hand-off files could not be read");
        return;
    }
    const auto maxGap = static_cast<std::uint32_t>(std::max(parameters[kDrcWordTraceToTrace], 0));
    // Gaps counted per width.
    std::map<std::uint32_t, int> counts;
    class COUNTER final : public DIM_VIOLATION_COLLECTOR {
    public:
        explicit COUNTER(std::map<std::uint32_t, int>& counts) : counts_(counts) {}
        void OnViolation(const GAP_VIOLATION& gap, std::uint8_t, const lPOLYGROUP*) override {
            ++counts_[SegmentLengthRounded(END_PTS{gap.p, gap.q})];
        }

    private:
        std::map<std::uint32_t, int>& counts_;
    } counter(counts);
    if (maxGap > 0) {
        for (const int layer : LayersWithData(IsCheckedCopperLayer)) {
            GRP_QT copper(static_cast<std::uint32_t>(layer), true);
            AddLayerOutlinesToSet(copper, CopperOptions(std::nullopt));
            CheckSpacingBetweenPolygons(copper, maxGap, counter);
        }
    }
    std::string text =
        FormatString("Gap histogram below %d\nGap\tCount\n", parameters[kDrcWordTraceToTrace]);
    for (const auto& [gap, count] : counts) {
        text += FormatString("%d\t%d\n", gap, count);
    }
    const std::string path = std::filesystem::path(reportName).replace_extension("dst").string();
    WriteResult(folder,
                WriteTextFile(path, text) ? "Success" : "The histogram could not be written");
}

} // namespace kv
