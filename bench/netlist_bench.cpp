/*
 * Times the netlist and copper checks on sample boards and generated files: netlist import and
 * comparison, contour extraction, reading and writing the polygons file, hole path search, and
 * raster and contour design rule checks. The benchmarks come in small families that share a
 * runner; a stack-up benchmark passes its runner a function that loads the board. The runner makes
 * a JobScope, loads the board into it untimed, then repeats the measured call and skips the
 * benchmark when a step fails. Extraction leaves a polygons file on disk that later steps read, so
 * it has to run before them and the file is deleted last.
 */
#include "bench_samples.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/drc_violations.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/drc/contour_drc.hpp"
#include "checks/drc/drc_parameters.hpp"
#include "checks/drc/raster_drc.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"
#include "job/settings/cam_settings.hpp"
#include "netlist/compare/net_compare.hpp"
#include "netlist/compare/net_compare_command.hpp"
#include "netlist/extract/contour_extraction.hpp"
#include "netlist/holepath/hole_path.hpp"
#include "netlist/holepath/hole_path_command.hpp"
#include "netlist/ipc356/netlist_import.hpp"
#include "netlist/polygons/polygons_file.hpp"
#include "netlist/raster/raster_extraction.hpp"
#include "raster/raster_renderer.hpp"
#include "sample_boards.hpp"
#include "view/render/renderer.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kv {

namespace {

const char* const kMinnowMax = "allegro-2/MinnowMax_RevA1_IPC356A.ipc";

// The benchmark's temporary folder, removed when the program ends.
const std::filesystem::path& BenchFolder() {
    // The static is built on the first call and destroyed at normal program exit, which is what
    // removes the folder. The process number in the name keeps two runs at the same time apart,
    // and the error code overload keeps a failed removal from throwing out of the destructor.
    static const struct FOLDER {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            FormatString("kv-netlist-bench-%d", static_cast<int>(::getpid()));
        FOLDER() { std::filesystem::create_directories(path); }
        ~FOLDER() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

// An IPC-D-356 file of n upper-side pads on a 50 mil grid, two pads a net,
// written once per size.
std::string GeneratedNetlist(std::int64_t n) {
    const std::string path =
        (BenchFolder() / FormatString("pads-%lld.ipc", static_cast<long long>(n))).string();
    // An existing file is taken as complete and reused. The library may call a benchmark function
    // more than once, and the import and the comparison share the file of a million pads.
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::ofstream out(path, std::ios::binary);
    out << "P  UNITS CUST 0\n";
    for (std::int64_t i = 0; i < n; ++i) {
        // The record has fixed columns: the net name goes in at offset 0, A01 at 38 and the
        // coordinates at 41, over 80 blanks. Each replace puts in as many characters as it takes
        // out, so the length stays 80. For i = 1001 the net is 327N500 and the position
        // X+000500Y+000500. A row holds 1000 pads, and at a million pads the largest coordinate is
        // 999 * 500 = 499500, which still fits the six digits.
        std::string record(80, ' ');
        const std::string net = FormatString("327N%lld", static_cast<long long>(i / 2));
        record.replace(0, net.size(), net);
        record.replace(38, 3, "A01");
        const std::string at =
            FormatString("X+%06dY+%06dX0250Y0250", static_cast<int>(i % 1000) * 500,
                         static_cast<int>(i / 1000) * 500);
        record.replace(41, at.size(), at);
        out << record << '\n';
    }
    return path;
}

// Each iteration imports into a job of its own, so nothing left from the previous import adds to
// the next. Making and freeing that job happens with the clock stopped; only ImportNetFile is
// timed. The job is reset by hand because its destructor would otherwise run at the end of the
// loop body, after timing has resumed.
void Import(benchmark::State& state, const std::string& path) {
    SetMessageLevel(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto job = std::make_unique<JobScope>();
        state.ResumeTiming();
        if (!ImportNetFile(job->job(), path, path, 1)) {
            state.SkipWithError("the import failed");
            return;
        }
        state.PauseTiming();
        job.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

// The same netlist at layers 1 and 40, compared with the report closed.
void Compare(benchmark::State& state, const std::string& path) {
    SetMessageLevel(0);
    JobScope job;
    if (!ImportNetFile(job.job(), path, path, 1) || !ImportNetFile(job.job(), path, path, 40)) {
        state.SkipWithError("the import failed");
        return;
    }
    const SET_OF_SMALL_INTS layers = DefaultCompareBoardLayers();
    ReportFile report;
    for (auto _ : state) {
        const NETCMP_RESULT result =
            CompareNetlists(job.job(), NetCompareMode::kCompare, layers, report);
        // Requiring at least one net keeps a comparison of nothing from passing as a match without
        // errors.
        if (result.nutNets <= 0 || result.errors != 0) {
            state.SkipWithError("the netlist does not match itself");
            return;
        }
    }
}

void ImportMinnowMax(benchmark::State& state) {
    if (!SkipWithoutSamples(state)) {
        Import(state, SampleBoardPath(kMinnowMax));
    }
}
BENCHMARK(ImportMinnowMax)->Unit(benchmark::kMillisecond);

void ImportGeneratedMillion(benchmark::State& state) {
    Import(state, GeneratedNetlist(1000000));
}
// The iteration count is fixed at two, so the library does not search for one with repeated
// imports of a million pads.
BENCHMARK(ImportGeneratedMillion)->Unit(benchmark::kMillisecond)->Iterations(2);

void CompareMinnowMax(benchmark::State& state) {
    if (!SkipWithoutSamples(state)) {
        Compare(state, SampleBoardPath(kMinnowMax));
    }
}
BENCHMARK(CompareMinnowMax)->Unit(benchmark::kMillisecond);

void CompareGenerated(benchmark::State& state) {
    Compare(state, GeneratedNetlist(state.range(0)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(CompareGenerated)
    ->Unit(benchmark::kMillisecond)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Complexity(benchmark::oNLogN);

// The allegro board as a stack-up: four copper layers and its drill file.
bool OpenAllegroStack() {
    if (!ImportAllegroStack()) {
        return false;
    }
    SetMessageLevel(0);
    return true;
}

constexpr const char* kExtractOptions = "Combine=True, Export=False, NetCount=True";

// The stack `open` loads, extracted again and again.
void ExtractStack(benchmark::State& state, bool (*open)()) {
    // The scope has to exist before open runs, since open is given no job and the extraction
    // afterwards works on job.job(). The loaded layers are kept between iterations and only the
    // extraction is repeated.
    if (SkipWithoutSamples(state)) {
        return;
    }
    JobScope job;
    if (!open()) {
        state.SkipWithError("the import failed");
        return;
    }
    for (auto _ : state) {
        if (!ExtractContourNets(job.job(), false, kExtractOptions)) {
            state.SkipWithError("the extraction failed");
            return;
        }
    }
    DeleteSavedPolygons(job.job());
}

// The stack `open` loads, extracted once so that its polygons file is saved;
// false, the benchmark skipped, when either fails.
bool OpenAndExtract(benchmark::State& state, Job& job, bool (*open)()) {
    if (!open() || !ExtractContourNets(job, false, kExtractOptions)) {
        state.SkipWithError("the extraction failed");
        return false;
    }
    return true;
}

void ExtractAllegro(benchmark::State& state) {
    ExtractStack(state, OpenAllegroStack);
}
BENCHMARK(ExtractAllegro)->Unit(benchmark::kMillisecond);

// The polygons file the allegro extraction saved, read back.
void ReadAllegroPolygons(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    JobScope job;
    if (!OpenAndExtract(state, job.job(), OpenAllegroStack)) {
        return;
    }
    // The extraction writes this path into the job's netlist copper, so it can be read only after
    // OpenAndExtract has succeeded.
    const std::string path = NetlistCopper(job.job()).savedPolygonsFile;
    for (auto _ : state) {
        // New groups for each iteration mean that a read starts from empty ones. Allocating and
        // freeing them is part of the measured time. They are held on the heap, not in the stack
        // frame.
        auto groups = std::make_unique<BOARD_LAYER_GROUPS>();
        if (!ReadPolygonsFile(*groups, path)) {
            state.SkipWithError("the read failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    // The deletion comes after the byte count, because file_size still needs the file.
    DeleteSavedPolygons(job.job());
}
BENCHMARK(ReadAllegroPolygons)->Unit(benchmark::kMillisecond);

// The LimeSDR board as a stack-up: top, twelve inner layers, bottom and its
// round-hole drill file.
bool OpenLimeSdrStack() {
    const std::string gerber = "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.";
    // Each entry pairs a file with its layer type: 5 for the top, 36 to 47 for the inner layers
    // and 6 for the bottom. The order of the list is the order of the board, as the loop below
    // numbers the layers from 1 to 14 while importing. G3, for instance, gets type 38 and board
    // layer 4.
    std::vector<std::pair<std::string, std::uint8_t>> stack{{gerber + "GTL", 5}};
    for (int inner = 1; inner <= 12; ++inner) {
        stack.emplace_back(gerber + "G" + std::to_string(inner),
                           static_cast<std::uint8_t>(35 + inner));
    }
    stack.emplace_back(gerber + "GBL", 6);
    std::uint8_t boardLayer = 1;
    for (const auto& [file, type] : stack) {
        const int at = ImportSampleFile(file);
        if (at == 0) {
            return false;
        }
        WritableLayerDesc(at).cfg.type = type;
        WritableLayerDesc(at).cfg.bnum = boardLayer++;
    }
    const int drill =
        ImportSampleFile("altium-composite-drill/NC Drill/LimeSDR-QPCIe_1v2-RoundHoles.TXT");
    if (drill == 0) {
        return false;
    }
    // Board number 0 keeps the drill layer outside the copper numbering, so OpenShowing, which
    // hides numbers above its limit, leaves it shown at any limit.
    WritableLayerDesc(drill).cfg.type = 2;
    WritableLayerDesc(drill).cfg.bnum = 0;
    SetMessageLevel(0);
    return true;
}

void ExtractLimeSdr(benchmark::State& state) {
    ExtractStack(state, OpenLimeSdrStack);
}
BENCHMARK(ExtractLimeSdr)->Unit(benchmark::kMillisecond)->Iterations(1);

// The LimeSDR board's copper as its extraction saved it, written again and
// read back (arg 0 writes, 1 reads).
void LimeSdrPolygonsFile(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    JobScope job;
    if (!OpenAndExtract(state, job.job(), OpenLimeSdrStack)) {
        return;
    }
    // These groups are loaded once, before the clock starts, and are the source for each write.
    // The reading run fills groups of its own and leaves these alone.
    auto groups = std::make_unique<BOARD_LAYER_GROUPS>();
    if (!LoadSavedPolygons(job.job(), *groups)) {
        state.SkipWithError("the read failed");
        return;
    }
    const bool reading = state.range(0) != 0;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        if (reading) {
            auto read = std::make_unique<BOARD_LAYER_GROUPS>();
            if (!ReadPolygonsFile(*read, NetlistCopper(job.job()).savedPolygonsFile)) {
                state.SkipWithError("the read failed");
                return;
            }
        } else if (!SavePolygonsFile(job.job(), *groups)) {
            state.SkipWithError("the write failed");
            return;
        }
        // The size is taken inside the loop because a writing run replaces the file; the last
        // value stands for all iterations in the byte count.
        bytes = std::filesystem::file_size(NetlistCopper(job.job()).savedPolygonsFile);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
    DeleteSavedPolygons(job.job());
}
BENCHMARK(LimeSdrPolygonsFile)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

// The path between the leftmost and the rightmost hole of the LimeSDR board
// over its saved copper.
void LimeSdrHolePath(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    JobScope job;
    if (!OpenAndExtract(state, job.job(), OpenLimeSdrStack)) {
        return;
    }
    auto groups = std::make_unique<BOARD_LAYER_GROUPS>();
    // The holes come from the highest used layer, which counts on the drill file being imported
    // last in OpenLimeSdrStack.
    const std::vector<lPOINT> holes = HolePositions(HighestUsedLayer());
    if (!LoadSavedPolygons(job.job(), *groups) || holes.size() < 2) {
        state.SkipWithError("no copper or holes");
        return;
    }
    // Only x is compared. The algorithm returns the first smallest and the last largest element,
    // so with two or more holes the ends are different entries even when all x are equal. Both are
    // iterators into holes, which must stay unchanged while the search uses them.
    const auto [left, right] = std::minmax_element(holes.begin(), holes.end(),
                                                   [](lPOINT a, lPOINT b) { return a.x < b.x; });
    std::size_t steps = 0;
    for (auto _ : state) {
        steps = SearchHolePath(*groups, holes, *left, *right).size();
    }
    state.counters["steps"] = static_cast<double>(steps);
    DeleteSavedPolygons(job.job());
}
BENCHMARK(LimeSdrHolePath)->Unit(benchmark::kMillisecond);

// The stack `open` loads with only its board layers 1..limit shown (0: all),
// the last of them made the lower copper so that the stack-up holds.
bool OpenShowing(bool (*open)(), int limit) {
    if (!open()) {
        return false;
    }
    // A limit of 0 fails the loop condition at once and leaves the stack as loaded. With limit 2
    // on the LimeSDR board, layers 3 to 14 lose their visible bit and G1, board layer 2, changes
    // from type 36 to 6. With 14 nothing is hidden and the bottom already has type 6. The data
    // test keeps empty table entries with the same board number from being given a type.
    for (int layer = 1; layer <= 255 && limit > 0; ++layer) {
        LYDESC& desc = WritableLayerDesc(layer);
        if (desc.cfg.bnum > limit) {
            desc.cfg.state = static_cast<std::uint8_t>(desc.cfg.state & ~kLayerVisible);
        } else if (desc.cfg.bnum == limit && LayerHasData(layer)) {
            desc.cfg.type = 6;
        }
    }
    return true;
}

// TT, TP and PP at 5 mil.
DRC_PARAMETERS FiveMilRules() {
    // The rules hold whole database units, so the converted distance is rounded to the nearest
    // one. In a database of 10 nm units, 5 mil is 0.127 mm and becomes 12700.
    const auto mil = static_cast<std::int32_t>(std::lround(5 * UnitsToDatabaseFactor(kUnitsMil)));
    DRC_PARAMETERS rules;
    for (const auto word : {kDrcWordTraceToTrace, kDrcWordTraceToPad, kDrcWordPadToPad}) {
        rules[word] = mil;
    }
    // A distance and its rule switch are separate entries, so each of the three gaps is set in
    // both places.
    for (const auto bit : {kDrcTraceToTraceGap, kDrcTraceToPadGap, kDrcPadToPadGap}) {
        rules.SetRule(bit, true);
    }
    return rules;
}

// The raster runs draw through the view's renderer.
class RendererScope {
public:
    // The installed renderer is a global pointer, set for the life of this object and cleared at
    // its end. Copying is ruled out because the first copy destroyed would clear it while the
    // other still needs it.
    RendererScope() { view::InstallRasterRenderer(&view::TheRenderer()); }
    ~RendererScope() { view::InstallRasterRenderer(nullptr); }
    RendererScope(const RendererScope&) = delete;
    RendererScope& operator=(const RendererScope&) = delete;
};

enum class CopperRun { kRasterNetlist, kContourDrc, kRasterDrc };

// One copper run over the stack `open` loads with its first range(0) board
// layers shown (0: all), at a 1 mil raster.
void RunOverCopper(benchmark::State& state, bool (*open)(), CopperRun run) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    JobScope job;
    // Declared after the job, so it is destroyed first and the renderer is withdrawn while the job
    // still exists.
    const RendererScope renderer;
    if (!OpenShowing(open, static_cast<int>(state.range(0)))) {
        state.SkipWithError("the import failed");
        return;
    }
    CamSettings().Set(settings::kRasterResolution, 1.0);
    const DRC_PARAMETERS rules = FiveMilRules();
    std::size_t found = 0;
    for (auto _ : state) {
        // A new array for each iteration keeps the count from adding up over the run. The raster
        // netlist does not fill it, so its violations counter stays 0.
        DRC_VIOLATION_ARRAY violations;
        bool ok = false;
        switch (run) {
        case CopperRun::kRasterNetlist:
            ok = ExtractRasterNets(job.job(), false, "", false);
            break;
        case CopperRun::kContourDrc:
            ok = CheckContourDesignRules(rules, std::nullopt, violations);
            break;
        case CopperRun::kRasterDrc:
            // The raster check takes its resolution as an argument, the same 1.0 that was stored
            // in the settings above.
            ok = CheckRasterDesignRules(rules, std::nullopt, 1.0, violations);
            break;
        }
        if (!ok) {
            state.SkipWithError("the run failed");
            return;
        }
        found = violations.records.size();
    }
    state.counters["violations"] = static_cast<double>(found);
}

void BM_RasterNetlist(benchmark::State& state, bool (*open)()) {
    RunOverCopper(state, open, CopperRun::kRasterNetlist);
}
void BM_ContourDRC(benchmark::State& state, bool (*open)()) {
    RunOverCopper(state, open, CopperRun::kContourDrc);
}
void BM_RasterDRC(benchmark::State& state, bool (*open)()) {
    RunOverCopper(state, open, CopperRun::kRasterDrc);
}
BENCHMARK_CAPTURE(BM_RasterNetlist, Allegro, OpenAllegroStack)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
// The arguments are board layers shown: 2, 7 and the full 14, to see how the time grows with the
// stack. Each is run for a single iteration.
BENCHMARK_CAPTURE(BM_RasterNetlist, LimeSdr, OpenLimeSdrStack)
    ->Arg(2)
    ->Arg(7)
    ->Arg(14)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ContourDRC, Allegro, OpenAllegroStack)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ContourDRC, LimeSdr, OpenLimeSdrStack)
    ->Arg(2)
    ->Arg(7)
    ->Arg(14)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_RasterDRC, Allegro, OpenAllegroStack)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RasterDRC, LimeSdr, OpenLimeSdrStack)
    ->Arg(2)
    ->Arg(7)
    ->Arg(14)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

} // namespace kv
