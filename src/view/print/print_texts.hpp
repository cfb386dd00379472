#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace kv::view {

struct PRINT_OPTIONS;

// What the page header names beside the options.
struct PRINT_HEADER_FIELDS {
    // The job's path name.
    std::string_view jobPath;
    // The page's layer (every board layer on its page), or the board layer
    // (the current board layer).
    int layer = 0;
    int boardLayer = 0;
    double printScale = 0.0;
    std::time_t when = 0;
};

// The time as "Wed Jan 02 02:03:55 1980": 24 characters, local time.
std::string StandardTimeText(std::time_t when);

// The job name or the page's layer with what the page holds, then
// " Scale=%.2f  " and the time.
std::string PrintHeaderText(const PRINT_OPTIONS& options, const PRINT_HEADER_FIELDS& fields);

// The job's path name (with the extension "bin") shortened in its middle to
// leave room for " L%d: %s (%s)" of each layer while those stay within half
// the line's characters.
std::string LayerInfoLine(std::string_view jobBinPath, const std::vector<int>& layers,
                          int lineCharacters);

} // namespace kv::view
