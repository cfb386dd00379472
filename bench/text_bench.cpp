// Text blocks and barcodes: 10,000 blocks of 20 characters in the Roman font
// built again (the counter "strokes" is strokes made per second), a QR code
// of 2,000 bytes from text to placed polygons, and the raster tracer on
// random noise of 1,000 to 4,000 pixels square (the counter "pixels" is
// pixels traced per second: flat when the time grows with the pixels).
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/elements/stroke_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/job.hpp"
#include "board/store/board_storage.hpp"
#include "edit/text/barcode_symbols.hpp"
#include "geometry/raster/raster_trace.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kv {

namespace {

// Adds up the records of the block's direct child regions, without going down into anything nested
// deeper. The block must have contents; one with no children gives 0.
std::int64_t CountRecords(const REGION& block) {
    std::int64_t n = 0;
    for (const REGION* child = block.contents->chain; child != nullptr; child = child->next) {
        for (const ELEMENT_RECORD* r = child->records; r != nullptr; r = r->next) {
            ++n;
        }
    }
    return n;
}

void BM_RomanBlocks(benchmark::State& state) {
    JobScope scope;
    ProgramTextEngine().SetFontFolder(KV_FONT_DIR);
    const std::uint32_t dcode = Board().dcodes->GetOrAddDCodeIndex(10);
    NODE& sublayer = *GetTargetSublayer(kUnselectedBank, 1, 1);
    std::vector<REGION*> blocks;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        REGION* block = NewTextBlock(sublayer, dcode);
        // The cast is unchecked and relies on NewTextBlock giving the region a text block node as
        // its contents.
        auto& text = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
        text.text = "KELVARINE TEXT 12345";
        text.fontName = "Roman";
        // Lays the blocks out in rows of 100, so that each has its own origin: block 250 falls in
        // column 50 of row 2, at (10,000,000, 60,000).
        text.origin = {(i % 100) * 200000, (i / 100) * 30000};
        text.form.height = 20000;
        text.form.angle = 30;
        blocks.push_back(block);
    }
    std::int64_t strokes = 0;
    for (auto _ : state) {
        // Starting from zero in each pass leaves the strokes of a single build after the loop, not
        // a running total; the counters below depend on that.
        strokes = 0;
        for (REGION* block : blocks) {
            if (!BuildTextBlockGeometry(*block)) {
                state.SkipWithError("the Roman font does not build (no font files?)");
                return;
            }
        }
        // Walking the records is not part of building them, so the clock stands still for the
        // count.
        state.PauseTiming();
        for (const REGION* block : blocks) {
            strokes += CountRecords(*block);
        }
        state.ResumeTiming();
    }
    // Strokes of one build times the number of passes gives the total made, which the rate flag
    // divides by the elapsed time.
    state.counters["strokes"] =
        benchmark::Counter(static_cast<double>(strokes) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["strokes_per_build"] = static_cast<double>(strokes);
    ProgramTextEngine().SetFontFolder({});
}
BENCHMARK(BM_RomanBlocks)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_QrCode2000Bytes(benchmark::State& state) {
    TEXT_BLOCK_NODE text;
    text.fontName = "QRCode";
    for (int i = 0; i < 2000; ++i) {
        // Since 7 and 90 share no factor, the text runs through 90 different characters before
        // repeating, from '!' (33) to 'z' (122). For example, i = 13 gives 91 % 90 = 1, the
        // character after '!'.
        text.text += static_cast<char>('!' + (i * 7) % 90);
    }
    text.form.height = 200000;
    text.form.angle = 15;
    std::int64_t groups = 0;
    for (auto _ : state) {
        // The symbol is counted and freed within the pass with the clock running, so both are in
        // the measured time.
        const GroupListPtr symbol = BuildBarcodePolygons(text);
        groups = CountPolyGroups(symbol.get());
        benchmark::DoNotOptimize(symbol.get());
    }
    state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_QrCode2000Bytes)->Unit(benchmark::kMillisecond);

void BM_TraceNoise(benchmark::State& state) {
    const auto side = static_cast<std::int32_t>(state.range(0));
    // The buffer takes its row length from the raster type itself, so that the rows lie where the
    // raster expects them.
    std::vector<std::uint8_t> bits(PACKED_RASTER::RowBytes(side) * static_cast<std::size_t>(side));
    // The fixed seed gives the same noise on every run, which keeps times and area counts
    // comparable. Only the low eight bits of each number drawn are kept.
    std::mt19937 random(4000);
    for (std::uint8_t& byte : bits) {
        byte = static_cast<std::uint8_t>(random());
    }
    const PACKED_RASTER raster{bits, side, side};
    std::int64_t groups = 0;
    for (auto _ : state) {
        GroupListPtr areas = TraceRasterAreas(raster, 1);
        // Counting and freeing the areas is the caller's work, not the tracer's.
        state.PauseTiming();
        groups = CountPolyGroups(areas.get());
        areas.reset();
        state.ResumeTiming();
    }
    state.counters["areas"] = static_cast<double>(groups);
    // Converting the side first makes the whole product floating point, so many passes cannot
    // overflow an integer. A side of 4,000 adds 16,000,000 pixels per pass.
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(side) * side *
                                                      static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TraceNoise)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
