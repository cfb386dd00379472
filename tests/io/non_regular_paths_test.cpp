/*
 * Each import is run against FIFOs and, through job files, against /dev/zero, and must give up
 * with file access error 25 instead of blocking. The fixture installs the real readers and makes
 * one FIFO in the scratch folder. The first test drives a table of imports through one loop of
 * checks, and the second runs a folder import over the same kind of folder. After each import the
 * error boxes and the layers holding data are compared, so a refusal must not cost the good files
 * beside it.
 */
#include "foundation/reporting/error_codes.hpp"
#include "hang_guard.hpp"
#include "import_fixture.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/file_list_import.hpp"
#include "io/open/folder_import.hpp"
#include "io/open/open_file.hpp"
#include "layers_with_data.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kv {

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Coordinates carry six decimals in millimetres, so X1000000 is 1 mm. The pen moves to (1, 2) and
// draws to (0, 2), since a left out Y keeps its last value. That one draw gives the layer its
// data.
const char* const kSmallGerber = "%FSLAX36Y36*%\n%MOMM*%\nX1000000Y2000000D02*\nX0D01*\nM02*\n";

// Paths that name no regular file: a FIFO nobody writes would block the
// opening, a device would be read without end. The real readers are in place.
class NonRegularPathTest : public ImportTest {
protected:
    // The list is emptied first, so that the readers in use are those InstallImportReaders puts in
    // place.
    NonRegularPathTest() {
        SetCurrentLayer(1);
        readers.clear();
        InstallImportReaders();
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    }
    // An empty Gerber reader goes back in, so that the real one does not stay registered for tests
    // that run later in the process.
    ~NonRegularPathTest() override { RegisterImportReader(ImportKind::kGerber, {}); }

    // The job file in the scratch folder, listing the names as given.
    std::string GerberJobListing(const std::vector<std::string>& paths) {
        std::string list;
        for (const std::string& path : paths) {
            // Two names give {"Path": "good.gbr"}, {"Path": "pipe.gbr"}. They are pasted in
            // without JSON escaping, so a name must hold no quote or backslash.
            list += (list.empty() ? "" : ", ") + std::string("{\"Path\": \"") + path + "\"}";
        }
        return Write("job.gbrjob", "{\"Header\": {}, \"FilesAttributes\": [" + list + "]}");
    }

    // Initialised after the base class has set root and before the constructor body, which needs
    // the path for mkfifo.
    const std::string fifo = root + "/pipe.gbr";
};

TEST_F(NonRegularPathTest, EveryImportRefusesThemAtOnceWithError25) {
    const std::string good = Write("good.gbr", kSmallGerber);
    const std::string fifoZip = root + "/pipe.zip";
    ASSERT_EQ(mkfifo(fifoZip.c_str(), 0600), 0);
    const std::string fifoJob = root + "/pipe.gbrjob";
    ASSERT_EQ(mkfifo(fifoJob.c_str(), 0600), 0);
    const struct {
        const char* label;
        std::function<bool()> import;
        // Named by the error.
        std::string refused;
        // What the import still brought in.
        std::vector<int> layers;
    } rows[] = {
        {"job file listing a FIFO after a good file",
         [&] {
             // The job file is written inside the lambda, so each row gets its own job.gbrjob just
             // before its import. The names are relative, while the error is expected to give the
             // full path.
             return ImportFileList(CurrentJob(), {GerberJobListing({"good.gbr", "pipe.gbr"})});
         },
         fifo,
         {1}},
        {"job file listing a FIFO alone",
         [&] { return ImportFileList(CurrentJob(), {GerberJobListing({"pipe.gbr"})}); },
         fifo,
         {}},
        {"job file listing /dev/zero and a good file",
         [&] {
             // With the refused file first, layer 1 can only be filled if the import goes on after
             // the refusal.
             return ImportFileList(CurrentJob(), {GerberJobListing({"/dev/zero", "good.gbr"})});
         },
         "/dev/zero",
         {1}},
        {"job file listing /dev/zero alone",
         [&] { return ImportFileList(CurrentJob(), {GerberJobListing({"/dev/zero"})}); },
         "/dev/zero",
         {}},
        {"job file that is a FIFO",
         [&] { return ImportFileList(CurrentJob(), {fifoJob}); },
         fifoJob,
         {}},
        {"zip archive that is a FIFO",
         [&] { return ImportZipFile(CurrentJob(), true, fifoZip); },
         fifoZip,
         {}},
        {"a FIFO opened by its content",
         [&] { return OpenAnyFile(CurrentJob(), {.path = fifo}); },
         fifo,
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const JobScope fresh;
        SetCurrentLayer(1);
        // Reset for each row, or the error number of the row before could satisfy the check below.
        SetLastErrorNumber(kErrNone);
        // Set up before the import is called, because a blocked opening would not return to reach
        // any expectation.
        const HangGuard guard(row.label);
        // One refused file makes the whole import report false, even in the rows where the good
        // file still lands on layer 1.
        EXPECT_FALSE(row.import());
        EXPECT_EQ(LastErrorNumber(), kErrFileAccess);
        EXPECT_THAT(TakeBoxes(), Contains("Error 25:\nCan't read file '" + row.refused + "'"));
        EXPECT_EQ(LayersWithData(), row.layers);
    }
}

// Unlike the job file rows above, a folder import counts as a success here although one entry was
// refused. Exactly one box may appear, and the refused name must stay out of the list text.
TEST_F(NonRegularPathTest, AFolderImportRefusesItsFifoAndImportsTheRest) {
    Write("good.gbr", kSmallGerber);
    const HangGuard guard("the folder import");
    SeparatedList list;
    EXPECT_TRUE(ImportFolder(CurrentJob(), true, root, list));
    EXPECT_THAT(TakeBoxes(), ElementsAre("Error 25:\nCan't read file '" + fifo + "'"));
    EXPECT_THAT(LayersWithData(), ElementsAre(1));
    EXPECT_THAT(list.text, HasSubstr("good.gbr"));
    EXPECT_THAT(list.text, ::testing::Not(HasSubstr("pipe.gbr")));
}

} // namespace

} // namespace kv
