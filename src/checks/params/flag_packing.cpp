/*
 * Turns a list of booleans into a bit mask and back, lowest bit first: true, false, true packs to
 * 1 + 4 = 5.
 */
#include "checks/params/flag_packing.hpp"

namespace kv {

std::uint32_t PackFlags(std::initializer_list<bool> flags) {
    std::uint32_t mask = 0;
    std::uint32_t bit = 1;
    for (const bool on : flags) {
        if (on) {
            mask |= bit;
        }
        bit <<= 1;
    }
    return mask;
}

void UnpackFlags(std::uint32_t mask, std::initializer_list<bool*> flags) {
    for (bool* flag : flags) {
        *flag = (mask & 1U) != 0;
        mask >>= 1;
    }
}

} // namespace kv
