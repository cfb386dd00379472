#include "bench_samples.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "generate/fill/polygon_fill.hpp"
#include "generate/fill/polygon_fill_run.hpp"
#include "generate/fill/vent_run.hpp"
#include "generate/mask/autoblob.hpp"
#include "generate/mask/soldermask_run.hpp"
#include "generate/stencil/stencil_check.hpp"
#include "generate/ui/stencil_run.hpp"
#include "geometry/records/poly_record.hpp"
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

// 0603 paste pads (0.9 x 0.95 mm, centres 1.6 mm apart) in pairs on a
// 3 mm lattice, selected, on layer 1.
constexpr std::int32_t kPairPitch = 3 * kMm;

std::unique_ptr<JobScope> PastePairs(std::int64_t pairs) {
    InstallEngineServices();
    SetMessageLevel(0);
    auto scope = std::make_unique<JobScope>();
    DCODE_TABLE& table = BoardDCodes();
    table.SetDCodeShape(20, MakeShape(kShapeRect, 9 * kMm / 10, 95 * kMm / 100));
    OpenRegion({kSelectedBank, 1, 1}, kFlash, table.GetDCodeIndex(20));
    const auto side = static_cast<std::int32_t>(std::ceil(std::sqrt(static_cast<double>(pairs))));
    std::int64_t placed = 0;
    for (std::int32_t row = 0; row < side && placed < pairs; ++row) {
        for (std::int32_t column = 0; column < side && placed < pairs; ++column, ++placed) {
            const lPOINT at{column * kPairPitch, row * kPairPitch};
            AddFlashElement(at);
            AddFlashElement({at.x + 16 * kMm / 10, at.y});
        }
    }
    return scope;
}

// The homebase model of one pair, made by a run as Homebase... makes it.
std::unique_ptr<STENCIL_MODEL> HomebaseModel() {
    const std::unique_ptr<JobScope> one = PastePairs(1);
    auto model = std::make_unique<STENCIL_MODEL>(kStencilHomebase);
    model->dimensions = {"30%", "30%", "", "", ""};
    model->options.reduceExpand = {"-5%", "-5%", "-5%", "-5%"};
    RunStencilModel(*model, {BoardDCodes(), Board().tools});
    return model;
}

// Use Existing Model over a paste layer of that many pairs (fresh each
// iteration): every pair converted in one undo step.
void BM_StencilApplyModel(benchmark::State& state) {
    const std::unique_ptr<STENCIL_MODEL> model = HomebaseModel();
    std::unique_ptr<JobScope> job;
    int converted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        job.reset();
        job = PastePairs(state.range(0));
        state.ResumeTiming();
        converted = ApplyStencilModelChecked(*model, {BoardDCodes(), Board().tools});
    }
    state.counters["converted"] = converted;
}
BENCHMARK(BM_StencilApplyModel)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The stencil check of openings over their pads, pairs as above, one
// opening moved by 10 % of its pad.
void BM_StencilCheck(benchmark::State& state) {
    // Appending would walk the list each time.
    const auto Prepend = [](GroupListPtr& list, lPOLYGROUP* group) {
        group->next = list.release();
        list.reset(group);
    };
    GroupListPtr pads;
    GroupListPtr openings;
    const auto side = static_cast<std::int32_t>(std::ceil(std::sqrt(double(state.range(0)))));
    std::int64_t placed = 0;
    for (std::int32_t row = 0; row < side && placed < state.range(0); ++row) {
        for (std::int32_t column = 0; column < side && placed < state.range(0);
             ++column, ++placed) {
            for (const std::int32_t dx : {0, 16 * kMm / 10}) {
                const std::int32_t x = column * kPairPitch + dx;
                const std::int32_t y = row * kPairPitch;
                const lRECT pad{x - 45 * kMm / 100, y - 475 * kMm / 1000, x + 45 * kMm / 100,
                                y + 475 * kMm / 1000};
                const std::int32_t moved = placed == 0 && dx == 0 ? 9 * kMm / 100 : 0;
                Prepend(pads, new lPOLYGROUP(lPOLY(pad)));
                Prepend(openings, new lPOLYGROUP(lPOLY(pad.Translated({moved, 0}))));
            }
        }
    }
    std::size_t found = 0;
    for (auto _ : state) {
        found = FindStencilProblems(pads.get(), openings.get(), 0.05).size();
    }
    state.counters["problems"] = static_cast<double>(found);
}
BENCHMARK(BM_StencilCheck)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// kicad-older's paste layer checked against its top copper as Sanity Check
// runs it: both layers' outlines collected, then the pairing.
void BM_StencilCheckChibi(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    JobScope scope;
    const int copper = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    const int paste = ImportSampleGerber("kicad-older/chibi_2024-F.Paste.gbr");
    if (copper == 0 || paste == 0) {
        state.SkipWithError("the sample layers could not be read");
        return;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        const GroupListPtr pads = CollectLayerOutlines(SingleLayerSet(copper), {});
        const GroupListPtr openings = CollectLayerOutlines(SingleLayerSet(paste), {});
        found = FindStencilProblems(pads.get(), openings.get(), 0.05).size();
    }
    state.counters["problems"] = static_cast<double>(found);
}
BENCHMARK(BM_StencilCheckChibi)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
