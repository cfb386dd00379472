// The spacing, width and drill rules as the DFM commands run them, on real
// layers read through the import: outlines, engines and markers. Messages
// are off, so no results window opens.
#include "bench_samples.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/engine/spacing_engine.hpp"
#include "checks/rules/drill_rule.hpp"
#include "checks/rules/spacing_width_rules.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_group.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr const char* kAllegroCopper[] = {"allegro/l1_primary.art", "allegro/l2_gnd.art",
                                          "allegro/l3_vcc.art", "allegro/l4_secondary.art"};
constexpr const char* kLimeTop = "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL";

// The sample's layers read once as top copper (a drill file as a through
// drill layer); empty when one did not import.
const SET_OF_SMALL_INTS& SampleLayers(int sample) {
    static std::map<int, SET_OF_SMALL_INTS> read;
    auto [at, added] = read.try_emplace(sample);
    if (!added) {
        return at->second;
    }
    InstallEngineServices();
    std::vector<std::string> files;
    if (sample == 0) {
        files.assign(std::begin(kAllegroCopper), std::end(kAllegroCopper));
    } else if (sample == 1) {
        files = {kLimeTop};
    } else {
        files = {"kicad-older/chibi_2024-F.Cu.gbr", "kicad-older/chibi_2024-B.Cu.gbr",
                 "kicad-older/chibi_2024.drl"};
    }
    for (const std::string& file : files) {
        const bool drill = file.ends_with(".drl");
        const int layer = drill ? ImportSampleFile(file) : ImportSampleGerber(file);
        if (layer == 0) {
            at->second = {};
            return at->second;
        }
        WritableLayerDesc(layer).cfg.type = drill ? 2 : 5;
        at->second.Set(layer, true);
    }
    return at->second;
}

const char* SampleName(int sample) {
    return sample == 0 ? "allegro, four copper layers" : kLimeTop;
}

// One run of the rule over the layers; its markers counted.
template <typename Run>
void RunRule(benchmark::State& state, const SET_OF_SMALL_INTS& layers, const DFM_RULES& rules,
             Run run) {
    std::size_t found = 0;
    for (auto _ : state) {
        DFM_RUN dfm(CurrentJob(), rules, layers);
        run(dfm);
        found = CurrentJob().markers.items.size();
        ClearMarkerList(CurrentJob().markers);
    }
    state.counters["findings"] = static_cast<double>(found);
}

// Between areas at 6 mil, within areas any gap at 4 mil.
void BM_SpacingRule(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const auto sample = static_cast<int>(state.range(0));
    const SET_OF_SMALL_INTS& layers = SampleLayers(sample);
    if (!layers.HasAny()) {
        state.SkipWithError("a layer did not import");
        return;
    }
    DFM_RULES rules;
    rules.spacingOn = true;
    rules.betweenAreas = true;
    rules.spacing = MilsToDbUnits(6.0);
    rules.withinArea = true;
    rules.withinAny = true;
    rules.withinSpacing = MilsToDbUnits(4.0);
    RunRule(state, layers, rules, [](DFM_RUN& run) { RunSpacingViolations(run); });
    state.SetLabel(SampleName(sample));
}
BENCHMARK(BM_SpacingRule)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Feature size 5 mil, slivers too (method 2).
void BM_WidthRule(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const auto sample = static_cast<int>(state.range(0));
    const SET_OF_SMALL_INTS& layers = SampleLayers(sample);
    if (!layers.HasAny()) {
        state.SkipWithError("a layer did not import");
        return;
    }
    DFM_RULES rules;
    rules.widthOn = true;
    rules.widthMethod = 2;
    rules.featureSize = MilsToDbUnits(5.0);
    rules.sliverSize = MilsToDbUnits(3.0);
    RunRule(state, layers, rules, [](DFM_RUN& run) { RunWidthViolations(run); });
    state.SetLabel(SampleName(sample));
}
BENCHMARK(BM_WidthRule)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Annular ring, plated clearance, drill size and double hits over
// kicad-older's two copper layers and its drill file.
void BM_DrillRules(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const SET_OF_SMALL_INTS& layers = SampleLayers(2);
    if (!layers.HasAny()) {
        state.SkipWithError("a layer did not import");
        return;
    }
    RegisterDrillRule();
    DFM_RULES rules;
    rules.annularRing = true;
    rules.annularRingOuter = MilsToDbUnits(8.0);
    rules.clearance = true;
    rules.clearanceOuter = MilsToDbUnits(8.0);
    rules.minimumDrill = true;
    rules.minimumDrillSize = MilsToDbUnits(20.0);
    rules.doubleHits = true;
    RunRule(state, layers, rules, [](DFM_RUN& run) { RunDrillViolations(run); });
    state.SetLabel("kicad-older, F.Cu, B.Cu and the drill file");
}
BENCHMARK(BM_DrillRules)->Unit(benchmark::kMillisecond);

// The spacing rule's layer check on the LimeSDR top copper's outlines, once
// and stepped 2 x 2 (four copies side by side): how the check grows with the
// copper. The outlines are made outside the timing.
void BM_SpacingStepped(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const SET_OF_SMALL_INTS& layers = SampleLayers(1);
    if (!layers.HasAny()) {
        state.SkipWithError("a layer did not import");
        return;
    }
    int layer = 0;
    layers.ForEach([&](int l) { layer = l; });
    DFM_RULES rules;
    rules.spacingOn = true;
    rules.betweenAreas = true;
    rules.spacing = MilsToDbUnits(6.0);
    rules.withinArea = true;
    rules.withinAny = true;
    rules.withinSpacing = MilsToDbUnits(4.0);
    std::unique_ptr<GRP_QT> copies;
    {
        DFM_RUN run(CurrentJob(), rules, layers);
        BuildLayerOutlines(run, layer);
        const lRECT box = run.layerOutlines->BBox();
        const std::int32_t steps = static_cast<std::int32_t>(state.range(0));
        lPOLYGROUP* all = nullptr;
        for (std::int32_t i = 0; i < steps; ++i) {
            for (std::int32_t j = 0; j < steps; ++j) {
                run.layerOutlines->ForEachGroup([&](lPOLYGROUP* group) {
                    auto* copy = new lPOLYGROUP(*group);
                    TranslatePolyGroupList(copy, {i * (box.maxx - box.minx + MilsToDbUnits(100)),
                                                  j * (box.maxy - box.miny + MilsToDbUnits(100))});
                    copy->next = all;
                    all = copy;
                });
            }
        }
        copies = std::make_unique<GRP_QT>(all, true);
    }
    std::size_t found = 0;
    for (auto _ : state) {
        DFM_RUN run(CurrentJob(), rules, layers);
        run.currentLayer = layer;
        run.layerOutlines = std::make_unique<GRP_QT>(*copies);
        CheckSpacingInLayer(run);
        found = CurrentJob().markers.items.size();
        ClearMarkerList(CurrentJob().markers);
    }
    state.counters["findings"] = static_cast<double>(found);
    state.counters["areas"] = copies->CountGroups();
}
BENCHMARK(BM_SpacingStepped)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
