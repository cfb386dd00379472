#include "app/menus/command_ids.hpp"
#include "app/menus/main_menu_layout.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "shell_fixture.hpp"
#include "without_file_importer.hpp"

#include <filesystem>
#include <gmock/gmock.h>

namespace kv {

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A folder given at start whose IPC-2581 file has no reader: the Gerber
// and drill files after it are imported, one box names that file, the
// prompt pane no longer shows the last file guessed, and Reload stays off
// while the job's file does not exist.
TEST_F(ShellTest, AFolderAtStartImportsWhatItCanAndOffersOnlyWhatWorks) {
    const std::string folder = root + "/board";
    std::filesystem::copy(KV_TEST_DATA_DIR "/folder_unread", folder);
    SetMessageLevel(1);
    ASSERT_TRUE(Start({folder}));
    // The start installed the readers; the folder is read from the loop.
    const WithoutFileImporter unread(FileImporter::kIpc2581);
    // The box comes at the import's end; the import is over once the loop
    // that answered it returns.
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    EXPECT_EQ(HighestUsedLayer(), 3);
    EXPECT_THAT(boxes, ElementsAre(HasSubstr(":\nboard.xml (IPC-2581)")));
    // The status texts it posted arrive after it.
    for (int round = 0; round < 3; ++round) {
        RunQueuedEvents();
    }
    EXPECT_EQ(Pane(0), "Ready");
    EXPECT_EQ(shell->Document().pathName, root + "/board.bin");
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Frame().Commands().Find(kCmdFileReload)->isEnabled());
}

} // namespace

} // namespace kv
