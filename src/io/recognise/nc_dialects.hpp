#pragma once

#include "io/recognise/stated_format.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kv {

// A Sieb & Meyer NC file: its header line states the format.
struct SIEB_MEYER_FILE {
    STATED_FORMAT stated;
    // From the line after the header to the tool table ("$" lines).
    std::string_view body;
};

// A line "%%" and a format number of 1000 or more among the first lines, as
// the NC reader's dialect detection finds it.
std::optional<SIEB_MEYER_FILE> FindSiebMeyerFile(std::string_view text);

// A Wessel NC file: every line an M code, a tool selection M20 with an "X"
// among the first lines.
bool IsWessel(std::string_view text);
// The drill hits (M01 lines) of a Wessel file, the only lines whose X and Y
// are coordinates.
std::string WesselHitLines(std::string_view text);

} // namespace kv
