#pragma once

#include "job/file/job_commands.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kv {

class Job;
struct SET_OF_SMALL_INTS;

// The hand-off between the program and its vector engines: three files of
// one base name in one folder. "env" holds the D-codes and layer records,
// "bn" the elements of the chosen layers (low-res), "ini" the parameters on
// the way in and the result on the way out.
inline constexpr std::string_view kDrcHandOffBase = "zorb7drc";
inline constexpr std::string_view kNetHandOffBase = "zorb7net";
inline constexpr std::string_view kDrcSection = "DRC";
inline constexpr std::string_view kNetSection = "NET";

std::string HandOffPath(const std::string& folder, std::string_view base,
                        std::string_view extension);

// The "ini" file's lines on the way in.
struct HANDOFF_PARAMETERS {
    std::string section;
    bool metric = false;
    // With its trailing separator.
    std::string directory;
    JOB_SAVE_COUNTS counts;
};
std::string FormatHandOffParameters(const HANDOFF_PARAMETERS& parameters);
// None when a line is missing or out of order.
std::optional<HANDOFF_PARAMETERS> ParseHandOffParameters(std::string_view text);

// What an engine answers.
struct HANDOFF_RESULT {
    bool success = false;
    std::string message;
};
// "Success" at the start, in any case, is success; a shorts line "y" adds
// " (Shorts found)"; without a Message line the message is "was not
// performed". The DRC section has a "DCode=" line before the message.
HANDOFF_RESULT ParseHandOffResult(std::string_view text, std::string_view section);
// The engine's side: the lines ParseHandOffResult reads.
std::string FormatHandOffResult(std::string_view section, std::string_view message, bool shorts);

// Writes "env", "bn" (in the mode) and "ini" for the layers into the folder,
// with "Working" shown; false once a writer failed (it reported why).
bool WriteHandOffFiles(Job& job, const std::string& folder, std::string_view base, JobSaveMode mode,
                       std::string_view section, const SET_OF_SMALL_INTS& layers);
// Reads and deletes the "ini" result. A failure beeps and shows
// "<title>: <message>".
HANDOFF_RESULT ReadHandOffResult(const std::string& folder, std::string_view base,
                                 std::string_view section, std::string_view title);

} // namespace kv
