#pragma once

#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "io/text/character_codes.hpp"

#include <cstdint>

namespace kv {

// What an NC export takes from the settings besides its NC format record.
struct NC_EXPORT_SETTINGS {
    CharacterCoding coding = kCodingAscii;
    std::uint8_t routOptions = 0;
    // The chord sagitta of converted arcs.
    DIM_UNITS routSagitta{2.0, kUnitsMil};
};

} // namespace kv
