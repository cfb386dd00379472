#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "netlist/compare/net_compare.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kv {

class Job;

// The error browser, which the window side installs; empty ones do nothing.
struct NET_COMPARE_BROWSER {
    std::function<void()> open;
    std::function<void()> close;
};
// Program-wide; UI thread only.
NET_COMPARE_BROWSER& NetCompareBrowser();

// "%d nets in NUT match, %d have no match", the count of errors, "Nets
// match. %d nets in NUT", "Net info of %d elements changed" or "Aborted".
std::string NetCompareResultText(NetCompareMode mode, const NETCMP_RESULT& result);

// Opens the report file, writes the frame around the compare's body and
// closes it; opens the browser after a compare that kept errors. The error
// count, or -1 when the report could not be opened or the compare failed.
std::int32_t RunNetCompare(Job& job, NetCompareMode mode, const SET_OF_SMALL_INTS& boardLayers);

// The board layers of the NUT's visible drill, padmaster and outer pad
// layers; fewer than two, those of every visible net layer. Base -1.
SET_OF_SMALL_INTS DefaultCompareBoardLayers();

// The script's compare: layers "All" or numbers and ranges (board layer 0
// allowed), the options text and the tolerance in database units; only board
// layers of the default set are compared. Error 136 and -1 for a bad options
// or layers text, the stored options and tolerance untouched.
std::int32_t NetCompareFromScript(Job& job, std::string_view layers, std::string_view options,
                                  std::int32_t tolerance);

} // namespace kv
