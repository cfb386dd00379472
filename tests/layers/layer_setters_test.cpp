/*
 * Checks the setters for a layer's name, type, board number, colour and flags. A setter compares
 * first and reports whether it changed anything; on a change it writes the descriptor, refreshes
 * the row and, where asked to, records a macro statement. RecordingLayerTable gathers these
 * effects so that the tests can count them. The later tests follow what a change brings along: a
 * view marked as changed, properties taken from the layer below, and sub-layer levels renumbered
 * without altering what is drawn.
 */
#include "board/layers/paint_scratch.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "layers/table/layer_setters.hpp"
#include "paint_board.hpp"
#include "recording_layer_table.hpp"

#include <functional>
#include <initializer_list>
#include <vector>

namespace kv {

namespace {

class LayerSettersTest : public PaintBoardTest {
protected:
    RecordingLayerTable table;

    static SET_OF_SMALL_INTS Layers(std::initializer_list<int> layers) {
        SET_OF_SMALL_INTS set;
        for (const int layer : layers) {
            set.Set(layer, true);
        }
        return set;
    }
    // Keeps the order of recording but leaves out the arguments, so tests can compare the kinds of
    // statements alone.
    std::vector<MacroStatementCode> Codes() const {
        std::vector<MacroStatementCode> codes;
        for (const auto& statement : table.statements.statements) {
            codes.push_back(statement.code);
        }
        return codes;
    }
};

TEST_F(LayerSettersTest, EachSetterChangesRecordsAndRefreshesOnlyOnAChange) {
    struct Case {
        const char* what;
        std::function<bool()> set;
        MacroStatementCode code;
    };
    const Case cases[] = {
        {"name", [] { return SetLayerNameIfChanged(3, "top.gbr"); }, kMacroLayerName},
        {"type", [] { return SetLayerTypeRecorded(3, 7); }, kMacroLayerType},
        {"board number", [] { return SetLayerBoardNumber(3, 9, true); }, kMacroLayerBoardNum},
        {"colour", [] { return SetLayerColorRecorded(3, 12, true); }, kMacroLayerColor},
    };
    for (const Case& c : cases) {
        // Emptied in each round, so that the one statement and the one row found belong to this
        // setter.
        table.statements.statements.clear();
        table.rows.clear();
        EXPECT_TRUE(c.set()) << c.what;
        EXPECT_EQ(Codes(), std::vector<MacroStatementCode>{c.code}) << c.what;
        EXPECT_EQ(table.rows, std::vector<int>{3}) << c.what;
        // Setting the same value again returns false and must not add a second statement.
        EXPECT_FALSE(c.set()) << c.what << " again";
        EXPECT_EQ(Codes().size(), 1U) << c.what << " again";
    }
    const LYDESC& desc = LayerDesc(3);
    EXPECT_EQ(desc.name, "top.gbr");
    EXPECT_EQ(desc.cfg.type, 7);
    EXPECT_EQ(desc.cfg.bnum, 9);
    EXPECT_EQ(desc.color, 12);
}

TEST_F(LayerSettersTest, SettersWithoutRecordingLeaveTheBarAndTheMacroAlone) {
    EXPECT_TRUE(SetLayerBoardNumber(4, 2, false));
    EXPECT_TRUE(SetLayerColorRecorded(4, 3, false));
    EXPECT_TRUE(table.statements.statements.empty());
    EXPECT_EQ(table.bars, 0);
    // The row is refreshed on both changes even though nothing is recorded.
    EXPECT_EQ(table.rows, (std::vector<int>{4, 4}));
}

TEST_F(LayerSettersTest, ColourIndexesOutsideThePaletteWrapToItsEnds) {
    struct Case {
        int index;
        int stored;
    };
    // An index beyond one end goes to the other end, not round by its remainder: -3 gives 15, and
    // 200 gives 1 just as 16 does.
    const Case cases[] = {{0, 15}, {-3, 15}, {16, 1}, {200, 1}, {7, 7}};
    for (const Case& c : cases) {
        // Starts from a colour that no case expects, so a setter that did nothing would fail.
        WritableLayerDesc(5).color = 9;
        SetLayerColorRecorded(5, c.index, false);
        EXPECT_EQ(LayerDesc(5).color, c.stored) << c.index;
    }
}

TEST_F(LayerSettersTest, ColourOfAShownLayerMarksTheViewChanged) {
    Stack(6, kUnselectedBank, {1});
    SetLayerFlags(6, 0, kLayerVisible);
    // Reset after the set-up, so the counter shows the colour changes alone.
    Board().dataChanged = 0;
    SetLayerColorRecorded(6, 4, false);
    EXPECT_EQ(Board().dataChanged, 0);
    SetLayerFlags(6, kLayerVisible, 0);
    SetLayerColorRecorded(6, 5, false);
    EXPECT_EQ(Board().dataChanged, 1);
    // Both colour changes count as a modification of the job, although the one on the hidden layer
    // left the view as it was.
    EXPECT_EQ(table.modified, 2);
}

TEST_F(LayerSettersTest, JoiningTheBoardLayerBelowNormalisesAScratchStart) {
    Stack(3, kUnselectedBank, {1});
    WritableLayerDesc(3).cfg.bnum = 2;
    SetLayerFlags(3, kLayerNegative, 0);
    Stack(4, kUnselectedBank, {2, 3});
    // Taken before the join, as the renumbering below must not alter the drawn area.
    const double area = DrawnArea(4);

    EXPECT_TRUE(SetLayerBoardNumber(4, 2, true));
    // Levels 2 and 3 become 1 and 2 and the layer now carries the scratch flag, which together
    // draw the same area as before. The negative flag was set on layer 3 alone in this test, yet
    // layer 4 has it after the join.
    EXPECT_EQ(Numbers(kUnselectedBank, 4), (std::vector<std::int32_t>{1, 2}));
    EXPECT_NE(LayerDesc(4).cfg.state & kLayerScratch, 0);
    EXPECT_NE(LayerDesc(4).cfg.state & kLayerNegative, 0);
    EXPECT_DOUBLE_EQ(DrawnArea(4), area);

    // Another board layer than the one below: the levels stay.
    Stack(7, kUnselectedBank, {2});
    EXPECT_TRUE(SetLayerBoardNumber(7, 2, true));
    EXPECT_EQ(Numbers(kUnselectedBank, 7), std::vector<std::int32_t>{2});
}

TEST_F(LayerSettersTest, FlagChangesAreCountedRecordedAndReported) {
    SetLayerFlags(2, kLayerFill, 0);
    // Layer 2 already has the flag, so two layers change. Each gets its own statement and row
    // refresh, while the call as a whole counts as one modification.
    EXPECT_EQ(SetLayersFlag(Layers({1, 2, 3}), true, kLayerFill, false), 2);
    EXPECT_EQ(Codes(), (std::vector<MacroStatementCode>{kMacroLayerFill, kMacroLayerFill}));
    EXPECT_EQ(table.rows, (std::vector<int>{1, 3}));
    EXPECT_EQ(table.modified, 1);
    EXPECT_EQ(table.dataChanged, 0);
    EXPECT_EQ(table.bars, 0);

    EXPECT_EQ(SetLayersFlag(Layers({1, 2, 3}), true, kLayerFill, false), 0);
    EXPECT_EQ(table.modified, 1);

    // Unlike the fill change above, this call also reports changed data and refreshes the bars.
    EXPECT_EQ(SetLayersFlag(Layers({4}), true, kLayerNegative, true), 1);
    EXPECT_EQ(table.dataChanged, 1);
    EXPECT_EQ(table.bars, 1);
}

TEST_F(LayerSettersTest, ScratchFromTheDialogTakesTheLoadedLayerBelow) {
    Stack(2, kUnselectedBank, {1});
    WritableLayerDesc(2).color = 6;
    WritableLayerDesc(2).cfg.bnum = 4;
    Stack(3, kUnselectedBank, {1});
    WritableLayerDesc(3).color = 9;

    // With the last argument true, just the flag is set and the layer keeps its colour 9.
    EXPECT_EQ(SetLayersFlag(Layers({3}), true, kLayerScratch, true), 1);
    EXPECT_EQ(LayerDesc(3).color, 9);
    // Cleared again so that the next call has a change to make.
    SetLayerFlags(3, 0, kLayerScratch);

    // With the last argument false, the layer also takes colour 6 and board number 4 from the
    // loaded layer 2 below it.
    EXPECT_EQ(SetLayersFlag(Layers({3}), true, kLayerScratch, false), 1);
    EXPECT_EQ(LayerDesc(3).color, 6);
    EXPECT_EQ(LayerDesc(3).cfg.bnum, 4);
    EXPECT_NE(LayerDesc(3).cfg.state & kLayerScratch, 0);
    EXPECT_EQ(Numbers(kUnselectedBank, 3), std::vector<std::int32_t>{1});
}

TEST_F(LayerSettersTest, ScratchOnALayerStartingWithScratchNormalisesIt) {
    Stack(5, kUnselectedBank, {2, 3});
    SetLayerFlags(5, kLayerScratch, 0);
    // Measured with the flag set and the levels still at 2 and 3. Setting the flag through
    // SetLayersFlag moves the levels to 1 and 2 and must still draw this same area.
    const double area = DrawnArea(5);
    SetLayerFlags(5, 0, kLayerScratch);
    EXPECT_EQ(SetLayersFlag(Layers({5}), true, kLayerScratch, true), 1);
    EXPECT_EQ(Numbers(kUnselectedBank, 5), (std::vector<std::int32_t>{1, 2}));
    EXPECT_FALSE(StartsWithScratch(5));
    EXPECT_DOUBLE_EQ(DrawnArea(5), area);
}

} // namespace

} // namespace kv
