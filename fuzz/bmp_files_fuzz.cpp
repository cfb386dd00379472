// Bitmap files: any bytes parse without reading outside them, and what parses
// has pixels for every row and column and writes back when its depth allows.
#include "foundation/files/bmp_files.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<kv::BMP_IMAGE> image = kv::ParseBitmapFile(kv::fuzz::TextOf(data, size));
    if (!image) {
        return 0;
    }
    const kv::BMP_INFO& info = image->info;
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
    return 0;
}
