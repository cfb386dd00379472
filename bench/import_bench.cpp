// The file-type guess on a real copper layer: the whole-file extent scan
// alone and the complete guess (read, sniff, format, extent).
#include "io/coordinate_extent.hpp"
#include "io/file_guess.hpp"

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace kv {

namespace {

const std::string kLayerPath =
    KV_SAMPLES_DIR "/boards/altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GBL";

std::string LayerBytes() {
    std::ifstream file(kLayerPath, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void BM_ExtentScan(benchmark::State& state) {
    const std::string bytes = LayerBytes();
    const NUMBER_FORMAT format{kLeadingZerosOmitted, 4, 4, false, true};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanExtent(bytes, BlockSyntax::kGerber, format));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ExtentScan);

void BM_GuessFileType(benchmark::State& state) {
    const auto size = static_cast<std::int64_t>(LayerBytes().size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(GuessFileType(kLayerPath));
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_GuessFileType);

} // namespace

} // namespace kv
