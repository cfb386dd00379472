/*
 * Tests how a list of file paths is spread over the layer table as names, and how a callback runs
 * over such a list until it refuses.
 */
#include "../board/board_fixture.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "view/input/path_lists.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv::view {

namespace {

using PathListsTest = BoardTest;

TEST_F(PathListsTest, LayersAreNamedFromTheListUpToTheLastLayer) {
    PathList paths;
    for (int i = 0; i < 10; ++i) {
        paths.push_back("/jobs/lime/gerber/layer" + std::to_string(i) + ".gbr");
    }
    // Ten paths from layer 250 on fill 250 to 255 and the last four are dropped. The result is the
    // layer after the last one named.
    EXPECT_EQ(NameLayersFromList(paths, 250, "/jobs/lime/"), 256);
    EXPECT_EQ(LayerDesc(250).name, "gerber/layer0.gbr");
    EXPECT_EQ(LayerDesc(255).name, "gerber/layer5.gbr");
    EXPECT_EQ(NameLayersFromList({"/elsewhere/top.gbr"}, 3, "/jobs/lime/"), 4);
    EXPECT_EQ(LayerDesc(3).name, "/elsewhere/top.gbr");
}

TEST(PathListStepsTest, TheStepsStopAtTheFirstRefusal) {
    int calls = 0;
    EXPECT_TRUE(AllPathsSucceed({}, [&](const std::string&, std::size_t, std::size_t) {
        ++calls;
        return true;
    }));
    EXPECT_EQ(calls, 0);
    std::string seen;
    EXPECT_FALSE(AllPathsSucceed(
        {"a", "b", "c"}, [&](const std::string& path, std::size_t index, std::size_t count) {
            seen += path + std::to_string(index) + std::to_string(count);
            return path != "b";
        }));
    // Each call adds path, index and count: a03, then b13. The refusal at b keeps c from being
    // visited.
    EXPECT_EQ(seen, "a03b13");
}

} // namespace

} // namespace kv::view
