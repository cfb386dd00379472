/*
 * Times the splitting of draws at their intersections, their chaining into polygons, and the
 * making of element outlines. The input is either a synthetic grid, whose size grows with the
 * square of the argument, or the copper layer of a sample board, imported once and shared by the
 * benchmarks that use it. Both sources put elements into the board store and hand out lists of DBP
 * that refer to them, so the job scope that owns the store must outlive the lists. The benchmarks
 * on the sample check for its presence before they touch the shared object.
 */
#include "bench_samples.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/elements/element_collections.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "convert/draw_chaining.hpp"
#include "convert/draw_splitting.hpp"
#include "sample_boards.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kv {

namespace {

// A tile of a layer's worth of draws: a 30 x 30 grid of closed squares of
// four draws each, a rounded corner arc in every fifth, and a diagonal trace
// across every row that crosses its squares. The tile repeats tiles x tiles
// times side by side.
struct DrawGrid {
    // Declared before the list, so it is created first and destroyed last: the entries of the list
    // point into the board of this scope.
    std::unique_ptr<JobScope> scope = std::make_unique<JobScope>();
    CListE<DBP> elements;

    // One tile holds 900 squares of four draws, 180 corner arcs and 30 diagonals, 3,810 elements
    // in all; tiles = 2 gives 15,240 and tiles = 4 gives 60,960.
    explicit DrawGrid(std::int32_t tiles) {
        BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 8, 0));
        const std::uint32_t d10 = BoardDCodes().GetDCodeIndex(10);
        constexpr std::int32_t kSquares = 30;
        constexpr std::int32_t kPitch = 1000;
        constexpr std::int32_t kSide = 800;
        for (std::int32_t tx = 0; tx < tiles; ++tx) {
            for (std::int32_t ty = 0; ty < tiles; ++ty) {
                // A tile is 30 x 1000 = 30,000 units wide, so tile (1, 0) starts at {30000, 0},
                // right where tile (0, 0) ends.
                const lPOINT tile{tx * kSquares * kPitch, ty * kSquares * kPitch};
                for (std::int32_t i = 0; i < kSquares; ++i) {
                    for (std::int32_t j = 0; j < kSquares; ++j) {
                        const lPOINT o = tile + lPOINT{i * kPitch, j * kPitch};
                        AddSquare(o, kSide, (i + j) % 5 == 0, d10);
                    }
                    // The trace climbs from 100 to 600 above the row's base over the whole tile.
                    // It therefore meets the left and right sides of the squares, and stays below
                    // 700, where a rounded corner begins.
                    const lPOINT row = tile + lPOINT{0, i * kPitch + 100};
                    Add(kStraight, d10, [&] {
                        AddStraightElement({row, row + lPOINT{kSquares * kPitch, 500}});
                    });
                }
            }
        }
    }

    // Opens the REGION, lets the callback add to it, and lists the result. The callback must add
    // exactly one element, since only the current one is picked up afterwards.
    template <typename Fn>
    void Add(std::uint8_t kind, std::uint32_t dcode, Fn&& add) {
        OpenRegion({kUnselectedBank, 1, 1}, kind, dcode);
        add();
        // Taken right after the add, before the next element becomes the current one.
        elements.AddTail(Board().currentDbp);
    }

    // The corner at o + (side, side) rounded by a quarter arc of radius 100.
    void AddSquare(lPOINT o, std::int32_t side, bool rounded, std::uint32_t dcode) {
        // A radius of 0 lets the same formulas serve plain squares: the right side then runs up to
        // the full corner and the top starts there.
        const std::int32_t r = rounded ? 100 : 0;
        Add(kStraight, dcode, [&] { AddStraightElement({o, o + lPOINT{side, 0}}); });
        Add(kStraight, dcode, [&] {
            AddStraightElement({o + lPOINT{side, 0}, o + lPOINT{side, side - r}});
        });
        if (rounded) {
            Add(kArc, dcode, [&] {
                // Start and end are offsets from the centre. With side 800 and r 100 the centre is
                // o + (700, 700), and the arc joins o + (700, 800), where the top draw starts, to
                // o + (800, 700), where the right side ends.
                lARC arc = lARC::SetCircle(o + lPOINT{side - r, side - r}, r);
                arc.start = {0, r};
                arc.end = {r, 0};
                // Has to follow the setting of both ends, because the mask must fit the quarter
                // arc and not the full circle it was made from.
                arc.ComputeQuadrantMask();
                AddArcElement(arc);
            });
        }
        Add(kStraight, dcode, [&] {
            AddStraightElement({o + lPOINT{side - r, side}, o + lPOINT{0, side}});
        });
        // Ends at o, where the first draw began, which closes the outline.
        Add(kStraight, dcode, [&] { AddStraightElement({o + lPOINT{0, side}, o}); });
    }
};

void SplitAtIntersectionsGrid(benchmark::State& state) {
    DrawGrid grid(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The list is rebuilt with the clock stopped, so each pass splits the same input whatever
        // the previous split did to its own list.
        CListE<DBP> elements;
        for (const auto* node = grid.elements.head; node != nullptr; node = node->next) {
            elements.AddTail(node->item);
        }
        EdgeList result;
        state.ResumeTiming();
        SplitAtIntersections(result, elements);
        benchmark::DoNotOptimize(result.Count());
    }
    state.counters["draws"] = grid.elements.count;
}
BENCHMARK(SplitAtIntersectionsGrid)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void ChainDrawsToPolygonsGrid(benchmark::State& state) {
    DrawGrid grid(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        std::int64_t chains = 0;
        // Works on the grid's own list in every pass, without a copy. The callback only counts
        // what it is handed.
        ChainDrawsToPolygons(grid.elements, true, false,
                             [&](bool, const DBP&, const CListE<DBP>&, const lPOLY_COLLECTOR&) {
                                 ++chains;
                                 return true;
                             });
        benchmark::DoNotOptimize(chains);
    }
    state.counters["draws"] = grid.elements.count;
}
BENCHMARK(ChainDrawsToPolygonsGrid)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The copper layer of a real board: about 8,600 flashes, 1,800 regions and
// nine clear runs, read once through the real import; its draws tiled
// tiles x tiles times side by side into a layer of their own.
class SampleCopper {
public:
    // The layer is imported on the first call and kept until the program ends. Call it only after
    // SkipWithoutSamples has returned false, because a failed import aborts the program.
    static SampleCopper& Get() {
        static SampleCopper copper;
        return copper;
    }

    const LAYER_ENTRY& Entry() const {
        return Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer_)];
    }

    // The draws of the layer repeated tiles x tiles times, in store order, into
    // the list.
    void TiledDraws(std::int32_t tiles, CListE<DBP>& list) {
        // Each tile count has a layer of its own after the imported one: 1, 2 and 4 use layer_ +
        // 1, layer_ + 2 and layer_ + 4.
        const int layer = layer_ + tiles;
        LAYER_ENTRY& target =
            Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
        std::vector<DBP> draws;
        // An empty target has not been built yet. Later calls with the same count, such as the
        // chaining benchmark after the splitting one, reuse the stored copies instead of adding
        // them twice.
        if (target.first == nullptr) {
            CollectDrawsOfLayerEntry(Entry(), draws);
            const lRECT box = ElementListBBoxOf(draws);
            for (std::int32_t i = 0; i < tiles; ++i) {
                for (std::int32_t j = 0; j < tiles; ++j) {
                    // Stepping by the size of the common bounding box places the copies edge to
                    // edge. For tiles = 1 the only offset is {0, 0}.
                    const lPOINT offset{i * (box.maxx - box.minx), j * (box.maxy - box.miny)};
                    for (const DBP& draw : draws) {
                        CopyDraw(draw, layer, offset);
                    }
                }
            }
            // The vector still holds the source layer's draws, which must not reach the caller's
            // list.
            draws.clear();
        }
        CollectDrawsOfLayerEntry(target, draws);
        for (const DBP& draw : draws) {
            list.AddTail(draw);
        }
    }

private:
    // The job scope member is constructed before this body, so the import lands in it.
    SampleCopper() {
        InstallEngineServices();
        layer_ = ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL");
        // Layer 0 stands for a failed import; without a layer, none of the sample benchmarks could
        // go on.
        if (layer_ == 0) {
            std::fprintf(stderr, "the sample copper layer did not import\n");
            std::abort();
        }
    }

    // Grows an empty rectangle over the boxes of the elements, so an empty vector gives back
    // kEmptyRect.
    static lRECT ElementListBBoxOf(const std::vector<DBP>& draws) {
        lRECT box = kEmptyRect;
        for (const DBP& draw : draws) {
            box.Include(ElementBBox(draw, true));
        }
        return box;
    }

    // Repeats the REGION's kind and D-code on the target layer. Whatever is not straight is read
    // as an arc, so only those two kinds may be passed in.
    static void CopyDraw(const DBP& draw, int layer, lPOINT offset) {
        OpenRegion({kUnselectedBank, layer, 1}, draw.region->kind, draw.region->dcode);
        if (draw.region->kind == kStraight) {
            const END_PTS& s = static_cast<const STRAIGHT_RECORD*>(draw.element)->segment;
            AddStraightElement({s.start + offset, s.end + offset});
        } else {
            lARC arc = static_cast<const ARC_RECORD*>(draw.element)->arc;
            // Moving the centre moves the whole arc, since its ends are stored relative to it. The
            // arc is a copy, so the source record stays as it was.
            arc.centre = arc.centre + offset;
            AddArcElement(arc);
        }
    }

    JobScope scope_;
    int layer_ = 0;
};

// The whole outline set of the layer: levels, unions, clear runs cut.
void GenerateElementOutlinesOfSample(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    SampleCopper& copper = SampleCopper::Get();
    for (auto _ : state) {
        // A new set for each pass, so groups do not pile up from one pass to the next.
        GRP_QT set(1U, true);
        GenerateElementOutlines(set, copper.Entry(), {});
        benchmark::DoNotOptimize(set.GroupCount());
    }
}
BENCHMARK(GenerateElementOutlinesOfSample)->Unit(benchmark::kMillisecond);

// Every element's polygons alone, with the aperture polygon made once per
// REGION (the shape cache) or again for every pad.
void ElementPolygonsOfSample(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const bool cached = state.range(0) != 0;
    SampleCopper& copper = SampleCopper::Get();
    for (auto _ : state) {
        const ShapeCachePassScope pass;
        std::int64_t groups = 0;
        for (SUBLAYER* s = copper.Entry().first; s != nullptr; s = s->next) {
            for (REGION* region = s->chain; region != nullptr; region = region->next) {
                // The test is made once per REGION, and its whole chain of records is skipped when
                // it fails.
                if (!CanElementBePolygon(*region)) {
                    continue;
                }
                for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                    if (!cached) {
                        // Emptying the cache before every element means none can reuse the
                        // aperture polygon made for the one before it. The cost of freeing is
                        // included in this variant's time.
                        FreeShapePolyCache();
                    }
                    // Adds one for each element that yields a result, not the number of its
                    // groups.
                    groups += ElementToPolyGroups({region, r}) ? 1 : 0;
                }
            }
        }
        benchmark::DoNotOptimize(groups);
    }
}
BENCHMARK(ElementPolygonsOfSample)
    ->ArgName("cached")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

void SplitAtIntersectionsOfSample(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const auto tiles = static_cast<std::int32_t>(state.range(0));
    CListE<DBP> draws;
    // Import and tiling happen here at the latest, before the timed loop.
    SampleCopper::Get().TiledDraws(tiles, draws);
    for (auto _ : state) {
        state.PauseTiming();
        // As in the grid version, each pass gets its own list, filled while the clock is stopped.
        CListE<DBP> elements;
        for (const auto* node = draws.head; node != nullptr; node = node->next) {
            elements.AddTail(node->item);
        }
        EdgeList result;
        state.ResumeTiming();
        SplitAtIntersections(result, elements);
        benchmark::DoNotOptimize(result.Count());
    }
    state.counters["draws"] = draws.count;
}
// 1, 4 and 16 copies of the layer's draws.
BENCHMARK(SplitAtIntersectionsOfSample)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void ChainDrawsToPolygonsOfSample(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const auto tiles = static_cast<std::int32_t>(state.range(0));
    CListE<DBP> draws;
    SampleCopper::Get().TiledDraws(tiles, draws);
    for (auto _ : state) {
        std::int64_t chains = 0;
        // Chains the same list in every pass, so unlike the splitting benchmark it needs no
        // untimed preparation.
        ChainDrawsToPolygons(draws, true, false,
                             [&](bool, const DBP&, const CListE<DBP>&, const lPOLY_COLLECTOR&) {
                                 ++chains;
                                 return true;
                             });
        benchmark::DoNotOptimize(chains);
    }
    state.counters["draws"] = draws.count;
}
BENCHMARK(ChainDrawsToPolygonsOfSample)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
