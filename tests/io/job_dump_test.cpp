#include "board/job.hpp"
#include "import_fixture.hpp"
#include "io/open/open_file.hpp"
#include "job_dump.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

class JobDumpTest : public ImportTest {};

TEST_F(JobDumpTest, ListsTheLayersAndDCodesThatReadersFilled) {
    const char* const gerber = "%FSLAX24Y24*%\n%MOIN*%\nX0Y0D03*\nM02*\n";
    ASSERT_TRUE(OpenAnyFile(CurrentJob(), {.path = Write("top.gtl", gerber)}));
    SetCurrentLayer(2);
    ASSERT_TRUE(OpenAnyFile(CurrentJob(),
                            {.path = Write("holes.drl", "M48\nINCH,TZ\n%\nT1\nX1Y1\nM30\n")}));
    // The fake readers file one flash of D10 at (1000, 2000); D10 has no
    // shape yet, so the extent takes the empty shape's size of 10000.
    EXPECT_EQ(DumpJob(CurrentJob()),
              "layer 1: name \"top.gtl\" type 5 positive board-layer 1 extent -4000 -3000 6000 "
              "7000\n"
              "  level 1: flashes 1\n"
              "    D10: flashes 1 draws 0 arcs 0\n"
              "layer 2: name \"holes.drl\" type 2 positive board-layer 2 extent -4000 -3000 6000 "
              "7000\n"
              "  level 1: flashes 1\n"
              "    D10: flashes 1 draws 0 arcs 0\n"
              "D10 ? x 10000 y 0 rotation 0 uses 2 0 0\n");
}

} // namespace

} // namespace kv
