/*
 * Checks which board elements pass an area filter given as a box or as a line. A scope object sets
 * the area for its lifetime and restores the previous one, ChooseAreaTest picks a test to suit the
 * region's kind, and that test then judges the current element of the board. The current element
 * and the area sense are therefore shared state that must be set before a test is called. Routing
 * paths and components get their outlines from a geometry service, which the tests register and
 * remove again.
 */
#include "action_board.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/outlines/area_filter.hpp"
#include "routing_path_maker.hpp"

#include <deque>
#include <memory>
#include <vector>

namespace kv {

namespace {

// Each element in a REGION of its own, on layers 10 and up; the area is the
// box [0, 0, 100, 100].
class AreaFilterTest : public ActionBoardTest {
protected:
    // The order of these calls fixes the index of each element. BoxModes names the indexes 0 to 6
    // in an enum and other tests use bare numbers, so new elements belong at the end.
    AreaFilterTest() {
        Put(kFlash, [] { AddFlashElement({100, 50}); });
        Put(kFlash, [] { AddFlashElement({150, 50}); });
        Put(kStraight, [] { AddStraightElement({{-10, 50}, {110, 50}}); });
        Put(kStraight, [] { AddStraightElement({{10, 10}, {20, 20}}); });
        Put(kRegionKind, [] { AddRegionElement(NewSquareGroup({10, 10}, 20)); });
        Put(kRegionKind, [] { AddRegionElement(NewSquareGroup({90, 90}, 30)); });
        Put(kRegionKind, [] { AddRegionElement(NewSquareGroup({-50, -50}, 300)); });
    }

    template <typename Adder>
    void Put(std::uint8_t kind, Adder adder) {
        // The layer is 10 plus the number of elements so far, which gives each element a layer and
        // a region of its own.
        OpenRegion({kUnselectedBank, 10 + static_cast<std::int32_t>(elements.size()), 1}, kind,
                   kind == kFlash ? d10 : d11);
        adder();
        // Adding an element makes it the current one, so its position can be saved only after the
        // adder has run.
        elements.push_back(Board().currentDbp);
    }

    // The chosen test takes no argument and reads the current element, which is why that is set
    // first. A kind with no test counts as not passing.
    bool Passes(std::size_t element) {
        Board().currentDbp = elements[element];
        const AreaTest test = ChooseAreaTest(true, elements[element].region);
        return test != nullptr && test();
    }

    std::vector<DBP> elements;
};

TEST_F(AreaFilterTest, BoxModes) {
    enum {
        kFlashOnEdge,
        kFlashOutside,
        kCrossingDraw,
        kInnerDraw,
        kInnerRegion,
        kStraddling,
        kAround
    };
    struct Case {
        std::size_t element;
        std::int32_t mode;
        std::uint8_t sense;
        bool passes;
    };
    // The border belongs to the box, so the flash at x 100 is inside. Sense 0 is not simply the
    // opposite of sense 1: the straddling region fails whole mode in both senses, while the
    // crossing draw, with both ends outside, passes it with sense 0. The region around the box is
    // not whole inside it but does touch it.
    const Case cases[] = {
        {kFlashOnEdge, kAreaWhole, 1, true},     {kFlashOnEdge, kAreaWhole, 0, false},
        {kFlashOutside, kAreaWhole, 1, false},   {kFlashOutside, kAreaWhole, 0, true},
        {kCrossingDraw, kAreaWhole, 1, false},   {kCrossingDraw, kAreaWhole, 0, true},
        {kCrossingDraw, kAreaTouching, 1, true}, {kInnerDraw, kAreaWhole, 0, false},
        {kInnerDraw, kAreaTouching, 1, true},    {kInnerRegion, kAreaWhole, 1, true},
        {kInnerRegion, kAreaTouching, 0, false}, {kStraddling, kAreaWhole, 1, false},
        {kStraddling, kAreaWhole, 0, false},     {kStraddling, kAreaTouching, 1, true},
        {kAround, kAreaWhole, 1, false},         {kAround, kAreaTouching, 1, true},
    };
    const lRECT box{0, 0, 100, 100};
    for (const Case& c : cases) {
        const AreaFilterScope area(&box, c.mode);
        SetAreaSense(c.sense);
        EXPECT_EQ(Passes(c.element), c.passes)
            << c.element << " mode " << c.mode << " sense " << int{c.sense};
    }
    // The other tests here rely on sense 1 without setting it.
    SetAreaSense(1);
}

TEST_F(AreaFilterTest, LineMode) {
    const END_PTS line{{50, -10}, {50, 200}};
    const AreaFilterScope area(&line);
    // The line runs along x 50. Draw 2 crosses it, draw 3 and region 4 lie wholly to its left, and
    // the large region 6 covers it.
    EXPECT_TRUE(Passes(2));
    EXPECT_FALSE(Passes(3));
    EXPECT_FALSE(Passes(4));
    EXPECT_TRUE(Passes(6));
}

// In line mode a flash is tested against its pad's outline and an arc
// against its curve, not against their boxes.
TEST_F(AreaFilterTest, LineModeFollowsPadOutlinesAndArcs) {
    dcodes().Record(d10).shape = MakeShape(kShapeRound, 100, 0);
    const std::size_t pad = elements.size();
    Put(kFlash, [] { AddFlashElement({1000, 1000}); });
    const std::size_t arc = elements.size();
    Put(kArc, [] {
        lARC quarter = lARC::SetCircle({0, 0}, 100);
        quarter.start = {0, 100};
        quarter.end = {100, 0};
        // The mask is computed for the arc as it stands, so the ends must be set first.
        quarter.ComputeQuadrantMask();
        AddArcElement(quarter);
    });
    struct Case {
        const char* name;
        std::size_t element;
        END_PTS line;
        bool passes;
    };
    // The pad has radius 50. The second line cuts the corner of its box but passes about 64 from
    // the centre, so it misses the circle. For the arc of radius 100, the line to (200, 200)
    // crosses the curve near (71, 71), while the one to (50, 50) stops short of it although it
    // lies in the box.
    const Case cases[] = {
        {"through the pad", pad, {{1000, 900}, {1000, 1100}}, true},
        {"across the box corner only", pad, {{940, 1030}, {970, 1060}}, false},
        {"across the arc", arc, {{0, 0}, {200, 200}}, true},
        {"inside the arc's box", arc, {{0, 0}, {50, 50}}, false},
        {"beside the arc", arc, {{105, -20}, {105, 120}}, false},
    };
    for (const Case& c : cases) {
        const AreaFilterScope area(&c.line);
        EXPECT_EQ(Passes(c.element), c.passes) << c.name;
    }
    dcodes().Record(d10).shape = MakeShape(kShapePolygon, 0, 0);
    const END_PTS line{{1000, 900}, {1000, 1100}};
    const AreaFilterScope area(&line);
    // Without an outline no test is offered at all, which is checked directly because Passes would
    // report it as a plain false.
    EXPECT_EQ(ChooseAreaTest(true, elements[pad].region), nullptr) << "no outline";
}

// Each path's own line as its compensated polygon, cut by a 100 tool.
class AREA_ROUT_GEOMETRY : public ElementGeometryServices {
public:
    // The pointer leads into the path itself and is valid only as long as the path is.
    const lPOLY* GetCompensatedPath(const ROUTING_PATH& path) override { return &path.path; }
    std::int32_t GetToolDiameter(const ROUTING_PATH& /*path*/) override { return 100; }
};

TEST_F(AreaFilterTest, RoutPathsAnswerThroughTheirToolOutline) {
    const auto putPath = [this](std::int32_t y) {
        const std::size_t index = elements.size();
        Put(kRoutingPath, [y] { AddRecordToCurrentRegion(NewPathRecord({{0, y}, {1000, y}}, 0)); });
        // The diameter table is indexed by the region's D-code, which both paths share.
        tools().diameter[elements[index].region->dcode] = 100;
        return index;
    };
    const std::size_t crossing = putPath(0);
    const std::size_t beside = putPath(500);
    const END_PTS line{{500, -100}, {500, 100}};
    {
        const AreaFilterScope area(&line);
        EXPECT_FALSE(Passes(crossing)) << "no tool, no outline";
    }
    AREA_ROUT_GEOMETRY geometry;
    SetElementGeometryServices(&geometry);
    const lRECT box{400, -10, 600, 10};
    struct Case {
        const char* name;
        std::size_t path;
        bool onLine;
        bool passes;
    };
    // A tool of 100 sweeps 50 to each side, so the path at y 0 covers -50 to 50 and meets the box.
    // The path at y 500 stays far above the box, which ends at y 10.
    const Case cases[] = {
        {"line across the path", crossing, true, true},
        {"box in the tool's band", crossing, false, true},
        {"path beside the box", beside, false, false},
    };
    for (const Case& c : cases) {
        // Both branches create a new scope, so the chosen one is built directly in the variable
        // and is not copied.
        const AreaFilterScope area =
            c.onLine ? AreaFilterScope(&line) : AreaFilterScope(&box, kAreaTouching);
        EXPECT_EQ(Passes(c.path), c.passes) << c.name;
    }
    // The service is a local object and must be unregistered before it is destroyed.
    SetElementGeometryServices(nullptr);
}

// Each component's package is a 100-square at its position.
class AREA_PACKAGE_GEOMETRY : public ElementGeometryServices {
public:
    // Each call adds another outline and package, and they are kept until the service goes away,
    // since callers hold pointers to them.
    const COMPONENT_PACKAGE* GetComponentPackage(const QXT::ComponentInfo& component) override {
        outlines.emplace_back(NewSquareGroup(component.center, 100));
        packages.emplace_back().placedOutline = outlines.back().get();
        return &packages.back();
    }

    std::vector<GroupListPtr> outlines;
    // A deque keeps its elements in place when it grows at the end, so package pointers returned
    // earlier stay valid; a vector could move them.
    std::deque<COMPONENT_PACKAGE> packages;
};

// A component whose package reaches into the box passes the touching mode,
// one beside it does not. A component's box is its package's, so the
// package is in place before the components are made.
TEST_F(AreaFilterTest, ComponentsAnswerThroughTheirPackage) {
    const auto putComponent = [this](lPOINT position) {
        const std::size_t index = elements.size();
        Put(kComponent, [position] {
            auto* record = new COMPONENT_RECORD;
            record->component = std::make_shared<QXT::ComponentInfo>();
            record->component->center = position;
            AddRecordToCurrentRegion(record);
        });
        return index;
    };
    AREA_PACKAGE_GEOMETRY geometry;
    SetElementGeometryServices(&geometry);
    const std::size_t reaching = putComponent({-50, -50});
    const std::size_t beside = putComponent({150, 0});
    const lRECT box{0, 0, 100, 100};
    const AreaFilterScope area(&box, kAreaTouching);
    EXPECT_TRUE(Passes(reaching));
    EXPECT_FALSE(Passes(beside));
    SetElementGeometryServices(nullptr);
}

TEST_F(AreaFilterTest, ScopesNestAndRestore) {
    const lRECT outer{0, 0, 100, 100};
    const lRECT inner{140, 40, 160, 60};
    const AreaFilterScope first(&outer, kAreaWhole);
    {
        const AreaFilterScope second(&inner, kAreaTouching);
        // The inner box reaches only the flash at (150, 50). Once the inner scope ends, the outer
        // box and its whole mode apply again and the two answers swap.
        EXPECT_TRUE(Passes(1));
        EXPECT_FALSE(Passes(0));
    }
    EXPECT_FALSE(Passes(1));
    EXPECT_TRUE(Passes(0));
    EXPECT_TRUE(ChooseAreaTest(false, elements[1].region) != nullptr);
}

} // namespace

} // namespace kv
