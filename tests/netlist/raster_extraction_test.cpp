#include "board/job.hpp"
#include "board/walks/net_words.hpp"
#include "extraction_board.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job_path_shell.hpp"
#include "netlist/compare/net_compare_command.hpp"
#include "netlist/extract/cleared_words.hpp"
#include "netlist/extract/contour_extraction.hpp"
#include "netlist/ipc356/netlist_import.hpp"
#include "netlist/raster/raster_extraction.hpp"
#include "raster/raster_renderer.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "view/render/renderer.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace kv {
namespace {

std::string FileText(const std::string& path) {
    std::string text;
    EXPECT_TRUE(ReadSmallTextFile(path, text, 1 << 24)) << path;
    return text;
}

// The engine's worked board again, drawn at half a mil; its net files go to
// a folder of its own.
class RasterExtractionTest : public ExtractionBoardTest {
protected:
    RasterExtractionTest() {
        view::InstallRasterRenderer(&view::TheRenderer());
        CamSettings().Set(settings::kRasterResolution, 0.5);
        std::filesystem::create_directories(folder_);
    }
    ~RasterExtractionTest() override {
        view::InstallRasterRenderer(nullptr);
        std::filesystem::remove_all(folder_);
    }

    static std::vector<std::vector<std::int32_t>> AllWords() {
        return {Words(1), Words(2), Words(3)};
    }

    std::string folder_ = (std::filesystem::temp_directory_path() /
                           FormatString("kv-raster-nets-%d", static_cast<int>(::getpid())))
                              .string();
};

// The raster run gives every element the word the contour run gives it: the
// via joins both sides, the non-plated hole and the zero-size flash are on
// no net, the numbers follow the lower-left copper corners, pads are end
// points. A script's run tells the engine's text after ".  " in the status
// bar only, and leaves D-codes and layers as they were.
TEST_F(RasterExtractionTest, WordsEqualTheContourRuns) {
    const KEPT before = Kept();
    ASSERT_TRUE(ExtractContourNets(scope.job(), false, "Combine=True, NetCount=True"));
    const auto contour = AllWords();
    for (const char* options : {"Connectivity=4", "connectivity=8"}) {
        SCOPED_TRACE(options);
        ClearNetWords(LayersWithData());
        ASSERT_TRUE(ExtractRasterNets(scope.job(), false, options, false)) << platform.StatusText();
        EXPECT_EQ(AllWords(), contour);
        EXPECT_TRUE(platform.StatusText().starts_with("Netlist finished: "))
            << platform.StatusText();
        EXPECT_TRUE(platform.StatusText().ends_with(".  3 nets found")) << platform.StatusText();
        EXPECT_TRUE(platform.BoxTexts().empty());
        EXPECT_EQ(Kept(), before);
    }
    EXPECT_EQ(RasterNetOptionsText(JobSideState().rasterNetlist), "Connectivity=8, Export=False");
}

// A run that is refused or stops leaves no element with a number and the
// D-codes and layers as they were.
TEST_F(RasterExtractionTest, AStoppedRunLeavesNoNumbers) {
    const int factor = ResolutionFactor();
    const struct {
        const char* what;
        const char* options;
        std::function<void()> arrange;
        std::function<void()> undo;
        int error;
        const char* told;
    } cases[] = {
        {"nanometre database", "", [] { SetResolution1nm(); },
         [factor] { SetResolutionFactor(factor); }, kErrNanometreResolution, ""},
        {"resolution out of range", "",
         [] { CamSettings().Set(settings::kRasterResolution, 0.001); },
         [] { CamSettings().Set(settings::kRasterResolution, 0.5); }, kErrInvalidResolution, ""},
        {"unknown option", "Colour=Red", [] {}, [] {}, kErrNone,
         "Unknown netlist extraction option \"Colour\""},
        {"bad connectivity", "Connectivity=6", [] {}, [] {}, kErrNone,
         "Connectivity must be 4 or 8"},
        {"board layer 2 begins with a scratch layer", "",
         [] { WritableLayerDesc(2).cfg.state |= kLayerScratch; },
         [] { WritableLayerDesc(2).cfg.state &= static_cast<std::uint8_t>(~kLayerScratch); },
         kErrFirstLayerScratch, "Netlist stopped after"},
        {"cancelled", "", [this] { platform.pump.abortKeysDuringWork = 1; }, [] {}, kErrNone,
         "Netlist stopped after"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ExtractRasterNets(scope.job(), false, "", false));
        SetLastErrorNumber(kErrNone);
        c.arrange();
        const KEPT arranged = Kept();
        EXPECT_FALSE(ExtractRasterNets(scope.job(), false, c.options, false));
        EXPECT_EQ(Kept(), arranged);
        c.undo();
        EXPECT_EQ(LastErrorNumber(), c.error);
        if (*c.told != 0) {
            const std::string told =
                platform.BoxTexts().empty() ? platform.StatusText() : platform.BoxTexts().back();
            EXPECT_NE((told + platform.StatusText()).find(c.told), std::string::npos) << told;
        }
        if (c.error != kErrNanometreResolution && c.error != kErrInvalidResolution &&
            std::string(c.options).empty()) {
            for (const auto& words : AllWords()) {
                for (const std::int32_t word : words) {
                    EXPECT_EQ(word, kNoNet);
                }
            }
        }
    }
    EXPECT_EQ(ResolutionFactor(), factor);
}

// The menu's run (no options text) exports when the block asks and names
// the file after the job; a script's run never exports, and its export
// alone writes the same records under the name it gives.
TEST_F(RasterExtractionTest, TheExportNamesItsFile) {
    JobPathShell shell;
    shell.path = folder_ + "/board.job";
    SetShellServices(&shell);
    JobSideState().rasterNetlist[0] = kRnlExport;
    ASSERT_TRUE(ExtractRasterNets(
        scope.job(), false, ("Export=True, BaseFilename=" + folder_ + "/script").c_str(), false));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/script.f01"));

    ASSERT_TRUE(ExtractRasterNets(scope.job(), false, nullptr, false));
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_TRUE(platform.BoxTexts().back().ends_with("\n3 nets found\nNetlist exported (" +
                                                     folder_ + "/board.f0?)"))
        << platform.BoxTexts().back();
    const std::string menuFile = FileText(folder_ + "/board.f01");
    EXPECT_NE(menuFile.find("317NET0"), std::string::npos) << menuFile;
    EXPECT_NE(menuFile.find("327NET2"), std::string::npos) << menuFile;

    std::string text;
    ASSERT_TRUE(ExportRasterNets(false, ("BaseFilename=" + folder_ + "/script").c_str(), text));
    EXPECT_EQ(text, "Netlist exported (" + folder_ + "/script.f0?)");
    EXPECT_EQ(FileText(folder_ + "/script.f01"), menuFile);
    SetShellServices(nullptr);
}

// The allegro board's four copper layers at half a mil: the raster run puts
// every pad in the same net as the same other pads as the contour run; its
// net file read back as the REF matches, and so does the board's own
// IPC-D-356 netlist.
using RasterExtractionSampleTest = BoardTest;

TEST_F(RasterExtractionSampleTest, AllegroNetsAsTheContourRunsAndTheirNetlists) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string folder = (std::filesystem::temp_directory_path() /
                                FormatString("kv-raster-allegro-%d", static_cast<int>(::getpid())))
                                   .string();
    std::filesystem::create_directories(folder);
    ReportFileName() = folder + "/report.txt";
    view::InstallRasterRenderer(&view::TheRenderer());
    CamSettings().Set(settings::kRasterResolution, 0.5);
    const auto pads = [] {
        // The pads' words in walk order.
        std::vector<std::int32_t> words;
        for (int layer = 1; layer <= 5; ++layer) {
            VisitLayerEntryRegions(
                BankLayerEntry(kUnselectedBank, layer), true, true, false, [&](REGION* region) {
                    if (region->kind == kFlash) {
                        ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
                            words.push_back(static_cast<FLASH_RECORD&>(record).net);
                        });
                    }
                    return true;
                });
        }
        return words;
    };
    // Each pad's net as the index of the first pad on it; -1 for none.
    const auto partition = [](const std::vector<std::int32_t>& words) {
        std::map<std::int32_t, int> first;
        std::vector<int> out;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::int32_t net = NetNumberOfWord(words[i]);
            out.push_back(net < 0 ? -1 : first.try_emplace(net, static_cast<int>(i)).first->second);
        }
        return out;
    };
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "own net file" : "the board's netlist");
        JobScope job;
        ASSERT_TRUE(ImportAllegroStack());
        SetMessageLevel(1);
        ASSERT_TRUE(ExtractContourNets(job.job(), false, "Combine=True, NetCount=True"));
        const std::vector<int> contour = partition(pads());
        ASSERT_TRUE(ExtractRasterNets(job.job(), false, "", false)) << platform.StatusText();
        EXPECT_EQ(partition(pads()), contour);
        std::string text;
        const std::string base = folder + "/allegro";
        ASSERT_TRUE(ExportRasterNets(false, ("BaseFilename=" + base).c_str(), text));
        const std::string ref =
            own ? base + ".f01" : SampleBoardPath("allegro/08_057494d-ipc356.ipc");
        ASSERT_TRUE(ImportNetFile(job.job(), ref, ref, 40));
        EXPECT_EQ(RunNetCompare(job.job(), NetCompareMode::kCompare, DefaultCompareBoardLayers()),
                  0);
        const std::string report = FileText(ReportFileName());
        EXPECT_NE(report.rfind("Nets match. "), std::string::npos)
            << report.substr(report.size() > 600 ? report.size() - 600 : 0);
        std::filesystem::remove(ReportFileName());
    }
    view::InstallRasterRenderer(nullptr);
    ReportFileName().clear();
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kv
