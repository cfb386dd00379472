#include "board/job.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/outlines/stroked_contours.hpp"
#include "board/store/board_database.hpp"
#include "checks/engine/spacing_engine.hpp"
#include "each_element_union.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/group_trees.hpp"
#include "reporting_fixture.hpp"
#include "sample_boards.hpp"
#include "units_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kv {

namespace {

struct FINDINGS : DIM_VIOLATION_COLLECTOR {
    std::vector<std::string> texts;
    std::vector<std::uint32_t> lengths;

    void OnViolation(const GAP_VIOLATION& v, std::uint8_t, const lPOLYGROUP*) override {
        texts.push_back(std::to_string(v.p.x) + "," + std::to_string(v.p.y) + " " +
                        std::to_string(v.q.x) + "," + std::to_string(v.q.y));
        lengths.push_back(SegmentLengthRounded({v.p, v.q}));
    }
};

lPOLYGROUP* GroupOf(std::vector<std::int32_t> words) {
    auto* poly = new lPOLY;
    poly->SetVertexWords(words, 0);
    poly->RecomputeBBox();
    return NewPolyGroup(poly);
}

// A square pad turned 45 degrees about (cx, cy), counter-clockwise from its
// right tip: two of them side by side have one nearest pair, tip to tip.
std::vector<std::int32_t> Diamond(std::int32_t cx, std::int32_t cy, std::int32_t r) {
    return {cx + r, cy, cx, cy + r, cx - r, cy, cx, cy - r};
}

FINDINGS Measured(const std::vector<std::vector<std::int32_t>>& areas, std::uint32_t limit) {
    lPOLYGROUP* head = nullptr;
    for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
        lPOLYGROUP* group = GroupOf(*it);
        group->next = head;
        head = group;
    }
    GRP_QT set(head, true);
    FINDINGS findings;
    CheckSpacingBetweenPolygons(set, limit, findings);
    return findings;
}

std::vector<std::string> Spacing(const std::vector<std::vector<std::int32_t>>& areas,
                                 std::uint32_t limit) {
    std::vector<std::string> texts = Measured(areas, limit).texts;
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST(SpacingEngine, BetweenAreas) {
    const DisplayUnitsScope units{kUnitsMil, 1000};
    struct CASE {
        const char* name;
        std::vector<std::vector<std::int32_t>> areas;
        std::uint32_t limit;
        std::vector<std::string> findings;
    };
    const CASE cases[] = {
        {"a gap of exactly the limit passes",
         {Diamond(0, 0, 1000), Diamond(2500, 0, 1000)},
         500,
         {}},
        {"a gap one unit inside the limit is found once",
         {Diamond(0, 0, 1000), Diamond(2500, 0, 1000)},
         501,
         {"1000,0 1500,0"}},
        {"touching areas are no finding", {Diamond(0, 0, 1000), Diamond(2000, 0, 1000)}, 500, {}},
        {"three in a row: the outer pair's gap crosses the middle area",
         {Diamond(0, 0, 1000), Diamond(2500, 0, 1000), Diamond(5000, 400, 1000)},
         3500,
         {"1000,0 1500,0", "3500,0 4000,400"}},
        {"a repeated vertex is no edge to measure",
         {{1000, 0, 1000, 0, 0, 1000, -1000, 0, 0, -1000}, Diamond(2500, 0, 1000)},
         501,
         {"1000,0 1500,0"}},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(Spacing(c.areas, c.limit), c.findings) << c.name;
    }
}

// The spacing of the first area with itself, the others being the rest of
// the layer.
std::vector<std::string> WithinFirst(const std::vector<std::vector<std::int32_t>>& areas,
                                     std::uint32_t limit) {
    lPOLYGROUP* head = nullptr;
    for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
        lPOLYGROUP* group = GroupOf(*it);
        group->next = head;
        head = group;
    }
    lPOLYGROUP* first = head;
    GRP_QT set(head, true);
    FINDINGS findings;
    CheckSpacingWithinPolygon(*first, set, limit, findings);
    std::sort(findings.texts.begin(), findings.texts.end());
    return findings.texts;
}

// A 3000 by 2000 area with a slot 300 wide cut from its top edge down to 500.
const std::vector<std::int32_t> kSlotted = {0,    0,   3000, 0,   3000, 2000, 1650, 2000,
                                            1650, 500, 1350, 500, 1350, 2000, 0,    2000};

TEST(SpacingEngine, WithinOneOutline) {
    const DisplayUnitsScope units{kUnitsMil, 1000};
    struct CASE {
        const char* name;
        std::vector<std::vector<std::int32_t>> areas;
        std::uint32_t limit;
        std::size_t findings;
    };
    const CASE cases[] = {
        {"a slot narrower than the limit", {kSlotted}, 400, 1},
        {"a slot as wide as the limit", {kSlotted}, 300, 0},
        {"the slot bridged by a trace of another area",
         {kSlotted, {1450, 600, 1550, 600, 1550, 2500, 1450, 2500}},
         400,
         0},
        {"another area beside the slot, not in it",
         {kSlotted, {5000, 0, 5100, 0, 5100, 2500, 5000, 2500}},
         400,
         1},
        {"a thin trace: its sides enclose copper", {{0, 0, 5000, 0, 5000, 200, 0, 200}}, 400, 0},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(WithinFirst(c.areas, c.limit).size(), c.findings) << c.name;
    }
}

std::vector<std::int32_t> Box(const lRECT& b) {
    return {b.minx, b.miny, b.maxx, b.miny, b.maxx, b.maxy, b.minx, b.maxy};
}

// Random boxes, one per cell of a grid so that none touch: the nearest pair
// of the whole set has nothing between it, so it is found at a limit one
// above its length and nothing is found at its length; every finding then measures it.
TEST(SpacingEngine, TheGloballyNearestPairIsFoundExactlyAtItsLength) {
    const DisplayUnitsScope units{kUnitsMil, 1000};
    std::mt19937 random(11);
    for (int round = 0; round < 30; ++round) {
        std::vector<lRECT> boxes;
        for (std::int32_t cx = 0; cx < 5; ++cx) {
            for (std::int32_t cy = 0; cy < 4; ++cy) {
                if (random() % 4 == 0) {
                    continue;
                }
                const auto at = [&](std::int32_t cell) {
                    return cell * 3000 + static_cast<std::int32_t>(random() % 1000);
                };
                const std::int32_t x = at(cx);
                const std::int32_t y = at(cy);
                boxes.push_back({x, y, x + 300 + static_cast<std::int32_t>(random() % 1600),
                                 y + 300 + static_cast<std::int32_t>(random() % 1600)});
            }
        }
        std::uint32_t nearest = 0xFFFFFFFF;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                nearest = std::min(nearest, GapDistance(boxes[i], boxes[j]));
            }
        }
        if (nearest == 0xFFFFFFFF) {
            continue;
        }
        std::vector<std::vector<std::int32_t>> areas;
        for (const lRECT& b : boxes) {
            areas.push_back(Box(b));
        }
        EXPECT_TRUE(Spacing(areas, nearest).empty()) << "round " << round;
        const std::vector<std::uint32_t> lengths = Measured(areas, nearest + 1).lengths;
        ASSERT_FALSE(lengths.empty()) << "round " << round << " nearest " << nearest;
        EXPECT_EQ(*std::min_element(lengths.begin(), lengths.end()), nearest);
        EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), nearest);
    }
}

// The smallest distance between two areas of the set, each pair measured
// whole by the kernel's group distance.
std::uint32_t NearestAreaPair(GRP_QT& set) {
    std::vector<std::unique_ptr<GROUP_EDGE_TREES>> areas;
    set.ForEachGroup(
        [&](lPOLYGROUP* group) { areas.push_back(std::make_unique<GROUP_EDGE_TREES>(*group)); });
    std::uint32_t nearest = 0xFFFFFFFF;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            if (GapDistance(areas[i]->OutlinePoly()->box, areas[j]->OutlinePoly()->box) < nearest) {
                nearest = std::min(nearest, GroupToGroupDistance(*areas[i], *areas[j]));
            }
        }
    }
    return nearest;
}

class SpacingEngineOnCopper : public ReportingTest {
protected:
    void SetUp() override {
        if (!HaveSamples()) {
            GTEST_SKIP() << MissingSamplesText();
        }
    }

    Job job;
    CurrentJobScope scope{job};
};

// The nearest pair of areas of a real layer has nothing between it, so the
// engine finds it at one unit above its length, and nothing at its length.
TEST_F(SpacingEngineOnCopper, FindsTheNearestPairOfAreasExactlyAtItsLength) {
    for (const char* file : {"kicad-older/chibi_2024-F.Cu.gbr", "kicad-older/chibi_2024-B.Cu.gbr",
                             "allegro/l1_primary.art", "allegro/l2_gnd.art"}) {
        const int layer = ImportSampleGerber(file);
        ASSERT_NE(layer, 0) << file;
        GRP_QT set(static_cast<std::uint32_t>(layer), true);
        OUTLINE_SET_OPTIONS options;
        options.onlyVisible = true;
        AddLayerOutlinesToSet(set, options);
        const std::uint32_t nearest = NearestAreaPair(set);
        ASSERT_GT(nearest, 0U) << file;
        ASSERT_LT(nearest, 0xFFFFFFFFU) << file;
        FINDINGS atLength;
        CheckSpacingBetweenPolygons(set, nearest, atLength);
        EXPECT_TRUE(atLength.lengths.empty()) << file;
        FINDINGS above;
        CheckSpacingBetweenPolygons(set, nearest + 1, above);
        ASSERT_FALSE(above.lengths.empty()) << file << " nearest " << nearest;
        for (const std::uint32_t length : above.lengths) {
            EXPECT_EQ(length, nearest) << file;
        }
    }
}

// The farthest any vertex of one set lies from the boundary of the other set's
// groups whose boxes reach it.
std::uint32_t FarthestVertexFrom(GRP_QT& from, GRP_QT& to) {
    std::vector<std::unique_ptr<GROUP_EDGE_TREES>> areas;
    to.ForEachGroup(
        [&](lPOLYGROUP* group) { areas.push_back(std::make_unique<GROUP_EDGE_TREES>(*group)); });
    constexpr std::int32_t kReach = 100;
    std::uint32_t farthest = 0;
    from.ForEachGroup([&](lPOLYGROUP* group) {
        for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
            std::int32_t index = 0;
            do {
                const lPOINT p = poly->PointOf(index);
                std::uint32_t nearest = 0xFFFFFFFF;
                for (const auto& area : areas) {
                    lRECT box = area->OutlinePoly()->box;
                    box.Inflate(kReach);
                    if (box.ContainsPoint(p)) {
                        nearest = std::min(nearest, DistanceToGroupBoundary(*area, p.x, p.y));
                    }
                }
                farthest = std::max(farthest, nearest);
                index = poly->NextVertex(index);
            } while (index != 0);
        }
    });
    return farthest;
}

// kicad-older's pours come as contours stroked all round, which the layer's
// outline takes grown by half the stroke width: it covers what the union of
// every element's own outline covers, up to the rounding of the grown edges.
TEST_F(SpacingEngineOnCopper, StrokedPoursCoverWhatTheirStrokesCover) {
    const int layer = ImportSampleGerber("kicad-older/chibi_2024-B.Cu.gbr");
    ASSERT_NE(layer, 0);
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    int grown = 0;
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        STROKED_CONTOURS stroked(sublayer->chain, false);
        for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
            for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                grown += stroked.TakeGrown(r) != nullptr ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(grown, 3);

    GRP_QT taken(static_cast<std::uint32_t>(layer), true);
    AddLayerOutlinesToSet(taken, {});
    taken.FlattenTree();
    GRP_QT each(static_cast<std::uint32_t>(layer), true);
    UniteEachElementOutline(each, entry);
    EXPECT_EQ(CountPolyGroups(taken.Groups()), CountPolyGroups(each.Groups()));
    const double area = PolyGroupListArea(taken.Groups());
    EXPECT_NEAR(area, PolyGroupListArea(each.Groups()), 1e-5 * area);
    // Where two corners of a pour lie a few units apart, the union of their
    // strokes' round ends comes out as one arc, some hundredths of a mil off
    // the grown corners.
    const auto near = static_cast<std::uint32_t>(MilsToDbUnits(0.05));
    EXPECT_LE(FarthestVertexFrom(taken, each), near);
    EXPECT_LE(FarthestVertexFrom(each, taken), near);
}

} // namespace

} // namespace kv
