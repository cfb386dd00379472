/*
 * Tests the spacing and width rules, and the searches for a layer's smallest gap and smallest
 * feature, by running them and reading the markers they leave in the job. The small cases hand a
 * run outlines built from vertex lists; the sample cases import Gerber layers and measure their
 * real copper. The fixture helpers that run a check clear the marker list first, so the list then
 * holds that run's results alone. The free geometry helpers form a second, slower measure that
 * does not use the spacing engine: outlines become closed point chains whose edges are compared
 * pair by pair, and the findings are held against the result.
 */
#include "../board/board_fixture.hpp"
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/rules/minimum_values.hpp"
#include "checks/rules/spacing_width_rules.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/open/open_file.hpp"
#include "reporting_fixture.hpp"
#include "sample_boards.hpp"
#include "units_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

// The areas, as plain vertex lists, as a layer's outline set.
std::unique_ptr<GRP_QT> OutlineSet(const std::vector<std::vector<std::int32_t>>& areas) {
    lPOLYGROUP* head = nullptr;
    // Each group is put in front of the last, so the set holds the areas in reverse order of the
    // input. An empty input leaves a null head.
    for (const auto& words : areas) {
        lPOLYGROUP* group = NewPolygonGroup(words);
        group->next = head;
        head = group;
    }
    return std::make_unique<GRP_QT>(head, true);
}

// Two squares turned 45 degrees, tip to tip `gap` apart.
std::vector<std::vector<std::int32_t>> TipsApart(std::int32_t gap) {
    // The first square's right tip lies at x = 1000 and the second's left tip at cx - 1000. With a
    // gap of 19, cx is 2019 and the tips lie at 1000 and 1019.
    const std::int32_t cx = 2000 + gap;
    return {{1000, 0, 0, 1000, -1000, 0, 0, -1000},
            {cx + 1000, 0, cx, 1000, cx - 1000, 0, cx, -1000}};
}

// How far the chords that stand for arcs may stray from them.
constexpr double kChordError = 20.0;

// An area's outline and holes as closed point chains, arcs walked in steps
// whose chords stay within kChordError of them; with its box.
struct AREA_POINTS {
    std::vector<std::vector<DPOINT>> chains;
    lRECT box;
};

AREA_POINTS PointsOf(const lPOLYGROUP& group) {
    // The box is that of the group's first polygon, so the group must have at least one. It stands
    // for the whole area because the holes lie inside the outline.
    AREA_POINTS area{{}, group.polys->box};
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        std::vector<DPOINT>& chain = area.chains.emplace_back();
        std::int32_t index = 0;
        do {
            const lPOLY_EDGE edge = poly->GetEdge(index);
            int steps = 1;
            if (edge.IsArc()) {
                // A chord over an angle s strays from its arc by about radius * s * s / 8, which
                // this step makes equal to kChordError. Radius 4000 gives a step of 0.2 radians,
                // so a full circle takes 32 chords. The floor of 1 keeps a zero radius from
                // dividing by zero.
                const double step = 2.0 * std::sqrt(2.0 * kChordError / std::max(1, edge.radius));
                steps = std::max(8, static_cast<int>(std::ceil(std::abs(edge.Sweep()) / step)));
            }
            // The edge's end point is left out because the next edge starts there; pushing it too
            // would put zero-length segments into the chain.
            for (int k = 0; k < steps; ++k) {
                chain.push_back(edge.PointAt(static_cast<double>(k) / steps));
            }
            // NextVertex comes back to 0 after the last vertex, which ends the walk.
            index = poly->NextVertex(index);
        } while (index != 0);
        // Repeating the first point closes the chain, so that walking pairs i and i + 1 also
        // covers the last edge.
        chain.push_back(chain.front());
    }
    return area;
}

// Zero when the boxes touch or overlap. No two points of the areas can be nearer than this, so
// callers use it as a cheap lower bound to skip the full measurement. The subtraction is done in
// double, where 32-bit coordinates cannot overflow.
double BoxGap(const lRECT& a, const lRECT& b) {
    const double dx = std::max({0.0, double(a.minx) - b.maxx, double(b.minx) - a.maxx});
    const double dy = std::max({0.0, double(a.miny) - b.maxy, double(b.miny) - a.maxy});
    return std::hypot(dx, dy);
}

// The nearest point of the segment to p.
DPOINT NearestOnSegment(DPOINT p, DPOINT a, DPOINT b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    // A segment of zero length yields its start point instead of a division by zero. NearestArea
    // relies on this, as it passes a single point as a segment.
    const double t = squared == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared;
    return {a.x + std::clamp(t, 0.0, 1.0) * dx, a.y + std::clamp(t, 0.0, 1.0) * dy};
}

// The starting distance is larger than any on a board, so the first pair offered replaces it.
struct NEAREST {
    double distance = 1e18;
    DPOINT a{};
    DPOINT b{};
};

void Offer(NEAREST& best, DPOINT p, DPOINT q) {
    const double d = std::hypot(p.x - q.x, p.y - q.y);
    // On a tie the pair found first stays.
    if (d < best.distance) {
        best = {d, p, q};
    }
}

// Two chains of separate areas do not cross, so the nearest pair of two
// segments has an end point in it.
NEAREST AreaDistance(const AREA_POINTS& a, const AREA_POINTS& b) {
    NEAREST best;
    for (const auto& p : a.chains) {
        for (const auto& q : b.chains) {
            for (std::size_t i = 0; i + 1 < p.size(); ++i) {
                for (std::size_t j = 0; j + 1 < q.size(); ++j) {
                    // Both calls keep the point on area a first and the point on area b second, so
                    // the result's ends can be matched to the areas they belong to.
                    Offer(best, p[i], NearestOnSegment(p[i], q[j], q[j + 1]));
                    Offer(best, NearestOnSegment(q[j], p[i], p[i + 1]), q[j]);
                }
            }
        }
    }
    return best;
}

// Positive when p lies left of the line from a to b, negative when right, zero on the line. Only
// the sign matters here.
double Side(DPOINT a, DPOINT b, DPOINT p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Whether the segment crosses an edge of the area.
bool Crosses(DPOINT a, DPOINT b, const AREA_POINTS& area) {
    for (const auto& chain : area.chains) {
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            const DPOINT p = chain[i];
            const DPOINT q = chain[i + 1];
            // The segments cross when each has its ends on opposite sides of the other. A mere
            // touch gives a product of zero and does not count.
            if (Side(a, b, p) * Side(a, b, q) < 0 && Side(p, q, a) * Side(p, q, b) < 0) {
                return true;
            }
        }
    }
    return false;
}

// The index of the area whose boundary lies nearest to the point; on equal distances the lower
// index wins. It turns a marker's end back into the area that it was measured from.
std::size_t NearestArea(const std::vector<AREA_POINTS>& areas, lPOINT point) {
    const DPOINT p{double(point.x), double(point.y)};
    // The point twice makes a chain with one zero-length segment, so AreaDistance can measure it
    // like any other area.
    const AREA_POINTS dot{{{p, p}}, {point.x, point.y, point.x, point.y}};
    std::size_t nearest = 0;
    double best = 1e18;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        // The box gap is never more than the true distance, so an area whose box is already as far
        // as the best cannot win.
        if (BoxGap(areas[i].box, dot.box) < best) {
            const double d = AreaDistance(areas[i], dot).distance;
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
    }
    return nearest;
}

// The smallest round aperture of the Gerber file that draws (D01 outside
// regions), in database units; 1e9 when there is none.
double NarrowestRoundDrawAperture(const std::string& path) {
    std::ifstream in(path);
    std::map<int, double> round;
    // Inches hold until the file's unit line says otherwise. Sizes are converted as each aperture
    // is defined, so that line has to come before the definitions.
    double perUnit = UnitsToDatabaseFactor(kUnitsInch);
    int current = 0;
    bool region = false;
    double narrowest = 1e9;
    for (std::string line; std::getline(in, line);) {
        if (line.find("MOMM") != std::string::npos) {
            perUnit = UnitsToDatabaseFactor(kUnitsMm);
        }
        if (line.starts_with("%ADD")) {
            const std::size_t c = line.find("C,");
            if (c != std::string::npos) {
                // In "%ADD10C,0.01*%" the code starts at position 4 and "C," at 6, so the code is
                // 10 and the diameter 0.01; stod stops at the asterisk.
                round[std::stoi(line.substr(4, c - 4))] = std::stod(line.substr(c + 2)) * perUnit;
            }
            continue;
        }
        // Stays true from the G36 line up to the G37 line, since strokes inside a region trace its
        // contour and have no aperture width.
        region = line.starts_with("G36") || (region && !line.starts_with("G37"));
        const std::size_t d = line.rfind('D');
        if (d == std::string::npos || line.starts_with("G04") || line.starts_with('%')) {
            continue;
        }
        // The number after the last D on the line: "D10*" gives 10 and selects an aperture,
        // "X30000Y10000D01*" gives 1 and draws. Moves (2) and flashes (3) fall through. Checking
        // contains first keeps the lookup from adding a zero-width entry for another aperture
        // shape.
        const int code = std::atoi(line.c_str() + d + 1);
        if (code >= 10) {
            current = code;
        } else if (code == 1 && !region && round.contains(current)) {
            narrowest = std::min(narrowest, round[current]);
        }
    }
    return narrowest;
}

class SpacingWidthRulesTest : public ReportingTest {
protected:
    SpacingWidthRulesTest() { layers.Set(1, true); }

    // Runs one check over the given areas as layer 1 and returns the number of markers. The
    // markers stay in the job, so a test can still look at them until the next call.
    std::size_t Findings(DFM_RULES rules, const std::vector<std::vector<std::int32_t>>& areas,
                         void (*check)(DFM_RUN&)) {
        ClearMarkerList(job.markers);
        DFM_RUN run(job, rules, layers);
        run.currentLayer = 1;
        run.layerOutlines = OutlineSet(areas);
        check(run);
        return job.markers.items.size();
    }

    // The layer's copper areas, as the rules see them.
    std::unique_ptr<GRP_QT> Outlines(int layer) {
        SET_OF_SMALL_INTS only;
        only.Set(layer, true);
        DFM_RUN run(job, DFM_RULES{}, only);
        BuildLayerOutlines(run, layer);
        // A copy, because the run owns its set and ends with this function.
        return std::make_unique<GRP_QT>(*run.layerOutlines);
    }

    // Find Minimum Spacing's gap between the areas.
    std::int32_t MinimumSpacing(int layer, const GRP_QT& copper) {
        ClearMarkerList(job.markers);
        SET_OF_SMALL_INTS only;
        only.Set(layer, true);
        DFM_RUN run(job, DFM_RULES{}, only);
        run.currentLayer = layer;
        run.layerOutlines = std::make_unique<GRP_QT>(copper);
        FindMinimumSpacingInLayer(run);
        // Anything but exactly one marker gives 0, which the caller's lower limit on the minimum
        // turns into a failure.
        return job.markers.items.size() == 1 ? MarkerLength(job.markers.items[0]) : 0;
    }

    // The spacing rule between areas over the copper.
    const std::vector<GX_MARKER>& SpacingFindings(int layer, const GRP_QT& copper,
                                                  std::int32_t spacing) {
        // The returned reference is to the job's own list, so the next helper call that clears it
        // also empties what the caller holds.
        ClearMarkerList(job.markers);
        SET_OF_SMALL_INTS only;
        only.Set(layer, true);
        DFM_RULES rules;
        rules.spacingOn = true;
        rules.betweenAreas = true;
        rules.spacing = spacing;
        DFM_RUN run(job, rules, only);
        run.currentLayer = layer;
        run.layerOutlines = std::make_unique<GRP_QT>(copper);
        CheckSpacingInLayer(run);
        return job.markers.items;
    }

    DisplayUnitsScope units_{kUnitsMil, 1000};
    Job job;
    // Has to follow job: members are built in this order and destroyed in reverse, so the scope
    // never outlives the job it refers to.
    CurrentJobScope scope{job};
    SET_OF_SMALL_INTS layers;
};

TEST_F(SpacingWidthRulesTest, SpacingsAbove20AreChecked2Below) {
    struct CASE {
        std::int32_t gap;
        std::int32_t spacing;
        std::size_t findings;
    };
    // Up to 20 the spacing is used as it stands, and a gap equal to it passes: 19 fails at 20,
    // while 20 does not. A spacing of 21 is checked as 19, so a gap of 18 is found and a gap of 19
    // is not.
    const CASE cases[] = {{19, 20, 1}, {20, 20, 0}, {18, 21, 1}, {19, 21, 0}};
    for (const CASE& c : cases) {
        DFM_RULES rules;
        rules.spacingOn = true;
        rules.betweenAreas = true;
        rules.spacing = c.spacing;
        EXPECT_EQ(Findings(rules, TipsApart(c.gap), CheckSpacingInLayer), c.findings)
            << "gap " << c.gap << " spacing " << c.spacing;
    }
}

TEST_F(SpacingWidthRulesTest, WithinAnAreaOnlyWithAny) {
    // A slot 300 wide cut into the area.
    const std::vector<std::vector<std::int32_t>> slotted = {
        {0, 0, 3000, 0, 3000, 2000, 1650, 2000, 1650, 500, 1350, 500, 1350, 2000, 0, 2000}};
    DFM_RULES rules;
    rules.spacingOn = true;
    rules.withinArea = true;
    rules.withinSpacing = 400;
    // The slot is 300 wide and the limit 400, yet withinArea has no effect until withinAny is set
    // as well.
    EXPECT_EQ(Findings(rules, slotted, CheckSpacingInLayer), 0u);
    rules.withinAny = true;
    EXPECT_EQ(Findings(rules, slotted, CheckSpacingInLayer), 1u);
    // Reads the markers left by the second run: a gap within one area is filed under feature size.
    EXPECT_EQ(DfmViolationsByCategory(job).categories.count(kDfmFeatureSize), 1u);
}

TEST_F(SpacingWidthRulesTest, PreparingTheWidthRule) {
    struct CASE {
        std::int32_t method;
        std::int32_t feature;
        std::int32_t sliver;
        bool on;
        std::int32_t methodRun;
        std::int32_t featureRun;
    };
    // The expected sizes fit this pattern: above 100, ten comes off but never past 100 (250
    // becomes 240, 105 and 103 become 100); up to 100, three comes off (100 becomes 97, 4 becomes
    // 1). With nothing left, method 0 is switched off even with a sliver size, and method 2
    // becomes method 1. Method 1 stays on only with a sliver size above zero, whatever the feature
    // size.
    const CASE cases[] = {
        {0, 250, 0, true, 0, 240}, {0, 105, 0, true, 0, 100}, {0, 103, 0, true, 0, 100},
        {0, 100, 0, true, 0, 97},  {0, 4, 0, true, 0, 1},     {0, 3, 5, false, 0, 0},
        {2, 2, 1, true, 1, -1},    {2, 2, 0, false, 1, -1},   {1, 250, 0, false, 1, 240},
        {1, 2, 1, true, 1, -1},
    };
    for (const CASE& c : cases) {
        DFM_RULES rules;
        rules.widthOn = true;
        rules.widthMethod = c.method;
        rules.featureSize = c.feature;
        rules.sliverSize = c.sliver;
        DFM_RUN run(job, rules, layers);
        PrepareWidthCheck(run);
        const std::string name = "method " + std::to_string(c.method) + " feature " +
                                 std::to_string(c.feature) + " sliver " + std::to_string(c.sliver);
        EXPECT_EQ(run.rules.widthOn, c.on) << name;
        EXPECT_EQ(run.rules.widthMethod, c.methodRun) << name;
        // A rule that was switched off has no size worth comparing, so the last column of those
        // cases is not checked.
        if (c.on) {
            EXPECT_EQ(run.rules.featureSize, c.featureRun) << name;
        }
    }
}

TEST_F(SpacingWidthRulesTest, AThinTraceIsASliverOnlyForSliverMethods) {
    const std::vector<std::vector<std::int32_t>> trace = {{0, 0, 5000, 0, 5000, 200, 0, 200}};
    for (const std::int32_t method : {0, 1, 2}) {
        DFM_RULES rules;
        rules.widthOn = true;
        rules.widthMethod = method;
        rules.featureSize = 400;
        rules.sliverSize = 300;
        // The trace is 200 wide, under both sizes, but method 0 still leaves it alone.
        EXPECT_EQ(Findings(rules, trace, CheckWidthInLayer), method == 0 ? 0u : 1u)
            << "method " << method;
    }
}

TEST_F(SpacingWidthRulesTest, NoSpacingPartOnRunsNothing) {
    DFM_RULES rules;
    rules.spacingOn = true;
    rules.withinArea = true;
    // Placed beforehand to show that a run with nothing to do returns false and leaves earlier
    // markers in the list.
    job.markers.items.push_back(MakeErrorMarker(1, {5, 5}));
    DFM_RUN run(job, rules, layers);
    EXPECT_FALSE(RunSpacingViolations(run));
    EXPECT_EQ(job.markers.items.size(), 1u);
}

// A trace drawn with a zero-width aperture has no outline: it is marked
// directly, outside the budget, also when the layer's other findings use
// the budget up.
TEST_F(SpacingWidthRulesTest, AZeroWidthTraceIsMarkedPastTheErrorLimit) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("kv-zero-width-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ".gbr");
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the import reads it. With five decimals in inches, the trace runs from x = 0.1 to x =
    // 0.3 at y = 0.1.
    std::ofstream(file) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD10C,0*%\nD10*\n"
                           "X10000Y10000D02*\nX30000Y10000D01*\nM02*\n";
    const int layer = PrepareSampleImport();
    const bool imported =
        ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = file.string()}, false);
    // Removed before the assertion, so that a failed import does not leave the file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(imported);
    SET_OF_SMALL_INTS only;
    only.Set(layer, true);
    DFM_RULES rules;
    rules.widthOn = true;
    rules.widthMethod = 2;
    rules.featureSize = 400;
    rules.sliverSize = 300;
    rules.errorBudget = 1;
    DFM_RUN run(job, rules, only);
    run.currentLayer = layer;
    // Two thin traces: two findings, the first of which uses the budget up.
    run.layerOutlines =
        OutlineSet({{0, 0, 5000, 0, 5000, 200, 0, 200}, {0, 900, 5000, 900, 5000, 1100, 0, 1100}});
    EXPECT_THROW(CheckWidthInLayer(run), TOO_MANY_ERRORS);
    // The error marker of the zero-width trace and the arrow of the one finding that a budget of 1
    // allows. Markers made before the exception stay in the job.
    ASSERT_EQ(job.markers.items.size(), 2u);
    const GX_MARKER& zero = job.markers.items[0];
    EXPECT_EQ(zero.kind, kMarkerError);
    EXPECT_EQ(zero.layer, layer);
    EXPECT_EQ(job.markers.items[1].kind, kMarkerArrow);
}

// On real copper the smallest gap between areas, as Find Minimum Spacing
// measures it, is what the spacing rule finds two units above it and not
// at it: the nearest pair passes every filter of the engine.
TEST_F(SpacingWidthRulesTest, TheMinimumSpacingOfRealCopperIsWhereTheRuleStartsFinding) {
    if (!HaveSamples()) {
        GTEST_SKIP() << MissingSamplesText();
    }
    for (const char* file : {"kicad-older/chibi_2024-F.Cu.gbr", "allegro/l1_primary.art"}) {
        SCOPED_TRACE(file);
        ClearMarkerList(job.markers);
        const int layer = ImportSampleGerber(file);
        ASSERT_NE(layer, 0);
        WritableLayerDesc(layer).cfg.type = 5; // top copper
        std::unique_ptr<GRP_QT> copper = Outlines(layer);
        const std::int32_t minimum = MinimumSpacing(layer, *copper);
        // Both spacings tried below must exceed 20 to be checked 2 below their value, and minimum
        // + 2 does so only from 19 upwards.
        ASSERT_GT(minimum, 18);
        // With a minimum of 19, spacing 21 is checked as 19 and finds nothing, as a gap equal to
        // the limit passes. Spacing 22 is checked as 20 and finds just the gaps of 19.
        for (const std::int32_t above : {2, 3}) {
            const std::vector<GX_MARKER>& markers =
                SpacingFindings(layer, *copper, minimum + above);
            if (above == 2) {
                EXPECT_TRUE(markers.empty());
                continue;
            }
            ASSERT_FALSE(markers.empty());
            for (const GX_MARKER& marker : markers) {
                EXPECT_EQ(MarkerLength(marker), minimum);
            }
        }
    }
}

// Every pair of areas closer than the spacing, by a distance the test
// measures edge against edge over the whole layer, with no third area across
// its nearest segment, has a finding between those two areas, and no finding
// is shorter than its pair's distance.
TEST_F(SpacingWidthRulesTest, FindingsBetweenAreasAgreeWithEveryEdgePairMeasured) {
    if (!HaveSamples()) {
        GTEST_SKIP() << MissingSamplesText();
    }
    const int layer = ImportSampleGerber("kicad-x2-tests/x2ap/Flashpads-F_Cu.gbr");
    ASSERT_NE(layer, 0);
    WritableLayerDesc(layer).cfg.type = 5;
    std::unique_ptr<GRP_QT> copper = Outlines(layer);
    std::vector<AREA_POINTS> areas;
    // An area's position in this vector is its identity from here on: pairs are index pairs,
    // smaller index first.
    copper->ForEachGroup([&](lPOLYGROUP* group) { areas.push_back(PointsOf(*group)); });
    ASSERT_GT(areas.size(), 2u);
    // The pairs in the order of their boxes' gaps, measured until the next
    // box lies farther than the fifth smallest distance plus two: the spacing.
    std::vector<std::pair<double, std::pair<std::size_t, std::size_t>>> byBox;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            byBox.push_back({BoxGap(areas[i].box, areas[j].box), {i, j}});
        }
    }
    std::sort(byBox.begin(), byBox.end());
    std::map<std::pair<std::size_t, std::size_t>, NEAREST> near;
    std::multiset<double> smallest;
    // Infinite in effect until five distances are known. After that, a fifth smallest distance of
    // 150.3 gives 151 + 40 + 2 = 193. More distances can only lower it.
    const auto spacingSoFar = [&] {
        return smallest.size() < 5
                   ? 1e18
                   : std::ceil(*std::next(smallest.begin(), 4)) + 2 * kChordError + 2;
    };
    for (const auto& [gap, pair] : byBox) {
        // Pairs come by rising box gap and no distance is below its box gap, so all pairs from
        // here on lie at least the spacing apart.
        if (gap >= spacingSoFar()) {
            break;
        }
        const NEAREST d = AreaDistance(areas[pair.first], areas[pair.second]);
        near[pair] = d;
        smallest.insert(d.distance);
    }
    const auto spacing = static_cast<std::int32_t>(spacingSoFar());
    std::size_t closer = 0;
    std::set<std::pair<std::size_t, std::size_t>> marked;
    for (const GX_MARKER& marker : SpacingFindings(layer, *copper, spacing)) {
        const MARKER_CORNERS ends = MarkerBox(marker);
        std::size_t a = NearestArea(areas, ends.first);
        std::size_t b = NearestArea(areas, ends.second);
        ASSERT_NE(a, b);
        // Puts the smaller index first, as in the keys of near. minmax returns references, so a
        // and b have to be named variables that outlive the pair.
        const auto pair = std::minmax(a, b);
        marked.insert(pair);
        ASSERT_TRUE(near.contains(pair));
        // Chords cut inside outward arcs, so the measured distance can be larger than the true
        // one; the extra unit is for rounding. A pair measured at 150.3 accepts findings from 130
        // up.
        EXPECT_GE(MarkerLength(marker), near[pair].distance - kChordError - 1);
    }
    for (const auto& [pair, d] : near) {
        // The pair's own areas are told apart by address, which holds because the vector no longer
        // changes. A third area across the segment excuses the pair from needing a finding.
        const auto across = [&](const AREA_POINTS& area) {
            return &area != &areas[pair.first] && &area != &areas[pair.second] &&
                   Crosses(d.a, d.b, area);
        };
        // Pairs within the tolerance of the spacing could go either way and are not required. At
        // spacing 193 only those measured below 172 are.
        if (d.distance < spacing - kChordError - 1 &&
            std::none_of(areas.begin(), areas.end(), across)) {
            ++closer;
            EXPECT_TRUE(marked.contains(pair)) << pair.first << " " << pair.second;
        }
    }
    // Keeps the loop from passing with nothing compared. The five smallest distances always lie
    // below the limit, so the count can fall short only if third areas block some of them.
    EXPECT_GE(closer, 5u);
}

// The narrowest feature of real copper is no wider than the narrowest round
// aperture the layer draws traces with (one unit for rounding).
TEST_F(SpacingWidthRulesTest, TheMinimumFeatureIsAtMostTheNarrowestRoundTraceAperture) {
    if (!HaveSamples()) {
        GTEST_SKIP() << MissingSamplesText();
    }
    const char* const file = "allegro/l3_vcc.art";
    const double narrowest = NarrowestRoundDrawAperture(SampleBoardPath(file));
    // Also stops the test when the file could not be read or draws with no round aperture, as both
    // leave the value at 1e9.
    ASSERT_LT(narrowest, 1e9);
    const int layer = ImportSampleGerber(file);
    ASSERT_NE(layer, 0);
    WritableLayerDesc(layer).cfg.type = 5;
    SET_OF_SMALL_INTS only;
    only.Set(layer, true);
    DFM_RUN run(job, DFM_RULES{}, only);
    run.currentLayer = layer;
    // Fills the run's outlines, which the search below measures, so it has to come first.
    BuildLayerOutlines(run, layer);
    FindMinimumFeatureInLayer(run);
    ASSERT_EQ(job.markers.items.size(), 1u);
    EXPECT_LE(MarkerLength(job.markers.items[0]), std::lround(narrowest) + 1);
    EXPECT_GT(MarkerLength(job.markers.items[0]), 0);
}

} // namespace

} // namespace kv
