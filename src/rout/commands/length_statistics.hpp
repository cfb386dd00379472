#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kv {

struct NC_TOOL_TABLE;
struct SR_STACK;

// What the routing paths of the layers cut, per tool in ascending order, in
// database units: each path once per copy of the blocks around it, times the
// copies of the job's step and repeat.
std::map<std::uint32_t, double> RoutLengthsByTool(const SET_OF_SMALL_INTS& layers,
                                                  const SR_STACK& stepRepeat);

// "T%d: <length> <units>" per tool with the cutting time when the tool has a
// rout feed, then "Combined: ..." with the summed time when every tool had
// one.
std::string LengthStatisticsText(const std::map<std::uint32_t, double>& lengths,
                                 const NC_TOOL_TABLE& tools);

struct LENGTH_STATISTICS {
    std::string title;
    std::string text;
};
// Length Statistics over the shown layers with data of the current job;
// none, with the information box shown, when they hold no routing path.
std::optional<LENGTH_STATISTICS> GatherLengthStatistics();

} // namespace kv
