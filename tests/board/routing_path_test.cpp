/*
 * Tests routing paths: a programmed polygon, the tool-centre polygon offset from it by half the
 * tool's diameter, and the lead edges that join it. Most tests start from Square, which makes a
 * path with the fixture's tool and then sets its compensation, so the tool table must be filled
 * first. They change the tool, side, direction, lead or join point, and compare flags, boxes and
 * lead edges with values worked out by hand. Later tests cover copies with and without the cached
 * polygon, and the rebuilding of stored paths after a tool's diameter changes.
 */
#include "board/elements/element_adding.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_outlines.hpp"
#include "board/routing/routing_path.hpp"
#include "board_fixture.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rotation.hpp"
#include "routing_path_maker.hpp"

#include <cmath>

namespace kv {

namespace {

constexpr std::uint32_t kTool = 3;
// Runs counter-clockwise with a perimeter of 40000, so the inside lies to the left of travel and
// the outside to the right. The expected positions and lengths below rest on this.
const std::vector<lPOINT> kSquare{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};

class RoutingPathTest : public BoardTest {
protected:
    RoutingPathTest() {
        SetDisplayUnits(kUnitsInch);
        // Half of this diameter, 500, is the offset seen in the expected boxes, unless a test
        // changes the table.
        tools().diameter[kTool] = 1000;
    }

    // A counter-clockwise 10000 square, compensated as given.
    static ROUTING_PATH Square(int compensation) {
        ROUTING_PATH path;
        MakeRoutingPath(path, PolylineOf(kSquare, false), kTool, 0, 0);
        SetCompensation(path, compensation);
        return path;
    }
};

TEST_F(RoutingPathTest, AToolOfDiameterOneOrNoneLeavesTheProgrammedPath) {
    for (const std::int32_t diameter : {1, 0}) {
        tools().diameter[kTool] = diameter;
        const ROUTING_PATH path = Square(kCompensationRight);
        EXPECT_EQ(GetCompensation(path), kCompensationRight) << diameter;
        EXPECT_EQ(GetCompensationOffset(path), 0) << diameter;
        // The addresses are compared: with no offset the call hands back the programmed path
        // itself, not an equal copy. The chosen side is still remembered.
        EXPECT_EQ(&GetCompensatedPath(path), &path.path) << diameter;
        EXPECT_TRUE(IsCompensationValid(path)) << diameter;
    }
}

TEST_F(RoutingPathTest, TheToolCentreLiesOnTheSideOfTravelAndFollowsTheTool) {
    const ROUTING_PATH right = Square(kCompensationRight);
    // Right is outside, so the box grows by the radius: 0 - 500 and 10000 + 500. Left shrinks it
    // to 500 and 9500.
    EXPECT_EQ(GetCompensatedPath(right).box, (lRECT{-500, -500, 10500, 10500}));
    EXPECT_EQ(GetCompensatedPath(right).ComputeOrientation(), 0);
    const ROUTING_PATH left = Square(kCompensationLeft);
    EXPECT_EQ(GetCompensatedPath(left).box, (lRECT{500, 500, 9500, 9500}));
    EXPECT_EQ(GetRoutingPathExtent(left, true), (lRECT{0, 0, 10000, 10000}));
    EXPECT_EQ(OrientationName(left), "CCW");
    EXPECT_EQ(CompensationName(left), "Left");

    // The path is const and is not touched between the calls, yet the next result uses the new
    // radius of 1000. The tool-centre polygon therefore follows the tool table as it stands when
    // asked for.
    tools().diameter[kTool] = 2000;
    EXPECT_EQ(GetCompensatedPath(left).box, (lRECT{1000, 1000, 9000, 9000}));
}

// The offset of an inner contour smaller than the tool leaves no path: the
// path keeps its flags and says so, and drawing reads the programmed path.
TEST_F(RoutingPathTest, AnInnerContourSmallerThanTheToolKeepsItsFlags) {
    ROUTING_PATH path;
    // The contour is 400 wide and the radius will be 1000, so an inward offset has no room. The
    // 10000 square at the end keeps a side of 10000 - 2 * 1000 = 8000 with the same tool and stays
    // valid.
    MakeRoutingPath(path, PolylineOf({{0, 0}, {400, 0}, {400, 400}, {0, 400}}, false), kTool, 0, 0);
    tools().diameter[kTool] = 2000;
    SetCompensation(path, kCompensationLeft);
    // Left is stored as kPathCompensated without kPathToolRight, so a compensated path with no
    // side flag means left.
    EXPECT_EQ(path.flags, kPathCompensated);
    EXPECT_FALSE(IsCompensationValid(path));
    EXPECT_EQ(&GetCompensatedPath(path), &path.path);
    EXPECT_EQ(GetCompensation(path), kCompensationLeft);
    EXPECT_TRUE(IsCompensationValid(Square(kCompensationLeft)));
}

// Without a lead a new path is joined at its first tool-centre vertex, also
// where that vertex begins an arc about a corner; a join point anywhere
// keeps its place through its position.
TEST_F(RoutingPathTest, JoinPointsKeepTheirPlaceThroughTheirPosition) {
    tools().diameter[kTool] = 100000;
    ROUTING_PATH triangle;
    // The sides are 800000, 600000 and 1000000 long, and the tool runs 50000 outside them, with
    // arcs about the corners.
    MakeRoutingPath(triangle, PolylineOf({{0, 0}, {800000, 0}, {800000, 600000}}, false), kTool, 0,
                    kPathCompensated | kPathToolRight);
    EXPECT_EQ(triangle.leadIn.EndPoint(), GetCompensatedPath(triangle).PointOf(0));
    const lPOLY& centre = GetCompensatedPath(triangle);
    const std::int32_t mil = MilsToDbUnits(1.0);
    // The first two points lie on the arc about the corner at 0, 0: 46985 and 17101 give a radius
    // of 50000 after rounding. The third lies on the offset of the sloping side. The last is 2 mil
    // before the end of the bottom edge, just beyond the distance at which a join point snaps to a
    // vertex.
    for (const lPOINT join : {lPOINT{-46985, 17101}, lPOINT{-46985, -17101}, lPOINT{70001, 115001},
                              lPOINT{800000 - 2 * mil, -50000}}) {
        ASSERT_LE(centre.DistanceToBoundary(join.x, join.y), 1u) << join.x << "," << join.y;
        // The same path is moved each time, so every move starts from the join point left by the
        // one before.
        ASSERT_TRUE(MoveJoinPoint(triangle, join.x, join.y));
        EXPECT_EQ(triangle.leadIn.EndPoint(), join) << join.x << "," << join.y;
    }
}

TEST_F(RoutingPathTest, CompensationNoneClearsEveryFlag) {
    ROUTING_PATH path = Square(kCompensationRight);
    SetConnectorArcsRemoved(path, true);
    EXPECT_EQ(path.flags, kPathCompensated | kPathToolRight | kPathConnectorArcsRemoved);
    // False here means that the side was already set and nothing changed.
    EXPECT_FALSE(SetCompensation(path, kCompensationRight));
    EXPECT_TRUE(SetCompensation(path, kCompensationNone));
    EXPECT_EQ(path.flags, 0);
    // The flag for removed connector arcs was cleared together with the compensation, so choosing
    // a side again does not bring it back.
    EXPECT_TRUE(SetCompensation(path, kCompensationLeft));
    EXPECT_EQ(path.flags, kPathCompensated);
}

// Reversing keeps the tool on its physical side; setting the orientation
// keeps the side flag. A mirror turns right into left.
TEST_F(RoutingPathTest, ReverseOrientationAndMirrorAndTheToolSide) {
    struct Case {
        const char* name;
        void (*change)(ROUTING_PATH&);
        int compensation;
        const char* orientation;
    };
    // Each change turns the path clockwise, but the side differs. Reversing must swap right for
    // left to stay outside, while setting the orientation keeps right, which on a clockwise path
    // is the inside.
    const Case cases[] = {
        {"reverse", [](ROUTING_PATH& p) { ReverseRoutingPath(p); }, kCompensationLeft, "CW"},
        {"orientation", [](ROUTING_PATH& p) { SetRoutingPathOrientation(p, kPathCW); },
         kCompensationRight, "CW"},
        {"mirror",
         [](ROUTING_PATH& p) {
             // MirrorRoutingPath takes no transform of its own, so the mirror has to be in force
             // through this scope object while it runs.
             const ScopedTransformState state(MirrorPointX);
             MirrorRoutingPath(p);
         },
         kCompensationLeft, "CW"},
        {"transform",
         [](ROUTING_PATH& p) {
             const ScopedTransformState state(MirrorPointX);
             EXPECT_TRUE(p.Transform());
         },
         kCompensationLeft, "CW"},
    };
    for (const Case& c : cases) {
        ROUTING_PATH path = Square(kCompensationRight);
        c.change(path);
        EXPECT_EQ(GetCompensation(path), c.compensation) << c.name;
        EXPECT_EQ(OrientationName(path), c.orientation) << c.name;
    }
    ROUTING_PATH reversed = Square(kCompensationRight);
    ReverseRoutingPath(reversed);
    EXPECT_EQ(GetCompensatedPath(reversed).box, GetCompensatedPath(Square(kCompensationRight)).box);
    ROUTING_PATH open;
    MakeRoutingPath(open, PolylineOf({{0, 0}, {100, 0}}, true), kTool, 0, 0);
    ReverseRoutingPath(open);
    // Reversing leaves an open path's points in their order.
    EXPECT_EQ(PathPoints(open), (std::vector<lPOINT>{{0, 0}, {100, 0}}));
}

TEST_F(RoutingPathTest, ArcsToChordsReplacesEveryArcOnce) {
    ROUTING_PATH path;
    lPOLY circle = CirclePolygon({0, 0}, 10000);
    MakeRoutingPath(path, circle, kTool, 0, 0);
    SetCompensation(path, 1);
    ARC_CHORD_PARAMS params;
    params.method = kChordByAngle;
    params.chordAngle = 30;
    ASSERT_TRUE(RoutingPathArcsToChords(path, params));
    EXPECT_FALSE(path.path.HasArcEntry());
    EXPECT_FALSE(path.path.IsOpen());
    EXPECT_EQ(path.flags & kPathCompensated, kPathCompensated);
    // The first call left no arc to replace, so the second reports no change.
    EXPECT_FALSE(RoutingPathArcsToChords(path, params));
}

TEST_F(RoutingPathTest, NewPathsOfTooFewOrTwoClosedPoints) {
    lPOLY single = PolylineOf({{5, 5}}, true);
    EXPECT_FALSE(NewRoutingPath(single, kTool, kCompensationNone).has_value());
    // Two equal points are refused just like a single one: there is no length to route.
    lPOLY repeated = PolylineOf({{5, 5}, {5, 5}}, true);
    EXPECT_FALSE(NewRoutingPath(repeated, kTool, kCompensationNone).has_value());
    lPOLY twoClosed = PolylineOf({{0, 0}, {3000, 0}}, false);
    const std::optional<ROUTING_PATH> path = NewRoutingPath(twoClosed, kTool, kCompensationLeft);
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(path->path.IsOpen());
    // A closed polygon of two points encloses nothing, so it becomes an open path that goes out
    // and back, with the first point repeated at the end.
    EXPECT_EQ(PathPoints(*path), (std::vector<lPOINT>{{0, 0}, {3000, 0}, {0, 0}}));
    EXPECT_EQ(GetCompensation(*path), kCompensationLeft);
}

TEST_F(RoutingPathTest, EqualityAllowsATinyPositionGapAndIgnoresPrecedence) {
    ROUTING_PATH a = Square(kCompensationNone);
    ROUTING_PATH b = a;
    a.lead.position = 0.3;
    // A gap of 0.0005 still counts as equal, while the 0.002 tried further down does not.
    b.lead.position = 0.3005;
    b.precedence = 21;
    EXPECT_TRUE(RoutingPathsEqual(a, b));
    b.lead.position = 0.302;
    EXPECT_FALSE(RoutingPathsEqual(a, b));
    // Set back to the same position, so that the tool is the only difference left that can matter.
    b.lead.position = 0.3;
    b.tool = kTool + 1;
    EXPECT_FALSE(RoutingPathsEqual(a, b));
}

TEST_F(RoutingPathTest, PositionsNameAPlaceCounterClockwiseFromTheReferenceVertex) {
    const lPOLY square = PolylineOf(kSquare, false);
    const lPOLY clockwise = PolylineOf({{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}}, false);
    // Both polygons cover the same square in opposite directions and must give the same answers.
    // Position 0 is the corner at 10000, 10000, and a quarter of 40000 leads to 0, 10000. The
    // point 0, 5000 lies 10000 + 5000 = 15000 along, and 15000 / 40000 = 0.375.
    for (const lPOLY* poly : {&square, &clockwise}) {
        std::int32_t vertex = 0;
        EXPECT_EQ(PointAtPosition(*poly, 0.0, vertex, 0), (lPOINT{10000, 10000}));
        EXPECT_EQ(PointAtPosition(*poly, 1.0, vertex, 0), (lPOINT{10000, 10000}));
        EXPECT_EQ(PointAtPosition(*poly, 0.25, vertex, 0), (lPOINT{0, 10000}));
        EXPECT_DOUBLE_EQ(PositionOnPath(*poly, 0, 5000), 0.375);
    }
}

TEST_F(RoutingPathTest, AJoinPointWithinOneAndAHalfMilIsTheVertex) {
    const lPOLY square = PolylineOf(kSquare, false);
    const std::int32_t mil = MilsToDbUnits(1.0);
    const double corner = PositionOnPath(square, 10000, 0);
    struct Case {
        std::int32_t gap;
        bool snapped;
    };
    // The limit itself still snaps: 1 and 1.5 mil give the corner, 2 mil does not.
    for (const Case c : {Case{mil, true}, Case{MilsToDbUnits(1.5), true}, Case{2 * mil, false}}) {
        LEAD_SPEC lead{.kind = kStraightLead};
        LeadSpecFromPoints(lead, {lPOINT{0, -1000}, lPOINT{10000 - c.gap, 0}}, square);
        // Exact comparison of doubles is intended, since a snapped join point must take the
        // vertex's own position and not one close to it.
        EXPECT_EQ(lead.position == corner, c.snapped) << c.gap;
        EXPECT_EQ(lead.kind, kStraightLead);
    }
}

TEST_F(RoutingPathTest, TheOverlapRunsOnFromTheJoinPointModuloThePerimeter) {
    struct Case {
        double perimeters;
        lPOINT overlapEnd;
    };
    // One perimeter is passed as 40.0, so 1.0 of overlap is 1000 units here. For 1.25 the value
    // 50.0 is 50000 units, of which 10000 remain after a full turn: 5000 to the corner and 5000 up
    // the right side. A whole turn counts as no overlap.
    for (const Case c : {Case{1.0, {5000, 0}}, Case{1.25, {10000, 5000}}, Case{0.0, {5000, 0}}}) {
        ROUTING_PATH path = Square(kCompensationNone);
        ASSERT_TRUE(SetLead(path, {5000, 0}, {4000, -1000}, kStraightLead, 40.0 * c.perimeters));
        EXPECT_EQ(path.leadIn, lPOLY_EDGE::Straight({4000, -1000}, {5000, 0}));
        EXPECT_EQ(path.leadOut.StartPoint(), c.overlapEnd) << c.perimeters;
        const double overlap = c.perimeters == 1.25 ? 10000.0 : 0.0;
        // Each straight lead spans 1000 by 1000, so the two add 2 * sqrt(2) * 1000 to the path and
        // its overlap.
        EXPECT_NEAR(GetRoutingPathLength(path), 40000.0 + overlap + 2 * std::sqrt(2.0) * 1000.0,
                    1e-6)
            << c.perimeters;
    }
}

TEST_F(RoutingPathTest, NoLeadAddsNothingToLengthOrBox) {
    ROUTING_PATH path = Square(kCompensationNone);
    ASSERT_TRUE(SetLead(path, {5000, 0}, {4000, -1000}, kStraightLead, 10.0));
    // The overlap of 10.0 carries the lead-out to 10000, 5000, where it leaves 1000 outward and so
    // reaches x = 11000. The lead-in accounts for y = -1000.
    EXPECT_EQ(GetRoutingPathExtent(path, false), (lRECT{0, -1000, 11000, 10000}));
    ClearLead(path);
    EXPECT_EQ(path.lead.kind, kNoLead);
    // Without a lead, the edge shrinks to a single point on the first vertex, which is why it adds
    // neither length nor extent.
    EXPECT_EQ(path.leadIn, lPOLY_EDGE::Straight({0, 0}, {0, 0}));
    EXPECT_EQ(GetRoutingPathExtent(path, false), (lRECT{0, 0, 10000, 10000}));
    EXPECT_DOUBLE_EQ(GetRoutingPathLength(path), 40000.0);
}

// The tool runs outside (right of a counter-clockwise path): a lead from
// outside is taken, one from inside refused, and one starting ahead of the
// join point runs the path the other way with the tool kept outside.
TEST_F(RoutingPathTest, LeadsOnACompensatedPath) {
    struct Case {
        const char* name;
        lPOINT start;
        bool taken;
        const char* orientation;
        int compensation;
    };
    // The join point lies on the tool-centre edge at y = -500, where travel is towards growing x.
    // A start at x = 6000 is ahead of 5000, so the path is turned to make it lie behind; the
    // outside is then on the left.
    const Case cases[] = {
        {"outside, behind", {4000, -1500}, true, "CCW", kCompensationRight},
        {"inside", {4000, 500}, false, "CCW", kCompensationRight},
        {"ahead", {6000, -1500}, true, "CW", kCompensationLeft},
    };
    for (const Case& c : cases) {
        ROUTING_PATH path = Square(kCompensationRight);
        // Kept to show that a refused lead leaves the join point where it was.
        const lPOINT before = path.leadIn.EndPoint();
        EXPECT_EQ(SetLead(path, {5000, -500}, c.start, kStraightLead, 0.5), c.taken) << c.name;
        EXPECT_EQ(OrientationName(path), c.orientation) << c.name;
        EXPECT_EQ(GetCompensation(path), c.compensation) << c.name;
        if (!c.taken) {
            EXPECT_EQ(path.lead.kind, kNoLead) << c.name;
            EXPECT_EQ(path.leadIn.EndPoint(), before) << c.name;
            continue;
        }
        EXPECT_EQ(path.leadIn, lPOLY_EDGE::Straight(c.start, {5000, -500})) << c.name;
        // A taken lead starts level with or behind the join point as seen along the final
        // direction of travel.
        EXPECT_LE(path.lead.along, 0.0) << c.name;
        EXPECT_FALSE(GetCompensatedPath(path).ContainsPoint(path.leadOut.EndPoint().x,
                                                            path.leadOut.EndPoint().y))
            << c.name;
    }
}

TEST_F(RoutingPathTest, ArcLeadsAreTangentAndALeadOnTheTangentIsStraight) {
    ROUTING_PATH path = Square(kCompensationNone);
    ASSERT_TRUE(SetLead(path, {5000, 0}, {4000, -1000}, kArcLead, 0.0));
    ASSERT_TRUE(path.leadIn.IsArc());
    // The tangent at the join point is horizontal, so the centre must lie straight below it. At
    // 5000, -1000 it is 1000 away from both the start and the join point. The lead-out mirrors the
    // arc about the same centre.
    EXPECT_EQ(path.leadIn.centre, (lPOINT{5000, -1000}));
    EXPECT_EQ(path.leadIn.StartPoint(), (lPOINT{4000, -1000}));
    EXPECT_EQ(path.leadIn.EndPoint(), (lPOINT{5000, 0}));
    EXPECT_EQ(path.leadOut.StartPoint(), (lPOINT{5000, 0}));
    EXPECT_EQ(path.leadOut.EndPoint(), (lPOINT{6000, -1000}));
    EXPECT_EQ(path.leadOut.centre, (lPOINT{5000, -1000}));

    // This start lies on the tangent itself, where no circle can both touch the path at the join
    // point and pass through the start.
    ASSERT_TRUE(SetLead(path, {5000, 0}, {3000, 0}, kArcLead, 0.0));
    EXPECT_FALSE(path.leadIn.IsArc());
    EXPECT_EQ(path.leadIn, lPOLY_EDGE::Straight({3000, 0}, {5000, 0}));
}

TEST_F(RoutingPathTest, LeadsThatCannotBeSet) {
    ROUTING_PATH path = Square(kCompensationNone);
    EXPECT_FALSE(SetLead(path, {5000, 20}, {4000, -1000}, kStraightLead, 0.0)) << "off the path";
    EXPECT_FALSE(SetLead(path, {5000, 0}, {5000, 0}, kStraightLead, 0.0)) << "start on the join";
    ROUTING_PATH open;
    MakeRoutingPath(open, PolylineOf({{0, 0}, {10000, 0}}, true), kTool, 0, 0);
    EXPECT_FALSE(SetLead(open, {5000, 0}, {4000, -1000}, kStraightLead, 0.0)) << "open";
    EXPECT_EQ(open.lead.kind, kNoLead);
}

TEST_F(RoutingPathTest, SetJoinPointOnAnOpenPathPicksAnEnd) {
    ROUTING_PATH path;
    MakeRoutingPath(path, PolylineOf({{0, 0}, {10000, 0}, {10000, 5000}}, true), kTool, 0, 0);
    // The near end is already the start, so nothing changes and the answer is false.
    EXPECT_FALSE(SetJoinPoint(path, 100, 0, false));
    EXPECT_EQ(PathPoints(path).front(), (lPOINT{0, 0}));
    // The point is nearer to the last vertex, so the order of the points is turned round to start
    // there.
    EXPECT_TRUE(SetJoinPoint(path, 10000, 4900, false));
    EXPECT_EQ(PathPoints(path), (std::vector<lPOINT>{{10000, 5000}, {10000, 0}, {0, 0}}));
    EXPECT_EQ(GetRoutingPathStart(path), (lPOINT{10000, 5000}));
}

TEST_F(RoutingPathTest, SetJoinPointOnAClosedPathTakesTheNearestPointOrItsEdgeMiddle) {
    ROUTING_PATH path = Square(kCompensationNone);
    ASSERT_TRUE(SetJoinPoint(path, 2000, -300, false));
    EXPECT_EQ(path.leadIn.EndPoint(), (lPOINT{2000, 0}));
    // With the last argument true, the nearest place only selects the edge, here x = 10000, and
    // the join point goes to its middle at y = 5000.
    ASSERT_TRUE(SetJoinPoint(path, 10200, 1000, true));
    EXPECT_EQ(path.leadIn.EndPoint(), (lPOINT{10000, 5000}));
    EXPECT_EQ(path.lead.kind, kNoLead);
}

// A path moved, copied and flattened keeps what it should; the stored lead
// edges of a lead give that lead back.
TEST_F(RoutingPathTest, MovesCopiesAndLeadEdges) {
    ROUTING_PATH path = Square(kCompensationRight);
    ASSERT_TRUE(SetLead(path, {5000, -500}, {4000, -1500}, kArcLead, 0.5));
    const ROUTING_PATH copy = path;
    EXPECT_EQ(copy, path);
    // The copy owns a separate tool-centre polygon with equal contents, so a change to one path
    // cannot show through in the other.
    EXPECT_NE(&GetCompensatedPath(copy), &GetCompensatedPath(path));
    EXPECT_EQ(GetCompensatedPath(copy), GetCompensatedPath(path));

    LEAD_SPEC lead;
    // The edges are measured against the tool-centre polygon, because that is where the lead
    // joins, not against the programmed one.
    LeadSpecFromEdges(lead, {path.leadIn, path.leadOut}, GetCompensatedPath(path), 1000);
    EXPECT_EQ(lead.kind, kArcLead);
    EXPECT_DOUBLE_EQ(lead.position, path.lead.position);
    EXPECT_DOUBLE_EQ(lead.overlap, 0.5);
    EXPECT_DOUBLE_EQ(lead.along, path.lead.along);
    EXPECT_DOUBLE_EQ(lead.across, path.lead.across);

    path.Move({100, -200});
    // The move shifts the lead edges and the tool-centre box together: 4000 + 100 and -1500 - 200,
    // then -500 + 100 and -500 - 200.
    EXPECT_EQ(path.leadIn.StartPoint(), (lPOINT{4100, -1700}));
    EXPECT_EQ(GetCompensatedPath(path).box, (lRECT{-400, -700, 10600, 10300}));
    EXPECT_GT(path.MemorySize(), copy.MemorySize() - 1);

    ROUTING_PATH uncached;
    CopyRoutingPathNoCache(uncached, path);
    // The null pointer and the smaller size are checked before GetCompensatedPath is asked for the
    // polygon this copy was made without.
    EXPECT_EQ(uncached.compensation.polygon, nullptr);
    EXPECT_LT(uncached.MemorySize(), path.MemorySize());
    EXPECT_EQ(GetCompensatedPath(uncached), GetCompensatedPath(path));
}

// A new tool diameter leaves the stored paths' tool-centre polygons stale
// until the idle step makes them again, once.
TEST_F(RoutingPathTest, TheIdleStepRebuildsPathsOfAToolWhoseDiameterChanged) {
    ROUTING_OUTLINE_WATCH watch;
    OpenRegion({kUnselectedBank, 2, 1}, kRoutingPath, kTool);
    auto* record = new ROUTING_PATH_RECORD;
    record->path = Square(kCompensationLeft);
    ASSERT_TRUE(SetLead(record->path, {5000, 500}, {4000, 1500}, kStraightLead, 0.0));
    AddRecordToCurrentRegion(record);
    // Called before the diameter changes, to show that a path in step with its tool is left alone.
    EXPECT_FALSE(RebuildStaleRoutingOutlines(watch));
    tools().diameter[kTool] = 2000;
    EXPECT_TRUE(RebuildStaleRoutingOutlines(watch));
    EXPECT_EQ(record->path.compensation.diameter, 2000);
    // The inward offset is now 1000 instead of 500, so the join point moves up from y = 500 with
    // it. It keeps x = 5000, since its position of 0.625 round the path still names the middle of
    // the bottom edge.
    EXPECT_EQ(record->path.leadIn.EndPoint(), (lPOINT{5000, 1000}));
    EXPECT_FALSE(RebuildStaleRoutingOutlines(watch));
}

} // namespace

} // namespace kv
