#pragma once

#include <cstdint>
#include <string>

namespace kv {

class Job;
struct SET_OF_SMALL_INTS;

// What SaveJobFile writes; the numbers are the callers'.
enum class JobSaveMode : int {
    // Element-only hand-off files for the design-rule and netlist libraries:
    // low-res coordinates, no records.
    kHandOffMarked = 0,
    kFullJob = 1,
    kHandOff = 2,
    kHandOffFrame = 3,
    // The full job without the header line.
    kFullJobNoHeader = 4,
};

// What the last save wrote of each kind (the design-rule hand-off's
// companion file states them).
struct JOB_SAVE_COUNTS {
    std::uint32_t flashes = 0;
    std::uint32_t straights = 0;
    std::uint32_t arcs = 0;
};
const JOB_SAVE_COUNTS& LastJobSaveCounts();

// Reads the job file into the emptied target and fits the view to it. Not
// interactive, the settings record keeps its option values and nothing is
// shown. Elements read before a failure stay; false after a failure
// (reported).
bool LoadJobFile(Job& target, const std::string& path, bool interactive);

// Merges the job file into the target: its layer 1 goes to firstLayer, every
// coordinate moves by (dx, dy), D-codes and tools that clash move to free
// numbers (listed in the transcode report), nets are merged. record shows
// progress and the result; intoWorkBanks puts the elements into the work
// banks and keeps the undo records (else the view is fitted to the job);
// importLayerTable reads the file's layer records. A file of another
// resolution is refused before any element.
bool ImportJobFile(Job& target, const std::string& path, int firstLayer, std::int32_t dx,
                   std::int32_t dy, bool record, bool intoWorkBanks, bool importLayerTable);

// Writes the source job or its hand-off file. version: 1 to 14 as given (a full
// job asks about each feature that version cannot hold), -n the oldest
// version up to n that holds the job. Nothing is written when the job holds
// D-codes the file cannot number or the user declines; a failed or aborted
// save leaves the previous file as it was.
bool SaveJobFile(Job& source, const std::string& path, int version, std::uint8_t options,
                 const SET_OF_SMALL_INTS& layers, JobSaveMode mode);
// The save-as save: version -14, net ids and step-and-repeat blocks kept,
// every layer, the full job.
bool SaveJobFileAll(Job& source, const std::string& path);

} // namespace kv
