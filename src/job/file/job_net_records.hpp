#pragma once

#include <cstdint>

namespace kv {

class BYTE_WRITER;
class NET_NAME_TABLE;
struct JOB_FILE;

// The net names table's payload: a u32 count, then per net a u32 name
// length, the name without a NUL and the u32 net id, in the table's order.
bool WriteNetNameTable(BYTE_WRITER& writer, const NET_NAME_TABLE& table);
// Tag 20 with its length from a counting pass, when the table holds a name
// beside the three reserved ones.
bool WriteNetNameRecord(JOB_FILE& job, const NET_NAME_TABLE& table);
// Reads a table of the file: on load it replaces the job's; on import it is
// read into a job without names of its own, else merged, the file's ids
// mapped to the job's in job.importedNetIds. Names a file numbered from 0
// are renumbered through the same map. A damaged table is error 61 on load,
// 95 on import.
void ReadNetNameRecord(JOB_FILE& job, std::uint32_t length);

} // namespace kv
