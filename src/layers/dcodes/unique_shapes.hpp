#pragma once

#include <cstdint>
#include <map>

namespace kv {

class DCODE_TABLE;
struct TRANSCODE_STATE;

// Which D-codes Unique Shapes takes and where it changes elements; the
// values are the flag byte's bits.
enum UniqueShapesFlag : std::uint8_t {
    kUniqueOtherKinds = 0x01,
    kUniqueToolKinds = 0x02,
    kUniqueVisibleLayersOnly = 0x04,
};

// Duplicate D-code number to the earlier D-code it equals: candidates in
// number order (never blank ones; N shapes with the tool bit, the others with
// the other bit), equal when ShapesEqual accepts them within the tolerance
// taken as a percentage of the first one's larger side. N shapes compare by
// size and tool type, not by tool number.
std::map<std::int32_t, std::int32_t> FindDuplicateShapes(DCODE_TABLE& table, std::int32_t tolerance,
                                                         std::uint8_t flags);

// Moves the pads, traces and arcs of each duplicate (outside text and
// step-and-repeat blocks) to its first D-code and deletes the duplicates left
// unused; the number of D-codes whose elements moved. Nothing changes, the
// undo history kept, when there are too few candidates ("No D Codes match
// the criteria"), no duplicates ("No identical shapes found"), or the user
// answers No to "D%d will not be transcoded as it is in a text block",
// which is asked before anything moves. The history goes when elements move.
// Each moved duplicate is counted and reported in the report's step.
int ConsolidateSimilarShapes(DCODE_TABLE& table, std::int32_t tolerance, std::uint8_t flags,
                             TRANSCODE_STATE& report);

// The command: the statement recorded, the consolidation run with its
// report and the status text.
void RunUniqueShapes(DCODE_TABLE& table, std::int32_t tolerance, std::uint8_t flags);

} // namespace kv
