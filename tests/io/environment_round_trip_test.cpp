// The kicad-older board's setup written as an environment file in each
// version, the job cleared, and read back.
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "gerber_fixture.hpp"
#include "job/file/environment_file.hpp"
#include "job/file/job_side_state.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kv {
namespace {

const std::vector<std::string> kEnvRoundTripGerbers = {
    "chibi_2024-F.Cu.gbr",   "chibi_2024-B.Cu.gbr",      "chibi_2024-F.Mask.gbr",
    "chibi_2024-B.Mask.gbr", "chibi_2024-Edge.Cuts.gbr", "chibi_2024-F.SilkS.gbr",
};

// The drill file takes the number after the six Gerber layers. It is also the upper bound of the
// loops that copy and compare the layers, so it has to move when the list above grows.
constexpr int kEnvDrillLayer = 7;

// Returns copies keyed by D-code number, so a map taken before ClearDatabase still holds the old
// shapes afterwards. Custom and empty shapes are left out: the fixture's loader fills in nothing
// for a custom one.
std::map<int, DC_SHAPE> EnvPlainDCodes() {
    std::map<int, DC_SHAPE> shapes;
    DCODE_ITERATOR it;
    while (BoardDCodes().NextDCodeRecord(it)) {
        const DC_SHAPE& shape = it.record->shape;
        if (shape.kind != kShapeCustom && shape.kind != kShapeEmpty) {
            shapes[static_cast<int>(it.record->number)] = shape;
        }
    }
    return shapes;
}

class EnvironmentRoundTripTest : public GerberReaderTest {
protected:
    EnvironmentRoundTripTest() {
        previousLoader_ = SetCustomShapeLoader(
            [](const std::string&, const std::string&, DC_SHAPE&) { return true; });
    }
    ~EnvironmentRoundTripTest() override { SetCustomShapeLoader(previousLoader_); }

    void ImportBoard() {
        for (std::size_t i = 0; i < kEnvRoundTripGerbers.size(); ++i) {
            // Cleared before each Gerber, not once, so that no file starts with the flag set by
            // the one before it.
            ImportContext().format.flags &= ~kImportFormatFromGuess;
            ASSERT_TRUE(
                ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                 {.path = SampleBoardPath("kicad-older/" + kEnvRoundTripGerbers[i]),
                                  .targetLayer = static_cast<int>(i) + 1},
                                 true))
                << kEnvRoundTripGerbers[i] << ": " << LastErrorText();
        }
        ASSERT_TRUE(
            OpenAnyFile(CurrentJob(), {.path = SampleBoardPath("kicad-older/chibi_2024.drl"),
                                       .targetLayer = kEnvDrillLayer}))
            << LastErrorText();
    }

private:
    CustomShapeLoader previousLoader_;
};

TEST_F(EnvironmentRoundTripTest, VersionsTwoToFourKeepWhatTheyCarry) {
    KV_SKIP_WITHOUT_SAMPLES();
    for (int version : {2, 3, 4}) {
        // Each version starts from an empty database and a fresh import, so the edits of one pass
        // do not reach the next.
        ClearDatabase(true, false);
        ImportBoard();
        WritableLayerDesc(2).cfg.state |= kLayerNegative;
        SetLayerColor(WritableLayerDesc(3), 7);
        JobSideState().frame = {-1000, 2000, 5000000, 4000000};
        JobSideState().gridStep = {2540, 2540};
        // Shapes and layer records are copied by value here, after the edits and before the
        // database is cleared. They are the expected side of the comparisons below.
        const std::map<int, DC_SHAPE> shapes = EnvPlainDCodes();
        std::vector<LYDESC> layers;
        for (int layer = 1; layer <= kEnvDrillLayer; ++layer) {
            layers.push_back(LayerDesc(layer));
        }
        platform.boxes.choice = std::to_string(version);
        const std::string path = root + "/board" + std::to_string(version) + ".env";
        ASSERT_TRUE(
            SaveEnvironmentFile(path, version, {.mode = 0x04, .integers = 4, .decimals = 6}));

        ClearDatabase(true, false);
        // Without this reset the frame and grid step set above would still be in place, and the
        // last two checks would pass even if the file carried neither.
        JobSideState() = JOB_SIDE_STATE{};
        ASSERT_TRUE(ReadEnvironmentFile(path, {.loadLayers = true, .displayName = path}))
            << LastErrorText();
        const std::map<int, DC_SHAPE> read = EnvPlainDCodes();
        // Guards the loop below, which would pass on an empty map. The next check makes sure that
        // at least one tool shape is among those compared.
        ASSERT_GT(shapes.size(), 5U);
        EXPECT_TRUE(std::any_of(shapes.begin(), shapes.end(),
                                [](const auto& entry) { return entry.second.kind == kShapeTool; }));
        for (const auto& [number, shape] : shapes) {
            ASSERT_TRUE(read.contains(number)) << "v" << version << " D" << number;
            EXPECT_EQ(read.at(number).kind, shape.kind) << "v" << version << " D" << number;
            // Sizes may move by one unit either way in the text form: a width of 1000 passes as
            // 999, 1000 or 1001.
            EXPECT_LE(std::abs(read.at(number).x - shape.x), 1) << "v" << version << " D" << number;
            EXPECT_LE(std::abs(read.at(number).y - shape.y), 1) << "v" << version << " D" << number;
        }
        for (int layer = 1; layer <= kEnvDrillLayer; ++layer) {
            const LYDESC& want = layers[static_cast<std::size_t>(layer - 1)];
            const LYDESC& got = LayerDesc(layer);
            // The name is expected in the form MakeNameToken gives it, so the same conversion is
            // applied to a copy of the original name.
            std::string name = want.name;
            MakeNameToken(name);
            EXPECT_EQ(got.name, name) << "v" << version << " layer " << layer;
            EXPECT_EQ(got.cfg.state & kLayerNegative, want.cfg.state & kLayerNegative);
            // The limit of eight applies to version 2 alone. With seven layers here, colors are
            // compared on all of them in each version.
            if (version >= 3 || layer <= 8) {
                EXPECT_EQ(got.color, want.color) << "v" << version << " layer " << layer;
            }
            // Type, bnum and the state bits in 0x1A are compared for version 4 only; the negative
            // bit above is expected from all three versions.
            if (version == 4) {
                EXPECT_EQ(got.cfg.type, want.cfg.type) << "layer " << layer;
                EXPECT_EQ(got.cfg.bnum, want.cfg.bnum) << "layer " << layer;
                EXPECT_EQ(got.cfg.state & 0x1A, want.cfg.state & 0x1A) << "layer " << layer;
            }
        }
        EXPECT_EQ(JobSideState().frame, (lRECT{-1000, 2000, 5000000, 4000000})) << "v" << version;
        EXPECT_EQ(JobSideState().gridStep, (lPOINT{2540, 2540})) << "v" << version;
    }
}

} // namespace
} // namespace kv
