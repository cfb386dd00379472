#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv::view {

// How a transfer combines a raster's set pixels with what the target shows.
enum class BlitOp : std::uint8_t {
    kPaint = 0,  // OR
    kInvert = 1, // XOR
    kCopy = 2,
};

// What a transfer target answers.
enum class BlitResult : std::uint8_t {
    kDone = 0,
    kNoBitmap = 1,        // the monochrome image could not be made
    kNoDeviceContext = 2, // nothing to draw it with
};

// Where a 1-bit raster is transferred: the view's surface, a printer page.
// rows rows of stride bytes, MSB-first, pixelWidth pixels of each drawn.
// The view's surface implements it.
class RASTER_BLIT_TARGET {
public:
    virtual BlitResult Blit(const std::uint8_t* bits, std::uint32_t stride,
                            std::uint32_t pixelWidth, std::int32_t rows, std::int32_t x,
                            std::int32_t y, BlitOp op) = 0;

protected:
    ~RASTER_BLIT_TARGET() = default;
};

// A raster of one bit per pixel: rows top first, each stride bytes, pixel
// 8k + j of a row in bit 7 - j of byte k. Rows are padded to whole 32-bit
// words and carry one spare word; the block holds at least one spare byte.
// Operations on two rasters refuse (false, nothing changed) unless both have
// the same geometry or the receiver has no bits yet, so no block is ever read
// or written beyond its own size. UI thread, like the view.
class RASTER_BUFFER {
public:
    // Width and height in pixels; throws "Cannot allocate more that 4G bytes"
    // when the bytes overflow 32 bits. Allocates nothing; the old bits stay
    // until the next Clear or Reallocate.
    void SetSize(std::uint32_t width, std::uint32_t height);
    // SetSize; when maxMegabytes is nonzero and the bytes exceed it, a square
    // of round(sqrt(8 x maxMegabytes) x 1024) pixels instead.
    void SetSizeCapped(std::uint32_t width, std::uint32_t height, std::uint32_t maxMegabytes);
    // Frees the bits; size 0, both flags cleared.
    void End();

    // size = stride x rows; new, uncleared bits.
    void Reallocate();
    // Allocates when there are no bits; all bytes 0.
    void Clear();
    // 1 + the last row holding a set bit (0 when blank), cached.
    std::int32_t UsedRows();

    // The used rows to the target with the operation, then the raster
    // cleared. A blank raster draws nothing and gives true. Error 174 when
    // the target cannot make the image.
    bool BlitTo(RASTER_BLIT_TARGET& target, BlitOp op, std::int32_t x, std::int32_t y);

    // this is the accumulator: the source merged in (a scratch source clears,
    // others OR or move in), then the source cleared. See the .cpp for
    // keepScratch.
    bool CombineFrom(RASTER_BUFFER& source, bool scratchAsPaint, bool keepScratch);
    // The destination takes these bits; these take the destination's old
    // bits, cleared.
    bool MoveInto(RASTER_BUFFER& destination);
    // this ^= other; destination |= this; destination &= ~this.
    bool XorFrom(const RASTER_BUFFER& other);
    bool OrInto(RASTER_BUFFER& destination) const;
    bool ClearFrom(RASTER_BUFFER& destination) const;
    // Exchanges the bits; an empty raster first takes the other's geometry.
    bool SwapBits(RASTER_BUFFER& other);

    // Set pixels among the first width pixels of each used row.
    std::uint64_t CountSetPixels();
    void InvertWithinWidth();
    void InvertAll();
    bool HasAnySet() const;
    void SetPixel(std::uint32_t x, std::uint32_t y, bool on);
    bool GetPixel(std::uint32_t x, std::uint32_t y) const;
    // Pixel x trades places with paddedWidth - 1 - x in every row.
    void MirrorRows();
    // Repacks the rows to (width rounded up to alignBits) / 8 bytes.
    void Realign(std::uint32_t alignBits);
    // rowBytes of each row to out, contiguous; returns the end of the copy.
    std::uint8_t* CopyRowsTo(std::uint8_t* out, std::uint32_t rowBytes) const;
    // Each byte of used row r ANDed with the low byte of pattern[r mod 8].
    void ApplyPattern(const std::uint16_t (&pattern)[8]);
    // Clears rows 0 and lastRow, and the first and last pixel of the stride
    // of the rows between.
    void ClearBorder(std::int32_t lastRow);
    // Sized to width x height and filled from rows of rowBytes bytes.
    void FromBits(const std::uint8_t* bits, std::uint32_t width, std::uint32_t height,
                  std::uint32_t rowBytes);

    // The column of the byte at offset, and the first nonzero byte from
    // offset on (npos when none).
    std::uint32_t ColumnOfByte(std::size_t offset) const;
    std::size_t NextNonZeroByte(std::size_t offset) const;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Writes of whole spans, the painter's and the rasterisers' way in; the
    // span is clipped to the width and the rows.
    void SetSpan(std::int32_t row, std::int32_t x1, std::int32_t x2);
    void ClearSpan(std::int32_t row, std::int32_t x1, std::int32_t x2);
    // A block of bits ORed in with its top left pixel at (column, row),
    // clipped as spans are: rows of rowBytes, eight pixels a byte, the first
    // the high bit, none set beyond width.
    void OrBlockBits(std::int32_t column, std::int32_t row, const std::uint8_t* bits,
                     std::uint32_t width, std::uint32_t rowBytes, std::uint32_t rows);

    bool SameGeometry(const RASTER_BUFFER& other) const;
    bool HasBits() const { return !bits_.empty(); }
    const std::uint8_t* Bits() const { return bits_.data(); }
    // Writes through this pointer may land anywhere, so every row counts as
    // written until the next clear.
    std::uint8_t* Bits() {
        MarkAllRows();
        return bits_.data();
    }
    std::uint32_t Size() const { return size_; }
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    std::uint32_t PaddedWidth() const { return paddedWidth_; }
    std::int32_t Rows() const { return rows_; }
    std::uint32_t Stride() const { return stride_; }
    std::int32_t CachedUsedRows() const { return usedRows_; }

    bool hasData = false;
    bool scratch = false;
    bool blitPending = false;

private:
    void TakeGeometry(const RASTER_BUFFER& other);
    void ClearBytes();
    void MarkRows(std::int32_t top, std::int32_t end);
    void MarkAllRows() { MarkRows(0, rows_); }
    void UnmarkRows() { setTop_ = setEnd_ = 0; }
    // The byte range of the marked rows.
    std::size_t MarkedBegin() const { return static_cast<std::size_t>(setTop_) * stride_; }
    std::size_t MarkedEnd() const;
    // Sets or clears the span's bits, clipped to the row.
    void WriteSpan(std::int32_t row, std::int32_t x1, std::int32_t x2, bool set);

    std::vector<std::uint8_t> bits_;
    std::uint32_t size_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t paddedWidth_ = 0;
    std::int32_t rows_ = 0;
    std::uint32_t stride_ = 0;
    std::int32_t usedRows_ = -1;
    // Rows [setTop_, setEnd_) hold every set bit: writes widen the range and
    // clears empty it, so merging, clearing and searching touch only rows
    // that were drawn since the last clear.
    std::int32_t setTop_ = 0;
    std::int32_t setEnd_ = 0;
};

// value rounded up to a multiple of step, a power of two.
constexpr std::uint64_t RoundUpToStep(std::uint64_t value, std::uint64_t step) {
    return (value + step - 1) & ~(step - 1);
}

// The first nonzero byte of the count bytes from first; null when none.
const std::uint8_t* FindNonZeroByte(const std::uint8_t* first, std::size_t count);

} // namespace kv::view
