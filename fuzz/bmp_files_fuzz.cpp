// Bitmap files: any bytes parse without reading outside them, and what parses
// has pixels for every row and column, writes back when its depth allows and
// builds the import's copper raster with its blank border.
#include "foundation/files/bmp_files.hpp"
#include "fuzz_check.hpp"
#include "io/bitmap/bitmap_copper.hpp"

#include <algorithm>

namespace {

// Larger rasters cost a run too long to teach anything more.
constexpr std::uint64_t kLargestRaster = std::uint64_t{1} << 22;

void CheckCopperRaster(const kv::BMP_IMAGE& image) {
    const kv::BMP_INFO& info = image.info;
    const std::uint64_t bytes = kv::CopperRasterBytes(info.width, info.height);
    if (!kv::IsImportedBitmapDepth(info.bitCount) || bytes > kLargestRaster) {
        return;
    }
    for (const bool darker : {false, true}) {
        const std::optional<kv::COPPER_RASTER> raster =
            kv::BuildCopperRaster(image, {.darker = darker, .whiteStartsAt = 20.0});
        KV_FUZZ_CHECK(raster && raster->bits.size() == bytes);
        const kv::PACKED_RASTER packed = raster->Packed();
        for (std::int32_t x = 0; x < packed.width; ++x) {
            KV_FUZZ_CHECK(!packed.Dark(x, 0) && !packed.Dark(x, packed.height - 1));
        }
        for (std::int32_t row = 0; row < packed.height; ++row) {
            KV_FUZZ_CHECK(!packed.Dark(0, row) && !packed.Dark(packed.width - 1, row));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<kv::BMP_IMAGE> image = kv::ParseBitmapFile(kv::fuzz::TextOf(data, size));
    if (!image) {
        return 0;
    }
    const kv::BMP_INFO& info = image->info;
    KV_FUZZ_CHECK(info.height > 0);
    KV_FUZZ_CHECK(image->pixels.size() == kv::BmpRowBytes(info.width, info.bitCount) *
                                              static_cast<std::size_t>(info.height));
    const kv::BmpColour corner = kv::BmpPixelColour(*image, info.width - 1, info.height - 1);
    const kv::BmpColour origin = kv::BmpPixelColour(*image, 0, 0);
    if (info.bitCount != 16 && info.bitCount != 32 && image->palette.size() <= 256) {
        const std::optional<std::string> again = kv::BmpFileBytes(*image, 0);
        KV_FUZZ_CHECK(again.has_value());
        const std::optional<kv::BMP_IMAGE> back = kv::ParseBitmapFile(*again);
        KV_FUZZ_CHECK(back && back->pixels == image->pixels);
        KV_FUZZ_CHECK(kv::BmpPixelColour(*back, 0, 0) == origin);
        KV_FUZZ_CHECK(kv::BmpPixelColour(*back, info.width - 1, info.height - 1) == corner);
    }
    CheckCopperRaster(*image);
    return 0;
}
