#pragma once

#include <cstdint>

namespace kv {

// The job's one sequence of step-and-repeat and composite block ids: the
// last id handed out, and the next, which wraps to 1, never 0 or negative.
std::int32_t LastGroupId();
void SetLastGroupId(std::int32_t id);
std::int32_t NextGroupId();

} // namespace kv
