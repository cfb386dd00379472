// Whole-layer unions and offsets of real copper layers read through the
// import, each beside Clipper 1 on chord copies of the same polygons, the
// unions also of those chord copies themselves (the arc-free polygons other
// formats bring, the same integer vertices given to both), and the outline
// set of the LimeSDR top copper. Run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=5 so
// that both engines share the machine's moods; compare the minima.
#include "bench_samples.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "clipper_oracle.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_lists.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// Chords within one unit of the arcs, as the other polygon benchmarks use.
constexpr double kChordDeviation = 1.0;
// Database units per millimetre in the inch database of the factory settings.
constexpr double kUnitsPerMm = 1e6 / 25.4;

struct SAMPLE_LAYER {
    const char* name;
    const char* file;
};

// Copper layers of several origins; the poured inner layer unites into
// large pours with hundreds of holes.
constexpr SAMPLE_LAYER kLayers[] = {
    {"kicad_F.Cu", "kicad-older/chibi_2024-F.Cu.gbr"},
    {"kicad_B.Cu", "kicad-older/chibi_2024-B.Cu.gbr"},
    {"top_copper", "top_copper.GTL"},
    {"bottom_copper", "bottom_copper.GBL"},
    {"lime_GTL", "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL"},
    {"lime_GBL", "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GBL"},
    {"minnow_poured_lyr2", "allegro-2/MinnowMax_RevA1_GAF_Gerber/MinnowMax_lyr2.art"},
};

constexpr int kLayerCount = static_cast<int>(std::size(kLayers));

// The board layer each sample was read into; 0 when it did not import.
int BoardLayer(int sample) {
    static std::map<int, int> read;
    const auto found = read.find(sample);
    if (found != read.end()) {
        return found->second;
    }
    const int layer = ImportSampleGerber(kLayers[sample].file);
    read.emplace(sample, layer);
    return layer;
}

// The outline of every element of the layer's paint sub-layers, not united.
GroupListPtr ElementOutlines(int layer) {
    GRP_QT set(1U, true);
    for (SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr; s = s->next) {
        if ((s->number & 1) == 0) {
            continue;
        }
        for (REGION* r = s->chain; r != nullptr; r = r->next) {
            AddRegionOutlinesToSet(set, *r, nullptr);
        }
    }
    set.FlattenTree();
    return GroupListPtr(set.ReleaseGroups());
}

// The groups with every arc as the chords Clipper is given; a polygon
// the chords leave degenerate is dropped, and a group with its outline.
GroupListPtr ChordGroups(const lPOLYGROUP* head) {
    GroupListPtr chords;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        std::unique_ptr<lPOLYGROUP> group;
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            std::vector<lPOINT> points;
            for (const ClipperLib::IntPoint& q : ClipperPath(*p, kChordDeviation)) {
                points.push_back({static_cast<std::int32_t>(q.X), static_cast<std::int32_t>(q.Y)});
            }
            auto poly =
                std::make_unique<lPOLY>(points.data(), static_cast<std::int32_t>(points.size()));
            if (lPOLY::IsDegenerate(poly.get())) {
                if (group == nullptr) {
                    break;
                }
                continue;
            }
            if (group == nullptr) {
                group = std::make_unique<lPOLYGROUP>(std::move(*poly));
            } else {
                group->AddHole(poly.release());
            }
        }
        if (group != nullptr) {
            LinkChainInFront(chords, GroupListPtr(group.release()));
        }
    }
    return chords;
}

struct LAYER_INPUT {
    GroupListPtr groups;
    ClipperLib::Paths paths;
    GroupListPtr united;
};

// Sample `sample`'s element outlines (as chords when `chords`) in `tiles`
// copies side by side, the same as Clipper paths, and (for the offsets,
// which start from arcs) their union; made once.
const LAYER_INPUT& Input(int sample, int tiles, bool chords = false) {
    static std::map<std::tuple<int, int, bool>, LAYER_INPUT> inputs;
    LAYER_INPUT& input = inputs[{sample, tiles, chords}];
    if (input.groups != nullptr) {
        return input;
    }
    GroupListPtr one = ElementOutlines(BoardLayer(sample));
    if (chords) {
        one = ChordGroups(one.get());
    }
    lRECT box = kEmptyRect;
    for (const lPOLYGROUP* g = one.get(); g != nullptr; g = g->next) {
        box.Include(g->polys->box);
    }
    const auto side = static_cast<std::int32_t>(std::lround(std::sqrt(tiles)));
    for (std::int32_t t = 0; t < side * side; ++t) {
        GroupListPtr copy = CopyPolyGroupList(one.get());
        TranslatePolyGroupList(copy.get(), {(t % side) * (box.maxx - box.minx + 1000),
                                            (t / side) * (box.maxy - box.miny + 1000)});
        LinkChainInFront(input.groups, std::move(copy));
    }
    // Arc-free groups give Clipper their own vertices.
    for (const lPOLYGROUP* g = input.groups.get(); g != nullptr; g = g->next) {
        const ClipperLib::Paths paths = ClipperPaths(*g, kChordDeviation);
        input.paths.insert(input.paths.end(), paths.begin(), paths.end());
    }
    if (!chords) {
        input.united = CopyPolyGroupList(input.groups.get());
        UnionPolygonList(input.united, true);
    }
    return input;
}

void ReportGroups(benchmark::State& state, const lPOLYGROUP* head, std::size_t inputs) {
    double area = 0.0;
    std::int64_t outlines = 0;
    std::int64_t holes = 0;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        area += PolyGroupArea(g);
        ++outlines;
        for (const lPOLY* h = g->polys->next; h != nullptr; h = h->next) {
            ++holes;
        }
    }
    state.counters["inputs"] = static_cast<double>(inputs);
    state.counters["area"] = area;
    state.counters["outlines"] = static_cast<double>(outlines);
    state.counters["holes"] = static_cast<double>(holes);
}

void ReportPaths(benchmark::State& state, const ClipperLib::PolyTree& tree, std::size_t inputs) {
    double area = 0.0;
    std::int64_t outlines = 0;
    std::int64_t holes = 0;
    for (const ClipperLib::PolyNode* n = tree.GetFirst(); n != nullptr; n = n->GetNext()) {
        area += ClipperLib::Area(n->Contour);
        ++(n->IsHole() ? holes : outlines);
    }
    state.counters["inputs"] = static_cast<double>(inputs);
    state.counters["area"] = area;
    state.counters["outlines"] = static_cast<double>(outlines);
    state.counters["holes"] = static_cast<double>(holes);
}

std::size_t CountGroups(const lPOLYGROUP* head) {
    std::size_t n = 0;
    for (; head != nullptr; head = head->next) {
        ++n;
    }
    return n;
}

// Arguments: sample, tiles, 1 for the chord copies.
const LAYER_INPUT& UnionInput(const benchmark::State& state) {
    return Input(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                 state.range(2) != 0);
}

void BM_LayerUnion(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const LAYER_INPUT& input = UnionInput(state);
    GroupListPtr list;
    for (auto _ : state) {
        state.PauseTiming();
        list = CopyPolyGroupList(input.groups.get());
        state.ResumeTiming();
        UnionPolygonList(list, true);
    }
    ReportGroups(state, list.get(), CountGroups(input.groups.get()));
}

void BM_LayerUnionClipper(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const LAYER_INPUT& input = UnionInput(state);
    ClipperLib::PolyTree tree;
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(input.paths, ClipperLib::ptSubject, true);
        clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    }
    ReportPaths(state, tree, CountGroups(input.groups.get()));
}

// Arguments: sample, tiles, the boundary's move in micrometres (out when
// positive). The united layer offset and united again, as a layer answer
// needs; Clipper's offset unites in the same pass.
void BM_LayerOffset(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const LAYER_INPUT& input =
        Input(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto d = static_cast<std::int32_t>(
        std::lround(2.0 * static_cast<double>(state.range(2)) / 1000.0 * kUnitsPerMm));
    GroupListPtr list;
    for (auto _ : state) {
        state.PauseTiming();
        list = CopyPolyGroupList(input.united.get());
        state.ResumeTiming();
        OffsetPolygonList(list, d, false, nullptr);
        UnionPolygonList(list, true);
    }
    ReportGroups(state, list.get(), CountGroups(input.united.get()));
}

void BM_LayerOffsetClipper(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const LAYER_INPUT& input =
        Input(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ClipperLib::Paths united;
    for (const lPOLYGROUP* g = input.united.get(); g != nullptr; g = g->next) {
        const ClipperLib::Paths paths = ClipperPaths(*g, kChordDeviation);
        united.insert(united.end(), paths.begin(), paths.end());
    }
    const double delta = static_cast<double>(state.range(2)) / 1000.0 * kUnitsPerMm;
    ClipperLib::PolyTree tree;
    for (auto _ : state) {
        ClipperLib::ClipperOffset offset(2.0, kChordDeviation);
        offset.AddPaths(united, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        offset.Execute(tree, delta);
    }
    ReportPaths(state, tree, CountGroups(input.united.get()));
}

// The outline set of the LimeSDR top copper, as Edit and the checks make it.
void BM_LimeTopOutlineSet(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const int layer = BoardLayer(4);
    SetLayerFlagBits(layer, true, kLayerVisible);
    GroupListPtr list;
    for (auto _ : state) {
        list = CollectLayerOutlines(SingleLayerSet(layer), OUTLINE_SET_OPTIONS{});
    }
    ReportGroups(state, list.get(), 0);
}

// Each union beside Clipper's on the same layer, then the offsets beside
// Clipper's offset; tiles for the layers the goals name.
void RegisterAll() {
    for (int sample = 0; sample < kLayerCount; ++sample) {
        for (const int tiles : {1, 4, 16}) {
            if (tiles > 1 && sample != 0 && sample != kLayerCount - 1) {
                continue;
            }
            const std::string args =
                std::string("/") + kLayers[sample].name + "/tiles:" + std::to_string(tiles);
            benchmark::RegisterBenchmark(("BM_LayerUnion" + args).c_str(), BM_LayerUnion)
                ->Args({sample, tiles, 0})
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_LayerUnionClipper" + args).c_str(),
                                         BM_LayerUnionClipper)
                ->Args({sample, tiles, 0})
                ->Unit(benchmark::kMillisecond);
        }
        const std::string chords = std::string("/") + kLayers[sample].name + "/chords";
        benchmark::RegisterBenchmark(("BM_LayerUnion" + chords).c_str(), BM_LayerUnion)
            ->Args({sample, 1, 1})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_LayerUnionClipper" + chords).c_str(),
                                     BM_LayerUnionClipper)
            ->Args({sample, 1, 1})
            ->Unit(benchmark::kMillisecond);
        for (const int micrometres : {100, -50}) {
            const std::string args =
                std::string("/") + kLayers[sample].name + "/um:" + std::to_string(micrometres);
            benchmark::RegisterBenchmark(("BM_LayerOffset" + args).c_str(), BM_LayerOffset)
                ->Args({sample, 1, micrometres})
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_LayerOffsetClipper" + args).c_str(),
                                         BM_LayerOffsetClipper)
                ->Args({sample, 1, micrometres})
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("BM_LimeTopOutlineSet", BM_LimeTopOutlineSet)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

const int kRegistered = (RegisterAll(), 0);

} // namespace

} // namespace kv
