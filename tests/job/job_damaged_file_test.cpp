/*
 * Two limits of loading are tested: a file with an impossible layer number has to be refused with
 * nothing loaded, and arcs of very large radius must not drift over repeated saves. The first test
 * patches one word of a good file, the second passes a job through three rounds of save and load.
 * Both save as version 14 with all layers and judge the result by the dump of the current board.
 */
#include "../board/board_dump.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/arcs/arc.hpp"
#include "job/file/job_commands.hpp"
#include "job_tables_fixture.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

class JobDamagedFile : public JobTablesTest {
protected:
    JobDamagedFile() { UseCoarseInchJob(); }

    static bool Save(const std::string& path, Job& job = CurrentJob()) {
        return SaveJobFile(job, path, 14, kJobWriteNetIds | kJobKeepStepRepeat,
                           SET_OF_SMALL_INTS([](int) { return true; }, 0), JobSaveMode::kFullJob);
    }

    // Lowest byte first, as in the file: 7 becomes 07 00 00 00.
    static std::string U32(std::uint32_t value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
        }
        return bytes;
    }
};

TEST_F(JobDamagedFile, AGroupOnLayerZeroOrBeyond255IsACorruptFileAndLoadsNothing) {
    const std::uint32_t d10 = DefineJobDCode(10, MakeShape(kShapeRound, 100, 0));
    OpenRegion({kUnselectedBank, 7, 1}, kFlash, d10);
    ASSERT_TRUE(AddFlashElement({1000, 2000}));
    const std::string saved = root + "/good.bin";
    ASSERT_TRUE(Save(saved));
    // The group header's bank, layer and level words.
    const std::string place = U32(kUnselectedBank) + U32(7) + U32(1);
    const std::string good = Read(saved);
    const std::size_t at = good.find(place);
    ASSERT_NE(at, std::string::npos);
    // The three words have to occur exactly once, or the patch below might hit some other data.
    ASSERT_EQ(good.find(place, at + 1), std::string::npos);

    // 0 and 256 lie just outside the range at either end. The other two are negative when read as
    // signed 32-bit numbers, so a check of the upper limit alone would let them through.
    for (const std::uint32_t layer : {0U, 256U, 0x80000000U, 0xFFFFFFFFU}) {
        SCOPED_TRACE(layer);
        std::string bad = good;
        // Skips the four bytes of the bank word and replaces only the layer.
        bad.replace(at + 4, 4, U32(layer));
        const std::string path = Write("bad.bin", bad);
        const JobScope fresh;
        // Cleared so that the 95 below comes from this load and not from the pass before.
        SetLastErrorNumber(0);
        EXPECT_FALSE(LoadJobFile(CurrentJob(), path, false));
        EXPECT_EQ(LastErrorNumber(), 95);
        EXPECT_TRUE(DumpBoard().empty());
    }
}

TEST_F(JobDamagedFile, LargeRadiusArcsSurviveSaveAndLoadUnchanged) {
    OpenRegion({kUnselectedBank, 1, 1}, kArc, DefineJobDCode(11, MakeShape(kShapeRound, 50, 0)));
    // Ends rounded off circles of radius about 8.4e6, whose centres no
    // lattice point fits exactly.
    const lPOINT ends[][2] = {{{771805, -8364499}, {-1734543, -8218996}},
                              {{1194712, -8314637}, {-1728790, -8220208}},
                              {{8316646, 1180605}, {8294090, -1329862}},
                              {{-8319107, -1163200}, {-8291294, 1347216}}};
    for (const auto& end : ends) {
        lARC arc{};
        arc.centre = {-1000, 2500};
        arc.start = end[0];
        arc.end = end[1];
        arc.InitArc(false);
        ASSERT_TRUE(AddArcElement(arc));
    }
    const std::vector<std::string> built = DumpBoard();
    ASSERT_EQ(built.size(), 4U);

    std::string first;
    Job* source = &CurrentJob();
    std::vector<std::unique_ptr<Job>> loaded;
    // Each round saves the job loaded in the round before, so an arc that shifted by a single unit
    // per load would show.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        const std::string path = root + "/arcs" + std::to_string(cycle) + ".bin";
        ASSERT_TRUE(Save(path, *source));
        const std::string bytes = Read(path);
        if (cycle == 0) {
            first = bytes;
        }
        // Compared as a plain truth value so that a failure does not print two binary files.
        EXPECT_TRUE(bytes == first) << "the save differs from the first";
        // Held by pointer until the test ends: source stays valid when the vector grows, and the
        // next round still saves from this job.
        loaded.push_back(std::make_unique<Job>());
        source = loaded.back().get();
        // Makes the loaded job the current one for the dump. It ends with the round, so Save is
        // handed its job explicitly.
        const CurrentJobScope scope(*source);
        ASSERT_TRUE(LoadJobFile(*source, path, false));
        EXPECT_EQ(DumpBoard(), built);
    }
}

} // namespace
} // namespace kv
