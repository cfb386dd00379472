#pragma once

#include <cstdint>

namespace kv {

// Character codes of old photoplot and NC equipment besides ASCII.
enum CharacterCoding : int {
    kCodingAscii = 0,
    kCodingEbcdic = 1,
    // EIA RS-244 punched tape: odd parity, end of block 0x80; new lines end
    // blocks.
    kCodingEia = 2,
};

// EIA's end of block.
inline constexpr std::uint8_t kEiaEndOfBlock = 0x80;

// The byte that stands for the ASCII character in the coding; 0 for one it
// cannot write. ASCII writes every byte as it is.
std::uint8_t CodedByte(CharacterCoding coding, std::uint8_t c);
// The ASCII character a byte of the coding stands for; 0 for a byte it does
// not define. EIA ignores its parity bit and reads its end of block as a new
// line.
int AsciiOfCodedByte(CharacterCoding coding, std::uint8_t byte);

} // namespace kv
