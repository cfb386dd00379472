/*
 * Checks how the home, config, data and documents folders are found from environment variables and
 * the account's home, and also file access modes and version numbers. The environment is a map in
 * the fixture, so a test can change or clear variables without touching the real process. A folder
 * that cannot be determined comes back as an empty string instead of a relative path. Asking for a
 * data folder also creates it, while asking for access modes must leave the disk as it was.
 */
#include "foundation/files/program_folders.hpp"
#include "foundation/files/registry.hpp"
#include "scratch_fixture.hpp"

#include <sys/stat.h>

namespace kv {

namespace {

class Folders : public ScratchTest {};

TEST_F(Folders, HomeFolder) {
    // An override that names a missing folder is passed over in favour of the home folder.
    system.environment.variables["TESSARALON_HOME"] = root + "/missing";
    EXPECT_EQ(GetHomeFolder(), root + "/home");
    system.environment.variables["TESSARALON_HOME"] = root + "/config";
    EXPECT_EQ(GetHomeFolder(), root + "/config");
    system.environment.variables.clear();
    EXPECT_EQ(GetHomeFolder(), "");
}

TEST_F(Folders, DataAndDocumentFolders) {
    EXPECT_EQ(GetAppDataFolder(), root + "/data/Tessaralon/Kelvarine/");
    EXPECT_TRUE(std::filesystem::is_directory(root + "/data/Tessaralon/Kelvarine"));
    EXPECT_EQ(GetLocalAppDataFolder("Tools"), root + "/data/Tessaralon/Tools/");
    EXPECT_EQ(GetDocumentsFolderPath(), root + "/home/Documents");
    // This file in the config folder renames the documents folder, and $HOME in it is expanded.
    // Before it exists the name is plain "Documents".
    Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(GetDocumentsFolderPath(), root + "/home/Docs");
    EXPECT_EQ(GetDocumentsMakerFolder(), root + "/home/Docs/Tessaralon/");
    EXPECT_EQ(GetExeSiblingPath("tool"), root + "/bin/tool");
    system.environment.variables.clear();
    EXPECT_EQ(GetAppDataFolder(), "");
}

TEST_F(Folders, WithoutHomeTheAccountsHomeFolderIsUsedNeverARelativeOne) {
    // A relative HOME is rejected, because the result would change with the current folder.
    system.environment.variables = {{"HOME", "."}};
    system.environment.accountHome = root + "/home";
    EXPECT_EQ(GetHomeFolder(), root + "/home");
    EXPECT_EQ(GetConfigFolder(), root + "/home/.config");
    EXPECT_EQ(UserSettingsFolder(), root + "/home/.config/Tessaralon/Kelvarine");
    EXPECT_EQ(GetAppDataFolder(), root + "/home/.local/share/Tessaralon/Kelvarine/");

    system.environment.variables.clear();
    system.environment.accountHome.clear();
    EXPECT_EQ(GetConfigFolder(), "");
    EXPECT_EQ(UserSettingsFolder(), "");
    EXPECT_EQ(GetAppDataFolder(), "");
}

TEST_F(Folders, AStoreWithoutAFolderKeepsNothingAndWritesNowhere) {
    const std::filesystem::path saved = std::filesystem::current_path();
    // The store is tried from an empty folder, so a file written by a relative name would turn up
    // here.
    std::filesystem::current_path(root + "/home");
    kv::platform::FileRegistryStore store("", root + "/machine");
    const bool stored = store.SetValue(kv::platform::RegistryRoot::CurrentUser, {"Kelvarine"},
                                       "Units", kv::platform::RegistryValue{});
    // The folder is restored before the checks, which is why the result was kept in `stored`.
    std::filesystem::current_path(saved);
    EXPECT_FALSE(stored);
    EXPECT_EQ(store.FileOf(kv::platform::RegistryRoot::CurrentUser), "");
    EXPECT_TRUE(std::filesystem::is_empty(root + "/home"));
}

TEST_F(Folders, TheDataFoldersArePrivate) {
    for (const std::string& folder : {GetAppDataFolder(), GetLocalAppDataFolder("Tools")}) {
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0) << folder;
        // The mask leaves the permission bits; 0700 gives access to the owner alone.
        EXPECT_EQ(info.st_mode & 0777U, 0700U) << folder;
    }
    for (const char* name : {"..", "../../x", "a/b", ""}) {
        EXPECT_EQ(GetLocalAppDataFolder(name), "") << name;
    }
    // From the data folder two levels down, "../../x" would land exactly here.
    EXPECT_FALSE(std::filesystem::exists(root + "/x"));
}

TEST_F(Folders, AccessModes) {
    const std::string missing = root + "/home/new.txt";
    // 4 stands for a file that can be written or created and 3 for one that exists and can be
    // read; 7 is both. A missing folder gives 0.
    EXPECT_EQ(GetFileAccessMode(missing), 4U);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(GetFileAccessMode(Write("home/x.txt", "x")), 7U);
    EXPECT_EQ(GetFileAccessMode(root + "/no/dir/x"), 0U);
}

TEST_F(Folders, AskingAboutAccessCreatesAndDeletesNothing) {
    const std::string link = root + "/home/dangling";
    std::filesystem::create_symlink(root + "/home/target.txt", link);
    // Opening the link in order to test it could create its target, so the link must remain and
    // the target stay absent.
    EXPECT_EQ(GetFileAccessMode(link), 0U);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FALSE(std::filesystem::exists(root + "/home/target.txt"));

    const std::string locked = Write("home/locked.txt", "keep");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    const unsigned expected = geteuid() == 0 ? 7U : 3U; // root may write every file
    EXPECT_EQ(GetFileAccessMode(locked), expected);
    EXPECT_EQ(Read(locked), "keep");
}

TEST(Versions, ParseCompareAndRecognise) {
    const VERSION_NUMBER v = ParseVersionNumber(" 10.2.7 ");
    EXPECT_EQ(v.major, 10);
    EXPECT_EQ(v.minor, 2);
    EXPECT_EQ(v.build, 7);
    EXPECT_EQ(ParseVersionNumber("0.5.1").major, 0);
    // A part of 100 is too large and makes the whole number invalid, with major 0.
    EXPECT_EQ(ParseVersionNumber("10.100.1").major, 0);
    EXPECT_EQ(ParseVersionNumber("3.1").build, 0);
    // Parts compare as numbers, so 2 is below 10, although as text "2" sorts after "10".
    EXPECT_EQ(CompareVersionNumbers({10, 2, 7}, {10, 10, 0}), -1);
    EXPECT_EQ(CompareVersionNumbers({10, 2, 7}, {10, 2, 7}), 0);
    // A negative minor part ranks above 2.
    EXPECT_EQ(CompareVersionNumbers({10, -1, 0}, {10, 2, 0}), 1);
    // Two or three parts are accepted, letters included.
    for (const char* text : {"1.2", "1.2.3", "a.b"}) {
        EXPECT_TRUE(IsVersionText(text)) << text;
    }
    for (const char* text : {"1", "1.2.3.4", "1.100"}) {
        EXPECT_FALSE(IsVersionText(text)) << text;
    }
    EXPECT_EQ(GetFileVersion("/bin/sh"), "?");
    EXPECT_FALSE(GetModuleFileVersion().empty());
}

} // namespace

} // namespace kv
