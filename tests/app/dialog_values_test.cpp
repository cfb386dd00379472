/*
 * Tests the values behind some dialogs without opening them: the chosen folder, the undo memory
 * limit, and the remembered import and export folders. Typed text is checked first and gives a
 * usable value or a refusal; the accepted value then goes to the running program and, for the undo
 * limit, to the settings as well. The limit and the folders outlive a single test, so the tests
 * put them back or clear them.
 */
#include "app/shell/app_folders.hpp"
#include "app/shell/folder_choice.hpp"
#include "app/shell/program_objects.hpp"
#include "app/shell/undo_memory.hpp"
#include "board/edit/undo.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "scratch_fixture.hpp"

#include <filesystem>

namespace kv {

namespace {

class FolderChoiceTest : public ScratchTest {};

TEST_F(FolderChoiceTest, TypedFoldersAreCheckedAndEndInOneSeparator) {
    std::filesystem::create_directories(root + "/a/b");
    const std::string a = root + "/a";
    // One of folder and refusal is empty in each row. Empty typed text takes the folder passed as
    // second argument, and a folder that already ends in a separator gets no second one.
    struct Case {
        std::string typed;
        std::string folder;
        std::string refusal;
    };
    const Case cases[] = {
        {a, a + "/", ""},
        {a + "/", a + "/", ""},
        {"", root + "/a/b/", ""},
        // Only a doubled separator after the start is refused.
        {"/" + a, "/" + a + "/", ""},
        {a + "//b", "", kInvalidFolderText},
        {a + "/b//", "", kInvalidFolderText},
        {a + "/missing", "", kMissingFolderText},
        {root + "/tmp/../nowhere/x", "", kMissingFolderText},
    };
    for (const Case& c : cases) {
        const FolderChoice choice = CheckChosenFolder(c.typed, root + "/a/b");
        EXPECT_EQ(choice.folder, c.folder) << c.typed;
        EXPECT_EQ(choice.refusal, c.refusal) << c.typed;
    }
}

class UndoMemoryTest : public ::testing::Test {
protected:
    // The limit and the prompt flag are shared by the whole process and would carry over into
    // later tests.
    ~UndoMemoryTest() override {
        SetUndoMemoryLimit(kMaxUndoMemory);
        SetUndoPromptOnLimit(false);
    }
};

TEST_F(UndoMemoryTest, MaxUndoSetsTheLimitInBytesRoundedAndCapped) {
    // Kilobytes times 1024, rounded: 0.0005 is 0.512 bytes and gives 1, 0.0004 is about 0.41 and
    // gives 0. 900000 would be 921,600,000 bytes and is held at 838,860,800.
    const std::pair<double, std::uint32_t> cases[] = {
        {0, 0}, {1.5, 1536}, {0.0005, 1}, {0.0004, 0}, {900000, 838860800}};
    for (const auto& [kilobytes, bytes] : cases) {
        SetMaxUndo(kilobytes);
        EXPECT_EQ(GetUndoMemoryLimit(), bytes) << kilobytes;
    }
    SetMaxUndo(-1);
    EXPECT_EQ(GetUndoMemoryLimit(), 838860800U);
    // 838,860,800 / 1024 = 819,200 kilobytes.
    EXPECT_DOUBLE_EQ(GetMaxUndo(), 819200.0);
}

TEST_F(UndoMemoryTest, TypedLimitsAndWhatOkStores) {
    EXPECT_EQ(ReadUndoLimitText(" 12.5 "), 12.5);
    // Text after the number and a number too large for a double are refused, as is empty text.
    for (const char* text : {"", "abc", "12k", "1e999"}) {
        EXPECT_FALSE(ReadUndoLimitText(text)) << text;
    }
    EXPECT_TRUE(UndoLimitInRange(0));
    // The range for typed values reaches beyond the 819,200 kilobytes that can take effect; larger
    // values within it are capped when set.
    EXPECT_TRUE(UndoLimitInRange(1000000));
    EXPECT_FALSE(UndoLimitInRange(1000001));
    EXPECT_FALSE(UndoLimitInRange(-1));
    EXPECT_EQ(KilobytesText(1536), "1.50");

    StoreUndoMemorySettings(2, true);
    EXPECT_EQ(GetUndoMemoryLimit(), 2048U);
    EXPECT_EQ(CamSettings().Get(settings::kUndoMemoryLimit), 2048U);
    EXPECT_TRUE(UndoPromptOnLimit());
}

TEST(AppFoldersTest, ExportFolderIsRememberedOnlyWithTheFlag) {
    ProgramObjects program;
    RememberedImportFolder().clear();
    RememberedExportFolder().clear();
    SetImportFolder("/data/in/board.gbr");
    SetExportFolder("/data/out/board.gbr");
    EXPECT_EQ(RememberedImportFolder(), "/data/in/");
    EXPECT_EQ(RememberedExportFolder(), "");
    // Without the flag the import folder is remembered but not handed out, and the export folder
    // isn't even remembered.
    EXPECT_EQ(GetExportFolderText(), nullptr);
    EXPECT_EQ(GetImportFolderRef(), nullptr);
    EXPECT_NE(GetImportFolder(), "/data/in/");

    // Bit 0 of appFlags turns the remembered folders on. The import folder set before then comes
    // into use without being set again.
    program.application.appFlags = 1;
    SetExportFolder("/data/out/board.gbr");
    EXPECT_EQ(GetImportFolder(), "/data/in/");
    // The address is compared: the caller gets the remembered string itself, not a copy.
    EXPECT_EQ(GetImportFolderRef(), &RememberedImportFolder());
    EXPECT_STREQ(GetExportFolderText(), "/data/out/");
    RememberedImportFolder().clear();
    RememberedExportFolder().clear();
}

} // namespace

} // namespace kv
