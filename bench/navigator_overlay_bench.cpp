// What the navigator's marks and the blankouts add to a paint of a 2000 x 1500
// view: 10,000 markers, 100,000 navigator points, 1,000 overlapping
// blankouts with their union cached, and the first blankout paint, which
// builds the union.
#include "board/job.hpp"
#include "board/layers/blankouts.hpp"
#include "board/store/markers.hpp"
#include "foundation/numbers/database_units.hpp"
#include "lcg.hpp"
#include "view/navigate/navigator_overlay.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/blankout_drawing.hpp"
#include "view/render/pixel_surface.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace kv::view {

namespace {

constexpr std::int32_t kWidth = 2000;
constexpr std::int32_t kHeight = 1500;
// The window spans about +-5 mm at 100 pixels per mm in a 10 nm database.
constexpr std::int32_t kHalfWindowUnits = 1000000;

// The view fitted to the window around the origin, on a job of its own.
class OVERLAY_BENCH {
public:
    OVERLAY_BENCH() {
        SetMetricDatabase(true);
        SetResolutionFactor(100);
        view = VIEW_STATE{};
        view.pixelsPerMm = {100, 100};
        ResizeView(view, kWidth + 1, kHeight + 1);
        UpdateViewScale(view);
        surface.FillBackground(0);
    }

    JobScope scope;
    VIEW_STATE view;
    PIXEL_SURFACE surface{kWidth, kHeight};
    NAVIGATOR_STATE state;
    NAVIGATOR_OVERLAY_OPTIONS options;
};

void BM_TenThousandMarkers(benchmark::State& run) {
    OVERLAY_BENCH bench;
    Lcg random;
    bench.state.kind = kNavigatorDfmResults;
    for (int i = 0; i < 10000; ++i) {
        Markers().items.push_back(MakeErrorMarker(0, random.Point(kHalfWindowUnits)));
    }
    for (auto _ : run) {
        DrawNavigatorOverlay(bench.state, Markers(), CurrentJob().violations, bench.surface,
                             bench.view, bench.options);
    }
}
BENCHMARK(BM_TenThousandMarkers)->Unit(benchmark::kMillisecond);

void BM_HundredThousandPoints(benchmark::State& run) {
    OVERLAY_BENCH bench;
    Lcg random;
    bench.state.kind = kNavigatorGivenPoints;
    for (int i = 0; i < 100000; ++i) {
        bench.state.points.push_back(random.Point(kHalfWindowUnits));
    }
    for (auto _ : run) {
        DrawNavigatorOverlay(bench.state, Markers(), CurrentJob().violations, bench.surface,
                             bench.view, bench.options);
    }
}
BENCHMARK(BM_HundredThousandPoints)->Unit(benchmark::kMillisecond);

void AddOverlappingBlankouts() {
    Lcg random;
    for (int i = 0; i < 1000; ++i) {
        const lPOINT corner = random.Point(kHalfWindowUnits);
        const std::int32_t side = 160000 + random.Coordinate(140000);
        Blankouts().rects.push_back({corner.x, corner.y, corner.x + side, corner.y + side});
    }
    SetBlankoutsShown(true);
}

void BM_ThousandBlankoutsCached(benchmark::State& run) {
    OVERLAY_BENCH bench;
    AddOverlappingBlankouts();
    BuildBlankoutPolygons();
    for (auto _ : run) {
        DrawBlankouts(bench.surface, bench.view);
    }
}
BENCHMARK(BM_ThousandBlankoutsCached)->Unit(benchmark::kMillisecond);

void BM_ThousandBlankoutsFirstPaint(benchmark::State& run) {
    OVERLAY_BENCH bench;
    AddOverlappingBlankouts();
    for (auto _ : run) {
        FreeBlankoutPolygons();
        DrawBlankouts(bench.surface, bench.view);
    }
}
BENCHMARK(BM_ThousandBlankoutsFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv::view
