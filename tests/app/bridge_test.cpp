/*
 * Tests reading a Gerber job file into a size and a file list, and reading a file's creation time
 * as text. Job files come from the sample boards or from the program's own writer, so the last
 * case is a round trip through disk. Problems with a job file show up as message boxes on the
 * fixture's platform, and for this the fixture sets the message level.
 */
#include "app/bridge/file_creation_time.hpp"
#include "app/bridge/gbr_job.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gbrjob_writer.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace kv {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class BridgeTest : public ScratchTest {
protected:
    BridgeTest() { SetMessageLevel(1); }
    ~BridgeTest() override { SetMessageLevel(savedLevel_); }

private:
    // Initialized before the constructor body runs, so it holds the level from before
    // SetMessageLevel(1) and the destructor can put that back.
    signed char savedLevel_ = MessageLevel();
};

TEST_F(BridgeTest, GerberJobOfRealFilesGivesItsSizeAndNoFilesOrAnEmptyRecord) {
    KV_SKIP_WITHOUT_SAMPLES();
    const bridge::GBR_JOB fusion =
        bridge::GetGbrJob(SampleBoardPath("fusion360/gerber_job.gbrjob"));
    EXPECT_EQ(fusion.sizeX, 25);
    EXPECT_EQ(fusion.sizeY, 32);
    EXPECT_TRUE(fusion.files.empty());
    EXPECT_TRUE(platform.BoxTexts().empty());

    // An older job file in Gerber syntax: it names no files and gives no size.
    const bridge::GBR_JOB eagle =
        bridge::GetGbrJob(SampleBoardPath("eagle-newer/gerber_job.gbrjob"));
    EXPECT_EQ(eagle.sizeX, 0);
    EXPECT_EQ(eagle.sizeY, 0);
    EXPECT_TRUE(eagle.files.empty());
    // ElementsAre with one matcher demands exactly one box, so the older syntax is reported once
    // and still yields an empty record.
    EXPECT_THAT(platform.BoxTexts(), ElementsAre(HasSubstr("in Gerber syntax")));
}

TEST_F(BridgeTest, WrittenGerberJobGivesItsSizeAndItsFilesInItsFolder) {
    std::filesystem::create_directories(root + "/out");
    EXPORT_RUN run;
    const std::string path = root + "/out/board.gbrjob";
    // The third line holds the two sizes; each later line holds a file, its function and its
    // polarity, separated by tabs. A file in a subfolder is kept, while ../outside.gbr leads out
    // of the job's folder and is missing from the list read back.
    ASSERT_TRUE(WriteGbrJob(run, path,
                            "Kelvarine\n1.0\n64.77\t13.1572\ntop.gbr\tCopper,L1,Top\tPositive\n"
                            "drill/holes.drl\tPlated,1,2,PTH\tPositive\n"
                            "../outside.gbr\tProfile,NP\tPositive"));
    const bridge::GBR_JOB job = bridge::GetGbrJob(path);
    EXPECT_EQ(job.sizeX, 64.77);
    EXPECT_EQ(job.sizeY, 13.1572);
    EXPECT_EQ(job.files,
              (std::vector<std::string>{root + "/out/top.gbr", root + "/out/drill/holes.drl"}));
}

TEST_F(BridgeTest, CreationTimeIsLocalTimeToTheSecondAndEmptyForNoFile) {
    const std::time_t before = std::time(nullptr);
    const std::string text = bridge::GetFileCreationTime(Write("made.txt", "x"));
    ASSERT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << text;
    std::tm local{};
    ASSERT_NE(strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &local), nullptr);
    // Lets mktime work out whether daylight saving applies. Left at 0, a summer time would come
    // out an hour off in zones that use it.
    local.tm_isdst = -1;
    const std::time_t made = std::mktime(&local);
    // The text has whole seconds only, so a second of slack is allowed for a stamp that falls just
    // before the first clock reading.
    EXPECT_LE(before - 1, made);
    EXPECT_LE(made, std::time(nullptr));
    EXPECT_EQ(bridge::GetFileCreationTime(root + "/missing.txt"), "");
}

} // namespace
} // namespace kv
