#pragma once

#include <cstdint>
#include <vector>

namespace kv {

struct JOB_FILE;
struct JOB_RECORD_READERS;
struct SET_OF_SMALL_INTS;

// The D-code numbers a file may name.
inline constexpr std::int32_t kLowestJobDCode = 4;
inline constexpr std::int32_t kHighestJobDCode = 99999;
// The file keeps D-code numbers in 16 signed bits.
inline constexpr std::int32_t kHighestStoredDCode = 32767;

// The job's D-codes above kHighestStoredDCode, ascending.
std::vector<std::int32_t> UnstorableDCodes();
// Before a save: false, after a box naming them, when the job holds D-codes
// the file cannot keep. Nothing is written then.
bool CheckDCodesStorable();
// Tag 1: every D-code in ascending number, ended by a u16 0. A job holding a
// D-code above kHighestStoredDCode ends the save (the old file stays).
void WriteJobDCodes(JOB_FILE& job, const SET_OF_SMALL_INTS& layers);
// Tag 1, on load into the job's table, on import through the import's
// transcoding.
void AddJobDCodeReaders(JOB_RECORD_READERS& readers);

} // namespace kv
