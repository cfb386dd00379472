#pragma once

#include "board/store/drc_violations.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class Job;

inline constexpr int kDrcErrorsFileVersion = 1;
// Distances are shown and written in whole steps of this many database units.
inline constexpr std::int32_t kDrcDistanceStep = 10;

// DRCErrorsFile's modes; any other loads.
enum DrcErrorsFileMode : int {
    kDrcErrorsSave = 0,
    kDrcErrorsLoad = 1,
    kDrcErrorsAdd = 2,
};

// The whole file for the records, in the current display units. The date is
// the 24-character local-time text.
std::string FormatDRCErrorsFile(const std::vector<CDRCViolation>& records, std::string_view jobName,
                                std::string_view date);

// What a read gives: the records, or why the file is not a DRC errors file.
struct DRC_ERRORS_FILE_READ {
    bool valid = false;
    std::vector<CDRCViolation> records;
    // A line for the user beside the "not a valid" message; may be empty.
    std::string reason;
};

// Reads the text of a DRC errors file; the job line is compared with
// jobName by file name, and a differing one asks warning 14.
DRC_ERRORS_FILE_READ ParseDRCErrorsFile(std::string_view text, std::string_view jobName);

// Writes the job's violations; the statement of mode 0 is recorded.
bool SaveDRCErrorsFile(Job& job, const std::string& path);
// Reads the file whole, then replaces the job's violations with its records
// (closing the navigator and emptying the markers) or appends them; an
// invalid file changes nothing.
bool LoadDRCErrorsFile(Job& job, const std::string& path, bool append);
bool DRCErrorsFile(Job& job, int mode, const std::string& path);

// The document's path name with the extension "bin"; empty without one.
std::string JobNameForDrcFiles();

} // namespace kv
