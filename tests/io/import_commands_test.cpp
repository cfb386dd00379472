// The engine half of the import commands: where a job import starts, which
// layer names are full paths, and the automation's archive text.
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "import_fixture.hpp"
#include "io/import/import_request.hpp"
#include "io/open/import_commands.hpp"
#include "io/open/open_file.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>

namespace kv {

namespace {

class ImportCommandsTest : public ImportTest {
protected:
    // The fixture's fake Gerber reader files one flash per call without parsing this text, so the
    // loop puts data on just the listed layers. A failed ASSERT_TRUE returns from this helper
    // alone; the calling test goes on.
    void FillLayers(std::initializer_list<int> layers) {
        std::ofstream(root + "/any.gbr") << "%FSLAX36Y36*%\n%MOMM*%\nX0Y0D03*\nM02*\n";
        for (const int layer : layers) {
            ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                         {.path = root + "/any.gbr", .targetLayer = layer}, true));
        }
    }

    JobScope job;
};

// A current layer past the data is taken as it stands: with 1 to 4 filled, 5 gives 5. Otherwise
// the start is two past the highest filled layer, so filled layers 1 to 4 and 8 give 10 despite
// the gap at 5 to 7. The result stops at 255, as 254 shows.
TEST_F(ImportCommandsTest, AJobImportStartsAfterTheDataAndSkipsOneMoreEmptyLayer) {
    struct Case {
        std::initializer_list<int> filled;
        int current;
        int start;
    };
    const Case cases[] = {
        {{}, 7, 7},
        {{1, 2, 3, 4}, 5, 5},
        {{1, 2, 3, 4}, 2, 6},
        {{1, 2, 3, 4, 6}, 2, 8},
        {{1, 2, 3, 4, 8}, 2, 10},
        {{254}, 254, 255},
        {{255}, 255, 255},
    };
    for (const Case& c : cases) {
        const JobScope fresh;
        FillLayers(c.filled);
        EXPECT_EQ(JobImportStartLayer(c.current), c.start) << c.current;
    }
}

TEST_F(ImportCommandsTest, FullPathsStartWithASeparatorOrADrive) {
    // A drive counts even with no separator after it, as in C:top.gbr. A separator further in does
    // not, so gerber/top.gbr is not a full path.
    for (const char* full : {"/data/top.gbr", "\\data\\top.gbr", "C:top.gbr", "c:\\top.gbr"}) {
        EXPECT_TRUE(IsFullPath(full)) << full;
    }
    for (const char* plain : {"", "top.gbr", "gerber/top.gbr", "./top.gbr", "x"}) {
        EXPECT_FALSE(IsFullPath(plain)) << plain;
    }
}

// Text that begins with zip in either case, even a folder such as ZIPPED, or that holds a comma is
// handed on unchanged.
TEST_F(ImportCommandsTest, ABareArchivePathBecomesAZipOptionsText) {
    const std::pair<const char*, const char*> cases[] = {
        {"/data/board.zip", "Zip=/data/board.zip"},
        {"board.ZIP", "Zip=board.ZIP"},
        {"Zip=/data/board.zip", "Zip=/data/board.zip"},
        {"zip=/data/board.zip", "zip=/data/board.zip"},
        {"ZIPPED/board.zip", "ZIPPED/board.zip"},
        {"/data/a,b.zip", "/data/a,b.zip"},
    };
    for (const auto& [text, handed] : cases) {
        EXPECT_EQ(ZipImportText(text), handed) << text;
    }
}

} // namespace
} // namespace kv
