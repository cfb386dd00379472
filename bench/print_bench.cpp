// LimeSDR-QPCIe_1v2.GBL fitted to an A4 page and printed to a PDF file at
// 600 dpi: by the vector method, by the 1-bit raster and by the colour
// raster (its peak memory, the process's largest resident size, stays near
// one band of about 64 MiB over what the job holds).
#include "bench_application.hpp"
#include "bench_samples.hpp"
#include "lime_layers.hpp"
#include "view/print/print_options.hpp"
#include "view/ui/print_run.hpp"

#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <vector>

namespace kv::view {

namespace {

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_PrintCopperToPdf(benchmark::State& state, std::uint8_t bits) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    BenchApplication();
    const std::vector<int>& layers = LimeLayers();
    if (layers.empty()) {
        state.SkipWithError("the sample layers could not be read");
        return;
    }
    ShowLimeLayers(layers, false);
    PRINT_OPTIONS options;
    options.content = kPrintVisibleLayers;
    options.bits = static_cast<std::uint8_t>(kPrintFitToPage | bits);
    const QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("lime.pdf")));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    for (auto _ : state) {
        PRINT_RUN run(options, {}, false);
        benchmark::DoNotOptimize(run.Print(printer));
    }
    state.counters["peak MiB"] = PeakResidentMiB();
}
BENCHMARK_CAPTURE(BM_PrintCopperToPdf, vector, kBlackOnWhite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintCopperToPdf, raster_1bit, kBlackOnWhite | kPrintRaster)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintCopperToPdf, raster_colour, kScreenColoursOnWhite | kPrintRaster)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv::view
