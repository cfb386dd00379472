#pragma once

#include <cstdint>

namespace kv {

class BYTE_WRITER;
struct JOB_FILE;
struct JOB_RECORD_READERS;

// The payloads of the records that carry the job header, the option blocks
// copied from the settings record (CamSettings()) and the state beside it
// (JobSideState(), the board's current layer, the resolution).
inline constexpr std::uint32_t kJobHeaderSize = 123;

bool WriteJobHeaderPayload(BYTE_WRITER& writer);
bool WriteImportOptionsPayload(BYTE_WRITER& writer);
bool WriteSilkscreenClippingPayload(BYTE_WRITER& writer);
bool WriteDesignRulesPayload(BYTE_WRITER& writer);

// Writes the records in their places of the file's order: those before the
// tool records (18, 22, 34, 3), those between the D-code table and the net
// names (4, 5, 6, 10, 15, 12, 14, 16), those after them (21, 26) and the
// colours (28).
bool WriteLeadingHeaderRecords(JOB_FILE& job);
bool WriteMiddleHeaderRecords(JOB_FILE& job);
bool WriteTrailingHeaderRecords(JOB_FILE& job);
bool WriteColourRecord(JOB_FILE& job);

void AddHeaderRecordReaders(JOB_RECORD_READERS& readers);

} // namespace kv
