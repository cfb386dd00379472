#pragma once

#include <cstdint>

namespace kv {
class DispatchTable;
class Job;
} // namespace kv

namespace kv::view {

// The D-code of the number, added when absent, takes the custom shape built
// from the frame about the crosshair centred on the frame's data. False when
// the D-code cannot be had or nothing was built.
bool BuildCustomFromFrame(Job& job, std::int32_t number);

// BuildCustomFromFrame(DCode) as a script method.
void BindFrameShapeMember(DispatchTable& table);

} // namespace kv::view
