/*
 * Builds the texts that describe a job and estimates the memory its database takes. Each public
 * function makes its job current first, because the board, layer and extent calls below take no
 * job and read the current one. The job text joins totals over the layers, the current layer's own
 * text and the memory sum, which walks both banks down through layer entries, sublayers, element
 * groups and records. Nothing is cached, so every call walks the board again.
 */
#include "app/document/job_properties.hpp"

#include "app/document/job_names.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/job.hpp"
#include "board/layers/paint_scratch.hpp"
#include "board/reports/element_counts_text.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/log_file.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/format.hpp"
#include "view/texts/point_texts.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace kv {

namespace {

// Fixed sizes counted per element group and per custom shape, on top of their records or shape
// data.
constexpr std::uint64_t kRegionHeaderBytes = 16;
constexpr std::uint64_t kCustomShapeHeaderBytes = 32;

// Sums a chain and, by recursion, the chains inside its blocks. A block without records of its own
// that contains one group with two 20-byte records counts 16 + 16 + 40 = 72 bytes. A null chain is
// 0.
std::uint64_t ChainMemoryBytes(const REGION* chain) {
    std::uint64_t bytes = 0;
    for (const REGION* region = chain; region != nullptr; region = region->next) {
        bytes += kRegionHeaderBytes;
        for (const ELEMENT_RECORD* record = region->records; record != nullptr;
             record = record->next) {
            bytes += RecordMemorySize(region->kind, *record);
        }
        // The contents come on top of the header and records already added for the block itself.
        if (region->contents) {
            bytes += ChainMemoryBytes(region->contents->chain);
        }
    }
    return bytes;
}

std::uint64_t CustomShapeBytes() {
    std::uint64_t bytes = 0;
    const DCODE_TABLE& dcodes = *Board().dcodes;
    for (std::int32_t index = 0; index < dcodes.Count(); ++index) {
        const DC_SHAPE& shape = dcodes.Record(static_cast<std::uint32_t>(index)).shape;
        // Other shape kinds add nothing, so a table without custom shapes gives 0.
        if (shape.kind == kShapeCustom) {
            bytes += ShapeDataSize(shape, false) + kCustomShapeHeaderBytes;
        }
    }
    return bytes;
}

// The subtraction is done in 64 bits because the span of two 32-bit coordinates can exceed 32
// bits: from -2000000000 to 2000000000 is 4000000000, which is returned as 2147483647. A high
// below the low gives 0.
std::int32_t ClampedSpan(std::int32_t low, std::int32_t high) {
    const std::int64_t span = std::int64_t{high} - low;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(span, 0, std::numeric_limits<std::int32_t>::max()));
}

std::string JobSizeText(const lRECT& box) {
    // A box with a minimum above its maximum encloses nothing and is shown as zero by zero; a box
    // of a single point passes on and gives zero spans too.
    if (box.minx > box.maxx || box.miny > box.maxy) {
        return FormatPointInUnits(0, 0, " by ", true);
    }
    return FormatPointInUnits(ClampedSpan(box.minx, box.maxx), ClampedSpan(box.miny, box.maxy),
                              " by ", true);
}

// Adds up the counts of layers 1 to 255 and sets layersWithData to the number of layers that
// contributed; the caller's earlier value is overwritten.
KindCounts JobKindCounts(int& layersWithData) {
    KindCounts counts{};
    layersWithData = 0;
    for (int layer = 1; layer <= 255; ++layer) {
        const KindCounts layerCounts = GetLayerKindCounts(layer, false);
        if (SumSixCounts(layerCounts) == 0) {
            continue;
        }
        ++layersWithData;
        for (std::size_t k = 0; k < counts.size(); ++k) {
            counts[k] += layerCounts[k];
        }
    }
    return counts;
}

} // namespace

std::uint64_t JobMemoryBytes(Job& job) {
    const CurrentJobScope current(job);
    std::uint64_t bytes = 0;
    // Selected elements are held in a bank of their own, so both banks are needed for the whole
    // job. An entry costs kLayerEntrySize even when it has no sublayers.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (const LAYER_ENTRY& entry : Board().banks[bank].entries) {
            bytes += kLayerEntrySize;
            for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr;
                 sublayer = sublayer->next) {
                bytes += ChainMemoryBytes(sublayer->chain);
            }
        }
    }
    return bytes + CustomShapeBytes();
}

std::string LayerInfoText(Job& job, int layer) {
    // JobPropertiesText calls this with its own scope already open on the same job; the scope here
    // lets other callers use it directly.
    const CurrentJobScope current(job);
    const lRECT box = GetBoardExtent(true, false, true, layer);
    const std::uint8_t flags = LayerDesc(layer).cfg.state;
    std::string text = FormatString("Layer %d:", layer);
    text += "\n    " + FormatElementCounts(GetLayerKindCounts(layer, false));
    text += "\n    size: " + JobSizeText(box);
    text += "\n    extents: " + view::FormatBox({{box.minx, box.miny}, {box.maxx, box.maxy}});
    text += std::string("\n    ") + ((flags & kLayerNegative) != 0 ? "Negative" : "Positive") +
            ", " + ((flags & kLayerScratch) != 0 ? "Scratch" : "Paint");
    // The line is left out for a layer without polarity switches.
    if (const int switches = PolaritySwitchCount(layer); switches != 0) {
        text += FormatString("\n    %d polarity switches: %s", switches,
                             LayerPolaritySequenceText(layer));
    }
    return text;
}

std::string JobPropertiesText(Job& job) {
    const CurrentJobScope current(job);
    const CBusyScope busy(1);
    int layers = 0;
    const KindCounts counts = JobKindCounts(layers);
    std::string text =
        FormatElementCounts(counts) + " in " + CountTextLower(layers, "layer", false, false) + "\n";
    // Layer 0 asks for the extent of the whole board, where LayerInfoText passes a single layer
    // number.
    text += "Size: " + JobSizeText(GetBoardExtent(true, false, true, 0));
    const int layer = CurrentLayer();
    // A current layer that is hidden or empty gets no section, and the text goes straight on to
    // the memory line.
    if ((LayerDesc(layer).cfg.state & kLayerVisible) != 0 && LayerHasData(layer)) {
        text += "\n\n" + LayerInfoText(job, layer);
    }
    text += "\n\nInternal database uses " + SizeText(JobMemoryBytes(job));
    // The path comes from the active document, and falls back to its title with .bin when the job
    // has no path.
    text += "\n\n" + GetJobPathName(true);
    return text;
}

} // namespace kv
