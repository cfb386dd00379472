#pragma once

#include "io/import/import_contour.hpp"
#include "io/import/import_queue.hpp"
#include "io/import/import_sink.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

inline constexpr std::uint32_t kEmptyDCodeSlot = 0x7FFFFFFF;

// The sink's whole state; the readers reach it through the functions of
// import_sink.hpp, the sink's own files through ImportSink().
struct IMPORT_SINK {
    std::uint32_t dcode = 0;
    IMPORT_QUEUE main;
    // The draws of an exterior outline D-code waiting for their holes.
    std::unique_ptr<IMPORT_QUEUE> outline;
    std::unique_ptr<IMPORT_CONTOUR> contour;
    // The last contour, emptied, so that the next one does not grow its
    // vertex buffer again: a file may hold thousands.
    std::unique_ptr<IMPORT_CONTOUR> spareContour;
    std::array<std::uint32_t, 3> dcodeSlots{kEmptyDCodeSlot, kEmptyDCodeSlot, kEmptyDCodeSlot};
    ImportCollectorMode mode = ImportCollectorMode::kDatabase;
    ImportCollector collector;
    int abort = 0;
    std::int32_t polarity = 0;

    std::int32_t net = kImportNoNet;
    bool netWasSet = false;
    bool oneShot = false;
    std::string componentName;
    std::string componentPin;
    // The names and pins that queued items refer to (entry 0: none), and the
    // entry of the current ones, 0 until an item refers to them.
    std::vector<IMPORT_COMPONENT_PIN> componentPins{1};
    std::uint32_t componentEntry = 0;

    std::function<std::string()> blockText;
};

IMPORT_SINK& ImportSink();

// A new item of the kind at the tail of the queue, with the current
// attributes (the net tag taken); made in place, as readers queue millions.
IMPORT_ITEM& QueueImportItem(IMPORT_QUEUE& queue, std::uint8_t kind);
// Files the queue's kinds of the mask (0x3F all) by the collector mode.
void EmitImportQueue(IMPORT_QUEUE& queue, std::uint32_t mask);
// Checks a finished region list for self-intersections when the format asks,
// marks the first one found and repairs the list.
void FixImportRegionList(GroupListPtr& list);
// The outline queue's draws (and the partner's interior draws) chained into
// polygons with holes and filed as regions.
void FlushOutlineQueue(IMPORT_QUEUE* partner);

} // namespace kv
