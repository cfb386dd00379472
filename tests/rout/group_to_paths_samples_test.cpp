/*
 * Runs GroupToPaths on real board outlines and checks that no drawn length is lost or added. Each
 * case imports a file, selects its elements, measures the selected draws, groups them and compares
 * the summed path lengths with that measure. The order matters because grouping uses up the draws
 * that are measured.
 */
#include "../board/command_board.hpp"
#include "board/elements/element_collections.hpp"
#include "board/elements/element_edges.hpp"
#include "board/routing/routing_path.hpp"
#include "board/walks/traversal.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "rout/group/group_to_paths.hpp"
#include "routing_path_maker.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

class GroupToPathsSamplesTest : public CommandBoardTest {
protected:
    void SetUp() override { KV_SKIP_WITHOUT_SAMPLES(); }

    // Looks only in the selected bank, so a layer whose elements were not selected first measures
    // 0, which the test rejects before it groups anything.
    static double DrawnLength(int layer) {
        std::vector<DBP> draws;
        CollectDrawsOfLayerEntry(
            Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)], draws);
        double length = 0;
        for (const DBP& draw : draws) {
            length += MakeElementEdge(draw).edge.Length();
        }
        return length;
    }

    static std::vector<double> PathLengths() {
        std::vector<double> lengths;
        for (const STORED_PATH& stored : StoredPaths()) {
            lengths.push_back(GetRoutingPathLength(*stored.path));
        }
        return lengths;
    }
};

// The outlines of real boards: every drawn length ends up in a path.
TEST_F(GroupToPathsSamplesTest, PathsOfARealOutlineKeepItsDrawnLength) {
    struct Case {
        const char* file;
        // 0: not checked.
        std::size_t paths;
    };
    const Case cases[] = {
        {"world_clock_2/wc2-Edge_Cuts.gbr", 0},
        {"board_outline.GKO", 0},
        {"kicad-older/chibi_2024-Edge.Cuts.gbr", 1},
    };
    for (const Case& c : cases) {
        // The cases share one board, and StoredPaths would otherwise still give the paths of the
        // previous outline.
        ClearAllBanks();
        ClearUndo();
        const int layer = ImportSampleGerber(c.file);
        ASSERT_NE(layer, 0) << c.file;
        SelectLayerElements(1, layer);
        const double drawn = DrawnLength(layer);
        ASSERT_GT(drawn, 0) << c.file;
        EXPECT_GT(GroupToPaths(kNoPathLimit, false), 0) << c.file;
        const std::vector<double> lengths = PathLengths();
        if (c.paths != 0) {
            EXPECT_EQ(lengths.size(), c.paths) << c.file;
        }
        double total = 0;
        for (const double length : lengths) {
            total += length;
        }
        // The tolerance grows with the outline: 200,000,000 drawn units may be off by 2,000.
        EXPECT_NEAR(total, drawn, drawn * 1e-5) << c.file;
        EXPECT_EQ(CountLines("k1 "), 0) << c.file;
        EXPECT_EQ(CountLines("k2 "), 0) << c.file;
    }
}

} // namespace

} // namespace kv
