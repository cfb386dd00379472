/*
 * Turns the job save options into a text of named values and back, for macros and automation. Both
 * directions use one key table, so the names written are the names looked up. SetSaveOptions
 * parses into the live options and then records the call.
 */
#include "app/document/save_options.hpp"

#include "automation/script_arguments.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/macro_args.hpp"
#include "job/file/job_file.hpp"

#include <array>

namespace kv {

namespace {

// The values index kSaveOptionKeys, so both must keep the same order.
enum SaveOptionKey : int { kKeyVersion = 0, kKeyStepRepeatBlocks = 1 };
constexpr std::array<std::string_view, 2> kSaveOptionKeys = {"Version", "Step And Repeat Blocks"};

} // namespace

std::string SaveOptionsText(const JOB_SAVE_OPTIONS& options) {
    MACRO_ARGS args(", ");
    args.AddNameInt(kSaveOptionKeys[kKeyVersion], options.version);
    args.AddNameBool(kSaveOptionKeys[kKeyStepRepeatBlocks], options.keepStepRepeatBlocks);
    return args.text;
}

bool ParseSaveOptions(std::string_view separator, std::string_view text,
                      JOB_SAVE_OPTIONS& options) {
    // Parsing fills a copy of the current options: a key left out keeps its value, and a bad
    // second item does not leave the first one applied.
    JOB_SAVE_OPTIONS parsed = options;
    const bool ok = ParseScriptOptions(
        separator, text, kSaveOptionKeys,
        [&parsed](const std::string& field, int key) {
            if (key == kKeyVersion) {
                return ParseIntInRange(field, parsed.version, kOldestSavedJobVersion,
                                       kHighestJobVersion);
            }
            std::string flagField = field;
            return ParseBoolField(flagField, parsed.keepStepRepeatBlocks);
        },
        false);
    if (ok) {
        options = parsed;
    }
    return ok;
}

void RecordSaveOptions() {
    FileService().RecordMacroStatementCode(kMacroSetSaveOptions,
                                           {SaveOptionsText(JobSaveOptions())});
}

bool SetSaveOptions(std::string_view separator, std::string_view text) {
    if (!ParseSaveOptions(separator, text, JobSaveOptions())) {
        return false;
    }
    // Recorded from the stored options and not from the given text, so "Version=10" alone is
    // recorded with both keys.
    RecordSaveOptions();
    return true;
}

} // namespace kv
