// Transcoding over real and generated data: a 90-degree turn of every
// element of LimeSDR-QPCIe_1v2.GTL with one pad left unselected (so that its
// apertures are transcoded, not turned in place), and Unique Shapes over a
// full table of 10,000 D-codes, 5,000 shapes twice, each used by one pad.
#include "bench_samples.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/transcoding.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_lists.hpp"
#include "board/job.hpp"
#include "layers/dcodes/selection_transcoding.hpp"
#include "layers/dcodes/unique_shapes.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>

namespace kv {

namespace {

constexpr std::int32_t kTwinShapes = 5'000;

void UnselectFirstFlash() {
    for (const LAYER_ENTRY& entry : Board().banks[kSelectedBank].entries) {
        for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind == kFlash && r->records != nullptr) {
                    const DBP one{r, r->records};
                    ChangeSelectionOfListedElements({&one, 1}, -1, false);
                    return;
                }
            }
        }
    }
}

void BM_RotateTopLayer90(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    JobScope job;
    if (ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL") == 0) {
        state.SkipWithError("the GTL did not import");
        return;
    }
    SetAllSelected(true);
    UnselectFirstFlash();
    for (auto _ : state) {
        RotateOrMirrorSelection(*CurrentJob().board.dcodes, {0, 0}, {.angle = 90}, "");
        ClearUndo();
    }
}
BENCHMARK(BM_RotateTopLayer90)->Unit(benchmark::kMillisecond)->Iterations(4);

// D10.. and D5010.. hold the same 5,000 rectangles, each with one pad.
void FillTwinTable() {
    DCODE_TABLE& table = *CurrentJob().board.dcodes;
    for (std::int32_t i = 0; i < 2 * kTwinShapes; ++i) {
        const std::int32_t size = 1000 + i % kTwinShapes;
        table.SetDCodeShape(10 + i, MakeShape(kShapeRect, size, size / 2));
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, table.GetDCodeIndex(10 + i));
        AddFlashElement({i * 100, 0});
    }
}

void BM_UniqueShapesOfTwins(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto job = std::make_unique<JobScope>();
        FillTwinTable();
        TRANSCODE_STATE report;
        InitTranscodeState(report, "Unique Shapes");
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            ConsolidateSimilarShapes(*CurrentJob().board.dcodes, 0, kUniqueOtherKinds, report));
        state.PauseTiming();
        job.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UniqueShapesOfTwins)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

} // namespace kv
