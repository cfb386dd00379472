/*
 * Checks the layer members offered to scripts by invoking them through a dispatch table under
 * their script names. A call looks up the id for the name and runs the member as a get, a put or a
 * method, with the arguments wrapped as script variants. Refusals are seen in the last error
 * number or in a returned value, and effects in the layer descriptors and the counts of board
 * elements. The members act on the shared board, so later steps of a test build on earlier ones.
 */
#include "board/edit/work_banks.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "layers/table/layer_deletion.hpp"
#include "layers/table/layer_table_members.hpp"
#include "paint_board.hpp"
#include "recording_layer_table.hpp"
#include "script/automation/dispatch_object.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kv {

namespace {

class LayerTableMembersTest : public PaintBoardTest {
protected:
    // Starts from the script server's own members and binds the layer table ones before any Call
    // can reach them.
    LayerTableMembersTest() : members(ScriptServerMembers(), {}) { BindLayerTableMembers(members); }

    ScriptVariant Call(const char* name, int kinds, std::vector<ScriptVariant> arguments) {
        // The id is used without a check, so the name must be one the table knows.
        return members.Invoke(object, *members.IdOfName(name), kinds, arguments);
    }
    // The error number the call left, 0 for none.
    int ErrorOf(const char* name, int kinds, std::vector<ScriptVariant> arguments) {
        // The number outlives a call, so it is cleared first; otherwise a call that succeeds would
        // show the error of the one before.
        SetLastErrorNumber(kErrNone);
        Call(name, kinds, std::move(arguments));
        return LastErrorNumber();
    }

    RecordingLayerTable table;
    DispatchTable members;
    ScriptObjectFields object;
};

TEST_F(LayerTableMembersTest, BoardNumberAndFlagsRefuseLayersOutsideTheTable) {
    // Nothing has set layer 4 yet, so its board number is its own layer number.
    EXPECT_EQ(Call("LayerBoardNum", kDispatchGet, {ScriptVariant(std::int32_t{4})}).ToLong(), 4);
    EXPECT_EQ(ErrorOf("LayerBoardNum", kDispatchGet, {ScriptVariant(std::int32_t{256})}), 158);
    // Layer 0 reads as -1, which is no valid board number; 0 could not tell the two apart, since
    // it may be stored.
    EXPECT_EQ(Call("LayerBoardNum", kDispatchGet, {ScriptVariant(std::int32_t{0})}).ToLong(), -1);

    struct Case {
        const char* member;
        int layer;
        int value;
        int error;
    };
    // Board number 0 is accepted and 300 is refused. A colour for layer 300 leaves no error,
    // unlike the other members when they are given a layer outside the table.
    const Case cases[] = {
        {"LayerBoardNum", 4, 0, 0},    {"LayerBoardNum", 4, 300, 158}, {"LayerBoardNum", 0, 3, 158},
        {"LayerVisible", 256, 0, 158}, {"LayerNegative", 5, 1, 0},     {"LayerScratch", 0, 1, 158},
        {"LayerFill", 6, 1, 0},        {"LayerColor", 300, 3, 0},      {"LayerColor", 7, 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            ErrorOf(c.member, kDispatchPut,
                    {ScriptVariant(std::int32_t{c.layer}), ScriptVariant(std::int32_t{c.value})}),
            c.error)
            << c.member << " " << c.layer << " " << c.value;
    }
    // The 0 from the first case is still there, so the refused 300 stored nothing.
    EXPECT_EQ(LayerDesc(4).cfg.bnum, 0);
    EXPECT_NE(LayerDesc(5).cfg.state & kLayerNegative, 0);
    EXPECT_NE(LayerDesc(6).cfg.state & kLayerFill, 0);
    EXPECT_EQ(LayerDesc(7).color, 3);
}

// A get reads back what the put stored; a layer outside the table reads 0
// with error 158.
TEST_F(LayerTableMembersTest, FlagAndColourGetsReadTheDescriptor) {
    const auto get = [this](const char* member, int layer) {
        return Call(member, kDispatchGet, {ScriptVariant(std::int32_t{layer})}).ToLong();
    };
    // Puts 1 and then 0, so at least one of the two puts changes the flag whatever its value was
    // at the start.
    for (const char* member : {"LayerVisible", "LayerNegative", "LayerScratch", "LayerFill"}) {
        Call(member, kDispatchPut,
             {ScriptVariant(std::int32_t{9}), ScriptVariant(std::int32_t{1})});
        EXPECT_EQ(get(member, 9), 1) << member;
        Call(member, kDispatchPut,
             {ScriptVariant(std::int32_t{9}), ScriptVariant(std::int32_t{0})});
        EXPECT_EQ(get(member, 9), 0) << member;
        EXPECT_EQ(ErrorOf(member, kDispatchGet, {ScriptVariant(std::int32_t{256})}), 158) << member;
    }
    Call("LayerColor", kDispatchPut,
         {ScriptVariant(std::int32_t{9}), ScriptVariant(std::int32_t{12})});
    EXPECT_EQ(get("LayerColor", 9), 12);
    EXPECT_EQ(get("LayerColor", 0), 0);
}

TEST_F(LayerTableMembersTest, LayerDeleteReadsItsWordByTheFirstLetters) {
    struct Case {
        const char* what;
        std::optional<int> command;
    };
    // The second letter tells pads from polygons: "pa" means pads, while "p" alone means polygons.
    // Case does not matter, an unknown word such as "x" stands for everything, and an empty word
    // gives no command.
    const Case cases[] = {
        {"Pads", kCmdDeleteLayerPads},
        {"pa", kCmdDeleteLayerPads},
        {"Polygons", kCmdDeleteLayerPolygons},
        {"p", kCmdDeleteLayerPolygons},
        {"traces", kCmdDeleteLayerTraces},
        {"x", kCmdDeleteLayerAll},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeleteCommandOfWord(c.what), c.command) << c.what;
    }

    // One pad and one region on the same layer, so that deleting the pads can be seen to leave the
    // region.
    Pad({kUnselectedBank, 3, 1}, {0, 0}, d10);
    Square({kUnselectedBank, 3, 1}, {500, 0}, 100);
    RecountBankTopLayers(kBoardBanks);
    const auto remove = [&](int layer, const char* what) {
        Call("LayerDelete", kDispatchMethod,
             {ScriptVariant(std::int32_t{layer}), ScriptVariant(std::string(what)),
              ScriptVariant(true)});
    };
    // A layer outside the table and an empty word both delete nothing, as the pad count that
    // follows confirms.
    remove(256, "All");
    remove(3, "");
    EXPECT_EQ(GetLayerKindCounts(3, false)[kFlash], 1U);
    remove(3, "Pads");
    EXPECT_EQ(GetLayerKindCounts(3, false)[kFlash], 0U);
    EXPECT_EQ(GetLayerKindCounts(3, false)[kRegionKind], 1U);
}

TEST_F(LayerTableMembersTest, TheOtherMembersRunTheirOperations) {
    Stack(2, kUnselectedBank, {1});
    RecountBankTopLayers(kBoardBanks);
    const auto transfer = [&](int layer, int n) {
        return Call("TransferLoadedLayersRange", kDispatchMethod,
                    {ScriptVariant(std::int32_t{layer}), ScriptVariant(std::int32_t{n})})
            .ToLong();
    };
    EXPECT_EQ(transfer(0, 1), 0);
    EXPECT_EQ(transfer(1, -1), 0) << "past layer 1";
    // The second argument is an offset and not a count: layer 2 moves by 2 and arrives on layer 4.
    EXPECT_NE(transfer(2, 2), 0);
    EXPECT_TRUE(LayerHasData(4));

    // A number other than the layer's own, so that the renumbering has something to put right.
    WritableLayerDesc(4).cfg.bnum = 9;
    Call("RenumberBoardLayers", kDispatchMethod, {});
    EXPECT_EQ(LayerDesc(4).cfg.bnum, 4);

    // Hides all layers first, so that visibility after "on" can come only from the call.
    ClearFlagBitsOfAllLayers(kLayerVisible);
    Call("AllLayersVis", kDispatchMethod, {ScriptVariant(std::string("on"))});
    EXPECT_NE(LayerDesc(4).cfg.state & kLayerVisible, 0);
    Call("AllLayersVis", kDispatchMethod, {ScriptVariant(std::string("x"))});
    EXPECT_NE(LayerDesc(4).cfg.state & kLayerVisible, 0);
    // An empty word hides the layers, while after "x" they were still visible.
    Call("AllLayersVis", kDispatchMethod, {ScriptVariant(std::string(""))});
    EXPECT_EQ(LayerDesc(4).cfg.state & kLayerVisible, 0);
}

} // namespace

} // namespace kv
