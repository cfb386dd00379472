/*
 * Measures the copper gaps and drill rings of a board read from hand-off files, and leaves the
 * verdict in the ini file of the same folder. Both entry points read the board first, then build
 * one polygon set per checked copper layer and run the spacing search on it. The design rule check
 * gathers its findings in a sink with an error limit, while the histogram just counts gap widths.
 * Each way out writes a result, since the caller learns the outcome from that file.
 */
#include "checks/drc/vector_drc_engine.hpp"

#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/store/drc_violations.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/drc/copper_gaps.hpp"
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

// Pairs a rule with the words that name it in the result message.
struct UNMEASURED_RULE {
    DrcRuleBit bit;
    std::string_view name;
};
// A rule listed here makes the whole run refuse when asked for, so one that gains a measurement
// must leave the table. The order here is the order of the names in the message.
constexpr std::array<UNMEASURED_RULE, 7> kUnmeasuredRules = {{
    {kDrcUnterminatedTraces, "unterminated traces"},
    {kDrcCentrelineDisconnection, "centreline disconnection"},
    {kDrcPadToPadContact, "pad to pad contact"},
    {kDrcSoldermaskGap, "soldermask"},
    {kDrcTraceIntersections, "trace intersections"},
    {kDrcOutlineToCopper, "outline"},
    {kDrcSilkscreenToPad, "silkscreen"},
}};

// "Not measured: a, b" for the asked rules this engine lacks; empty when it
// measures all of them.
std::string UnmeasuredRulesText(const DRC_PARAMETERS& parameters) {
    std::string names;
    for (const UNMEASURED_RULE& rule : kUnmeasuredRules) {
        if (parameters.Has(rule.bit)) {
            // Soldermask and outline asked together give "Not measured: soldermask, outline".
            names += (names.empty() ? "" : ", ") + std::string(rule.name);
        }
    }
    return names.empty() ? names : "Not measured: " + names;
}

// Takes the place of the parameters that came in under the same file name. The shorts flag goes
// out as "n" for both checks.
void WriteResult(const std::string& folder, std::string_view message) {
    WriteTextFile(HandOffPath(folder, kDrcHandOffBase, "ini"),
                  FormatHandOffResult(kDrcSection, message, false));
}

// The layer numbers from 1 to 255 that pass the test, in ascending order.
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

// The ring of each hole on the layer's copper: from the hole's rim to the
// nearest edge of the copper area holding its centre.
void CheckRings(int layer, GRP_QT& copper, const std::vector<DRILL_HOLE>& holes,
                const DRC_LIMITS& limits, const std::optional<lRECT>& frame, VIOLATION_SINK& sink) {
    // Plane is tested before outer in both choices below, so a plane on an outer layer gets the
    // plane's code and the plane's limit. The two choices must keep the same order, or a code
    // would be reported against another kind's limit.
    const bool plane = IsPlaneLayerType(LayerDesc(layer).cfg.type);
    const bool outer = IsOuterCopperLayer(layer);
    const std::int32_t code = plane ? kCodeRingPlane : outer ? kCodeRingOuter : kCodeRingOther;
    const std::uint32_t limit = plane   ? limits.ringPlane
                                : outer ? limits.ringOuter
                                        : limits.ringOther;
    // The area lookup below starts at the root of this tree.
    copper.BuildTree();
    for (const DRILL_HOLE& hole : holes) {
        const lPOINT c = hole.centre;
        // The centre alone decides: a hole that reaches into the frame from a centre outside it is
        // skipped.
        if (frame && !frame->ContainsPoint(c)) {
            continue;
        }
        const double radius = hole.diameter / 2.0;
        GRP_QT_ENTRY* area = FindGroupContainingPoint(copper.Root(), c.x, c.y);
        if (area == nullptr) {
            // A plane's clearance is no missing pad.
            if (!plane) {
                // Reported whatever the ring limit is, with distance 0 and a line from the centre
                // to the rim on the positive x side.
                sink.Add(kCodeRingNoPad, layer, c, {RoundToInt(c.x + radius), c.y}, 0);
            }
            continue;
        }
        // A hole of diameter 60 whose centre lies 50 from the nearest edge has a ring of 50 - 30 =
        // 20. The value is negative when the hole breaks out of the copper.
        const double ring = DistanceToGroupBoundary(area->trees, c.x, c.y) - radius;
        // A limit of 0 turns the ring check off for this kind of layer; a ring equal to the limit
        // passes.
        if (limit == 0 || ring >= limit) {
            continue;
        }
        const lPOINT edge = NearestPointOnGroupBoundary(area->trees, c.x, c.y);
        const double toEdge =
            std::hypot(static_cast<double>(edge.x) - c.x, static_cast<double>(edge.y) - c.y);
        // The rim point lies on the line from the centre to the edge, one radius out: with the
        // centre at (0, 0), the edge at (50, 0) and radius 30 it is (30, 0). A centre exactly on
        // the edge gives no direction and would divide by zero, so the centre itself is used.
        const lPOINT rim = toEdge == 0 ? c
                                       : lPOINT{RoundToInt(c.x + (edge.x - c.x) * radius / toEdge),
                                                RoundToInt(c.y + (edge.y - c.y) * radius / toEdge)};
        // A hole that breaks out is reported with distance 0, not a negative one.
        sink.Add(code, layer, rim, edge, std::max(ring, 0.0));
    }
}

// With a frame the outlines are clipped to it, and text counts as copper either way.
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
    // Written before the caller converts the list, so lengths are in the engine's unit and the
    // layer is a layer number.
    std::string text = FormatString("Design rules check: %d errors\n",
                                    static_cast<int>(violations.records.size()));
    for (const CDRCViolation& v : violations.records) {
        text += FormatString("Layer %d code %d distance %d: (%d, %d) - (%d, %d)\n", v.boardLayer,
                             v.code, v.distance, v.x1, v.y1, v.x2, v.y2);
    }
    WriteTextFile(reportName, text);
}

} // namespace

// One unmeasured rule among those asked stops the run before the board is read, so a partial check
// cannot pass for a full one.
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
    // Gathered once from all drill layers with data; each checked copper layer is then tested
    // against the whole list.
    std::vector<DRILL_HOLE> holes;
    if (ringsAsked) {
        for (const int drill : LayersWithData(IsDrillLayerWithData)) {
            const std::vector<DRILL_HOLE> more = CollectDrillHoles(drill);
            holes.insert(holes.end(), more.begin(), more.end());
        }
    }
    VIOLATION_SINK sink(violations, parameters[kDrcWordMaxErrors]);
    bool limitReached = false;
    // Reaching the error limit leaves both the layer loop and the check in progress. The
    // violations found so far stay in the list and still go into the report.
    try {
        for (const int layer : LayersWithData(IsCheckedCopperLayer)) {
            GRP_QT copper(static_cast<std::uint32_t>(layer), true);
            AddLayerOutlinesToSet(copper, CopperOptions(frame));
            SET_OF_SMALL_INTS layers;
            layers.Set(layer, true);
            CheckCopperGaps(copper, layers,
                            {.limits = limits,
                             .sameNet = parameters.Has(kDrcGapsWithinSameNet),
                             .reportedLayer = layer},
                            sink);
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
    // Both texts begin with "Success", the prefix ParseHandOffResult tests, so a run cut short by
    // the limit still counts as successful.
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
    // A negative word is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned gap.
    const auto maxGap = static_cast<std::uint32_t>(std::max(parameters[kDrcWordTraceToTrace], 0));
    // Gaps counted per width.
    std::map<std::uint32_t, int> counts;
    // Counts each reported gap under the rounded distance between its two end points. It holds a
    // reference to the map, which must outlive it.
    class COUNTER final : public DIM_VIOLATION_COLLECTOR {
    public:
        explicit COUNTER(std::map<std::uint32_t, int>& counts) : counts_(counts) {}
        void OnViolation(const GAP_VIOLATION& gap, std::uint8_t, const lPOLYGROUP*) override {
            ++counts_[SegmentLengthRounded(END_PTS{gap.p, gap.q})];
        }

    private:
        std::map<std::uint32_t, int>& counts_;
    } counter(counts);
    // With a maximum of 0 no layer is measured, and the file holds its headings without rows.
    if (maxGap > 0) {
        for (const int layer : LayersWithData(IsCheckedCopperLayer)) {
            GRP_QT copper(static_cast<std::uint32_t>(layer), true);
            // The whole layer is counted, as no frame is passed even when the parameters ask for
            // one.
            AddLayerOutlinesToSet(copper, CopperOptions(std::nullopt));
            CheckSpacingBetweenPolygons(copper, maxGap, counter);
        }
    }
    std::string text =
        FormatString("Gap histogram below %d\nGap\tCount\n", parameters[kDrcWordTraceToTrace]);
    // The map is ordered by width, so the rows run from the narrowest gap up.
    for (const auto& [gap, count] : counts) {
        text += FormatString("%d\t%d\n", gap, count);
    }
    // A report named "board.rep" gives "board.dst".
    const std::string path = std::filesystem::path(reportName).replace_extension("dst").string();
    WriteResult(folder,
                WriteTextFile(path, text) ? "Success" : "The histogram could not be written");
}

} // namespace kv
