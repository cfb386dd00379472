/*
 * Serialises the D-code records and the tool table into byte images with fixed offsets. Fields are
 * stored one by one in little-endian order instead of copying the structures, so the layout
 * doesn't depend on the compiler's padding or the host's byte order. The whole D-code table is the
 * single-record image repeated in index order.
 */
#include "board/tables/table_images.hpp"

#include "foundation/containers/little_endian.hpp"

#include <cstring>

namespace kv {

namespace {

// The plus 1 keeps record 0 distinct from a zero word: a custom shape in record 5 gives 6. Shapes
// without a block or custom name pass their own data word through.
std::uint32_t DataWordImage(const DC_SHAPE& shape, std::uint32_t index) {
    const bool ownsBlock = shape.thermal || shape.custom || !shape.customName.empty();
    return ownsBlock ? index + 1 : shape.data;
}

} // namespace

std::array<std::uint8_t, kDixDescSize> DixDescImage(const DCODE_TABLE& table, std::uint32_t index) {
    // Zeroing matters: bytes 20-23, 36-39, 50-55 and 60-63 are not stored below and must come out
    // the same each time.
    std::array<std::uint8_t, kDixDescSize> image{};
    const DIX_DESC& record = table.Record(index);
    std::uint8_t* p = image.data();
    StoreLe32(p + 0, record.number);
    StoreLe32(p + 4, record.marks);
    StoreLe32(p + 8, record.flashCount);
    StoreLe32(p + 12, record.straightCount);
    StoreLe32(p + 16, record.arcCount);
    StoreLe32(p + 24, DataWordImage(record.shape, index));
    StoreLe32(p + 28, static_cast<std::uint32_t>(record.shape.x));
    StoreLe32(p + 32, static_cast<std::uint32_t>(record.shape.y));
    StoreLeDouble(p + 40, record.shape.rotation);
    p[48] = record.shape.kind;
    p[49] = record.shape.secondary;
    StoreLe32(p + 56, record.transcodeLink);
    return image;
}

std::vector<std::uint8_t> DCodeTableImage(const DCODE_TABLE& table) {
    std::vector<std::uint8_t> image((kMaxDCodes + 1) * kDixDescSize);
    for (std::uint32_t index = 0; index <= kMaxDCodes; ++index) {
        const auto record = DixDescImage(table, index);
        std::memcpy(image.data() + index * kDixDescSize, record.data(), kDixDescSize);
    }
    return image;
}

std::vector<std::uint8_t> ToolTableImage(const NC_TOOL_TABLE& table) {
    std::vector<std::uint8_t> image(kToolTableImageSize);
    std::uint8_t* p = image.data();
    for (std::size_t t = 0; t < 256; ++t) {
        StoreLe32(p + 4 * t, table.useCount[t]);
        StoreLe32(p + 1024 + 4 * t, static_cast<std::uint32_t>(table.diameter[t]));
        p[2048 + t] = table.type[t];
        // Each tool's block is 48 bytes, five doubles and two words. 256 of them from 2304 end at
        // 14592, where the single flag byte brings the image to 14593.
        std::uint8_t* params = p + 2304 + 48 * t;
        for (std::size_t i = 0; i < 5; ++i) {
            StoreLeDouble(params + 8 * i, table.params[t].p[i]);
        }
        StoreLe32(params + 40, static_cast<std::uint32_t>(table.params[t].q));
        StoreLe32(params + 44, table.params[t].units);
    }
    p[14592] = table.diametersChanged;
    return image;
}

} // namespace kv
