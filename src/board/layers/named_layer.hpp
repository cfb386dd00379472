#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The layer of that name among 1..254, else the first layer without data
// from the given one upward, named so and given the type; either way it is
// shown. 0 when no layer is free.
int FindOrCreateNamedLayer(const std::string& name, int from, std::uint8_t type);

} // namespace kv
