/*
 * Converts a custom shape's data to and from a flat byte image. The writer fills a zeroed header
 * and appends the primitives, and the reader checks the header and the list before it assigns a
 * single field of the result. Both directions spell out the same byte offsets, so a change of
 * layout has to be made in both.
 */
#include "board/dcodes/custom_shape_blocks.hpp"

#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "foundation/containers/little_endian.hpp"

#include <algorithm>
#include <array>
#include <iterator>

namespace kv {

namespace {

// The name field covers bytes 12 to 42, and byte 43 stays zero ahead of the list header at 44.
constexpr std::size_t kNameAt = 12;
constexpr std::size_t kNameField = 31;

bool IsKnownSummary(std::uint8_t summary) {
    return summary == kSummaryMixed || summary == kSummaryPaintOnly ||
           summary == kSummaryScratchOnly;
}

} // namespace

std::vector<std::uint8_t> CustomShapeBlockImage(const CUSTOM_SHAPE_DATA& data) {
    std::array<std::uint8_t, kCustomBlockHeaderSize> header{};
    header[4] = data.origin;
    header[5] = data.subfile;
    StoreLe32(&header[8], data.size);
    // A longer name is cut, which leaves a zero in the field; the reader rejects a name without
    // one.
    const std::size_t nameLength = std::min(data.name.size(), kCustomNameLimit);
    std::copy_n(data.name.begin(), nameLength, &header[kNameAt]);
    StoreLe32(&header[44], static_cast<std::uint32_t>(data.primitives.size()));
    StoreLe32(&header[48], data.primitiveCount);
    header[52] = data.summary;
    std::vector<std::uint8_t> image(header.begin(), header.end());
    image.reserve(header.size() + data.primitives.size());
    std::ranges::copy(data.primitives, std::back_inserter(image));
    return image;
}

bool ReadCustomShapeBlock(std::span<const std::uint8_t> bytes, CUSTOM_SHAPE_DATA& data) {
    if (bytes.size() < kCustomBlockHeaderSize) {
        return false;
    }
    const std::uint32_t size = LoadLe32(bytes.data() + 44);
    // Subtracting cannot wrap after the length check above, while adding 56 to a huge stored size
    // could where size_t has 32 bits. An input of 100 bytes leaves room for at most 44 bytes of
    // primitives, and bytes after the list are ignored.
    if (size > bytes.size() - kCustomBlockHeaderSize || !IsKnownSummary(bytes[52])) {
        return false;
    }
    const auto name = bytes.subspan(kNameAt, kNameField);
    const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
    if (end == name.end()) {
        return false;
    }
    // The view borrows the input, so the list is checked in place and copied only once it has
    // passed.
    const PRIMITIVE_VIEW list{bytes.subspan(kCustomBlockHeaderSize, size),
                              LoadLe32(bytes.data() + 48), bytes[52]};
    if (!IsPrimitiveListSound(list)) {
        return false;
    }
    data.name.assign(name.begin(), end);
    data.origin = bytes[4];
    data.subfile = bytes[5];
    data.size = LoadLe32(bytes.data() + 8);
    data.primitives.assign(list.bytes.begin(), list.bytes.end());
    data.primitiveCount = list.count;
    data.summary = list.summary;
    return true;
}

} // namespace kv
