#pragma once

#include <cstdint>
#include <initializer_list>

namespace kv {

// One (mask, on) pair of a flag setter.
template <typename Word>
struct FlagSetting {
    Word mask;
    bool on;
};

// Dialog check boxes written back into a flag byte. With on, the mask bits are
// set only when none of them is set; with off, all are cleared when any is set.
// True when the byte changed.
bool SetFlag(std::uint8_t& byte, std::uint8_t mask, bool on);

// SetFlag for each pair in turn.
void SetFlags(std::uint8_t& byte, std::initializer_list<FlagSetting<std::uint8_t>> settings);

// For each pair, on sets the mask bits and off clears them; the word is
// written once at the end.
void SetFlags16(std::uint16_t& word, std::initializer_list<FlagSetting<std::uint16_t>> settings);
void SetFlags32(std::uint32_t& word, std::initializer_list<FlagSetting<std::uint32_t>> settings);

} // namespace kv
