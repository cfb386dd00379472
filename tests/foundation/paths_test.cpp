/*
 * Checks the path helpers: splitting, joining, extensions, shortening, and lookups that touch the
 * file system. Both slash and backslash are read as separators and results are written with
 * slashes. The later tests build on a scratch folder `root`, and some change process-wide state
 * such as the current folder, which they put back. An empty string is the usual sign that no
 * acceptable path exists.
 */
#include "foundation/files/paths.hpp"
#include "scratch_fixture.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

struct FolderCase {
    const char* path;
    const char* folder;
    const char* name;
};

TEST(Paths, FolderAndNameOfSlashAndBackslashPaths) {
    // A bare name gets the folder "./", and a path that ends in a separator has an empty name.
    const FolderCase cases[] = {
        {"x.gbr", "./", "x.gbr"},
        {"/x.gbr", "/", "x.gbr"},
        {"/jobs/x.gbr", "/jobs/", "x.gbr"},
        {"jobs\\sub\\x.gbr", "jobs/sub/", "x.gbr"},
        {"/jobs\\sub/x.gbr", "/jobs/sub/", "x.gbr"},
        {"/no/such/folder/", "/no/such/folder/", ""},
    };
    for (const FolderCase& c : cases) {
        EXPECT_EQ(GetFolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(GetFileNameCString(c.path), c.name) << c.path;
    }
    EXPECT_EQ(GetFileNamePart("a/b\\c"), "c");
}

TEST(Paths, ExtensionsFollowTheLastDotEvenInAFolderName) {
    // The last dot of the whole path counts, so the "extension" can run across a separator, and
    // stripping cuts the path at "/data/dir". If a separator follows that dot directly, the
    // extension is empty.
    EXPECT_EQ(FindExtension("/data/dir.old/file"), "old/file");
    EXPECT_EQ(StripExtension("/data/dir.old/file"), "/data/dir");
    EXPECT_EQ(FindExtension("/data/dir./file"), "");
    EXPECT_EQ(FindExtension("c:\\dir.\\file"), "");
    EXPECT_EQ(FindExtension("board.GBR"), "GBR");
    EXPECT_TRUE(HasExtension("board.GBR", "gbr"));
    EXPECT_TRUE(HasExtension("file.", ""));
    // HasExtension accepts an empty extension for "file.", but an empty entry in this list matches
    // nothing.
    EXPECT_FALSE(HasAnyExtension("file.", {"", "gbr"}));
    EXPECT_TRUE(HasAnyExtension("a.Drl", {"gbr", "drl"}));
    EXPECT_TRUE(IsDriExtension("x.DRI"));
    // Only the names after the last separator are compared, and with case, unlike extensions.
    EXPECT_TRUE(SameFileName("/a/Board.gbr", "b\\Board.gbr"));
    EXPECT_FALSE(SameFileName("/a/Board.gbr", "/a/board.gbr"));
}

TEST(Paths, ChangingExtensions) {
    EXPECT_EQ(ChangeFileExtension("a.gbr", "drl"), "a.drl");
    EXPECT_EQ(ChangeFileExtension("a.gbr", ".drl"), "a.drl");
    // An empty extension takes the dot away too.
    EXPECT_EQ(ChangeFileExtension("a.gbr", ""), "a");
    EXPECT_EQ(GetFileTitlePart("/x/a.b.gbr"), "a.b");
    EXPECT_EQ(JoinFolderNameExtension("/x", "a", "gbr"), "/x/a.gbr");
    EXPECT_EQ(GetLastPathComponent("/x/jobs/"), "jobs");
    EXPECT_EQ(RemoveTrailingSlash("/x/"), "/x");
}

TEST(Paths, JoiningAndTrailingSeparators) {
    EXPECT_EQ(JoinPath({"/a/", "b/", "c.txt"}), "/a/b/c.txt");
    // Exactly one separator ends up between parts and none at the end, except that "/" alone keeps
    // its slash.
    EXPECT_EQ(JoinPath({"/a", "/b"}), "/a/b");
    EXPECT_EQ(JoinPath({"/", "a"}), "/a");
    EXPECT_EQ(JoinPath({"/a//"}), "/a");
    EXPECT_EQ(JoinPath({}), "");
    // An empty path stays empty, since a slash would turn it into the root.
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("."), "./");
    EXPECT_EQ(AddTrailingBackslash(".."), "../");
    // A final dot is dropped: "/data/." becomes "/data/", and "name." becomes "name" without a
    // slash. "." and ".." keep their dots.
    EXPECT_EQ(AddTrailingBackslash("/data/."), "/data/");
    EXPECT_EQ(AddTrailingBackslash("name."), "name");
    EXPECT_EQ(AddTrailingBackslash("/data"), "/data/");
}

TEST(Paths, BuildPathJoinsRelativePathsToTheBaseFolder) {
    // The second argument is a file, and its folder is the base: "/jobs/a.job" gives "/jobs/". An
    // absolute path ignores it.
    EXPECT_EQ(BuildPath("sub/x.gbr", "/jobs/a.job"), "/jobs/sub/x.gbr");
    EXPECT_EQ(BuildPath("sub\\x.gbr", "/jobs/a.job"), "/jobs/sub/x.gbr");
    EXPECT_EQ(BuildPath("/e/x.gbr", "/jobs/a.job"), "/e/x.gbr");
    EXPECT_EQ(BuildPath("", "/jobs/a.job"), "");
    EXPECT_EQ(BuildPath("x.gbr"), GetCurrentFolder(true) + "x.gbr");
}

TEST(Paths, MakeAbsolutePathReadsBothSeparatorsAndWritesSlashes) {
    const std::string here = GetCurrentFolder(true);
    EXPECT_EQ(MakeAbsolutePath("sub\\x.gbr"), here + "sub/x.gbr");
    EXPECT_EQ(MakeAbsolutePath("sub/x.gbr"), here + "sub/x.gbr");
    EXPECT_EQ(MakeAbsolutePath("\\jobs\\a.gbr"), "/jobs/a.gbr");
    EXPECT_EQ(MakeAbsolutePath("/jobs/a.gbr"), "/jobs/a.gbr");
}

TEST(Paths, AbbreviatePathKeepsTheFileName) {
    const std::string shortened = AbbreviatePath("/a/b/c/d/e/f/file.txt", 20);
    // The start "/a/b", three dots and the 13 characters "/e/f/file.txt" add up to exactly 20.
    EXPECT_EQ(shortened, "/a/b.../e/f/file.txt");
    EXPECT_EQ(shortened.size(), 20U);
    EXPECT_EQ(AbbreviatePath("/jobs/projects/board.gbr", 12), "...board.gbr");
    // Three characters leave no room for the dots, so only the end of the name remains.
    EXPECT_EQ(AbbreviatePath("/jobs/projects/board.gbr", 3), "gbr");
    EXPECT_EQ(AbbreviatePath("  /short.txt ", 20), "/short.txt");
}

TEST(Paths, RelativeToAFolderComparesWithCase) {
    EXPECT_EQ(PathRelativeToFolder("/jobs/a.gbr", "/jobs/"), "a.gbr");
    EXPECT_EQ(PathRelativeToFolder("/JOBS/a.gbr", "/jobs/"), "/JOBS/a.gbr");
    EXPECT_EQ(ReverseFindOneOf("a/b\\c", "/\\"), 3);
    EXPECT_EQ(ReverseFindOneOf("abc", ""), -1);
}

TEST(Paths, BackslashesAndNulsAreNotPartOfNames) {
    EXPECT_EQ(JoinPath({"/jobs", "sub\\x.gbr"}), "/jobs/sub/x.gbr");
    // The explicit length keeps the NUL inside the string: 7 characters, the NUL and ".gbr" make
    // 12. Taken as a C string the name ends at "evil.sh", so it must not pass as a gbr file.
    const std::string planted("evil.sh\0.gbr", 12);
    EXPECT_FALSE(HasExtension(planted, "gbr"));
    EXPECT_FALSE(HasAnyExtension(planted, {"gbr", "drl"}));
}

class PathFiles : public ScratchTest {};

TEST_F(PathFiles, ChildNamesNeverLeaveTheirFolder) {
    const std::string folder = root + "/home";
    const std::string refused[] = {
        "",       ".",         "..",   "../x",    "a/b",
        "/etc/x", "..\\..\\x", "a\\b", "outside", std::string("evil.sh\0.gbr", 12)};
    // The name "outside" looks plain, but this link leads out of the folder. It must exist before
    // the loop, because a name with nothing behind it is accepted, as "x.gbr" is below.
    std::filesystem::create_directory_symlink(root + "/data", folder + "/outside");
    for (const std::string& name : refused) {
        EXPECT_EQ(ChildPath(folder, name), "") << name;
    }
    EXPECT_EQ(ChildPath("", "x.gbr"), "");
    EXPECT_EQ(ChildPath(folder, "x.gbr"), folder + "/x.gbr");
    EXPECT_EQ(ChildPath(folder + "/", ".hidden"), folder + "/.hidden");
    // Two dots inside a longer name are harmless; just the name ".." means the parent.
    EXPECT_EQ(ChildPath(folder, "a..b"), folder + "/a..b");
    EXPECT_EQ(JoinFolderNameExtension(folder, "../../x", "gbr"), "");
    EXPECT_EQ(JoinFolderNameExtension(folder, "top", ".drl"), folder + "/top.drl");
    // The folder comes from the first path and the name from the second, whose own folder is
    // dropped.
    EXPECT_EQ(CombineFolderAndName(folder + "/a.job", "/elsewhere/.."), "");
    EXPECT_EQ(CombineFolderAndName(folder + "/a.job", "/elsewhere/b.gbr"), folder + "/b.gbr");
}

// Leaves the current folder deleted for the length of a test.
class DeletedCurrentFolder : public ScratchTest {
protected:
    // The old folder is saved first, because asking for the current folder fails once it has been
    // removed.
    DeletedCurrentFolder() : saved(std::filesystem::current_path()) {
        std::filesystem::create_directories(root + "/gone");
        std::filesystem::current_path(root + "/gone");
        std::filesystem::remove(root + "/gone");
    }
    // This runs before the base fixture is torn down, so the process is back in an existing folder
    // by then.
    ~DeletedCurrentFolder() override { std::filesystem::current_path(saved); }
    std::filesystem::path saved;
};

TEST_F(DeletedCurrentFolder, RelativePathsHaveNoFolderInsteadOfTheRoot) {
    EXPECT_EQ(GetCurrentFolder(true), "");
    EXPECT_EQ(GetCurrentFolder(false), "");
    // The result is empty, not "/report.txt". The next two paths do not depend on the current
    // folder and still work.
    EXPECT_EQ(BuildPath("report.txt"), "");
    EXPECT_EQ(BuildPath("/jobs/report.txt"), "/jobs/report.txt");
    EXPECT_EQ(BuildPath("report.txt", root + "/home/a.job"), root + "/home/report.txt");
}

TEST_F(PathFiles, ProgramFilesAreFoundBesideTheExecutableThenAlongPath) {
    Write("bin/tool", "x");
    Write("path2/other", "y");
    // "other" is not beside the executable and the test puts nothing in path1, so the search must
    // reach path2.
    system.environment.variables["PATH"] = root + "/path1:" + root + "/path2";
    EXPECT_EQ(FindProgramFile("tool"), root + "/bin/tool");
    EXPECT_EQ(FindProgramFile("other"), root + "/path2/other");
    EXPECT_EQ(FindProgramFile("missing"), "");
}

TEST_F(PathFiles, CurrentFolderScopeRestoresTheFolder) {
    const std::string before = GetCurrentFolder(false);
    {
        // The scope enters the folder of the given file, which need not exist itself, and the
        // closing brace ends it. The comparison uses the canonical path because the system reports
        // the current folder with links resolved.
        CCurrentFolderScope scope((root + "/home/x.job").c_str());
        EXPECT_EQ(GetCurrentFolder(false), std::filesystem::canonical(root + "/home").string());
    }
    EXPECT_EQ(GetCurrentFolder(false), before);
}

} // namespace

} // namespace kv
