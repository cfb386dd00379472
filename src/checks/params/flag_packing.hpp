#pragma once

#include <cstdint>
#include <initializer_list>

namespace kv {

// The i-th flag is bit i of the mask: rule pages turn rows of check boxes
// into a rule word and back.
std::uint32_t PackFlags(std::initializer_list<bool> flags);
void UnpackFlags(std::uint32_t mask, std::initializer_list<bool*> flags);

} // namespace kv
