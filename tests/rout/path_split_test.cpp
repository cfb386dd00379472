/*
 * Checks cutting a path in two at a distance along it, first on bare polygons and then as a board
 * command. The polygon cases compare the vertices of both pieces. The command case puts one
 * selected path on a layer, splits it onto another layer, undoes that, and then tries selections
 * and lengths that must be refused. Its steps share one board, so each step relies on the undo or
 * refusal before it having left the original path alone.
 */
#include "../board/command_board.hpp"
#include "board/edit/undo.hpp"
#include "board/routing/routing_path.hpp"
#include "geometry/polygon/polygon_split.hpp"
#include "rout/commands/path_split.hpp"
#include "routing_path_maker.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

using Points = std::vector<lPOINT>;

Points Vertices(const lPOLY& poly) {
    Points points;
    poly.ForEachVertex([&points](lPOINT p) { points.push_back(p); });
    return points;
}

TEST(PolygonSplitTest, APolygonFallsApartAtTheLength) {
    const Points square{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};
    struct CASE {
        const char* name;
        Points points;
        bool open;
        double length;
        Points first;
        Points second;
    };
    // An empty first list marks a length that cannot be cut: zero, the full perimeter of 4000, or
    // 1200 on a line of 1000. On the closed square a length of 1500 uses up the first side of 1000
    // and 500 of the next, giving (500, 1000). The second piece then runs back to (0, 0), so the
    // closing side is kept.
    const CASE cases[] = {
        {"open line", {{0, 0}, {1000, 0}}, true, 300, {{0, 0}, {300, 0}}, {{300, 0}, {1000, 0}}},
        {"closed square, round to the start",
         square,
         false,
         1500,
         {{0, 0}, {0, 1000}, {500, 1000}},
         {{500, 1000}, {1000, 1000}, {1000, 0}, {0, 0}}},
        {"at a vertex",
         square,
         false,
         1000,
         {{0, 0}, {0, 1000}},
         {{0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}}},
        {"nothing before", square, false, 0, {}, {}},
        {"the whole way round", square, false, 4000, {}, {}},
        {"beyond an open end", {{0, 0}, {1000, 0}}, true, 1200, {}, {}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        lPOLY first;
        lPOLY second;
        EXPECT_EQ(SplitPolygonAtLength(PolylineOf(c.points, c.open), c.length, first, second),
                  !c.first.empty());
        // A refused cut must leave both outputs without vertices, since the expected lists are
        // empty there.
        EXPECT_EQ(Vertices(first), c.first);
        EXPECT_EQ(Vertices(second), c.second);
        if (!c.first.empty()) {
            EXPECT_TRUE(first.IsOpen());
            EXPECT_TRUE(second.IsOpen());
        }
    }
}

class PathSplitTest : public CommandBoardTest {};

TEST_F(PathSplitTest, TheOneSelectedPathGivesTwoNewPathsOnTheLayer) {
    for (const int layer : {1, 2}) {
        SetLayerFlags(layer, kLayerVisible, 0);
    }
    REGION* region = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 3);
    ROUTING_PATH_RECORD* record = NewPathRecord({{0, 0}, {1000, 0}}, 3);
    record->path.precedence = 4;
    AddRecordToRegion(region, record);
    ComputeActiveLayerRange();
    // Taken after the layer range is computed, so that the comparison after the undo sees the
    // split alone.
    const std::vector<std::string> before = Snapshot();

    EXPECT_TRUE(SplitSelectedRoutingPathAtLength(300, 2));
    std::vector<std::string> lines;
    for (const STORED_PATH& stored : StoredPaths()) {
        const Points points = PathPoints(*stored.path);
        lines.push_back(FormatString("L%d T%u P%d %d-%d", stored.layer, stored.path->tool,
                                     stored.path->precedence, points.front().x, points.back().x));
    }
    std::sort(lines.begin(), lines.end());
    // The source stays on layer 1 with precedence 4. Both pieces land on layer 2 with the source's
    // tool 3 but start at precedence 0, and they meet at x = 300.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"L1 T3 P4 0-1000", "L2 T3 P0 0-300", "L2 T3 P0 300-1000"}));
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);

    // The path is 1000 long, so a cut at 1000 would leave nothing for the second piece.
    EXPECT_FALSE(SplitSelectedRoutingPathAtLength(1000, 2));
    Pad({kSelectedBank, 1, 1}, {0, 0}, d10);
    ComputeActiveLayerRange();
    // A selected pad next to the path is enough to refuse the command, although there is still
    // just one path.
    EXPECT_FALSE(SplitSelectedRoutingPathAtLength(300, 2));
    EXPECT_EQ(platform.BoxTexts().back(), "Select one routing path only");
    EXPECT_EQ(StoredPaths().size(), 1U);
}

} // namespace

} // namespace kv
