#pragma once

// The fuzz targets the replay program holds, each under its own name.

#include <cstddef>
#include <cstdint>

namespace kv::fuzz {

struct ReplayTarget {
    const char* name;
    int (*testOneInput)(const std::uint8_t* data, std::size_t size);
};

extern const ReplayTarget kReplayTargets[];
extern const std::size_t kReplayTargetCount;

} // namespace kv::fuzz
