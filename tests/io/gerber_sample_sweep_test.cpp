// Every Gerber file among the samples read by boarddump, each into a fresh
// job, in one process: a process of the sanitizer build takes most of a
// second to start, too long to start one per file.
#include "boarddump_run.hpp"
#include "io/recognise/file_guess.hpp"
#include "sample_gerber_kind.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace kv {

namespace {

const std::string kSweptBoards = SampleBoardPath("");

// The names that must be Gerber: the usual extensions, the Protel-style
// names and the extension-less layers of the Zuken files.
const std::regex kGerberNames(
    R"(.*\.(gbr|ger|g0|art|pho|gdo|fph|gtl|gbl|gto|gbo|gts|gbs|gtp|gbp|gko|gm\d*|g[1-9]|g1[0-2])|.*zuken-emulated/orig/[^./]+)",
    std::regex::icase);
// The Excellon files among the extension-less Zuken layers.
const std::regex kNotGerber(R"(.*/driver-N?PTH)");

std::vector<std::string> SampleFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSweptBoards)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class GerberSampleSweepTest : public ScratchTest {};

TEST_F(GerberSampleSweepTest, BoarddumpReadsEveryGerberSampleInAFreshJob) {
    KV_SKIP_WITHOUT_SAMPLES();
    std::vector<std::string> gerber;
    for (const std::string& file : SampleFiles()) {
        const std::optional<FILE_GUESS> guess = GuessFileType(file);
        const bool isGerber = guess && IsGerberKind(guess->kind);
        if (std::regex_match(file, kGerberNames) && !std::regex_match(file, kNotGerber)) {
            EXPECT_TRUE(isGerber) << file;
        }
        if (isGerber) {
            gerber.push_back(file);
        }
    }
    std::vector<std::string> arguments = {"--fresh-job"};
    arguments.insert(arguments.end(), gerber.begin(), gerber.end());
    const BOARDDUMP_RUN run = RunBoarddump(arguments);
    EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status;
    EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    const std::map<std::string, std::string> sections = DumpSectionsByFile(run.output);
    EXPECT_EQ(sections.size(), gerber.size());
    const auto syntaxError = sections.find(kSweptBoards + "/test_syntax_error.gbr");
    ASSERT_NE(syntaxError, sections.end());
    // Warnings in batch mode go to the message log on one line.
    EXPECT_NE(syntaxError->second.find(
                  "WARNING: D Code D99 is used in this file but shape is undefined Continue?"),
              std::string::npos)
        << syntaxError->second;
}

} // namespace

} // namespace kv
