#pragma once

#include "board/dcodes/dcode_table.hpp"
#include "board/tables/nc_tool_table.hpp"

#include <cstdint>

namespace kv {

// The N shape of the tool: X its diameter, Y its number, the data word its
// type tagged with 0x80.
DC_SHAPE ToolShape(const NC_TOOL_DEF& entry);

// The D-code whose shape is the entry's tool (kind N, within 0.1), searched
// from the first number for new apertures, made current; a new one at the
// first free number when none matches; null when the table is full.
DIX_DESC* FindOrAddMatchingDCode(const NC_TOOL_DEF& entry);
// The D-code of the tool number whatever its diameter, found or added as
// above, through the import's aliases to the record now holding it; null
// when the table is full.
DIX_DESC* FindOrAddToolDCode(std::uint32_t tool);

// Sequence numbers of routing paths: a record given 0 takes the counter plus
// 1; a record given a number keeps it and raises the counter to it.
struct ROUT_SEQUENCE {
    std::int32_t counter = 0;
    std::int32_t Number(std::int32_t given);
};
ROUT_SEQUENCE& RoutPathSequence();
// The counter after the largest number in use: the next whole ten, plus 1
// (23 gives 31, 30 gives 31, 0 gives 1).
std::int32_t RoutSequenceAfter(std::int32_t largest);
// Restarts the counter so that the next path numbered takes
// RoutSequenceAfter of the largest precedence of the job's routing paths
// (17 gives 21; a job without paths starts at 1).
void ResetRoutPathSequence();

} // namespace kv
