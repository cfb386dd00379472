#include "board/aperture_shape.hpp"
#include "board/element_adding.hpp"
#include "convert/draw_chaining.hpp"
#include "convert/draw_splitting.hpp"

#include <benchmark/benchmark.h>
#include <memory>

namespace kv {

namespace {

// A tile of a layer's worth of draws: a 30 x 30 grid of closed squares of
// four draws each, a rounded corner arc in every fifth, and a diagonal trace
// across every row that crosses its squares. The tile repeats tiles x tiles
// times side by side.
struct DrawGrid {
    std::unique_ptr<BoardScope> scope = std::make_unique<BoardScope>();
    CListE<DBP> elements;

    explicit DrawGrid(std::int32_t tiles) {
        BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 8, 0));
        const std::uint32_t d10 = BoardDCodes().GetDCodeIndex(10);
        constexpr std::int32_t kSquares = 30;
        constexpr std::int32_t kPitch = 1000;
        constexpr std::int32_t kSide = 800;
        for (std::int32_t tx = 0; tx < tiles; ++tx) {
            for (std::int32_t ty = 0; ty < tiles; ++ty) {
                const lPOINT tile{tx * kSquares * kPitch, ty * kSquares * kPitch};
                for (std::int32_t i = 0; i < kSquares; ++i) {
                    for (std::int32_t j = 0; j < kSquares; ++j) {
                        const lPOINT o = tile + lPOINT{i * kPitch, j * kPitch};
                        AddSquare(o, kSide, (i + j) % 5 == 0, d10);
                    }
                    const lPOINT row = tile + lPOINT{0, i * kPitch + 100};
                    Add(kStraight, d10, [&] {
                        AddStraightElement({row, row + lPOINT{kSquares * kPitch, 500}});
                    });
                }
            }
        }
    }

    template <typename Fn>
    void Add(std::uint8_t kind, std::uint32_t dcode, Fn&& add) {
        OpenRegion({kUnselectedBank, 1, 1}, kind, dcode);
        add();
        elements.AddTail(Board().currentDbp);
    }

    // The corner at o + (side, side) rounded by a quarter arc of radius 100.
    void AddSquare(lPOINT o, std::int32_t side, bool rounded, std::uint32_t dcode) {
        const std::int32_t r = rounded ? 100 : 0;
        Add(kStraight, dcode, [&] { AddStraightElement({o, o + lPOINT{side, 0}}); });
        Add(kStraight, dcode, [&] {
            AddStraightElement({o + lPOINT{side, 0}, o + lPOINT{side, side - r}});
        });
        if (rounded) {
            Add(kArc, dcode, [&] {
                lARC arc = lARC::SetCircle(o + lPOINT{side - r, side - r}, r);
                arc.start = {0, r};
                arc.end = {r, 0};
                arc.ComputeQuadrantMask();
                AddArcElement(arc);
            });
        }
        Add(kStraight, dcode, [&] {
            AddStraightElement({o + lPOINT{side - r, side}, o + lPOINT{0, side}});
        });
        Add(kStraight, dcode, [&] { AddStraightElement({o + lPOINT{0, side}, o}); });
    }
};

void SplitAtIntersectionsGrid(benchmark::State& state) {
    DrawGrid grid(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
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

} // namespace

} // namespace kv
