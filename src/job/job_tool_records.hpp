#pragma once

namespace kv {

struct JOB_FILE;
struct JOB_RECORD_READERS;
struct SET_OF_SMALL_INTS;

// Tag 2 and one tag 30 per defined tool when some tool is defined or typed,
// then tag 27 always.
void WriteJobTools(JOB_FILE& job, const SET_OF_SMALL_INTS& layers);
// Tags 2, 27 and 30 into the job's table on load; an import passes them over
// (the import maps tools through its D-codes).
void AddJobToolReaders(JOB_RECORD_READERS& readers);

} // namespace kv
