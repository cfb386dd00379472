/*
 * Tests the script calls for layer colours by invoking them by name through a dispatch table. The
 * fixture binds the members into its own table over a fresh board. One test takes colours to a
 * file and back, the other catches the command that a call sends to the main frame.
 */
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "app/shell/colour_setup_members.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "commands_sent.hpp"
#include "document_fixture.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

class ColourSetupMembersTest : public DocumentTest {
protected:
    ColourSetupMembersTest() : table_(ScriptServerMembers(), {}) { BindColourSetupMembers(table_); }

    ScriptVariant Call(const char* name, std::vector<ScriptVariant> arguments) {
        ScriptObjectFields fields;
        return table_.Invoke(fields, *table_.IdOfName(name), 1, arguments);
    }

    DispatchTable table_;
};

TEST_F(ColourSetupMembersTest, ColorsSetupSavesAndRestoresTheLayerColours) {
    const std::string path = root + "/colours.txt";
    const std::uint8_t saved = LayerDesc(1).color;
    EXPECT_TRUE(Call("ColorsSetup", {0, path}).ToBool());
    EXPECT_TRUE(std::filesystem::exists(path));

    // The new colour must differ from the saved one, or the restore would prove nothing: 3 gives
    // 4, 15 wraps to 1 and 0 gives 1.
    WritableLayerDesc(1).color = static_cast<std::uint8_t>(saved % 15 + 1);
    EXPECT_TRUE(Call("ColorsSetup", {1, path}).ToBool());
    EXPECT_EQ(LayerDesc(1).color, saved);
    EXPECT_FALSE(Call("ColorsSetup", {1, root + "/missing.txt"}).ToBool());
}

TEST_F(ColourSetupMembersTest, SetupLayerColorDialogSendsItsCommandToTheMainFrame) {
    CommandsSent frame;
    AppMessageDispatcher dispatcher(frame, frame);
    SetAppMessageDispatcher(&dispatcher);
    Call("SetupLayerColorDialog", {});
    // The dispatcher is a local object, so the shared pointer to it is cleared before it goes out
    // of scope.
    SetAppMessageDispatcher(nullptr);
    EXPECT_EQ(frame.ids, std::vector<int>{kCmdChangeCurrentLayerColor});
}

} // namespace
} // namespace kv
