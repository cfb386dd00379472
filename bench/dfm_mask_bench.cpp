// The soldermask, thermal and tombstone checks and Adjust Existing Soldermask
// on real and generated layers read through the import. Messages are off.
#include "bench_samples.hpp"
#include "board/edit/undo.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/pads/soldermask_adjustment.hpp"
#include "checks/rules/soldermask_copper.hpp"
#include "checks/rules/starved_thermals.hpp"
#include "checks/rules/thermal_rule.hpp"
#include "checks/rules/tombstone_rule.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "pin_packages.hpp"
#include "sample_boards.hpp"
#include "unit_gerber.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace kv {

namespace {

constexpr const char* kLimeMask = "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTS";
constexpr const char* kLimeTop = "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL";

// LimeSDR's top mask and copper read once; the mask layer, 0 when they did
// not import.
int LimeMaskLayer() {
    // The static runs this once and keeps the result, a failure's 0 included, so a failed import
    // is not tried again by later calls.
    static const int mask = [] {
        InstallEngineServices();
        const int copper = ImportSampleGerber(kLimeTop);
        const int layer = ImportSampleGerber(kLimeMask);
        if (copper == 0 || layer == 0) {
            return 0;
        }
        WritableLayerDesc(copper).cfg.type = 5;
        WritableLayerDesc(layer).cfg.type = 9;
        // The visible bit is added with OR, which leaves the other state bits of both layers as
        // the import set them.
        for (const int each : {copper, layer}) {
            WritableLayerDesc(each).cfg.state |= kLayerVisible;
        }
        SetMessageLevel(0);
        return layer;
    }();
    return mask;
}

void BM_SoldermaskCheckLimeTop(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const int mask = LimeMaskLayer();
    if (mask == 0) {
        state.SkipWithError("LimeSDR did not import");
        return;
    }
    // Mils to database units; the cast drops any fraction.
    const auto mil = [](double mils) {
        return static_cast<std::uint32_t>(mils * UnitsToDatabaseFactor(kUnitsMil));
    };
    std::size_t findings = 0;
    for (auto _ : state) {
        // The result carries the limits in and the findings out, so it is made anew each time; a
        // reused one would still hold the last iteration's lists.
        SOLDERMASK_CHECK_RESULT result;
        result.minOpening = mil(3);
        result.minWebLimit = mil(3);
        result.innerPadToMaskLimit = mil(1);
        result.outerCopperToMaskLimit = mil(7);
        FindSoldermaskCopperViolations(result, mask);
        // The sum of all eight finding lists. Being overwritten on each pass, the counter shows
        // one check's findings, not a total that grows with the iteration count.
        findings = result.covered.size() + result.overlapping.size() + result.narrow.size() +
                   result.missingPad.size() + result.offCentre.size() + result.minWeb.size() +
                   result.innerPadToMask.size() + result.outerCopperToMask.size();
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_SoldermaskCheckLimeTop)->Unit(benchmark::kMillisecond);

void BM_AdjustSoldermaskLimeTop(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    // Called for its import as much as for the test: the adjustment below takes no layer argument,
    // so the mask and copper must already be in the job.
    if (LimeMaskLayer() == 0) {
        state.SkipWithError("LimeSDR did not import");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(AdjustExistingSoldermask());
        state.PauseTiming();
        // Takes the adjustment back off the clock, so that the next iteration starts from the mask
        // as imported instead of one already adjusted.
        UndoLastStep();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AdjustSoldermaskLimeTop)->Unit(benchmark::kMillisecond);

// A plane of n relieved holes on a 3 mm grid, every second one starved: its
// outlines and the drill spots.
struct RELIEVED_PLANE {
    std::unique_ptr<GRP_QT> outlines;
    std::vector<lPOINT> spots;
};

// Builds the plane for n on the first call and returns the kept one afterwards. The reference
// stays valid when other sizes are added, because a std::map does not move its elements.
RELIEVED_PLANE& ReliefPlane(int n) {
    static std::map<int, RELIEVED_PLANE> planes;
    auto [at, added] = planes.try_emplace(n);
    if (!added) {
        return at->second;
    }
    InstallEngineServices();
    UseFactorySettingsForImports();
    // The smallest square grid that holds n cells: 5000 gives 71, with the last hole in row 70,
    // column 29.
    const int side = static_cast<int>(std::ceil(std::sqrt(n)));
    const std::int32_t pitch = DbMm(3);
    UNIT_GERBER copper;
    copper.Rectangle(0, 0, side * pitch, side * pitch, false);
    for (int i = 0; i < n; ++i) {
        const std::int32_t x = (i % side) * pitch + pitch / 2;
        const std::int32_t y = (i / side) * pitch + pitch / 2;
        // The 2 mm openings go in before the pads and spokes, since Gerber polarity acts in
        // drawing order and a later opening would wipe out the copper inside it.
        copper.Rectangle(x - DbMm(1), y - DbMm(1), x + DbMm(1), y + DbMm(1), true);
        at->second.spots.push_back({x, y});
    }
    for (int i = 0; i < n; ++i) {
        const std::int32_t x = (i % side) * pitch + pitch / 2;
        const std::int32_t y = (i / side) * pitch + pitch / 2;
        // Half the spoke width: even holes get 0.15 mm spokes and odd ones 0.4 mm. The benchmark's
        // minimum of 0.25 mm lies between the two, so changing either side must keep that order.
        const std::int32_t half = DbMm(i % 2 == 0 ? 0.15 : 0.4) / 2;
        copper.Rectangle(x - DbMm(0.5), y - DbMm(0.5), x + DbMm(0.5), y + DbMm(0.5), false);
        // Each spoke runs from 0.4 to 1.1 mm off the centre, overlapping the pad's edge at 0.5 mm
        // and the opening's edge at 1 mm by 0.1 mm, so pad and plane are joined.
        copper.Rectangle(x + DbMm(0.4), y - half, x + DbMm(1.1), y + half, false);
        copper.Rectangle(x - DbMm(1.1), y - half, x - DbMm(0.4), y + half, false);
    }
    const int layer = copper.Import(5);
    at->second.outlines = std::make_unique<GRP_QT>(static_cast<std::uint32_t>(layer), true);
    AddLayerOutlinesToSet(*at->second.outlines, OUTLINE_SET_OPTIONS{});
    return at->second;
}

void BM_StarvedThermals(benchmark::State& state) {
    // Fetched before the loop, so building and importing the plane stay out of the timing.
    RELIEVED_PLANE& plane = ReliefPlane(static_cast<int>(state.range(0)));
    std::size_t violations = 0;
    for (auto _ : state) {
        THERMAL_CHECK_DATA data;
        data.minimumWidth = DbMm(0.25);
        data.spots = plane.spots;
        // Only pointers are gathered; the groups stay in the plane's outline set, which outlives
        // data. Filling data is part of the measured time.
        plane.outlines->ForEachGroupCall(
            [&](lPOLYGROUP* group) { data.outlines.push_back(group); });
        FindStarvedThermals(data);
        violations = data.violations.size();
    }
    state.counters["violations"] = static_cast<double>(violations);
}
BENCHMARK(BM_StarvedThermals)->Arg(5000)->Unit(benchmark::kMillisecond);

// LimeSDR's inner layers G1..G12 against its round holes, each layer's
// outlines made once; the thermal check of all twelve per iteration.
void BM_ThermalLimeInner(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    // Static like the layer set below, whose numbers refer to this job's layers. The benchmark
    // library may call this function several times, and the later calls reuse both.
    static Job job;
    // Must come before the layer set's initializer, so that the imports go into this job.
    const CurrentJobScope scope(job);
    static SET_OF_SMALL_INTS layers = [] {
        SET_OF_SMALL_INTS read;
        InstallEngineServices();
        for (int inner = 1; inner <= 12; ++inner) {
            const int layer = ImportSampleGerber(
                "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.G" + std::to_string(inner));
            if (layer == 0) {
                // One missing layer gives up the whole set, and the empty set is what later calls
                // see too.
                return SET_OF_SMALL_INTS{};
            }
            WritableLayerDesc(layer).cfg.type = 13;
            WritableLayerDesc(layer).cfg.state |= kLayerVisible;
            read.Set(layer, true);
        }
        const int drill =
            ImportSampleFile("altium-composite-drill/NC Drill/LimeSDR-QPCIe_1v2-RoundHoles.TXT");
        if (drill == 0) {
            return SET_OF_SMALL_INTS{};
        }
        WritableLayerDesc(drill).cfg.type = 2;
        read.Set(drill, true);
        SetMessageLevel(0);
        return read;
    }();
    if (!layers.HasAny()) {
        state.SkipWithError("LimeSDR did not import");
        return;
    }
    DFM_RULES rules;
    rules.thermalOn = true;
    rules.thermalSpoke = static_cast<std::int32_t>(10 * UnitsToDatabaseFactor(kUnitsMil));
    DFM_RUN run(job, rules, layers);
    std::vector<std::pair<int, std::unique_ptr<GRP_QT>>> copper;
    layers.ForEach([&](int layer) {
        // Leaves out the drill layer, which is in the set but has type 2, so outlines are made for
        // the inner copper only.
        if (layer != 0 && LayerDesc(layer).cfg.type == 13) {
            copper.emplace_back(layer, RunLayerOutlines(run, layer));
        }
    });
    std::size_t findings = 0;
    for (auto _ : state) {
        ClearMarkerList(job.markers);
        for (auto& [layer, outlines] : copper) {
            run.currentLayer = layer;
            // The outlines are lent to the run for one check and moved back afterwards. Without
            // the move back, the next iteration would hand the run an empty pointer.
            run.layerOutlines = std::move(outlines);
            FindThermalViolations(run);
            outlines = std::move(run.layerOutlines);
        }
        findings = job.markers.items.size();
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_ThermalLimeInner)->Unit(benchmark::kMillisecond);

// n two-pin parts in rows on a plane of top copper, their pads on the plane
// and paste openings at every pin; the run over the copper layer.
struct TOMBSTONE_BOARD {
    Job job;
    PIN_PACKAGES packages;
    int copper = 0;
};

TOMBSTONE_BOARD& TombstoneBoard(int n) {
    // Holds the boards through pointers and for the whole program, so the job and packages keep
    // their addresses between calls.
    static std::map<int, std::unique_ptr<TOMBSTONE_BOARD>> boards;
    auto [at, added] = boards.try_emplace(n);
    if (!added) {
        return *at->second;
    }
    at->second = std::make_unique<TOMBSTONE_BOARD>();
    TOMBSTONE_BOARD& board = *at->second;
    const CurrentJobScope scope(board.job);
    InstallEngineServices();
    UseFactorySettingsForImports();
    // Set while the parts are added and reset before returning; the benchmark sets it again for
    // its own run.
    SetElementGeometryServices(&board.packages);
    const int side = static_cast<int>(std::ceil(std::sqrt(n)));
    const std::int32_t pitch = 100000;
    UNIT_GERBER copper;
    copper.Rectangle(0, 0, side * pitch, side * pitch, false);
    const int pad = copper.Aperture('R', kPinPackagePad);
    UNIT_GERBER paste;
    const int opening = paste.Aperture('R', kPinPackagePad + 2000);
    for (int i = 0; i < n; ++i) {
        const std::int32_t x = (i % side) * pitch + pitch / 2;
        const std::int32_t y = (i / side) * pitch + pitch / 2;
        // Two pads per part, one on each side of its centre, with a paste opening 2000 units
        // larger than the pad over each.
        for (const std::int32_t dx : {-kPinPackageOffset, kPinPackageOffset}) {
            copper.Flash(pad, x + dx, y);
            paste.Flash(opening, x + dx, y);
        }
    }
    board.copper = copper.Import(5, 1);
    const int pasteLayer = paste.Import(11, 1);
    // Taken after both imports, so that the component layer lands above the copper and paste
    // layers.
    const int components = HighestUsedLayer() + 1;
    WritableLayerDesc(components).cfg.type = 148;
    for (int i = 0; i < n; ++i) {
        // Uses the same grid formula as the flashes, so each part sits midway between its two
        // pads.
        AddPinComponent(components,
                        {(i % side) * pitch + pitch / 2, (i / side) * pitch + pitch / 2}, 2);
    }
    for (const int layer : {board.copper, pasteLayer, components}) {
        WritableLayerDesc(layer).cfg.state |= kLayerVisible;
    }
    SetElementGeometryServices(nullptr);
    return board;
}

void BM_Tombstone(benchmark::State& state) {
    TOMBSTONE_BOARD& board = TombstoneBoard(static_cast<int>(state.range(0)));
    const CurrentJobScope scope(board.job);
    SetElementGeometryServices(&board.packages);
    DFM_RULES rules;
    rules.tombstoneOn = true;
    // Every part measured is a finding, so the count shows they all were.
    rules.tombstoneExcess = -1.0;
    DFM_RUN run(board.job, rules, SingleLayerSet(board.copper));
    // Made once before the loop; the run keeps the outlines, so the iterations time the rule
    // alone.
    BuildLayerOutlines(run, board.copper);
    run.currentLayer = board.copper;
    std::size_t findings = 0;
    for (auto _ : state) {
        // Cleared at the start of each pass, so the count read after it covers that pass only.
        ClearMarkerList(board.job.markers);
        FindTombstoneViolations(run);
        findings = board.job.markers.items.size();
    }
    state.counters["findings"] = static_cast<double>(findings);
    // Undoes the setting above, so that no pointer to this board's packages stays registered after
    // the benchmark.
    SetElementGeometryServices(nullptr);
}
BENCHMARK(BM_Tombstone)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
