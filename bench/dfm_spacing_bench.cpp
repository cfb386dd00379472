// The spacing engine between copper areas on real copper layers read
// through the import, at 6 mil: the outlines are made once, the engine
// measured alone.
#include "bench_samples.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "checks/engine/spacing_engine.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace kv {

namespace {

// The position here is the benchmark's argument, used to pick both the file and the label. The
// range registered at the end, 0 to 4, has to match this list.
constexpr const char* kLayers[] = {
    "allegro/l1_primary.art",
    "allegro/l2_gnd.art",
    "allegro/l3_vcc.art",
    "allegro/l4_secondary.art",
    "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL",
};

// Only counts the violations and stores none, so the collector adds little to the engine's time.
struct COUNTED : DIM_VIOLATION_COLLECTOR {
    std::int64_t count = 0;
    void OnViolation(const GAP_VIOLATION&, std::uint8_t, const lPOLYGROUP*) override { ++count; }
};

// The layer's copper areas as a DFM run builds them; made once.
GRP_QT* Areas(int sample) {
    static std::map<int, std::unique_ptr<GRP_QT>> made;
    // Makes an empty entry on first use. A failed import leaves it empty, so the next call for
    // that sample tries again.
    std::unique_ptr<GRP_QT>& set = made[sample];
    if (!set) {
        const int layer = ImportSampleGerber(kLayers[sample]);
        if (layer == 0) {
            return nullptr;
        }
        set = std::make_unique<GRP_QT>(static_cast<std::uint32_t>(layer), true);
        OUTLINE_SET_OPTIONS options;
        options.onlyVisible = true;
        AddLayerOutlinesToSet(*set, options);
    }
    // The map keeps ownership; callers must not delete the set.
    return set.get();
}

void BM_SpacingBetweenAreas(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    GRP_QT* areas = Areas(static_cast<int>(state.range(0)));
    if (areas == nullptr) {
        state.SkipWithError("the layer did not import");
        return;
    }
    const auto limit = static_cast<std::uint32_t>(MilsToDbUnits(6.0));
    std::int64_t found = 0;
    for (auto _ : state) {
        // A new counter for each iteration, or the findings would add up over the loop.
        COUNTED counted;
        CheckSpacingBetweenPolygons(*areas, limit, counted);
        found = counted.count;
    }
    state.SetLabel(kLayers[state.range(0)]);
    // Read after the loop, so counting the groups is not timed.
    state.counters["areas"] = areas->CountGroups();
    state.counters["findings"] = static_cast<double>(found);
}
BENCHMARK(BM_SpacingBetweenAreas)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
