#pragma once

#include <cstdint>

namespace kv {

struct JOB_FILE;
struct JOB_RECORD_READERS;
struct SET_OF_SMALL_INTS;

// Tag 2 and one tag 30 per defined tool when some tool is defined or typed,
// then tag 27 always.
void WriteJobTools(JOB_FILE& job, const SET_OF_SMALL_INTS& layers);
// Tags 2, 27 and 30 into the job's table on load, into the file's own table
// on import.
void AddJobToolReaders(JOB_RECORD_READERS& readers);
// On import, the job's tool for a routing path's tool of the file: the same
// number when the job's is undefined or alike, else a free number (defined,
// and listed in the transcode report). No free number: "Cannot transcode
// T%d" ends the import.
std::uint32_t MapImportedTool(JOB_FILE& job, std::uint32_t fileTool);

} // namespace kv
