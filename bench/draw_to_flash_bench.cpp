// The drawn-pad conversion over generated layers of stroke-painted pads (five
// shapes, about 40 strokes each) at two sizes, to show it stays linear; and
// the shape fitter over every custom D-code of a real copper layer. Each
// conversion is taken back outside the timing.
#include "bench_samples.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "edit/flash/draw_to_flash.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace kv {

namespace {

// Rows of round strokes inside a w x h pad about c and one stroke down each
// side over their ends.
void PaintPad(lPOINT c, std::int32_t w, std::int32_t h, std::int32_t pen) {
    const std::int32_t left = c.x - w / 2 + pen / 2;
    const std::int32_t right = c.x + w / 2 - pen / 2;
    const std::int32_t bottom = c.y - h / 2 + pen / 2;
    const std::int32_t top = c.y + h / 2 - pen / 2;
    for (std::int32_t y = bottom;; y = std::min(y + pen * 4 / 5, top)) {
        AddStraightElement({{left, y}, {right, y}});
        if (y == top) {
            break;
        }
    }
    AddStraightElement({{left, bottom}, {left, top}});
    AddStraightElement({{right, bottom}, {right, top}});
}

// n painted pads of five shapes on a square grid in layer 1, selected.
std::unique_ptr<JobScope> PaintedLayer(std::int32_t n) {
    auto scope = std::make_unique<JobScope>();
    SetDisplayUnits(kUnitsMil);
    SetMessageLevel(1);
    const std::int32_t mil = MilsToDbUnits(1);
    const std::int32_t pen = 2 * mil;
    constexpr std::int32_t kSizes[5][2] = {{60, 40}, {40, 60}, {60, 50}, {50, 60}, {60, 60}};
    BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, pen, 0));
    OpenRegion({kSelectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(10));
    const auto side = static_cast<std::int32_t>(std::ceil(std::sqrt(n)));
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t* size = kSizes[i % 5];
        PaintPad({(i % side) * 100 * mil, (i / side) * 100 * mil}, size[0] * mil, size[1] * mil,
                 pen);
    }
    RecountBankTopLayers(BankBit(kSelectedBank));
    return scope;
}

void BM_DrawnPadsStandalone(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::unique_ptr<JobScope> scope = PaintedLayer(n);
    const std::int32_t mil = MilsToDbUnits(1);
    const DRAWN_PAD_OPTIONS options{.dcodeStart = 500,
                                    .size1 = 0,
                                    .size2 = 100 * mil,
                                    .tolerance = mil,
                                    .resolution = 0,
                                    .options = 0};
    int converted = 0;
    for (auto _ : state) {
        converted = ConvertDrawnPadsInSelection(options);
        state.PauseTiming();
        UndoLastStep();
        ClearUndo();
        state.ResumeTiming();
    }
    state.counters["converted"] = converted;
}
BENCHMARK(BM_DrawnPadsStandalone)
    ->Arg(2500)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Every custom D-code of the LimeSDR top copper through the fitter at 0.05
// mil, each on a copy.
void BM_FitCustomShapes_LimeGTL(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const JobScope scope;
    if (ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL") == 0) {
        state.SkipWithError("the GTL did not import");
        return;
    }
    std::vector<DC_SHAPE> custom;
    BoardDCodes().ForEachDCode([&custom](DIX_DESC& record) {
        if (record.shape.kind == kShapeCustom) {
            custom.push_back(record.shape);
        }
    });
    const std::int32_t tolerance = MilsToDbUnits(0.05);
    int fitted = 0;
    for (auto _ : state) {
        fitted = 0;
        for (const DC_SHAPE& shape : custom) {
            DC_SHAPE copy(shape);
            ConvertCustomShapeToStandard(copy, tolerance, false, true);
            fitted += copy.kind != kShapeCustom ? 1 : 0;
        }
    }
    state.counters["shapes"] = static_cast<double>(custom.size());
    state.counters["fitted"] = fitted;
}
BENCHMARK(BM_FitCustomShapes_LimeGTL)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
