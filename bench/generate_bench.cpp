#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "generate/fill/polygon_fill.hpp"
#include "generate/fill/polygon_fill_run.hpp"
#include "generate/fill/vent_run.hpp"
#include "generate/mask/autoblob.hpp"
#include "generate/mask/soldermask_run.hpp"
#include "lime_layers.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace kv {

namespace {

constexpr std::int32_t kMm = 1000000;

// A 300 x 300 mm 'F' square on layer 1 holding a square lattice of round
// 0.8 mm pads, as many as asked.
std::unique_ptr<JobScope> PaddedSquare(std::int64_t pads) {
    InstallEngineServices();
    SetMessageLevel(0);
    auto scope = std::make_unique<JobScope>();
    DCODE_TABLE& table = BoardDCodes();
    table.SetDCodeShape(20, MakeShape(kShapePolygon, 1, 0));
    table.SetDCodeShape(21, MakeShape(kShapeRound, 8 * kMm / 10, 0));
    const std::int32_t h = 150 * kMm;
    OpenRegion({kUnselectedBank, 1, 1}, kStraight, table.GetDCodeIndex(20));
    const std::vector<lPOINT> corners{{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
    for (std::size_t i = 1; i < corners.size(); ++i) {
        AddStraightElement({corners[i - 1], corners[i]});
    }
    const auto side = static_cast<std::int32_t>(std::ceil(std::sqrt(static_cast<double>(pads))));
    const std::int32_t pitch = 2 * h / (side + 1);
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, table.GetDCodeIndex(21));
    std::int64_t placed = 0;
    for (std::int32_t row = 1; row <= side && placed < pads; ++row) {
        for (std::int32_t column = 1; column <= side && placed < pads; ++column, ++placed) {
            AddFlashElement({-h + column * pitch, -h + row * pitch});
        }
    }
    return scope;
}

// A solid fill with a 0.1 mm pen around the pads, clearance 0.2 mm; args:
// pads, angle in degrees.
void BM_FillPolygon(benchmark::State& state) {
    polyfill::InstallPolygonFill();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<JobScope> scope = PaddedSquare(state.range(0));
        polyfill::POLYGON_FILL_OPTIONS options;
        options.options = 0;
        options.outlineMode = 0;
        options.elementClearance = 2 * kMm / 10;
        options.angle = static_cast<double>(state.range(1));
        polyfill::POLYGON_FILL_REQUEST request;
        request.size = kMm / 10;
        request.layers.Set(1, true);
        request.destination = 2;
        state.ResumeTiming();
        benchmark::DoNotOptimize(polyfill::RunPolygonFill(options, request));
        state.PauseTiming();
        scope.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillPolygon)
    ->Args({10000, 0})
    ->Args({20000, 0})
    ->Args({40000, 0})
    ->Args({40000, 30})
    ->Unit(benchmark::kMillisecond);

// A pads vent of the empty 300 x 300 mm square at a 1 mm pitch (0.5 mm pads,
// 0.25 mm gap): some 90,000 flashes; arg: staggered.
void BM_VentLattice(benchmark::State& state) {
    polyfill::InstallPolygonFill();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<JobScope> scope = PaddedSquare(0);
        polyfill::VENT_OPTIONS options;
        options.gap = kMm / 4;
        options.flags = state.range(0) != 0 ? polyfill::kVentStagger : 0;
        options.layersText = "2";
        polyfill::VENT_REQUEST request;
        request.size = kMm / 2;
        request.layers.Set(1, true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(polyfill::RunVent(options, request));
        state.PauseTiming();
        const DIX_DESC* pad = BoardDCodes().FindDCode(static_cast<std::int32_t>(options.dcode));
        state.counters["flashes"] = pad != nullptr ? pad->flashCount : 0;
        scope.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VentLattice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// LimeSDR-QPCIe's top copper (.GTL), read once into a job that lives for the
// run.
const std::vector<int>& LimeCopper() {
    static const std::vector<int> layers = [] {
        InstallEngineServices();
        static const JobScope* job = new JobScope;
        (void)job;
        return ImportLimeFiles({"GTL"});
    }();
    return layers;
}

// The top copper swollen by 0.1 mm into new D-codes on the layer above it;
// false, the benchmark skipped, without the samples.
bool LimeMaskRun(benchmark::State& state, SOLDERMASK_RUN& run) {
    SetMessageLevel(0);
    if (LimeCopper().empty()) {
        state.SkipWithError("LimeSDR-QPCIe samples missing");
        return false;
    }
    run.padmasterLayer = static_cast<std::uint32_t>(LimeCopper().front());
    run.soldermaskLayer = run.padmasterLayer + 1;
    run.params.fixedAmount = kMm / 10;
    run.options = kMaskCreateNewDCodes | kMaskClearFirst;
    run.firstNewDCode = 500;
    return true;
}

void BM_GenerateSoldermask(benchmark::State& state) {
    SOLDERMASK_RUN run;
    if (!LimeMaskRun(state, run)) {
        return;
    }
    int created = 0;
    for (auto _ : state) {
        created = RunGenerateSoldermask(run).created;
    }
    state.counters["pads"] = created;
}
BENCHMARK(BM_GenerateSoldermask)->Unit(benchmark::kMillisecond);

// The generated mask consolidated onto the layer above it.
void BM_Autoblob(benchmark::State& state) {
    SOLDERMASK_RUN run;
    if (!LimeMaskRun(state, run)) {
        return;
    }
    RunGenerateSoldermask(run);
    AUTOBLOB_OPTIONS options;
    options.soldermaskLayer = run.soldermaskLayer;
    options.destinationLayer = run.soldermaskLayer + 1;
    options.clearDestination = true;
    int found = 0;
    for (auto _ : state) {
        found = AutoblobRun(options);
    }
    state.counters["blobs"] = found;
}
BENCHMARK(BM_Autoblob)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
