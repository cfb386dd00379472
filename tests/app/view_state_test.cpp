/*
 * Covers three pieces of view state: the coordinate labels, the zoom text in both directions, and
 * selecting or inverting across layers. The first two are plain functions tested by table. The
 * selection tests import real Gerber data, hide a layer and compare the returned messages with
 * element counts taken from the selected and unselected banks.
 */
#include "app/frame/position_labels.hpp"
#include "app/frame/selection_all.hpp"
#include "app/frame/zoom_level.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "document_fixture.hpp"
#include "io/open/open_file.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kv {
namespace {

TEST(PositionLabelsTest, TheLabelsFollowTheModes) {
    const struct {
        bool delta;
        bool polar;
        bool relative;
        const char* x;
        const char* y;
    } cases[] = {
        {true, false, false, "dx:", "dy:"}, {true, true, true, "dx:", "dy:"},
        {false, false, false, "X:", "Y:"},  {false, false, true, "dx:", "dy:"},
        {false, true, false, "R:", "A:"},   {false, true, true, "dr:", "da:"},
    };
    for (const auto& c : cases) {
        const POSITION_LABELS labels = PositionLabels(c.delta, c.polar, c.relative);
        EXPECT_EQ(labels.x, c.x) << c.delta << c.polar << c.relative;
        EXPECT_EQ(labels.y, c.y) << c.delta << c.polar << c.relative;
    }
}

TEST(ZoomTextTest, TheZoomIsShownWithoutTrailingZerosAndReadWithEitherPoint) {
    EXPECT_EQ(ZoomText(2), "2");
    EXPECT_EQ(ZoomText(1.5), "1.5");
    // The value is rounded, not cut: 0.123456 ends in 5, not 4.
    EXPECT_EQ(ZoomText(0.123456), "0.1235");
    EXPECT_EQ(ZoomText(10), "10");
    EXPECT_EQ(ParseZoomText("2,5"), std::optional<double>(2.5));
    EXPECT_EQ(ParseZoomText(" 3 "), std::optional<double>(3));
    // The whole text has to be a number above zero; trailing letters, a minus sign and zero itself
    // are refused.
    for (const char* refused : {"", "abc", "2x", "-1", "0"}) {
        EXPECT_EQ(ParseZoomText(refused), std::nullopt) << refused;
    }
}

// Two layers of one flash each; the second is hidden.
class SelectionAllTest : public DocumentTest {
protected:
    SelectionAllTest() {
        const std::string path = root + "/flash.gbr";
        std::ofstream(path) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD11C,0.0500*%\nD11*\n"
                               "X10000Y10000D03*\nX20000Y10000D03*\nM02*\n";
        // The same file goes to both layers and places two flashes on each, so the tests work with
        // four elements.
        for (const int layer : {1, 2}) {
            SetCurrentLayer(layer);
            EXPECT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false));
        }
        WritableLayerDesc(2).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    }
    // Puts the visible bit back, because the layer description is not owned by the fixture and the
    // change could reach later tests.
    ~SelectionAllTest() override { WritableLayerDesc(2).cfg.state |= kLayerVisible; }

    static int Count(std::uint32_t bank) {
        // A set that accepts every value, together with the highest possible layer limit, makes
        // this count the entire bank.
        const SET_OF_SMALL_INTS every([](int) { return true; }, 0);
        return static_cast<int>(CountElementsInLayersUpTo(bank, every, 0x7FFFFFFF));
    }
};

// Select All takes every layer, hidden ones too; Invert only exchanges the
// visible layers' elements.
TEST_F(SelectionAllTest, SelectAllTakesEveryLayerAndInvertOnlyTheVisibleOnes) {
    EXPECT_TRUE(AnyLayerHoldsElements());
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and leaves the rest open.
    EXPECT_EQ(SelectAllOrNone(CurrentJob(), true).rfind("4 elements selected", 0), 0u);
    EXPECT_EQ(Count(kSelectedBank), 4);
    // The visible layer's two elements leave the selection and the hidden two stay, so the count
    // falls from 4 to 2. The message still says none, as its figure matches the elements that
    // became selected; the second call selects two and reports 2.
    EXPECT_EQ(InvertSelection(CurrentJob()), "No elements inverted");
    EXPECT_EQ(Count(kSelectedBank), 2);
    EXPECT_EQ(InvertSelection(CurrentJob()), "2 elements inverted");
    EXPECT_EQ(Count(kSelectedBank), 4);
    EXPECT_EQ(SelectAllOrNone(CurrentJob(), false), "4 elements removed from selection");
    EXPECT_EQ(Count(kUnselectedBank), 4);
}

} // namespace
} // namespace kv
