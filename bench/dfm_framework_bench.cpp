/*
 * Times the stages a finding goes through: recording it on a job, sorting a marker list, listing
 * it as text and writing it as XML. The recording benchmark makes its own blankouts and segments,
 * while the other three share one marker generator. Each benchmark opens a JobScope first,
 * prepares its input ahead of the timed loop and derives its item rate from the size argument.
 * Where an iteration changes the job or its input, the state is put back with the clock paused.
 */
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "checks/report/dfm_report_xml.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_results.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "lcg.hpp"
#include "units_fixture.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>

namespace kv {

namespace {

constexpr std::int32_t kBoardRange = 10'000'000;
constexpr std::int32_t kBlankoutCount = 2000;

// Findings on one layer: short segments spread over the board, with a second
// layer and a length for every other one so that the sort keys differ.
MARKER_LIST GeneratedMarkers(std::int64_t count) {
    Lcg random;
    MARKER_LIST list;
    list.items.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const lPOINT first = random.Point(kBoardRange);
        // A throwaway list for each pass: the marker is moved out of it into the result.
        MARKER_LIST arrow;
        GX_MARKER marker =
            std::move(AddDistanceMarker(arrow, static_cast<std::int32_t>(1 + i % 4), first,
                                        {first.x + random.Coordinate(5000), first.y + 700}));
        // Even findings get 0 and odd ones 2 to 4: i = 1 gives 3, i = 3 gives 2, i = 5 gives 4.
        marker.second = static_cast<std::int32_t>(i % 2 == 0 ? 0 : 2 + i % 3);
        list.items.push_back(std::move(marker));
    }
    return list;
}

// Recording against the blankout mask: 2,000 squares of 20,000 units over
// the board, the findings' segments spread over it too.
void BM_AddViolation(benchmark::State& state) {
    JobScope scope;
    Job& job = scope.job();
    Lcg random;
    for (std::int32_t i = 0; i < kBlankoutCount; ++i) {
        const lPOINT corner = random.Point(kBoardRange);
        job.blankouts.rects.push_back({corner.x, corner.y, corner.x + 20000, corner.y + 20000});
    }
    job.blankouts.flags = kBlankoutsShown;
    std::vector<END_PTS> segments;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        const lPOINT start = random.Point(kBoardRange);
        segments.push_back({start, {start.x + 3000, start.y + random.Coordinate(3000)}});
    }
    SET_OF_SMALL_INTS layers;
    layers.Set(1, true);
    for (auto _ : state) {
        {
            // The inner block ends the run's life before the clock is paused, so making and
            // destroying the run are timed together with the recording.
            DFM_RUN run(job, DFM_RULES{}, layers);
            run.currentLayer = 1;
            for (const END_PTS& segment : segments) {
                run.AddViolation(kDfmSpacing, segment.start, segment.end, nullptr, {});
            }
        }
        state.PauseTiming();
        // Both the markers and the category index are emptied, or the next iteration would record
        // on top of this one's findings.
        ClearMarkerList(job.markers);
        DfmViolationsByCategory(job).categories.clear();
        state.ResumeTiming();
    }
    // Counts the segments offered to the run, whether or not each one ends up as a marker.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddViolation)->Arg(50'000)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_SortMarkers(benchmark::State& state) {
    const JobScope scope;
    const MARKER_LIST markers = GeneratedMarkers(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // SortMarkers works in place, so each iteration needs a fresh unsorted copy, made off the
        // clock.
        MARKER_LIST list = markers;
        state.ResumeTiming();
        SortMarkers(list);
        benchmark::DoNotOptimize(list.items.data());
        state.PauseTiming();
        // Releases the sorted markers while the clock is still paused.
        list = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortMarkers)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_AppendViolationList(benchmark::State& state) {
    const JobScope scope;
    const DisplayUnitsScope units{kUnitsMm, 1000};
    MARKER_LIST markers = GeneratedMarkers(state.range(0));
    // Sorted once up front, so the loop times the listing alone.
    SortMarkers(markers);
    for (auto _ : state) {
        std::string report;
        AppendViolationList(report, markers, "Value");
        benchmark::DoNotOptimize(report.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendViolationList)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_WriteDFMReportXml(benchmark::State& state) {
    const JobScope scope;
    const DisplayUnitsScope units{kUnitsMm, 1000};
    const MARKER_LIST markers = GeneratedMarkers(state.range(0));
    DFM_VIOLATIONS_BY_CATEGORY index;
    std::int32_t category = 0;
    for (const GX_MARKER& marker : markers.items) {
        RecordInCategory(index, category, marker);
        // Deals the markers out in turn to categories 0 to 7, so 50,000 markers give 6,250 in
        // each.
        category = (category + 1) % 8;
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / "kv_dfm_framework_bench.xml").string();
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteDFMReportXml(index, "bench", path));
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteDFMReportXml)->Arg(50'000)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
