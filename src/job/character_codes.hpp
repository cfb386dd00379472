#pragma once

namespace kv {

// Character codes of old photoplot and NC equipment besides ASCII.
enum CharacterCoding : int {
    kCodingAscii = 0,
    kCodingEbcdic = 1,
    // EIA RS-244 punched tape: odd parity, end of block 0x80; new lines end
    // blocks.
    kCodingEia = 2,
};

} // namespace kv
