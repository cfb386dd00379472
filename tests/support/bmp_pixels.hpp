#pragma once

// The set pixels of a one-bit picture, for tests of the bitmap export.
#include "foundation/files/bmp_files.hpp"

#include <cstdint>

namespace kv {

// Palette index 1.
inline std::uint64_t SetPixels(const BMP_IMAGE& image) {
    std::uint64_t count = 0;
    for (std::int32_t y = 0; y < image.info.height; ++y) {
        for (std::int32_t x = 0; x < image.info.width; ++x) {
            count += static_cast<std::uint64_t>(BmpPixelIndex(image, x, y));
        }
    }
    return count;
}

} // namespace kv
