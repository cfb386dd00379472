#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "gerber_fixture.hpp"
#include "io/gerber/read/gerber_includes.hpp"
#include "job_dump.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kv {
namespace {

const std::string kIncludeHead = "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,0.1*%\nD10*\n";

// The flashes the import put in layer 1, as the dump counts them.
bool LayerOneHasFlashes(int count) {
    return DumpJob(CurrentJob()).find("level 1: flashes " + std::to_string(count) + "\n") !=
           std::string::npos;
}

// The status bar and the last error together: what a refusal told the user
// with messages off (line feeds shown as blanks).
std::string IncludeRefusalText() {
    std::string seen = StatusText() + LastErrorText();
    std::ranges::replace(seen, '\n', ' ');
    return seen;
}

} // namespace

TEST_F(GerberReaderTest, AnIncludedFileIsReadInPlaceOfItsIfBlockAndTheIncluderResumes) {
    Write("inc/sub.plt", "X10000Y0D03*\n");
    EXPECT_TRUE(Import(kIncludeHead + "X0Y0D03*\n%IFinc\\SUB*%\nX20000Y0D03*\nM02*\n"));
    EXPECT_TRUE(LayerOneHasFlashes(3)) << DumpJob(CurrentJob());
    EXPECT_EQ(LastErrorNumber(), 0);
}

TEST_F(GerberReaderTest, IncludedFilesNestAndAnAbsoluteNameIsTakenAsItIs) {
    Write("b.gbr", "X10000Y0D03*\n%IFc.gbr*%\nX30000Y0D03*\n");
    Write("c.gbr", "X20000Y0D03*\n");
    EXPECT_TRUE(Import(kIncludeHead + "%IF" + root + "/b.gbr*%\nX40000Y0D03*\nM02*\n", "a.gbr"));
    EXPECT_TRUE(LayerOneHasFlashes(4)) << DumpJob(CurrentJob());
}

struct INCLUDE_REFUSAL_CASE {
    const char* name;
    // Files written beside a.gbr: name and text.
    std::vector<std::pair<std::string, std::string>> files;
    // What a.gbr includes.
    const char* included;
    const char* message;
};

// Each refusal ends the read at once with a message naming the files; none
// waits on what it names.
TEST_F(GerberReaderTest, IncludesThatCannotEndOrCannotBeReadEndTheFile) {
    std::vector<std::pair<std::string, std::string>> deep;
    for (int i = 0; i <= kIncludeDepthLimit; ++i) {
        deep.emplace_back("d" + std::to_string(i) + ".gbr",
                          "%IFd" + std::to_string(i + 1) + ".gbr*%\n");
    }
    const INCLUDE_REFUSAL_CASE cases[] = {
        {"itself", {}, "a.gbr", "Included files form a loop: "},
        {"A-B-A",
         {{"b.gbr", "X10000Y0D03*\n%IFA.GBR*%\n"}},
         "b.gbr",
         "Included files form a loop: "},
        {"fifo", {}, "pipe.gbr", "is not a regular file. Files: "},
        {"missing", {}, "gone.gbr", "Can't find file"},
        {"too deep", deep, "d0.gbr", "Files are included more than 16 levels deep: "},
    };
    ASSERT_EQ(mkfifo((root + "/pipe.gbr").c_str(), 0600), 0);
    SetMessageLevel(0);
    for (const INCLUDE_REFUSAL_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        SetStatusText({});
        SetLastErrorNumber(kErrNone);
        for (const auto& [name, text] : c.files) {
            Write(name, text);
        }
        EXPECT_FALSE(Import(kIncludeHead + "%IF" + c.included + "*%\nX0Y0D03*\nM02*\n", "a.gbr"));
        const std::string top = root + "/a.gbr";
        const std::string seen = IncludeRefusalText();
        EXPECT_NE(seen.find(c.message), std::string::npos) << seen;
        if (c.message[0] != 'C') {
            EXPECT_NE(seen.find(top + " -> "), std::string::npos) << seen;
        }
    }
}

} // namespace kv
