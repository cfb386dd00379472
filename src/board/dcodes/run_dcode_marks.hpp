#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_ranges.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace kv {

class DCODE_TABLE;

// The marks bit of a D-code blanked for a netlist or check run; the used
// mark is kDCodeInUseMark.
inline constexpr std::uint32_t kDCodeBlankedForRunMark = 0x80;

// Clears both run marks of every D-code, then marks used the D-code of
// every group of the unselected and selected banks (blocks entered). True
// when any D-code is marked.
bool MarkUsedDCodes(DCODE_TABLE& table);

// The D-codes a run cannot use, blanked while it lives and put back exactly
// as they were (rotation and tool type too) on every way out.
class BlankedDCodes {
public:
    BlankedDCodes() = default;
    ~BlankedDCodes() { Restore(); }
    BlankedDCodes(BlankedDCodes&& other) noexcept
        : table_(std::exchange(other.table_, nullptr)), saved_(std::move(other.saved_)) {}
    BlankedDCodes& operator=(BlankedDCodes&&) = delete;
    BlankedDCodes(const BlankedDCodes&) = delete;
    BlankedDCodes& operator=(const BlankedDCodes&) = delete;

    // Puts the blanked shapes back and clears their mark; then does nothing.
    void Restore();
    std::size_t Count() const { return saved_.size(); }

private:
    friend BlankedDCodes BlankUnusableDCodes(DCODE_TABLE& table, bool nonPlated);
    DCODE_TABLE* table_ = nullptr;
    // Each blanked D-code's number and shape as it was.
    std::vector<std::pair<std::int32_t, DC_SHAPE>> saved_;
};

// Every used-marked D-code that draws something and is not blank, of no
// width or height or (nonPlated) a tool shape of a non-plated tool, is
// blanked and marked kDCodeBlankedForRunMark.
BlankedDCodes BlankUnusableDCodes(DCODE_TABLE& table, bool nonPlated);
// The run's end: what BlankUnusableDCodes blanked comes back.
inline void RestoreBlankedDCodes(BlankedDCodes& blanked) {
    blanked.Restore();
}

} // namespace kv
