/*
 * Checks the sequence of plunges, moves and retracts that WalkRoutingPath reports through its
 * three callbacks. Each test builds a path for one tool, adds a lead, a moved join or compensation
 * where needed, and lets WALK_LOG turn the calls into text lines to compare. The tool's diameter
 * comes from the board of the job opened by the fixture, so a test that needs another size changes
 * it there. The option bits select displaced output, chords, full arcs and the moved plunge.
 */
#include "board/job.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "camcommon/output_format.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "io/nc/routing_path_walk.hpp"
#include "platform/recording/recording_platform.hpp"
#include "routing_path_maker.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

constexpr std::uint32_t kTool = 2;
// Counterclockwise, so right compensation lies outside the square and left compensation inside it.
const std::vector<lPOINT> kSquare{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};

std::string PointText(lPOINT p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// The callback calls of one walk, one line each: "P" plunge, "M" move (an
// arc with its radius and turn, "*" on the last), "R" retract ("E" with the
// end flag).
struct WALK_LOG {
    std::vector<std::string> lines;

    // Lines are appended and never cleared, so a test that compares a whole walk starts with a new
    // log.
    void Walk(const ROUTING_PATH& path, bool endFlag, std::uint8_t options,
              const ROUT_WALK_CONTEXT& context = {}) {
        WalkRoutingPath(
            path, endFlag,
            [this](const lPOLY_EDGE& edge, bool last) {
                std::string line =
                    "M " + PointText(edge.StartPoint()) + ">" + PointText(edge.EndPoint());
                if (edge.IsArc()) {
                    line += " r" + std::to_string(edge.radius) +
                            ((edge.flags & EF_CCW) != 0 ? " ccw" : " cw");
                }
                // The walk reports a last move only when endFlag is set; without it the final move
                // has no star and the retract no E.
                lines.push_back(line + (last ? " *" : ""));
            },
            [this](lPOINT p) { lines.push_back("P " + PointText(p)); },
            [this](lPOINT p, bool end) {
                lines.push_back("R " + PointText(p) + (end ? " E" : ""));
            },
            options, context);
    }
};

class RoutingPathWalkTest : public ::testing::Test {
protected:
    RoutingPathWalkTest() {
        SetDisplayUnits(kUnitsInch);
        // The radius is 500, which is the distance of the tool-centre line from the contour in the
        // compensated tests.
        scope.board().tools.diameter[kTool] = 1000;
    }

    static ROUTING_PATH Square(int compensation) {
        // The false makes the contour closed: the walk adds the edge from the last point back to
        // the first.
        ROUTING_PATH path = PathThrough(kSquare, kTool, false);
        SetCompensation(path, compensation);
        return path;
    }

    // Declared before scope, so the platform exists before the job is opened and is destroyed
    // after the job is closed.
    kv::platform::RecordingPlatform platform;
    JobScope scope;
};

TEST_F(RoutingPathWalkTest, WalksRecordTheirCallsInCuttingOrder) {
    struct Case {
        const char* name;
        ROUTING_PATH path;
        bool endFlag;
        std::vector<std::string> lines;
    };
    ROUTING_PATH atVertex = Square(kCompensationNone);
    // Moving the join point changes where a closed contour is entered and left, not its shape. At
    // a vertex the four edges are only reordered; inside an edge that edge is cut in two pieces,
    // giving five moves.
    ASSERT_TRUE(MoveJoinPoint(atVertex, 10000, 0));
    ROUTING_PATH midEdge = Square(kCompensationNone);
    ASSERT_TRUE(MoveJoinPoint(midEdge, 5000, 0));
    ROUTING_PATH lead = Square(kCompensationNone);
    // The arguments are the join, the start of the lead, its form and the overlap in tool
    // diameters. With an overlap of 1.0 and a tool of 1000, cutting goes on from the join at x
    // 5000 to x 6000. The lead-out then mirrors the lead-in and ends at (7000, -1000). The overlap
    // of 0.5 below stops at 5500 and ends at (6500, -1000).
    ASSERT_TRUE(SetLead(lead, {5000, 0}, {4000, -1000}, kStraightLead, 1.0));
    ROUTING_PATH shortOverlap = Square(kCompensationNone);
    ASSERT_TRUE(SetLead(shortOverlap, {5000, 0}, {4000, -1000}, kStraightLead, 0.5));

    const Case cases[] = {
        {"open",
         PathThrough({{0, 0}, {1000, 0}, {1000, 1000}}, kTool),
         true,
         {"P 0,0", "M 0,0>1000,0", "M 1000,0>1000,1000 *", "R 1000,1000 E"}},
        {"one edge",
         PathThrough({{0, 0}, {1000, 0}}, kTool),
         true,
         {"P 0,0", "M 0,0>1000,0 *", "R 1000,0 E"}},
        {"closed",
         Square(kCompensationNone),
         false,
         {"P 0,0", "M 0,0>10000,0", "M 10000,0>10000,10000", "M 10000,10000>0,10000",
          "M 0,10000>0,0", "R 0,0"}},
        {"closed, joined at a later vertex",
         atVertex,
         true,
         {"P 10000,0", "M 10000,0>10000,10000", "M 10000,10000>0,10000", "M 0,10000>0,0",
          "M 0,0>10000,0 *", "R 10000,0 E"}},
        {"closed, joined inside an edge",
         midEdge,
         true,
         {"P 5000,0", "M 5000,0>10000,0", "M 10000,0>10000,10000", "M 10000,10000>0,10000",
          "M 0,10000>0,0", "M 0,0>5000,0 *", "R 5000,0 E"}},
        {"lead with one tool of overlap",
         lead,
         true,
         {"P 4000,-1000", "M 4000,-1000>5000,0", "M 5000,0>10000,0", "M 10000,0>10000,10000",
          "M 10000,10000>0,10000", "M 0,10000>0,0", "M 0,0>6000,0", "M 6000,0>7000,-1000 *",
          "R 7000,-1000 E"}},
        {"lead with half a tool of overlap",
         shortOverlap,
         false,
         {"P 4000,-1000", "M 4000,-1000>5000,0", "M 5000,0>10000,0", "M 10000,0>10000,10000",
          "M 10000,10000>0,10000", "M 0,10000>0,0", "M 0,0>5500,0", "M 5500,0>6500,-1000",
          "R 6500,-1000"}},
    };
    for (const Case& c : cases) {
        WALK_LOG log;
        log.Walk(c.path, c.endFlag, 0);
        EXPECT_EQ(log.lines, c.lines) << c.name;
    }
}

// The programmed contour is cut with G41/G42 pending; displaced output cuts
// the tool-centre polygon, round about the corners, with G40.
TEST_F(RoutingPathWalkTest, DisplacedOutputCutsTheToolCentreLine) {
    const ROUTING_PATH path = Square(kCompensationRight);
    OUTPUT_FORMAT format;
    format.lastFeed = 12.5;
    // Gives the format a G-code and a feed before the walk, so that the checks can tell what the
    // walk resets from what it keeps.
    format.FormatGCode(1, false);
    ROUT_WALK_CONTEXT context;
    context.format = &format;

    WALK_LOG programmed;
    programmed.Walk(path, false, 0, context);
    // A programmed walk leaves the compensation code pending for the output to use. It also puts
    // the last G-code back to -1 but keeps the feed.
    EXPECT_EQ(format.pendingCode, kRoutCodeRight);
    EXPECT_EQ(format.LastGCode(), -1);
    EXPECT_EQ(format.lastFeed, 12.5);
    EXPECT_EQ(programmed.lines.front(), "P 0,0");
    // A plunge, four sides and a retract.
    EXPECT_EQ(programmed.lines.size(), 6U);

    WALK_LOG displaced;
    displaced.Walk(path, false, kRoutDisplaced, context);
    EXPECT_EQ(format.pendingCode, kRoutCodeNone);
    // Displaced output begins where the lead-in ends. That is (-500, 0), one tool radius to the
    // left of the corner (0, 0).
    const lPOINT start = path.leadIn.EndPoint();
    ASSERT_EQ(start, (lPOINT{-500, 0}));
    EXPECT_EQ(displaced.lines.front(), "P " + PointText(start));
    EXPECT_EQ(displaced.lines.back(), "R " + PointText(start));
    EXPECT_EQ(displaced.lines.size(), 2U + 4U + 4U) << "four sides and four quarter arcs";
    // The quarter arc about the corner (0, 0) joins the left side, displaced to x -500, to the
    // bottom side, displaced to y -500.
    EXPECT_EQ(displaced.lines[1], "M -500,0>0,-500 r500 ccw");
    EXPECT_EQ(displaced.lines[2], "M 0,-500>10000,-500");
}

TEST_F(RoutingPathWalkTest, AFailedCompensationEndsDisplacedOutputNamingToolAndStart) {
    // Left compensation runs inside this square. A tool of radius 1000 cannot have a centre line
    // inside sides of 400, so the compensation is invalid.
    scope.board().tools.diameter[kTool] = 2000;
    ROUTING_PATH path = PathThrough({{0, 0}, {400, 0}, {400, 400}, {0, 400}}, kTool, false);
    SetCompensation(path, kCompensationLeft);
    ASSERT_FALSE(IsCompensationValid(path));
    WALK_LOG log;
    try {
        log.Walk(path, false, kRoutDisplaced);
        // FAIL records the failure and returns from the test, so the handler below does not see it
        // as an exception.
        FAIL() << "no exception";
    } catch (const QXT_EXCEPTION& e) {
        EXPECT_NE(e.Text().find("T02 starting at X0 Y0"), std::string::npos) << e.Text();
    }
    // The exception must come before the first callback, so that no plunge is output for a path
    // that cannot be cut. The same log can then be used again.
    EXPECT_TRUE(log.lines.empty());
    log.Walk(path, false, 0);
    EXPECT_EQ(log.lines.size(), 6U) << "the programmed contour needs no tool-centre line";
}

// A circle of four quarter arcs: quarters without full arc data, two
// halves with it, chords with the sagitta, and only below the tool radius
// with option 0x20.
TEST_F(RoutingPathWalkTest, CirclesAsQuartersHalvesAndChords) {
    ROUTING_PATH circle;
    // The circle has a diameter of 2000 about (0, 0), so its arcs are logged with r1000 and it is
    // entered at (1000, 0).
    MakeRoutingPath(circle, lPOLY(0, 0, 2000), kTool, 0, 0);
    struct Case {
        const char* name;
        std::uint8_t options;
        std::int32_t toolDiameter;
        std::size_t arcs;
        std::size_t chords;
    };
    // The circle's radius of 1000 is compared with half the tool diameter. For tool 1000 that is
    // 500, so the arcs stay, and they come out as two halves although kRoutFullArcs is not set.
    // For tool 2002 it is 1001, so the circle becomes chords.
    const Case cases[] = {
        {"quarters", 0, 1000, 4, 0},
        {"halves", kRoutFullArcs, 1000, 2, 0},
        {"chords", kRoutArcsToChords, 1000, 0, 8},
        {"arcs above the tool radius stay", kRoutArcsToChords | kRoutChordsBelowToolRadius, 1000, 2,
         0},
        {"arcs below the tool radius", kRoutArcsToChords | kRoutChordsBelowToolRadius, 2002, 0, 8},
    };
    for (const Case& c : cases) {
        scope.board().tools.diameter[kTool] = c.toolDiameter;
        WALK_LOG log;
        ROUT_WALK_CONTEXT context;
        context.sagitta = DIM_UNITS(2.0, kUnitsMil);
        log.Walk(circle, true, c.options, context);
        std::size_t arcs = 0;
        std::size_t chords = 0;
        for (const std::string& line : log.lines) {
            // Only moves are counted. A move with the circle's radius in its text is an arc, and
            // one without it is a chord.
            if (line[0] == 'M') {
                (line.find(" r1000") != std::string::npos ? arcs : chords) += 1;
            }
        }
        EXPECT_EQ(arcs, c.arcs) << c.name;
        EXPECT_EQ(chords, c.chords) << c.name;
        EXPECT_EQ(log.lines.front(), "P 1000,0") << c.name;
        // The line before the retract is the final move, which must carry the star whether it is
        // an arc or a chord.
        EXPECT_EQ(log.lines[log.lines.size() - 2].back(), '*') << c.name;
        EXPECT_EQ(log.lines.back(), "R 1000,0 E") << c.name;
    }
}

// A right-compensated clockwise path plunging at a corner moves its plunge
// to the middle of the edge; smooth joins, other sides and the option off
// keep it.
TEST_F(RoutingPathWalkTest, APlungeAtACornerMovesToTheMiddleOfTheEdge) {
    const std::vector<lPOINT> clockwise{{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}};
    // The same square entered inside its left side. The closing edge arrives from (0, 0) in the
    // direction in which the first edge leaves, so the join is no corner.
    const std::vector<lPOINT> straightOn{{0, 4000}, {0, 10000}, {10000, 10000}, {10000, 0}, {0, 0}};
    struct Case {
        const char* name;
        // A reference, so the two point lists above have to outlive the table.
        const std::vector<lPOINT>& points;
        int compensation;
        std::uint8_t options;
        const char* plunge;
    };
    // The first edge runs from (0, 0) to (0, 10000), so its middle is (0, 5000). The other rows
    // change one condition each and expect the plunge to stay.
    const Case cases[] = {
        {"right, relocated", clockwise, kCompensationRight, kRoutRelocatePlunge, "P 0,5000"},
        {"option off", clockwise, kCompensationRight, 0, "P 0,0"},
        {"left", clockwise, kCompensationLeft, kRoutRelocatePlunge, "P 0,0"},
        {"straight on", straightOn, kCompensationRight, kRoutRelocatePlunge, "P 0,4000"},
    };
    for (const Case& c : cases) {
        ROUTING_PATH path = PathThrough(c.points, kTool, false);
        SetCompensation(path, c.compensation);
        WALK_LOG log;
        log.Walk(path, false, c.options);
        EXPECT_EQ(log.lines.front(), c.plunge) << c.name;
        // A closed path retracts where it plunged. Adding 1 skips the P, so "P 0,5000" is compared
        // as "R 0,5000".
        EXPECT_EQ(log.lines.back(), std::string("R") + (c.plunge + 1)) << c.name;
    }
}

} // namespace
} // namespace kv
