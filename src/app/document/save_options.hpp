#pragma once

#include "app/document/job_save.hpp"

#include <string>
#include <string_view>

namespace kv {

// The oldest job-file version the save preferences offer; the newest is
// kHighestJobVersion.
inline constexpr int kOldestSavedJobVersion = 2;

// The save options as macros and the automation carry them:
// "Version=14, Step And Repeat Blocks=True".
std::string SaveOptionsText(const JOB_SAVE_OPTIONS& options);

// Reads "Version" (2..14) and "Step And Repeat Blocks" (keys may be
// abbreviated), items split at the separator's first character, over the
// current options; false for an unknown key or a bad value (error 136), and
// then nothing changes.
bool ParseSaveOptions(std::string_view separator, std::string_view text, JOB_SAVE_OPTIONS& options);

// Records the SetSaveOptions call with the current options.
void RecordSaveOptions();

// The automation's SetSaveOptions: the parsed options become the document's
// and the call is recorded; false when the text does not parse.
bool SetSaveOptions(std::string_view separator, std::string_view text);

} // namespace kv
