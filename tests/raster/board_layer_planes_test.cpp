// The board-layer list and the window of a planes request; the renders
// themselves are tested with the view's renderer in the view's tests.
#include "foundation/numbers/database_units.hpp"
#include "raster/board_layer_planes.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace kv::view {
namespace {

TEST(BoardLayerListTest, FieldsSplitAtCommasAndEachMustBeALayer) {
    using Numbers = std::vector<int>;
    const struct {
        const char* text;
        std::optional<Numbers> numbers;
    } cases[] = {
        {"1, 3", Numbers{1, 3}}, {"1,,3", Numbers{1, 3}}, {"1,3,", Numbers{1, 3}},
        {" 2 ", Numbers{2}},     {"2x", Numbers{2}},      {"4, 4", Numbers{4, 4}},
        {"255", Numbers{255}},   {"", Numbers{}},         {"   ", Numbers{}},
        {"1, ,3", std::nullopt}, {"0", std::nullopt},     {"256", std::nullopt},
        {"-1", std::nullopt},    {"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseBoardLayerList(c.text), c.numbers) << '"' << c.text << '"';
    }
}

TEST(BoardLayerListTest, RowsAreWhole16BitWords) {
    const std::pair<int, unsigned> cases[] = {{1, 2}, {16, 2}, {17, 4}, {32, 4}, {100, 14}};
    for (const auto& [width, bytes] : cases) {
        EXPECT_EQ(PlaneRowBytes(width), bytes) << width;
    }
}

BOARD_LAYER_PLANES Request(lPOINT centre, double resolution, std::int32_t width,
                           std::int32_t height) {
    BOARD_LAYER_PLANES request;
    request.centre = centre;
    request.resolution = resolution;
    request.width = width;
    request.height = height;
    return request;
}

class PlanesWindowTest : public ::testing::Test {
protected:
    PlanesWindowTest() : saved_(ResolutionFactor()) { SetResolutionFactor(100); }
    ~PlanesWindowTest() override { SetResolutionFactor(saved_); }

private:
    int saved_;
};

// At U = 100 and resolution 1000 a pixel is 1000 units; an odd extent puts
// its extra unit on the side of the maximum corner.
TEST_F(PlanesWindowTest, TheWindowIsCentredWithTheOddUnitAtTheMaximum) {
    EXPECT_EQ(BoardLayerPlanesWindow(Request({0, 0}, 1000, 100, 2)),
              (lRECT{-50000, -1000, 50000, 1000}));
    // 10 x U x 1 pixel x 0.005 = 5 units each way.
    EXPECT_EQ(BoardLayerPlanesWindow(Request({10, 20}, 200000, 1, 1)), (lRECT{8, 18, 13, 23}));
}

TEST_F(PlanesWindowTest, UnusableRequestsHaveNoWindow) {
    const struct {
        const char* what;
        BOARD_LAYER_PLANES request;
    } cases[] = {
        {"no width", Request({0, 0}, 1000, 0, 1)},
        {"no height", Request({0, 0}, 1000, 1, 0)},
        {"no resolution", Request({0, 0}, 0, 1, 1)},
        {"negative resolution", Request({0, 0}, -5, 1, 1)},
        {"a centre past the limit", Request({1000000000, 0}, 1000, 2, 2)},
        {"a width beyond 32-bit units", Request({0, 0}, 1000, 2147484, 1)},
        {"a window beyond the limit", Request({0, 0}, 1, 2000000, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoardLayerPlanesWindow(c.request), std::nullopt) << c.what;
    }
}

} // namespace
} // namespace kv::view
