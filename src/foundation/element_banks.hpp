#pragma once

#include <cstdint>

namespace kv {

// The board's element banks. An edit files the elements it makes in a work
// bank, which a commit merges into the board: the work bank of a board bank is
// that bank + 2.
enum Bank : std::uint32_t {
    kUnselectedBank = 0,
    kSelectedBank = 1,
    kNewUnselectedBank = 2,
    kNewSelectedBank = 3,
};

inline constexpr std::uint32_t kBankCount = 4;

// A bank number brought into the banks' range, as the bank arrays are indexed.
inline constexpr std::uint32_t BankIndex(std::uint32_t bank) {
    return bank & (kBankCount - 1);
}

inline constexpr std::uint32_t WorkBankOf(std::uint32_t boardBank) {
    return boardBank + kNewUnselectedBank;
}

// Sets of banks: bit b stands for bank b.
inline constexpr std::uint32_t BankBit(std::uint32_t bank) {
    return 1U << bank;
}
inline constexpr std::uint32_t kBoardBanks = BankBit(kUnselectedBank) | BankBit(kSelectedBank);
inline constexpr std::uint32_t kAllBanks = BankBit(kBankCount) - 1;

} // namespace kv
