/*
 * Turns drill and rout tools into D-codes and hands out sequence numbers for routing paths. A tool
 * becomes a shape, the shape is looked up or created in the board's D-code table, and the index
 * found stays behind as the table's current one, which the lookup by number reads to follow the
 * import's transcoding. Separately, one shared sequence numbers the paths and can be restarted
 * from the precedences already in the job.
 */
#include "io/gerber/read/tool_dcodes.hpp"

#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/dcodes/transcoding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/traversal.hpp"

#include <algorithm>

namespace kv {

namespace {

constexpr double kToolMatchTolerance = 0.1;
constexpr std::int32_t kFirstApertureNumber = 10;
constexpr std::uint8_t kToolTypeTag = 0x80;

} // namespace

DC_SHAPE ToolShape(const NC_TOOL_DEF& entry) {
    DC_SHAPE shape = MakeShape(kShapeTool, entry.diameter, static_cast<std::int32_t>(entry.tool));
    shape.secondary = kShapeTool;
    shape.data = static_cast<std::uint32_t>(entry.type | kToolTypeTag);
    return shape;
}

DIX_DESC* FindOrAddMatchingDCode(const NC_TOOL_DEF& entry) {
    const DC_SHAPE shape = ToolShape(entry);
    const std::int32_t configured = BoardSettingsService().ToolDCodeStart();
    // A configured start of zero or less counts as not set, and the search then begins at 10.
    const std::int32_t start = configured > 0 ? configured : kFirstApertureNumber;
    const std::uint32_t index = FindOrCreateDCodeForShape(BoardDCodes(), shape, kGenEqualAnyFree,
                                                          start, kToolMatchTolerance);
    if (index == kNoDCode) {
        return nullptr;
    }
    DCODE_TABLE& table = BoardDCodes();
    table.currentIndex = index;
    return &table.Record(index);
}

DIX_DESC* FindOrAddToolDCode(std::uint32_t tool) {
    NC_TOOL_DEF entry;
    entry.tool = tool;
    entry.diameter = -1;
    entry.type = kToolKeepType;
    if (FindOrAddMatchingDCode(entry) == nullptr) {
        return nullptr;
    }
    DCODE_TABLE& table = BoardDCodes();
    // Relies on currentIndex as the call above has just left it.
    return &table.Record(GroupLastRecord(ImportTranscoding(), table.currentIndex));
}

std::int32_t ROUT_SEQUENCE::Number(std::int32_t given) {
    if (given == 0) {
        return ++counter;
    }
    // The counter is never lowered here: at 20, a given 5 is kept and the next 0 still gets 21.
    counter = std::max(counter, given);
    return given;
}

ROUT_SEQUENCE& RoutPathSequence() {
    static ROUT_SEQUENCE sequence;
    return sequence;
}

std::int32_t RoutSequenceAfter(std::int32_t largest) {
    const std::int32_t tens = largest / 10 * 10;
    return (tens == largest ? tens : tens + 10) + 1;
}

void ResetRoutPathSequence() {
    std::int32_t largest = 0;
    SET_OF_SMALL_INTS layers;
    for (int layer = 1; layer < 256; ++layer) {
        layers.Set(layer, true);
    }
    VisitAllRecordsWhile(layers, [&largest] {
        const DBP& dbp = Board().currentDbp;
        if (dbp.region->kind == kRoutingPath) {
            largest = std::max(
                largest, static_cast<const ROUTING_PATH_RECORD*>(dbp.element)->path.precedence);
        }
        return true;
    });
    // Number adds 1 before handing out, so the counter is set one lower: a largest of 17 stores 20
    // and the next path gets 21.
    RoutPathSequence().counter = RoutSequenceAfter(largest) - 1;
}

} // namespace kv
