/*
 * Checks the sort that renumbers routing path precedences to shorten the tool's travel on the
 * chosen layers. Each test lays out paths with known distances, runs the sort on a set of layers
 * and compares precedences, the message box and the undo state. The macro recorder and the view
 * recorder are installed as global services for the lifetime of the fixture. The expected box
 * texts are built with the same unit formatting calls the program offers, so they follow the
 * current units.
 */
#include "board/edit/undo.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "recorded_statements.hpp"
#include "rout/rout_view_services.hpp"
#include "rout/routing_sort.hpp"
#include "routing_board_fixture.hpp"
#include "routing_path_maker.hpp"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Stands in for the routing view and logs its calls in one list, so a test can check their order
// as well as their number.
class RecordingRoutView : public RoutViewServices {
public:
    void EndSetPrecedenceTool() override { calls.emplace_back("end tool"); }
    void SetShowPrecedence(bool on) override {
        calls.push_back(on ? "show precedence" : "hide precedence");
    }
    std::vector<std::string> calls;
};

class RoutingSortTest : public RoutingBoardTest {
protected:
    RoutingSortTest() {
        SetFileServices(&macros);
        SetRoutViewServices(&view);
        for (const int layer : {1, 2}) {
            Show(layer);
        }
    }
    ~RoutingSortTest() override {
        // Both global pointers are cleared here because macros and view are destroyed right after
        // this body.
        SetFileServices(nullptr);
        SetRoutViewServices(nullptr);
    }

    // The start and precedence of every path of the layer, both banks and
    // every sublayer, by start point.
    static std::vector<std::pair<lPOINT, std::int32_t>> Precedences(int layer) {
        std::vector<std::pair<lPOINT, std::int32_t>> found;
        for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
                for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
                    for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                        // The cast is unchecked, so the tests may place nothing but routing paths
                        // on the layers they read.
                        const ROUTING_PATH& path = static_cast<ROUTING_PATH_RECORD*>(r)->path;
                        found.emplace_back(PathPoints(path).front(), path.precedence);
                    }
                }
            }
        }
        // Ordering by x and then y hides any change of chain order made by the sort. Start points
        // must differ within a layer for the result to be fixed.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return std::pair(a.first.x, a.first.y) < std::pair(b.first.x, b.first.y);
        });
        return found;
    }
    static SET_OF_SMALL_INTS Layers(std::initializer_list<int> layers) {
        SET_OF_SMALL_INTS set;
        for (const int layer : layers) {
            set.Set(layer, true);
        }
        return set;
    }

    RecordedMacroStatements macros;
    RecordingRoutView view;
};

using Precedence = std::pair<lPOINT, std::int32_t>;

// Layer 1's list order travels 850 (four cuts of 10 included); its chain, the
// precedence-0 paths first, 630. Layer 2's list order is its chain already
// (1030), so its paths keep precedence 0; a scratch path and a hidden layer's
// path keep theirs.
TEST_F(RoutingSortTest, RenumbersOnlyLayersMadeStrictlyShorterInOneUndoStep) {
    // Travel starts at the origin. In list order that is 300 + 10 + 210 + 10 + 90 + 10 + 210 + 10
    // = 850. With the precedence-0 paths first it is 100 + 10 + 90 + 10 + 90 + 10 + 310 + 10 =
    // 630, the last leg going back from 310 to the path at 0.
    AddPath(1, 1, {{300, 0}, {310, 0}});
    AddPath(1, 1, {{100, 0}, {110, 0}});
    AddPath(1, 1, {{200, 0}, {210, 0}});
    AddPath(1, 1, {{0, 0}, {10, 0}}, 1);
    AddPath(2, 1, {{0, 1000}, {0, 1010}});
    AddPath(2, 1, {{0, 1020}, {0, 1030}});
    AddPath(2, 1, {{5, 5}, {5, 50}}, 7, 2);
    Show(3, false);
    AddPath(3, 1, {{1, 1}, {1, 20}}, 9);
    const std::vector<Precedence> layer1 = Precedences(1);
    const std::vector<Precedence> layer2 = Precedences(2);
    const std::vector<Precedence> layer3 = Precedences(3);

    SortRoutingPathsInLayers(Layers({1, 2, 3}));
    // The path at 0 had precedence 1 and so comes last, as number 4, although it lies nearest to
    // the origin.
    EXPECT_EQ(Precedences(1),
              (std::vector<Precedence>{{{0, 0}, 4}, {{100, 0}, 1}, {{200, 0}, 2}, {{300, 0}, 3}}));
    EXPECT_EQ(Precedences(2), layer2);
    EXPECT_EQ(Precedences(3), layer3);
    // The percentage covers both sorted layers, including the one left alone: 850 + 1030 = 1880
    // falls to 630 + 1030 = 1660, and 220 / 1880 is 11.7 %, shown as 12.
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{FormatString(
                                       "New path is 12%% shorter.\nPath length = %s %s",
                                       FormatLengthDouble(1660.0), CurrentUnitsName())});
    // The statement names the layers as requested, so the hidden layer 3 is part of "1-3" even
    // though it was not sorted.
    EXPECT_EQ(macros.statements, (std::vector<RecordedMacroStatements::Statement>{
                                     {kMacroRoutingSort, {std::string("1-3"), std::string()}}}));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"end tool", "show precedence"}));

    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Precedences(1), layer1);
    // A single undo has used up the history, which shows that the renumbering was one step.
    EXPECT_FALSE(HasUndo());
}

TEST_F(RoutingSortTest, LayersWithoutPathsSayNothingWasFound) {
    // This path is on the scratch sub-layer, so it does not count as a path to sort, and layer 2
    // is empty.
    AddPath(1, 1, {{0, 0}, {10, 0}}, 0, 2);
    SortRoutingPathsInLayers(Layers({1, 2}));
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"Could not find any routing paths"});
    EXPECT_EQ(Precedences(1), (std::vector<Precedence>{{{0, 0}, 0}}));
    EXPECT_FALSE(HasUndo());
}

TEST_F(RoutingSortTest, ALayerAlreadyInOrderKeepsItsPrecedences) {
    AddPath(1, 2, {{0, 0}, {10, 0}}, 5);
    AddPath(1, 2, {{20, 0}, {30, 0}}, 5);
    // A set holding every layer is recorded as "All" instead of a range.
    SortRoutingPathsInLayers(SET_OF_SMALL_INTS([](int) { return true; }, 0));
    // The length stays 10 + 10 + 10 = 30. Equal is not shorter, so both paths keep the precedence
    // 5 they share instead of becoming 1 and 2.
    EXPECT_EQ(Precedences(1), (std::vector<Precedence>{{{0, 0}, 5}, {{20, 0}, 5}}));
    EXPECT_EQ(platform.BoxTexts(),
              std::vector<std::string>{
                  FormatString("Resulting path has same length as before.\nPath length = %s %s",
                               FormatLengthDouble(30.0), CurrentUnitsName())});
    EXPECT_EQ(macros.statements, (std::vector<RecordedMacroStatements::Statement>{
                                     {kMacroRoutingSort, {std::string("All"), std::string()}}}));
}

} // namespace

} // namespace kv
