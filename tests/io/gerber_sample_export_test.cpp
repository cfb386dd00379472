// Every sample Gerber file that imports, exported as RS-274X and as X2 and
// read back by our reader: the same elements of each D-code up to quadrant
// splits, every D-code the export selects defined, no outline longer than
// common readers take unless the file had one.
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "gerber_fixture.hpp"
#include "gerber_text_checks.hpp"
#include "io/drive/export_driver.hpp"
#include "job_dump.hpp"
#include "job_dump_text.hpp"
#include "sample_gerber_kind.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kv {
namespace {

// Each file into the next free layer of the current job.
bool ImportEach(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (HighestUsedLayer() != 0) {
            SetCurrentLayer(HighestUsedLayer() + 1);
        }
        if (!OpenAnyFile(CurrentJob(), ImportRequest{.path = file, .quiet = true})) {
            return false;
        }
    }
    return true;
}

// The elements of each D-code, arcs apart: an arc written in quadrants may
// come back as several, and a quadrant piece too short for an arc as a draw.
std::uint32_t Elements(const APERTURE_USES& uses) {
    return uses.flashes + uses.draws + uses.arcs;
}

class GerberSampleExportTest : public GerberReaderTest {
protected:
    // Each sample that imports, written as RS-274X or X2, then read back.
    void ExportEverySample(bool x2) {
        SetMessageLevel(0);
        ImportContext().format.flags &= ~kImportAutotranscode;
        int exported = 0;
        for (const std::string& file : SampleGerberFiles()) {
            const std::string name = file + (x2 ? " as X2" : " as RS-274X");
            const JobScope job;
            SetLastWarningNumber(0);
            SetLastErrorNumber(kErrNone);
            if (!ImportEach({file})) {
                continue;
            }
            // A file read past warnings or errors keeps what their answers
            // made of it, elements of a D-code without a shape too, which
            // draw nothing; its export is checked, not compared.
            bool sound = LastWarningNumber() == 0 && LastErrorNumber() == kErrNone;
            const std::map<int, APERTURE_USES> before = ParseJobDump(DumpJob(CurrentJob())).Uses();
            for (const auto& [number, uses] : before) {
                const DC_SHAPE* shape = BoardDCodes().GetDCodeShape(number);
                sound = sound && shape != nullptr && shape->VisibleKind() != kShapeUndefined &&
                        shape->VisibleKind() != kShapeEmpty;
            }
            const std::string folder = root + "/" + std::to_string(exported++);
            std::filesystem::create_directory(folder);
            std::vector<std::string> written;
            ASSERT_TRUE(ExportGerberLayers(CurrentJob(), folder, x2, written)) << name;
            std::erase_if(written, [](const std::string& path) {
                return std::filesystem::path(path).extension() == ".gbrjob";
            });
            const int sourceOutline = LongestMacroOutline(Read(file));
            for (const std::string& path : written) {
                const std::string text = Read(path);
                EXPECT_EQ(UndefinedSelectedDCodes(text), std::set<int>()) << name;
                EXPECT_LE(LongestMacroOutline(text), std::max(kReadableOutline, sourceOutline))
                    << name;
            }
            if (!sound) {
                continue;
            }
            const JobScope again;
            ASSERT_TRUE(ImportEach(written)) << name;
            const std::map<int, APERTURE_USES> after = ParseJobDump(DumpJob(CurrentJob())).Uses();
            ASSERT_EQ(after.size(), before.size()) << name;
            for (const auto& [number, uses] : before) {
                const auto found = after.find(number);
                ASSERT_NE(found, after.end()) << name << " D" << number;
                // A zero-length draw touching its neighbour is left out.
                const std::uint32_t slack = Elements(uses) / 100 + 2;
                EXPECT_GE(Elements(found->second) + slack, Elements(uses))
                    << name << " D" << number;
                EXPECT_LE(Elements(found->second), Elements(uses) + 4 * uses.arcs + slack)
                    << name << " D" << number;
            }
        }
        EXPECT_GT(exported, 0);
    }
};

TEST_F(GerberSampleExportTest, EverySampleWrittenAsRs274xIsValidAndReadsBackTheSame) {
    KV_SKIP_WITHOUT_SAMPLES();
    ExportEverySample(false);
}

TEST_F(GerberSampleExportTest, EverySampleWrittenAsX2IsValidAndReadsBackTheSame) {
    KV_SKIP_WITHOUT_SAMPLES();
    ExportEverySample(true);
}

} // namespace
} // namespace kv
