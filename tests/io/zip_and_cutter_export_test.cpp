// Exports into one zip file and as cutter HPGL: the zip's entries are the
// layer files, nothing temporary stays, a user's folder or file of the names
// the program once used is left alone.
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "gerber_fixture.hpp"
#include "io/drive/export_driver.hpp"
#include "io/drive/export_options.hpp"
#include "io/drive/zip_export.hpp"
#include "io/open/zip_import.hpp"
#include "job/settings/cam_settings.hpp"
#include "sample_skip.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kv {
namespace {

namespace fs = std::filesystem;

// A draw, a quarter arc counter-clockwise about the origin, two flashes.
constexpr const char* kCutterGerber = "%FSLAX26Y26*%\n%MOMM*%\n%ADD10C,0.5*%\n%ADD11C,1.0*%\n"
                                      "D10*\nX0Y0D02*\nX10000000Y0D01*\n"
                                      "G75*\nG03X0Y10000000I-10000000J0D01*\n"
                                      "D11*\nX5000000Y5000000D03*\nX20000000Y5000000D03*\nM02*\n";
// Under the 2.6 format a coordinate of 1000000 reads as 1.000000 mm, so this is a 0.5 mm round pad
// at (1 mm, 1 mm). It gives a layer something to export where the geometry does not matter.
constexpr const char* kOnePadGerber = "%FSLAX26Y26*%\n%MOMM*%\n%ADD10C,0.5*%\nD10*\n"
                                      "X1000000Y1000000D03*\nM02*\n";

// Exports go to root/out, while zips with a given name and the unpacked copy lie beside it in
// root. A listing of the folder therefore shows what an export wrote there and not the test's
// other products.
class ZipAndCutterExportTest : public GerberReaderTest {
protected:
    ZipAndCutterExportTest() {
        SetMessageLevel(1);
        folder = root + "/out";
        fs::create_directories(folder);
    }

    // Each call rewrites the same in.gbr, so the source is replaced by the next layer. The stem
    // "in" also comes back in the in.zip expected when a zip is exported without a name.
    void Layer(int layer, const std::string& name, const char* gerber = kOnePadGerber) {
        // The flag sits in the shared import context, so it is cleared ahead of each import and
        // not just the first.
        ImportContext().format.flags &= ~kImportFormatFromGuess;
        // A failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                     {.path = Write("in.gbr", gerber), .targetLayer = layer},
                                     true));
        // The layer name becomes the name of the exported file: a layer called "cut" is read back
        // from out/cut. Tests choose their output names through it.
        SetLayerName(WritableLayerDesc(layer), name.c_str());
    }
    EXPORT_REQUEST Request(ExportKind kind, std::vector<int> layers) const {
        EXPORT_REQUEST request;
        request.kind = kind;
        request.folder = folder;
        request.layers = std::move(layers);
        request.quiet = true;
        return request;
    }
    // Every file below the folder by its relative path, with its bytes.
    std::map<std::string, std::string> Files(const std::string& path) const {
        // The map sorts by path, so two trees compare equal whatever order the directory iterator
        // delivers them in.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            // Folders are passed over, so an empty one makes no difference to a comparison.
            if (entry.is_regular_file()) {
                // Keys are relative to the listed folder, which lets trees under different roots,
                // such as out and back, be compared directly.
                files[fs::relative(entry.path(), path).string()] = Read(entry.path().string());
            }
        }
        return files;
    }
    // What the program left in its temporary area: files, and folders of the
    // zip export.
    std::vector<std::string> TemporaryLeftovers() const {
        std::vector<std::string> left;
        // The iterator throws if root/tmp does not exist, so the folder has to be there before
        // this is called.
        for (const auto& entry : fs::recursive_directory_iterator(root + "/tmp")) {
            // A folder directly inside one named "zipped" counts even when empty. For example
            // tmp/zipped/a is reported, while an empty tmp/zipped itself is not.
            if (entry.is_regular_file() || entry.path().parent_path().filename() == "zipped") {
                left.push_back(entry.path().string());
            }
        }
        return left;
    }

    std::string folder;
    EXPORT_OPTIONS options;
};

TEST_F(ZipAndCutterExportTest, ARealBoardIntoOneZipHoldsTheLayerFilesAndLeavesNothingBehind) {
    KV_SKIP_WITHOUT_SAMPLES();
    SetResolutionFactor(100);
    int layer = 0;
    std::vector<int> layers;
    for (const auto& entry : fs::directory_iterator(SampleBoardPath("kicad-x2-tests/x2ap"))) {
        if (entry.path().extension() == ".gbr") {
            ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                         {.path = entry.path().string(), .targetLayer = ++layer},
                                         true));
            // Named after its source file, so the exported files carry distinct names.
            SetLayerName(WritableLayerDesc(layer), entry.path().filename().c_str());
            layers.push_back(layer);
        }
    }
    // Placed before both exports, so either of them would have the chance to overwrite or remove
    // it.
    Write("out/Zipped/mine.txt", "the user's own");
    std::vector<std::string> written;
    ASSERT_TRUE(kv::ExportLayers(CurrentJob(), CamSettings(), options,
                                 Request(kExportGerberX2, layers), written));
    // The plain export serves as the reference. The list is taken before the zip export runs, and
    // the user's file is then struck out because it must not turn up in the archive.
    std::map<std::string, std::string> layerFiles = Files(folder);
    layerFiles.erase("Zipped/mine.txt");

    ASSERT_TRUE(ExportLayersToZip(CurrentJob(), CamSettings(), options,
                                  Request(kExportGerberX2, layers), root + "/board.zip"));
    fs::create_directories(root + "/back");
    ASSERT_TRUE(UnpackZipArchive(root + "/board.zip", root + "/back", ZIP_LIMITS{}, {}));
    // The clock of the tests stands still: the date lines agree too.
    EXPECT_EQ(Files(root + "/back"), layerFiles);
    // One file more than there are layers is expected from this kind of export. The count also
    // keeps the comparison above from passing on two empty maps.
    EXPECT_EQ(layerFiles.size(), layers.size() + 1);
    EXPECT_EQ(Read(folder + "/Zipped/mine.txt"), "the user's own");
    EXPECT_EQ(TemporaryLeftovers(), std::vector<std::string>{});
}

TEST_F(ZipAndCutterExportTest, AFailedZipExportLeavesTheOldZipAndNoTemporaryFolder) {
    Layer(1, "top.gbr");
    // The nameless second layer is what makes the first export fail: layer 1 alone exports without
    // trouble at the end of this test.
    Layer(2, "");
    Write("old.zip", "old bytes");
    EXPECT_FALSE(ExportLayersToZip(CurrentJob(), CamSettings(), options,
                                   Request(kExportGerberExtended, {1, 2}), root + "/old.zip"));
    EXPECT_EQ(Read(root + "/old.zip"), "old bytes");
    EXPECT_EQ(TemporaryLeftovers(), std::vector<std::string>{});

    // Drops the messages of the first failure, so that the list compared below holds just the
    // complaint about the file name.
    platform.boxes.shown.clear();
    EXPECT_FALSE(ExportLayersToZip(CurrentJob(), CamSettings(), options,
                                   Request(kExportGerberExtended, {1}), root + "/board.tgz"));
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"Error 142:\nPlease enter a zip file "
                                                            "name. Got \"" +
                                                            root + "/board.tgz\""});
    EXPECT_FALSE(fs::exists(root + "/board.tgz"));

    // Without a name the zip file takes the job's name in the folder.
    ASSERT_TRUE(ExportLayersToZip(CurrentJob(), CamSettings(), options,
                                  Request(kExportGerberExtended, {1}), ""));
    EXPECT_TRUE(fs::exists(folder + "/in.zip"));
}

// HPGL counts 40 units to the millimetre. The 10 mm draw ends at 400, the flashes at (5, 5) and
// (20, 5) become 200,200 and 800,200, and the 1 mm pad has a radius of 0.5 mm, hence CI20. The
// quarter arc is AA about 0,0 through 90 degrees.
TEST_F(ZipAndCutterExportTest, CutterHpglFollowsThePadModeAndLeavesNoTemporaryFile) {
    // The first three moves are the same in each case; the modes differ in what follows them.
    // Without pads nothing does, with pen down each pad is a bare PD;PU; and with circles a CI.
    // The pad at 800,200 comes first although the Gerber flashes it last.
    const struct {
        CutterPadMode mode;
        const char* hpgl;
    } cases[] = {
        {kCutterNoPads, "IN;\r\nSP1;\r\nPU0,0;\r\nPD400,0;\r\nAA0,0,90.0;\r\nPU;SP0;\r\n"},
        {kCutterPadsPenDown, "IN;\r\nSP1;\r\nPU0,0;\r\nPD400,0;\r\nAA0,0,90.0;\r\n"
                             "PU800,200;\r\nPD;PU;\r\nPU200,200;\r\nPD;PU;\r\nPU;SP0;\r\n"},
        {kCutterPadsCircles, "IN;\r\nSP1;\r\nPU0,0;\r\nPD400,0;\r\nAA0,0,90.0;\r\n"
                             "PU800,200;\r\nCI20;\r\nPU200,200;\r\nCI20;\r\nPU;SP0;\r\n"},
    };
    Layer(1, "cut", kCutterGerber);
    // This name is the layer's output name plus .tmp, right beside the output, where a careless
    // temporary file would land.
    Write("out/cut.tmp", "the user's own");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        options.cutterPadMode = c.mode;
        std::vector<std::string> written;
        ASSERT_TRUE(kv::ExportLayers(CurrentJob(), CamSettings(), options,
                                     Request(kExportCutter, {1}), written));
        // The layer is imported once, and each round writes the same out/cut again, so the
        // comparison also shows that the previous mode's output was replaced.
        EXPECT_EQ(Read(folder + "/cut"), c.hpgl);
        EXPECT_EQ(Read(folder + "/cut.tmp"), "the user's own");
        EXPECT_EQ(TemporaryLeftovers(), std::vector<std::string>{});
    }
}

} // namespace
} // namespace kv
