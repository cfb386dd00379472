/*
 * Packs a scratch folder into a zip, unpacks it again and compares the bytes, then checks what a
 * failed packing leaves on disk. The tests write their input below the fixture's root and put the
 * zip in a separate "out" folder, so counting that folder's entries reveals any stray temporary
 * file. The output folder is created before each packing.
 */
#include "io/export/zip_folder.hpp"
#include "io/open/zip_import.hpp"
#include "scratch_fixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kv {
namespace {

namespace fs = std::filesystem;

class ZipFolderTest : public ScratchTest {
protected:
    // Counts the direct entries of a folder below root, subfolders included, without descending
    // into them. It throws if the folder is missing.
    std::size_t FilesIn(const std::string& folder) const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root + "/" + folder)) {
            ++n;
        }
        return n;
    }
};

TEST_F(ZipFolderTest, EveryFileBelowTheFolderUnpacksToTheSameBytes) {
    const std::string big(300000, 'x');
    Write("layers/top.gbr", "G04 top*\r\nM02*\r\n");
    Write("layers/sub/drill.drl", big);
    fs::create_directories(root + "/out");
    ASSERT_TRUE(ZipFolder(root + "/layers", root + "/out/all.zip"));
    EXPECT_EQ(FilesIn("out"), 1U) << "no temporary stays beside the zip file";
    // The 300000 equal bytes must shrink below 30000, which a merely stored entry could not do.
    EXPECT_LT(fs::file_size(root + "/out/all.zip"), big.size() / 10) << "entries are deflated";

    fs::create_directories(root + "/back");
    ASSERT_TRUE(UnpackZipArchive(root + "/out/all.zip", root + "/back", ZIP_LIMITS{}, {}));
    EXPECT_EQ(Read(root + "/back/top.gbr"), "G04 top*\r\nM02*\r\n");
    EXPECT_EQ(Read(root + "/back/sub/drill.drl"), big);
}

TEST_F(ZipFolderTest, AFailureLeavesNoNewZipAndAnOldOneAsItWas) {
    fs::create_directories(root + "/out");
    EXPECT_FALSE(ZipFolder(root + "/missing", root + "/out/new.zip"));
    EXPECT_EQ(FilesIn("out"), 0U);
    Write("out/old.zip", "old bytes");
    EXPECT_FALSE(ZipFolder(root + "/missing", root + "/out/old.zip"));
    EXPECT_EQ(Read(root + "/out/old.zip"), "old bytes");
    EXPECT_EQ(FilesIn("out"), 1U);
}

} // namespace
} // namespace kv
