#pragma once

#include <cstdint>

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

// A tool's set-up once it became the current tool; a set-up the user
// declines ends the tool again. Tools without one wait for their clicks.
void RunToolSetUp(Job& job, std::uint32_t command, std::int32_t argument);
// The tool's own clean-up as it stops; false: the picked element is still
// the caller's to clear.
bool LeaveToolWork(std::uint32_t command);

} // namespace kv::view
