// The design-rule runs on real layers read through the import: the vector
// DRC through its hand-off files, the layer compare of the LimeSDR top copper
// against a copy with one pad moved, and the DRC errors file with a million
// violations. Messages are off, so no window opens.
#include "artwork_edit.hpp"
#include "bench_samples.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/store/drc_violations.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/compare/layer_compare.hpp"
#include "checks/drc/drc_errors_file.hpp"
#include "checks/drc/drc_parameters.hpp"
#include "checks/drc/vector_drc.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/open/open_file.hpp"
#include "job/file/job_table_install.hpp"
#include "job/settings/cam_settings.hpp"
#include "raster/raster_renderer.hpp"
#include "sample_boards.hpp"
#include "view/render/renderer.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr const char* kLimeFolder = "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.";

int ImportLime(const char* extension) {
    return ImportSampleGerber(std::string(kLimeFolder) + extension);
}

// The four LimeSDR copper layers, top first, as top, bottom and inner copper.
const std::vector<int>& LimeCopper() {
    static const std::vector<int> layers = [] {
        InstallEngineServices();
        InstallJobTableRecords();
        std::vector<int> read;
        const struct {
            const char* extension;
            std::uint8_t type;
            std::uint8_t boardLayer;
        } stack[] = {{"GTL", 5, 1}, {"GBL", 6, 4}, {"G1", 13, 2}, {"G2", 13, 3}};
        for (const auto& layer : stack) {
            const int at = ImportLime(layer.extension);
            if (at == 0) {
                return std::vector<int>{};
            }
            WritableLayerDesc(at).cfg.type = layer.type;
            WritableLayerDesc(at).cfg.bnum = layer.boardLayer;
            read.push_back(at);
        }
        SetMessageLevel(0);
        return read;
    }();
    return layers;
}

void PickOnly(const std::vector<int>& layers, std::size_t count) {
    for (std::size_t i = 0; i < layers.size(); ++i) {
        LYDESC& desc = WritableLayerDesc(layers[i]);
        desc.cfg.state =
            static_cast<std::uint8_t>(i < count ? desc.cfg.state | kLayerVisible | kLayerPicked
                                                : desc.cfg.state & ~kLayerPicked);
    }
}

// Trace to trace, trace to pad and pad to pad at 6 mil.
void UseGapRules() {
    CAM_SETTINGS& s = CamSettings();
    s.Set(settings::kDrcRules,
          static_cast<std::uint32_t>(kDrcTraceToTraceGap | kDrcTraceToPadGap | kDrcPadToPadGap));
    for (const DrcWord word : {kDrcWordTraceToTrace, kDrcWordTraceToPad, kDrcWordPadToPad}) {
        s.Set(SETTINGS_FIELD<std::int32_t>{settings::kDrcTraceToTrace.offset +
                                           word * sizeof(std::int32_t)},
              MilsToDbUnits(6));
    }
    s.Set(SETTINGS_FIELD<std::int32_t>{settings::kDrcTraceToTrace.offset +
                                       kDrcWordMaxErrors * sizeof(std::int32_t)},
          0);
}

// GTL; GTL and GBL; the four copper layers.
void BM_VectorDrcLime(benchmark::State& state) {
    const std::vector<int>& layers = LimeCopper();
    if (layers.empty()) {
        state.SkipWithError("samples not found");
        return;
    }
    const auto count = static_cast<std::size_t>(state.range(0));
    PickOnly(layers, count);
    UseGapRules();
    std::size_t found = 0;
    for (auto _ : state) {
        if (!RunVectorDRC(CurrentJob(), DrcRunMode::kVector)) {
            state.SkipWithError("the run failed");
            return;
        }
        found = CurrentJob().violations.records.size();
    }
    state.SetLabel(std::to_string(count) + " layer(s), " + std::to_string(found) + " violations");
}
BENCHMARK(BM_VectorDrcLime)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The top copper and a copy with its middle flash moved by 5 mil.
int MovedPadCopy() {
    static const int copy = [] {
        if (LimeCopper().empty()) {
            return 0;
        }
        std::ifstream in(SampleBoardPath(std::string(kLimeFolder) + "GTL"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ARTWORK artwork(text.str());
        if (artwork.Flashes().empty()) {
            return 0;
        }
        // 5 mil in the file's 4.4 millimetre format.
        artwork.Move(artwork.Flashes()[artwork.Flashes().size() / 2], 1270);
        const std::string path =
            (std::filesystem::temp_directory_path() / "kv-bench-moved-pad.gtl").string();
        std::ofstream(path, std::ios::binary) << artwork.Text();
        const int layer = PrepareSampleImport();
        const bool read =
            ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false);
        std::filesystem::remove(path);
        SetMessageLevel(0);
        return read ? layer : 0;
    }();
    return copy;
}

// The method, and the tolerance in tenths of a mil. The raster method draws
// pixels of a quarter of the tolerance, and both rasters must stay under
// 350 MiB: at 0.5 mil the LimeSDR board needs 627 MiB and is refused, so it
// is timed at 1 mil (0.25 mil pixels) and 2 mil (0.5 mil pixels).
void BM_CompareLime(benchmark::State& state) {
    const int copy = MovedPadCopy();
    if (copy == 0) {
        state.SkipWithError("samples not found");
        return;
    }
    view::InstallRasterRenderer(&view::TheRenderer());
    COMPARE_REQUEST request;
    request.a.Set(LimeCopper().front(), true);
    request.b.Set(copy, true);
    const auto method = static_cast<CompareMethod>(state.range(0));
    request.options = WithCompareMethod(0, method);
    request.stopCount = -1;
    const double toleranceMils = static_cast<double>(state.range(1)) / 10.0;
    request.tolerance = MilsToDbUnits(toleranceMils);
    int found = 0;
    for (auto _ : state) {
        found = CompareLayerSets(CurrentJob(), request);
    }
    state.SetLabel(std::string(method == CompareMethod::kElements ? "elements" : "raster") +
                   " at " + std::to_string(toleranceMils).substr(0, 3) + " mil, " +
                   std::to_string(found) + " differences");
    view::InstallRasterRenderer(nullptr);
}
BENCHMARK(BM_CompareLime)
    ->Args({static_cast<int>(CompareMethod::kElements), 5})
    ->Args({static_cast<int>(CompareMethod::kRaster), 10})
    ->Args({static_cast<int>(CompareMethod::kRaster), 20})
    ->Unit(benchmark::kMillisecond);

// A million violations spread over four board layers.
std::vector<CDRCViolation> MillionViolations() {
    std::vector<CDRCViolation> records(1000000);
    for (std::size_t i = 0; i < records.size(); ++i) {
        CDRCViolation& v = records[i];
        const auto n = static_cast<std::int32_t>(i);
        v.x1 = n * 7 % 4000000;
        v.y1 = n * 13 % 3000000;
        v.x2 = v.x1 + 600;
        v.y2 = v.y1;
        v.distance = 600;
        v.boardLayer = 1 + n % 4;
        v.code = 1 + n % 3;
        v.hasSecondMark = n % 5 == 0;
        if (v.hasSecondMark) {
            v.x3 = v.x1;
            v.y3 = v.y1 + 300;
            v.x4 = v.x2;
            v.y4 = v.y3;
        }
    }
    return records;
}

const std::string& MillionPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "kv-bench-drc-errors.txt").string();
    return path;
}

void BM_SaveMillionViolations(benchmark::State& state) {
    Job& job = CurrentJob();
    job.violations.records = MillionViolations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveDRCErrorsFile(job, MillionPath()));
    }
}
BENCHMARK(BM_SaveMillionViolations)->Unit(benchmark::kMillisecond);

void BM_LoadMillionViolations(benchmark::State& state) {
    Job& job = CurrentJob();
    job.violations.records = MillionViolations();
    SaveDRCErrorsFile(job, MillionPath());
    std::size_t loaded = 0;
    for (auto _ : state) {
        LoadDRCErrorsFile(job, MillionPath(), false);
        loaded = job.violations.records.size();
    }
    std::filesystem::remove(MillionPath());
    state.SetLabel(std::to_string(loaded) + " records");
}
BENCHMARK(BM_LoadMillionViolations)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
