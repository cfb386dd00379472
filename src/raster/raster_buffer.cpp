/*
 * Holds a 1-bit raster and does its set operations, pixel and span writes, repacking and transfer
 * to a target. SetSize only fixes the measures; Clear, Reallocate or FromBits then supplies the
 * block. Writes that can set bits widen the marked row range through MarkRows, and merging,
 * searching and clearing work from that range, so a write that skipped the marking would leave
 * bits they miss. usedRows_ caches the used row count and returns to -1 when bits change.
 * CombineFrom merges one raster into another and clears the source, while BlitTo sends the used
 * rows out and then clears them.
 */
#include "raster/raster_buffer.hpp"

#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace kv::view {

namespace {

// The allocation for size bytes: whole 32-bit words with a spare byte.
std::size_t BlockBytes(std::uint32_t size) {
    // Adding 4 before rounding down gives at least one byte more than size: 7 becomes 8, 8 becomes
    // 12 and 0 becomes 4.
    return (static_cast<std::size_t>(size) + 4) / 4 * 4;
}

// Bits x mod 8 .. 7 of a byte, counted from the most significant.
constexpr std::uint8_t FromBitMask(std::uint32_t x) {
    // For x = 3 this is 0x1F, and UpToBitMask(3) is 0xF0. Both masks include bit x itself, so
    // ANDing them gives an inclusive span within one byte.
    return static_cast<std::uint8_t>(0xFFU >> (x % 8));
}
// Bits 0 .. x mod 8 of a byte, counted from the most significant.
constexpr std::uint8_t UpToBitMask(std::uint32_t x) {
    return static_cast<std::uint8_t>(0xFFU << (7 - x % 8));
}

// Byte loops over plain pointers: through the vector's own members every
// byte store could alias them, which keeps the compiler from vectorising.
void OrBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        to[i] |= from[i];
    }
}

void XorBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        to[i] ^= from[i];
    }
}

void ClearBytesOf(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        to[i] &= static_cast<std::uint8_t>(~from[i]);
    }
}

// Takes the bits from the lowest up and pushes each in from the right, so the first one taken ends
// highest: 0xB0 becomes 0x0D.
constexpr std::uint8_t ReverseBits(std::uint8_t b) {
    unsigned r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        r = (r << 1) | ((unsigned{b} >> i) & 1U);
    }
    return static_cast<std::uint8_t>(r);
}

} // namespace

void RASTER_BUFFER::SetSize(std::uint32_t width, std::uint32_t height) {
    const std::uint64_t padded = RoundUpToStep(width, 32);
    // The extra 32 bits are the spare word of each row. Width 100 pads to 128 and gives a stride
    // of 20 bytes.
    const std::uint64_t stride = (padded + 32) / 8;
    const std::uint64_t size = stride * height;
    // Worked out in 64 bits and tested before any member changes, so a refused size leaves the
    // raster as it was.
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        ThrowError("Cannot allocate more that 4G bytes");
    }
    const bool sameBytes = stride == stride_ && size == size_;
    width_ = width;
    height_ = height;
    paddedWidth_ = static_cast<std::uint32_t>(padded);
    rows_ = static_cast<std::int32_t>(height);
    stride_ = static_cast<std::uint32_t>(stride);
    size_ = static_cast<std::uint32_t>(size);
    usedRows_ = -1;
    // The kept bits are read in the new rows until the next clear.
    if (!sameBytes) {
        // Old marks count rows of the old stride and would point at the wrong bytes under the new
        // one. This must follow the update of rows_, to which MarkRows clips.
        MarkAllRows();
    }
}

void RASTER_BUFFER::SetSizeCapped(std::uint32_t width, std::uint32_t height,
                                  std::uint32_t maxMegabytes) {
    SetSize(width, height);
    if (maxMegabytes != 0 && size_ > std::uint64_t{maxMegabytes} << 20) {
        // A square of this side holds maxMegabytes x 2^20 x 8 pixels: a cap of 2 gives sqrt(16) x
        // 1024 = 4096. The spare word of each row comes on top of that.
        const double side = std::round(std::sqrt(8.0 * maxMegabytes) * 1024.0);
        const auto pixels = static_cast<std::uint32_t>(std::min(side, 4.0e9));
        SetSize(pixels, pixels);
    }
}

void RASTER_BUFFER::End() {
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(bits_);
    size_ = 0;
    usedRows_ = -1;
    UnmarkRows();
    hasData = false;
    scratch = false;
}

void RASTER_BUFFER::Reallocate() {
    size_ = stride_ * static_cast<std::uint32_t>(std::max(rows_, 0));
    // The old block is released before the new one is made, so the two never exist together.
    // resize fills the new block with zeros, which is why the marks can be emptied below.
    std::vector<std::uint8_t>().swap(bits_);
    bits_.resize(BlockBytes(size_));
    usedRows_ = -1;
    UnmarkRows();
}

void RASTER_BUFFER::Clear() {
    // A block of another length comes from an earlier size or from no allocation at all, so it is
    // replaced. A fitting block is kept and only its marked rows are wiped.
    if (bits_.size() != BlockBytes(size_)) {
        bits_.assign(BlockBytes(size_), 0);
        UnmarkRows();
    } else {
        ClearBytes();
    }
    usedRows_ = -1;
}

void RASTER_BUFFER::ClearBytes() {
    // With every row marked the whole block is filled, spare tail included. Otherwise the marked
    // bytes are enough, because the rows outside them are already zero. The range has to be read
    // before UnmarkRows empties it.
    if (setTop_ <= 0 && setEnd_ >= rows_) {
        std::fill(bits_.begin(), bits_.end(), std::uint8_t{0});
    } else {
        std::fill(bits_.begin() + static_cast<std::ptrdiff_t>(MarkedBegin()),
                  bits_.begin() + static_cast<std::ptrdiff_t>(MarkedEnd()), std::uint8_t{0});
    }
    UnmarkRows();
    usedRows_ = -1;
}

void RASTER_BUFFER::MarkRows(std::int32_t top, std::int32_t end) {
    top = std::max(top, 0);
    end = std::min(end, rows_);
    if (bits_.empty() || top >= end) {
        return;
    }
    // An empty range is stored as 0, 0, so taking the minimum with it would pull the top to row 0:
    // marking row 50 would give rows 0..50 instead of row 50 alone.
    if (setTop_ >= setEnd_) {
        setTop_ = top;
        setEnd_ = end;
        return;
    }
    // The range stays one piece: marking row 10 and then row 50 covers rows 10..50, blank ones
    // between included.
    setTop_ = std::min(setTop_, top);
    setEnd_ = std::max(setEnd_, end);
}

std::size_t RASTER_BUFFER::MarkedEnd() const {
    const std::size_t end = static_cast<std::size_t>(std::max(setEnd_, 0)) * stride_;
    // The marks can outlast a change of size, so the end is held within both the current size and
    // the real block. It never falls below MarkedBegin, which keeps the callers' end - begin from
    // wrapping.
    return std::max(MarkedBegin(), std::min({end, std::size_t{size_}, bits_.size()}));
}

// Searches backwards from the end of the marked rows, first by words and then by bytes. Bits in
// the row padding count as well, so a row can be used without a set pixel inside the width.
std::int32_t RASTER_BUFFER::UsedRows() {
    if (usedRows_ >= 0) {
        return usedRows_;
    }
    // Set before the early return so that a raster without bits caches 0.
    usedRows_ = 0;
    if (bits_.empty() || stride_ == 0) {
        return usedRows_;
    }
    const std::size_t begin = MarkedBegin();
    std::size_t end = MarkedEnd();
    while (end >= begin + 4) {
        std::uint32_t word = 0;
        // Copied out because end need not be word aligned for the pointer; only zero or nonzero
        // matters, so byte order plays no part.
        std::memcpy(&word, bits_.data() + end - 4, 4);
        if (word != 0) {
            break;
        }
        end -= 4;
    }
    while (end > begin && bits_[end - 1] == 0) {
        --end;
    }
    // end - 1 is the offset of the last nonzero byte. With stride 20 and offset 45 this gives 45 /
    // 20 + 1 = 3 used rows.
    usedRows_ = end == begin ? 0 : static_cast<std::int32_t>((end - 1) / stride_ + 1);
    return usedRows_;
}

bool RASTER_BUFFER::BlitTo(RASTER_BLIT_TARGET& target, BlitOp op, std::int32_t x, std::int32_t y) {
    // This call also fills usedRows_, which is passed to the target below.
    if (UsedRows() == 0) {
        usedRows_ = -1;
        return true;
    }
    const BlitResult result = target.Blit(bits_.data(), stride_, paddedWidth_, usedRows_, x, y, op);
    // The bits and blitPending stay as they are on this failure. Without a device context
    // blitPending is dropped but the bits still stay; they are cleared only after a completed
    // transfer.
    if (result == BlitResult::kNoBitmap) {
        const auto address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(Bits()));
        ReportError(kErrCannotCreateBitmap, static_cast<std::int32_t>(stride_ * 8), usedRows_,
                    address);
        return false;
    }
    blitPending = false;
    if (result != BlitResult::kDone) {
        return false;
    }
    ClearBytes();
    return true;
}

// The block lengths are compared too, so a raster that was sized but not yet allocated does not
// match an allocated one. The byte loops depend on this, as they check no bounds themselves.
bool RASTER_BUFFER::SameGeometry(const RASTER_BUFFER& other) const {
    return width_ == other.width_ && rows_ == other.rows_ && stride_ == other.stride_ &&
           size_ == other.size_ && bits_.size() == other.bits_.size();
}

// Copies the measures only. Bits and marks stay behind, so the callers exchange those themselves
// to keep them in step.
void RASTER_BUFFER::TakeGeometry(const RASTER_BUFFER& other) {
    width_ = other.width_;
    height_ = other.height_;
    paddedWidth_ = other.paddedWidth_;
    rows_ = other.rows_;
    stride_ = other.stride_;
    size_ = other.size_;
}

// A scratch source (unless scratchAsPaint) clears its pixels from the
// accumulator, any other is ORed or moved in. With keepScratch only a scratch
// source is merged, by OR or move, and marks the accumulator scratch.
bool RASTER_BUFFER::CombineFrom(RASTER_BUFFER& source, bool scratchAsPaint, bool keepScratch) {
    if (!source.hasData) {
        source.scratch = false;
        return true;
    }
    // An accumulator without data may differ, since MoveInto gives it the source's geometry. A
    // refusal here comes before the source is touched.
    if (hasData && !SameGeometry(source)) {
        return false;
    }
    const bool clears = source.scratch && !scratchAsPaint;
    bool ok = true;
    if (keepScratch) {
        // A source that is not scratch is not merged in this mode, yet it is still emptied below.
        if (source.scratch) {
            ok = hasData ? source.OrInto(*this) : source.MoveInto(*this);
            scratch = true;
        }
    } else if (clears) {
        // With nothing accumulated there is nothing to erase, and the source is simply emptied.
        if (hasData) {
            ok = source.ClearFrom(*this);
        }
    } else {
        ok = hasData ? source.OrInto(*this) : source.MoveInto(*this);
    }
    // ORing and clearing leave the source's bits in place, so they are wiped here; after a move
    // they are already zero.
    source.ClearBytes();
    source.hasData = false;
    source.scratch = false;
    return ok;
}

bool RASTER_BUFFER::MoveInto(RASTER_BUFFER& destination) {
    if (!hasData) {
        hasData = false;
        destination.hasData = false;
        return true;
    }
    // Has to be decided before TakeGeometry, after which the measures would agree in any case.
    const bool same = destination.HasBits() && destination.SameGeometry(*this);
    destination.TakeGeometry(*this);
    bits_.swap(destination.bits_);
    // The marks describe the bits, so they travel with them. ClearBytes below then wipes exactly
    // the rows the destination had drawn.
    std::swap(setTop_, destination.setTop_);
    std::swap(setEnd_, destination.setEnd_);
    if (!same) {
        // The block received from the destination may have another length, so it is replaced by a
        // zeroed one of the new size.
        bits_.assign(BlockBytes(size_), 0);
        UnmarkRows();
    }
    ClearBytes();
    destination.usedRows_ = -1;
    destination.hasData = true;
    hasData = false;
    return true;
}

bool RASTER_BUFFER::XorFrom(const RASTER_BUFFER& other) {
    if (!SameGeometry(other)) {
        return false;
    }
    // Outside the other raster's marked rows its bytes are zero and XOR changes nothing. The
    // result may cancel out to blank, but the marks are still widened, because they bound the set
    // bits and do not promise any.
    const std::size_t begin = other.MarkedBegin();
    XorBytes(bits_.data() + begin, other.bits_.data() + begin, other.MarkedEnd() - begin);
    MarkRows(other.setTop_, other.setEnd_);
    usedRows_ = -1;
    return true;
}

bool RASTER_BUFFER::OrInto(RASTER_BUFFER& destination) const {
    if (!SameGeometry(destination)) {
        return false;
    }
    // Only this raster's marked rows can add bits, so the cost follows what was drawn rather than
    // the raster's size.
    const std::size_t begin = MarkedBegin();
    OrBytes(destination.bits_.data() + begin, bits_.data() + begin, MarkedEnd() - begin);
    destination.MarkRows(setTop_, setEnd_);
    destination.usedRows_ = -1;
    return true;
}

bool RASTER_BUFFER::ClearFrom(RASTER_BUFFER& destination) const {
    if (!SameGeometry(destination)) {
        return false;
    }
    // A bit can be cleared only where both rasters have marked rows: rows 10..20 against 15..30
    // leaves 15..20 to do. The destination's marks are not narrowed, which is allowed since they
    // only bound its bits.
    const std::size_t begin = std::max(MarkedBegin(), destination.MarkedBegin());
    const std::size_t end = std::min(MarkedEnd(), destination.MarkedEnd());
    if (begin < end) {
        ClearBytesOf(destination.bits_.data() + begin, bits_.data() + begin, end - begin);
    }
    destination.usedRows_ = -1;
    return true;
}

bool RASTER_BUFFER::SwapBits(RASTER_BUFFER& other) {
    // The side without bits takes the measures of the block it is about to receive. Neither the
    // flags nor the measures of the side that gives its block away are changed.
    if (!HasBits()) {
        TakeGeometry(other);
    } else if (!other.HasBits()) {
        other.TakeGeometry(*this);
    } else if (!SameGeometry(other)) {
        return false;
    }
    bits_.swap(other.bits_);
    std::swap(setTop_, other.setTop_);
    std::swap(setEnd_, other.setEnd_);
    usedRows_ = -1;
    other.usedRows_ = -1;
    return true;
}

std::uint64_t RASTER_BUFFER::CountSetPixels() {
    const std::int32_t used = UsedRows();
    const std::uint32_t wholeBytes = width_ / 8;
    const std::uint32_t restBits = width_ % 8;
    std::uint64_t count = 0;
    for (std::int32_t r = 0; r < used; ++r) {
        const std::uint8_t* row = bits_.data() + static_cast<std::size_t>(r) * stride_;
        for (std::uint32_t k = 0; k < wholeBytes; ++k) {
            if (row[k] == 0xFF) {
                count += 8;
            } else if (row[k] != 0) {
                count += static_cast<std::uint64_t>(std::popcount(row[k]));
            }
        }
        // The last partial byte is masked so that padding is not counted: width 13 leaves 5 bits
        // and the mask 0xF8.
        if (restBits != 0) {
            count += static_cast<std::uint64_t>(std::popcount(
                static_cast<std::uint8_t>(row[wholeBytes] & UpToBitMask(restBits - 1))));
        }
    }
    return count;
}

void RASTER_BUFFER::InvertWithinWidth() {
    if (bits_.empty()) {
        return;
    }
    // Any clear pixel may become set, so every row has to count as written.
    MarkAllRows();
    const std::uint32_t wholeBytes = width_ / 8;
    const std::uint32_t restBits = width_ % 8;
    for (std::int32_t r = 0; r < rows_; ++r) {
        std::uint8_t* row = bits_.data() + static_cast<std::size_t>(r) * stride_;
        for (std::uint32_t k = 0; k < wholeBytes; ++k) {
            row[k] = static_cast<std::uint8_t>(~row[k]);
        }
        if (restBits != 0) {
            // XOR flips only the bits inside the width and leaves the padding of this byte alone.
            row[wholeBytes] ^= UpToBitMask(restBits - 1);
        }
    }
    usedRows_ = -1;
}

void RASTER_BUFFER::InvertAll() {
    MarkAllRows();
    // Flips the padding and the spare word of each row too, but not the bytes past size_. The
    // second bound covers a block that is absent or shorter than the current size.
    for (std::uint32_t i = 0; i < size_ && i < bits_.size(); ++i) {
        bits_[i] = static_cast<std::uint8_t>(~bits_[i]);
    }
    usedRows_ = -1;
}

bool RASTER_BUFFER::HasAnySet() const {
    const std::size_t begin = MarkedBegin();
    return !bits_.empty() && FindNonZeroByte(bits_.data() + begin, MarkedEnd() - begin) != nullptr;
}

void RASTER_BUFFER::SetPixel(std::uint32_t x, std::uint32_t y, bool on) {
    // The limit is the padded width, so pixels between width and padded width can be written here,
    // unlike in WriteSpan, which clips to the width.
    if (bits_.empty() || x >= paddedWidth_ || y >= static_cast<std::uint32_t>(rows_)) {
        return;
    }
    std::uint8_t& byte = bits_[static_cast<std::size_t>(y) * stride_ + x / 8];
    const auto bit = static_cast<std::uint8_t>(0x80U >> (x % 8));
    byte = on ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
    // Clearing a pixel cannot put a bit outside the marked rows, so only setting one widens them.
    if (on) {
        MarkRows(static_cast<std::int32_t>(y), static_cast<std::int32_t>(y) + 1);
    }
    usedRows_ = -1;
}

bool RASTER_BUFFER::GetPixel(std::uint32_t x, std::uint32_t y) const {
    if (bits_.empty() || x >= paddedWidth_ || y >= static_cast<std::uint32_t>(rows_)) {
        return false;
    }
    return (bits_[static_cast<std::size_t>(y) * stride_ + x / 8] & (0x80U >> (x % 8))) != 0;
}

void RASTER_BUFFER::MirrorRows() {
    if (bits_.empty()) {
        return;
    }
    const std::uint32_t bytes = paddedWidth_ / 8;
    for (std::int32_t r = 0; r < rows_; ++r) {
        std::uint8_t* row = bits_.data() + static_cast<std::size_t>(r) * stride_;
        // Reversing the bytes and then the bits in each byte mirrors the padded row; the spare
        // word is left out. With width 20 padded to 32, pixel 0 goes to 31 and pixel 19 to 12, so
        // the picture ends up against the right edge.
        std::reverse(row, row + bytes);
        std::transform(row, row + bytes, row, ReverseBits);
    }
    usedRows_ = -1;
}

void RASTER_BUFFER::Realign(std::uint32_t alignBits) {
    const auto stride = static_cast<std::uint32_t>(
        RoundUpToStep(std::max<std::uint32_t>(width_, 1), alignBits) / 8);
    if (stride == stride_ || bits_.empty()) {
        return;
    }
    const std::uint32_t size = stride * static_cast<std::uint32_t>(rows_);
    std::vector<std::uint8_t> packed(BlockBytes(size), 0);
    const std::uint32_t keep = std::min(stride, stride_);
    for (std::int32_t r = 0; r < rows_; ++r) {
        std::memcpy(packed.data() + static_cast<std::size_t>(r) * stride,
                    bits_.data() + static_cast<std::size_t>(r) * stride_, keep);
    }
    // The marks are row numbers, not offsets, so they still hold for the repacked rows.
    bits_.swap(packed);
    stride_ = stride;
    paddedWidth_ = stride * 8;
    size_ = size;
    usedRows_ = -1;
}

std::uint8_t* RASTER_BUFFER::CopyRowsTo(std::uint8_t* out, std::uint32_t rowBytes) const {
    // out must have room for Rows() x rowBytes bytes. A raster without bits, or a row shorter than
    // rowBytes, is made up with zeros.
    const std::uint32_t keep = bits_.empty() ? 0 : std::min(rowBytes, stride_);
    for (std::int32_t r = 0; r < rows_; ++r) {
        if (keep != 0) {
            std::memcpy(out, bits_.data() + static_cast<std::size_t>(r) * stride_, keep);
        }
        std::memset(out + keep, 0, rowBytes - keep);
        out += rowBytes;
    }
    return out;
}

void RASTER_BUFFER::ApplyPattern(const std::uint16_t (&pattern)[8]) {
    const std::int32_t used = UsedRows();
    for (std::int32_t r = 0; r < used; ++r) {
        const auto mask = static_cast<std::uint8_t>(pattern[r % 8] & 0xFFU);
        std::uint8_t* row = bits_.data() + static_cast<std::size_t>(r) * stride_;
        for (std::uint32_t k = 0; k < stride_; ++k) {
            // An AND can only remove bits, so rows past the used ones need no visit and the marks
            // stay valid. A pattern entry of 0x0055 keeps pixels 1, 3, 5 and 7 of each byte.
            row[k] &= mask;
        }
    }
    usedRows_ = -1;
}

void RASTER_BUFFER::ClearBorder(std::int32_t lastRow) {
    if (bits_.empty() || lastRow <= 0 || lastRow >= rows_) {
        return;
    }
    std::memset(bits_.data(), 0, stride_);
    std::memset(bits_.data() + static_cast<std::size_t>(lastRow) * stride_, 0, stride_);
    for (std::int32_t r = 1; r < lastRow; ++r) {
        std::uint8_t* row = bits_.data() + static_cast<std::size_t>(r) * stride_;
        row[0] &= 0x7F;
        // Counted over the stride, not the width: with 20 bytes a row this is pixel 159.
        row[stride_ - 1] &= 0xFE;
    }
    usedRows_ = -1;
}

void RASTER_BUFFER::FromBits(const std::uint8_t* bits, std::uint32_t width, std::uint32_t height,
                             std::uint32_t rowBytes) {
    SetSize(width, height);
    bits_.assign(BlockBytes(size_), 0);
    // Longer source rows are cut at the stride and shorter ones leave zeros behind them. Source
    // bits past the width but within the stride are copied as they come.
    const std::uint32_t keep = std::min(rowBytes, stride_);
    for (std::uint32_t r = 0; r < height; ++r) {
        std::memcpy(bits_.data() + static_cast<std::size_t>(r) * stride_,
                    bits + static_cast<std::size_t>(r) * rowBytes, keep);
    }
    // Needed even after SetSize, because MarkRows ignores a raster whose block does not exist yet.
    MarkAllRows();
    usedRows_ = -1;
}

std::uint32_t RASTER_BUFFER::ColumnOfByte(std::size_t offset) const {
    return stride_ == 0 ? 0 : static_cast<std::uint32_t>(offset % stride_) * 8;
}

std::size_t RASTER_BUFFER::NextNonZeroByte(std::size_t offset) const {
    const std::size_t end = MarkedEnd();
    if (bits_.empty() || offset >= end) {
        return npos;
    }
    // Bytes before the marked rows are zero and can be passed over. MarkedEnd is never below
    // MarkedBegin, so the count below cannot wrap.
    offset = std::max(offset, MarkedBegin());
    const std::uint8_t* found = FindNonZeroByte(bits_.data() + offset, end - offset);
    return found == nullptr ? npos : static_cast<std::size_t>(found - bits_.data());
}

// Both ends are inclusive. For 5..18 the first byte gets the mask 0x07, the middle byte is filled
// whole and the last gets 0xE0.
void RASTER_BUFFER::WriteSpan(std::int32_t row, std::int32_t x1, std::int32_t x2, bool set) {
    if (bits_.empty() || row < 0 || row >= rows_ || width_ == 0) {
        return;
    }
    const std::uint32_t from = static_cast<std::uint32_t>(std::max(x1, 0));
    const std::uint32_t to =
        static_cast<std::uint32_t>(std::min<std::int64_t>(x2, std::int64_t{width_} - 1));
    // A negative x2 turns into a huge unsigned value above, so it has to be tested by its sign.
    if (x2 < 0 || from > to) {
        return;
    }
    std::uint8_t* line = bits_.data() + static_cast<std::size_t>(row) * stride_;
    const std::uint32_t first = from / 8;
    const std::uint32_t last = to / 8;
    const auto apply = [set](std::uint8_t& byte, std::uint8_t mask) {
        byte =
            set ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
    };
    if (first == last) {
        // Both ends in one byte need both masks at once: 2..5 gives 0x3F & 0xFC = 0x3C.
        apply(line[first], static_cast<std::uint8_t>(FromBitMask(from) & UpToBitMask(to)));
    } else {
        apply(line[first], FromBitMask(from));
        std::memset(line + first + 1, set ? 0xFF : 0, last - first - 1);
        apply(line[last], UpToBitMask(to));
    }
    if (set) {
        MarkRows(row, row + 1);
    }
    usedRows_ = -1;
}

void RASTER_BUFFER::SetSpan(std::int32_t row, std::int32_t x1, std::int32_t x2) {
    WriteSpan(row, x1, x2, true);
}

void RASTER_BUFFER::ClearSpan(std::int32_t row, std::int32_t x1, std::int32_t x2) {
    WriteSpan(row, x1, x2, false);
}

void RASTER_BUFFER::OrBlockBits(std::int32_t column, std::int32_t row, const std::uint8_t* bits,
                                std::uint32_t width, std::uint32_t rowBytes, std::uint32_t rows) {
    if (bits_.empty() || width == 0) {
        return;
    }
    // The block's rows that fall on the raster's.
    const std::int64_t from = std::max<std::int64_t>(0, -std::int64_t{row});
    // For row -3, a block of 10 rows and a raster of 5, from is 3 and to is 8, so block rows 3..7
    // land on raster rows 0..4.
    const std::int64_t to = std::min<std::int64_t>(rows, std::int64_t{rows_} - row);
    if (from >= to || column >= std::int64_t{width_} || std::int64_t{column} + width <= 0) {
        return;
    }
    usedRows_ = -1;
    MarkRows(static_cast<std::int32_t>(row + from), static_cast<std::int32_t>(row + to));
    bits += static_cast<std::size_t>(from) * rowBytes;
    if (column < 0 || std::int64_t{column} + width > width_) {
        // Clipped: the set runs as spans.
        const auto set = [](const std::uint8_t* line, std::uint32_t at) {
            return (line[at / 8] & (0x80U >> (at % 8))) != 0;
        };
        for (std::int64_t y = row + from; y < row + to; ++y, bits += rowBytes) {
            for (std::uint32_t x = 0; x < width; ++x) {
                if (!set(bits, x)) {
                    continue;
                }
                std::uint32_t end = x;
                while (end + 1 < width && set(bits, end + 1)) {
                    ++end;
                }
                WriteSpan(static_cast<std::int32_t>(y),
                          static_cast<std::int32_t>(std::int64_t{column} + x),
                          static_cast<std::int32_t>(std::int64_t{column} + end), true);
                // The loop's own step then moves to the pixel after the run.
                x = end;
            }
        }
        return;
    }
    // Within the width, so the byte after the last one written lies within
    // the stride's padding and receives no set bit.
    const std::uint32_t bytes = (width + 7) / 8;
    // Column 13 starts at byte 1 with shift 5: a block byte 0xFF puts 0x07 there and carries 0xF8
    // into byte 2. With shift 0 the carry is always 0, so aligned blocks need no case of their
    // own.
    const std::uint32_t shift = static_cast<std::uint32_t>(column) % 8;
    std::uint8_t* line = bits_.data() + static_cast<std::size_t>(row + from) * stride_ +
                         static_cast<std::uint32_t>(column) / 8;
    for (std::int64_t r = from; r < to; ++r, bits += rowBytes, line += stride_) {
        std::uint32_t carry = 0;
        for (std::uint32_t i = 0; i < bytes; ++i) {
            // Whole bytes are ORed in without a mask for the block's width, so the caller must
            // leave the bits beyond it clear.
            line[i] = static_cast<std::uint8_t>(line[i] | (bits[i] >> shift) | carry);
            carry = (static_cast<std::uint32_t>(bits[i]) << (8 - shift)) & 0xFFU;
        }
        line[bytes] = static_cast<std::uint8_t>(line[bytes] | carry);
    }
}

const std::uint8_t* FindNonZeroByte(const std::uint8_t* first, std::size_t count) {
    const std::uint8_t* end = first + count;
    const std::uint8_t* found = std::find_if(first, end, [](std::uint8_t b) { return b != 0; });
    // A count of 0 also ends here and gives null.
    return found == end ? nullptr : found;
}

} // namespace kv::view
