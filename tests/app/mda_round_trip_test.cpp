// The older KiCad sample layers written as MDA Autoplot and read back: the
// same flashes and draws per level and D-code, arcs up to their quadrant
// pieces, the same extents and each D-code's outline of the same area and
// box; each filled area comes back as one, cut-in contours and all. Contours
// go out as the header's polygon D-codes.
#include "app/shell/import_chaining.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "gerber_fixture.hpp"
#include "io/gerber/write/gerber_layer_export.hpp"
#include "io/gerber/write/mda_writer.hpp"
#include "io/text/text_channel.hpp"
#include "job_dump.hpp"
#include "job_dump_text.hpp"
#include "sample_skip.hpp"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kv {
namespace {

// One D-code's filled outline reduced to what survives a round trip through a text file: its area
// and bounding box in database units. Points are not kept, since the reading back may divide a
// contour differently.
struct MDA_DCODE_OUTLINE {
    double area = 0;
    lRECT box{0, 0, 0, 0};
};

// Every D-code's outline, outline D-codes (no area) left out.
std::map<int, MDA_DCODE_OUTLINE> MdaDCodeOutlines() {
    // Keyed by D-code number, so the two readings can be matched whatever order the table walks
    // its records in.
    std::map<int, MDA_DCODE_OUTLINE> outlines;
    BoardDCodes().ForEachDCode([&outlines](DIX_DESC& record) {
        GroupListPtr groups;
        ShapeToPolyGroups(groups, record.shape, true);
        // A null list means that the shape gave no polygon; such a D-code gets no entry instead of
        // one with area 0.
        if (groups != nullptr) {
            outlines[static_cast<int>(record.number)] = {PolyGroupListArea(groups.get()),
                                                         PolyGroupListBBox(groups.get())};
        }
    });
    return outlines;
}

// Installs an outline chaining object for imports while the fixture lives. The import side holds
// only a pointer to the member, so the destructor has to clear it before the member is destroyed.
class MdaRoundTripTest : public GerberReaderTest {
protected:
    MdaRoundTripTest() { SetImportOutlineChaining(&chaining_); }
    ~MdaRoundTripTest() override { SetImportOutlineChaining(nullptr); }

    // Layer 1 written as an MDA file in the database's own number format.
    std::string WriteMda(const std::string& path) {
        // Works on a copy of the database's format, so changing the dialect does not alter the job
        // that is being written.
        GERBER_FORMAT format = DatabaseGerberFormat();
        format.dialect = kMdaAutoplot;
        std::vector<int> layers = {1};
        TEXT_CHANNEL channel;
        EXPECT_TRUE(channel.Open(path, "wb", kCodingAscii, false));
        GERBER_WRITER writer(CurrentJob(), format, channel);
        MDA_WRITER mda(writer, channel, 0);
        // The calls follow the order of the file: the Autoplot header with its D-codes, the layer
        // data, then the end. The channel has to be closed before the path is handed back, because
        // the test reads the file at once.
        EXPECT_TRUE(mda.WriteMDAAutoplot(layers, MdaFormatWord(format), MDA_JOB_PLACE{}));
        writer.WriteGerberLayers(layers);
        writer.WriteGerberEnd();
        channel.Close();
        return path;
    }

    // Names the import kind outright, so the .mda file and the .gbr file go through the same route
    // and no guess from the extension is involved.
    bool ImportInto(const std::string& path) {
        return ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path, .quiet = true},
                                true);
    }

private:
    ConvertOutlineChaining chaining_;
};

} // namespace

// For each sample: read it, record its dump and outlines, write it as MDA, read that into a second
// job and compare. Both sides have passed through the same reader, so differences come from the
// writing or from reading the MDA form.
TEST_F(MdaRoundTripTest, OlderKicadLayersComeBackFromMdaAsTheyWent) {
    KV_SKIP_WITHOUT_SAMPLES();
    SetMessageLevel(0);
    ImportContext().format.flags &= ~(kImportAutotranscode | kImportFormatFromGuess);
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SampleBoardPath("kicad-older"))) {
        if (entry.path().extension() != ".gbr") {
            continue;
        }
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        // Declared outside the block below because these records must outlive the first job, which
        // ends there.
        JOB_DUMP before;
        std::map<int, MDA_DCODE_OUTLINE> shapes;
        const std::string written = root + "/" + name + ".mda";
        {
            const JobScope job;
            // The flags are cleared again inside each job scope, so both readings run with the
            // same settings whatever state the scope starts from.
            ImportContext().format.flags &= ~(kImportAutotranscode | kImportFormatFromGuess);
            ASSERT_TRUE(ImportInto(entry.path().string()));
            before = ParseJobDump(DumpJob(CurrentJob()));
            shapes = MdaDCodeOutlines();
            WriteMda(written);
        }
        const JobScope again;
        ImportContext().format.flags &= ~(kImportAutotranscode | kImportFormatFromGuess);
        ASSERT_TRUE(ImportInto(written)) << Read(written).substr(0, 2000);
        const JOB_DUMP after = ParseJobDump(DumpJob(CurrentJob()));
        // The counts stop the test rather than merely fail it, since the loops index the second
        // reading with the first one's positions.
        ASSERT_EQ(after.layers.size(), before.layers.size());
        for (std::size_t l = 0; l < before.layers.size(); ++l) {
            const DUMPED_LAYER& was = before.layers[l];
            const DUMPED_LAYER& is = after.layers[l];
            ASSERT_EQ(is.levels.size(), was.levels.size());
            for (std::size_t v = 0; v < was.levels.size(); ++v) {
                const auto regions = [](const DUMPED_LEVEL& level) {
                    const auto found = level.kinds.find("regions");
                    // A level without filled areas has no such key, which counts as 0.
                    return found == level.kinds.end() ? 0 : found->second;
                };
                EXPECT_EQ(regions(is.levels[v]), regions(was.levels[v])) << "level " << v + 1;
                for (const auto& [number, uses] : was.levels[v].uses) {
                    // Looked up by number, so a D-code has to keep its number on the way through
                    // the file.
                    const auto found = is.levels[v].uses.find(number);
                    ASSERT_NE(found, is.levels[v].uses.end()) << "D" << number;
                    EXPECT_EQ(found->second.flashes, uses.flashes) << "D" << number;
                    EXPECT_EQ(found->second.draws, uses.draws) << "D" << number;
                    // Arcs go out in quadrant mode, a full circle as four.
                    EXPECT_GE(found->second.arcs, uses.arcs) << "D" << number;
                    // Three arcs before allow anything from 3 to 12 afterwards.
                    EXPECT_LE(found->second.arcs, 4 * uses.arcs) << "D" << number;
                }
            }
            EXPECT_EQ(is.extent.minX, was.extent.minX);
            EXPECT_EQ(is.extent.minY, was.extent.minY);
            EXPECT_EQ(is.extent.maxX, was.extent.maxX);
            EXPECT_EQ(is.extent.maxY, was.extent.maxY);
        }
        const std::map<int, MDA_DCODE_OUTLINE> read = MdaDCodeOutlines();
        // The writer describes the D-codes the layer uses.
        std::erase_if(
            shapes, [&before](const auto& shape) { return !before.Uses().contains(shape.first); });
        // An outline of area 10,000 may differ by 10,000 * 0.001 + 4 = 14, and each side of its
        // box by 2. The fixed part keeps very small shapes from failing on rounding alone.
        for (const auto& [number, outline] : shapes) {
            const auto found = read.find(number);
            ASSERT_NE(found, read.end()) << "D" << number;
            // The comments hold whole database units: a rounding a side.
            EXPECT_NEAR(found->second.area, outline.area, outline.area * 1e-3 + 4) << "D" << number;
            EXPECT_NEAR(found->second.box.minx, outline.box.minx, 2) << "D" << number;
            EXPECT_NEAR(found->second.box.maxx, outline.box.maxx, 2) << "D" << number;
            EXPECT_NEAR(found->second.box.miny, outline.box.miny, 2) << "D" << number;
            EXPECT_NEAR(found->second.box.maxy, outline.box.maxy, 2) << "D" << number;
        }
        ++compared;
    }
    // Fails the run when the folder holds no .gbr file, where the loop would otherwise pass
    // without comparing anything.
    EXPECT_GT(compared, 0);
}

} // namespace kv
