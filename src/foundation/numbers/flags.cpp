/*
 * Writes check box states into flag bytes and words. The byte setters treat a mask of several bits
 * as one flag that counts as on when any bit is set, while the wider setters force the exact bits.
 */
#include "foundation/numbers/flags.hpp"

namespace kv {

namespace {

template <typename Word>
void ApplySettings(Word& word, std::initializer_list<FlagSetting<Word>> settings) {
    Word value = word;
    for (const FlagSetting<Word>& setting : settings) {
        value = setting.on ? static_cast<Word>(value | setting.mask)
                           : static_cast<Word>(value & ~setting.mask);
    }
    word = value;
}

} // namespace

// With byte 0x02, mask 0x06 and on, a bit is already set, so the byte stays 0x02 and the result is
// false.
bool SetFlag(std::uint8_t& byte, std::uint8_t mask, bool on) {
    const bool anySet = (byte & mask) != 0;
    if (on && !anySet) {
        byte = static_cast<std::uint8_t>(byte | mask);
        // An empty mask reaches this branch without changing the byte.
        return mask != 0;
    }
    if (!on && anySet) {
        byte = static_cast<std::uint8_t>(byte & ~mask);
        return true;
    }
    return false;
}

void SetFlags(std::uint8_t& byte, std::initializer_list<FlagSetting<std::uint8_t>> settings) {
    for (const FlagSetting<std::uint8_t>& setting : settings) {
        SetFlag(byte, setting.mask, setting.on);
    }
}

void SetFlags16(std::uint16_t& word, std::initializer_list<FlagSetting<std::uint16_t>> settings) {
    ApplySettings(word, settings);
}

void SetFlags32(std::uint32_t& word, std::initializer_list<FlagSetting<std::uint32_t>> settings) {
    ApplySettings(word, settings);
}

} // namespace kv
