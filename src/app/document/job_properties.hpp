#pragma once

#include <cstdint>
#include <string>

namespace kv {

class Job;

// The bytes the job's elements and custom shapes take: per layer entry of
// both banks, per element group and its records, and per custom shape.
std::uint64_t JobMemoryBytes(Job& job);

// "Layer %d:" and, on lines of their own, its element counts, size, extents,
// polarity and paint or scratch, and its polarity switches when it has any.
std::string LayerInfoText(Job& job, int layer);

// The "Job properties" text: the element counts and layers holding them, the
// board's size, the current layer's information when it is switched on and
// holds data, the memory the database uses and the job's path.
std::string JobPropertiesText(Job& job);

} // namespace kv
