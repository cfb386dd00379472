// A handful of sample Gerber files and their RS-274X exports drawn by gerbv,
// an outside open-source reader, at 200 dpi over the same window: the
// pictures agree within one pixel. QImage reads gerbv's pictures.
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"
#include "io/drive/export_driver.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kv {
namespace {

constexpr int kDpi = 200;
constexpr double kMarginInch = 0.05;
// Fewer lit pixels than this say the window missed the drawing.
constexpr int kLeastLitPixels = 100;

const char* const kDrawnSamples[] = {
    "top_copper.GTL",
    "top_mask.GTS",
    "example_am_exposure_modifier.gbr",
    "p-cad/ZXINET.GTL",
    "zero-length-lines/charliewatch-v2.panel-F_Cu.gbr",
};

std::string GerbvPath() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin";
    for (std::size_t at = 0; at <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', at), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(at, end - at)) / "gerbv";
        if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        at = end + 1;
    }
    return {};
}

// The window drawn, in inches.
struct WINDOW {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// True when gerbv ran and exited normally.
bool DrawWithGerbv(const std::string& gerbv, const WINDOW& w, const std::string& file,
                   const std::string& picture) {
    std::vector<std::string> words = {gerbv,
                                      "-x",
                                      "png",
                                      "-D",
                                      std::to_string(kDpi),
                                      "-B",
                                      "0",
                                      "-b",
                                      "#000000",
                                      "-f",
                                      "#FFFFFFFF",
                                      "-O",
                                      FormatString("%.4fx%.4f", w.x, w.y),
                                      "-W",
                                      FormatString("%.4fx%.4f", w.width, w.height),
                                      "-o",
                                      picture,
                                      file};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

bool Lit(const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           qGray(image.pixel(x, y)) > 127;
}

int LitPixels(const QImage& image) {
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            lit += Lit(image, x, y) ? 1 : 0;
        }
    }
    return lit;
}

// The lit pixels of a that have no lit pixel of b within one pixel.
int UnmatchedPixels(const QImage& a, const QImage& b) {
    int unmatched = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!Lit(a, x, y) || Lit(b, x, y)) {
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    near = Lit(b, x + dx, y + dy);
                }
            }
            unmatched += near ? 0 : 1;
        }
    }
    return unmatched;
}

class GerbvPictureTest : public ScratchTest {
protected:
    GerbvPictureTest() {
        InstallEngineServices();
        InstallImportReaders();
        SetMessageLevel(0);
        CamSettings() = CAM_SETTINGS{};
    }
};

TEST_F(GerbvPictureTest, SamplesAndTheirExportsDrawTheSame) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string gerbv = GerbvPath();
    if (gerbv.empty()) {
        GTEST_SKIP() << "gerbv not found on PATH: scripts/setup-deps installs it";
    }
    int index = 0;
    for (const char* relative : kDrawnSamples) {
        const std::string file = SampleBoardPath(relative);
        const JobScope job;
        ASSERT_TRUE(OpenAnyFile(CurrentJob(), ImportRequest{.path = file, .quiet = true})) << file;
        const std::string folder = root + "/" + std::to_string(index++);
        std::filesystem::create_directory(folder);
        std::vector<std::string> written;
        ASSERT_TRUE(ExportGerberLayers(CurrentJob(), folder, false, written)) << file;
        ASSERT_EQ(written.size(), 1u) << file;
        const lRECT box = GetLayerSetExtent(SingleLayerSet(HighestUsedLayer()), true, true);
        const double perInch = ResolutionFactor() * (MetricDatabase() ? 1000.0 * 25.4 : 10000.0);
        const WINDOW window{box.minx / perInch - kMarginInch, box.miny / perInch - kMarginInch,
                            (box.maxx - box.minx) / perInch + 2 * kMarginInch,
                            (box.maxy - box.miny) / perInch + 2 * kMarginInch};
        const std::string original = folder + "/original.png";
        const std::string exported = folder + "/exported.png";
        ASSERT_TRUE(DrawWithGerbv(gerbv, window, file, original)) << file;
        ASSERT_TRUE(DrawWithGerbv(gerbv, window, written.front(), exported)) << written.front();
        const QImage a(QString::fromStdString(original));
        const QImage b(QString::fromStdString(exported));
        ASSERT_FALSE(a.isNull()) << file;
        ASSERT_EQ(a.size(), b.size()) << file;
        ASSERT_GT(LitPixels(a), kLeastLitPixels)
            << file << " drew almost nothing in " << window.width << " x " << window.height
            << " inches at " << window.x << ", " << window.y;
        EXPECT_EQ(UnmatchedPixels(a, b), 0) << file << " drawn from the original, not the export";
        EXPECT_EQ(UnmatchedPixels(b, a), 0) << file << " drawn from the export, not the original";
    }
}

} // namespace
} // namespace kv
