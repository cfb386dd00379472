#pragma once

// The fuzz targets the replay program holds, each under its own name.

#include <cstddef>
#include <cstdint>

namespace kv::fuzz {

using TestOneInput = int (*)(const std::uint8_t* data, std::size_t size);

struct ReplayTarget {
    const char* name;
    TestOneInput testOneInput;
};

extern const ReplayTarget kReplayTargets[];
extern const std::size_t kReplayTargetCount;

} // namespace kv::fuzz
