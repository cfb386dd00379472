/*
 * Reduces a parsed bitmap to a one-bit copper raster and converts its resolution to a pixel size
 * in database units. BuildCopperRaster compares the brightness of each pixel with one threshold,
 * computed once from the depth, the palette and the rule, and sets the bits of the copper pixels.
 * CopperRowBytes gives the row length both for the size estimate and for the row addresses, so the
 * two stay in step.
 */
#include "io/bitmap/bitmap_copper.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

namespace {

constexpr std::int32_t kDefaultPixelsPerMetre = 5000;

std::size_t CopperRowBytes(std::int32_t width) {
    return PACKED_RASTER::RowBytes(width + 2);
}

// The brightness above which a pixel is light: channels x 256 x the percent,
// tripled when each value is a palette entry's red + green + blue.
int LightThreshold(int channels, bool palette, double whiteStartsAt) {
    // At 20 percent, 24-bit pixels and palette entries get 768 * 20 / 100 = 153.6, rounded to 154,
    // against sums up to 765; an 8-bit image without a palette gets 51.2, rounded to 51, against
    // bytes up to 255.
    const int factor = (palette ? 3 : 1) * channels;
    return RoundToInt(factor * 256 * whiteStartsAt / 100);
}

// The sum of the pixel's channels: an indexed pixel's entry (a byte beyond
// the table as itself), a deeper pixel's red, green and blue.
int Brightness(const BMP_IMAGE& image, std::int32_t x, std::int32_t y) {
    if (image.info.bitCount == 8) {
        const int index = BmpPixelIndex(image, x, y);
        if (static_cast<std::size_t>(index) >= image.palette.size()) {
            return index;
        }
        const BmpColour& entry = image.palette[static_cast<std::size_t>(index)];
        return entry.red + entry.green + entry.blue;
    }
    const BmpColour colour = BmpPixelColour(image, x, y);
    return colour.red + colour.green + colour.blue;
}

} // namespace

BITMAP_COPPER_RULE BitmapCopperRuleFromSettings() {
    const CAM_SETTINGS& settings = CamSettings();
    return {.darker =
                (settings.Get(settings::kBitmapCopperFlags) & settings::kBitmapCopperIsDarker) != 0,
            .whiteStartsAt = settings.Get(settings::kBitmapWhiteThreshold)};
}

bool IsImportedBitmapDepth(int bitCount) {
    return bitCount == 1 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

std::uint64_t CopperRasterBytes(std::int32_t width, std::int32_t height) {
    return static_cast<std::uint64_t>(CopperRowBytes(width)) *
           (static_cast<std::uint64_t>(height) + 2);
}

std::optional<COPPER_RASTER> BuildCopperRaster(const BMP_IMAGE& image, BITMAP_COPPER_RULE rule) {
    const BMP_INFO& info = image.info;
    if (!IsImportedBitmapDepth(info.bitCount)) {
        return std::nullopt;
    }
    COPPER_RASTER raster;
    raster.width = info.width + 2;
    raster.height = info.height + 2;
    const std::size_t rowBytes = CopperRowBytes(info.width);
    // The zero fill supplies the blank border, as the loops below write only inside it. The size
    // is not limited here, so a caller has to check CopperRasterBytes first.
    raster.bits.assign(static_cast<std::size_t>(CopperRasterBytes(info.width, info.height)), 0);
    const bool indexed = info.bitCount == 8 && !image.palette.empty();
    const int channels = info.bitCount == 8 ? 1 : 3;
    const int threshold = LightThreshold(channels, indexed, rule.whiteStartsAt);
    for (std::int32_t y = 0; y < info.height; ++y) {
        std::uint8_t* row = raster.bits.data() + (static_cast<std::size_t>(y) + 1) * rowBytes;
        for (std::int32_t x = 0; x < info.width; ++x) {
            const bool light = info.bitCount == 1 ? BmpPixelIndex(image, x, y) != 0
                                                  : Brightness(image, x, y) > threshold;
            // Without darker the light pixels are copper, with it the others. This holds for
            // one-bit images too, where darker makes the clear bits copper.
            if (light != rule.darker) {
                // The border shifts image pixel x = 0 to mask 0x40 of byte 0, and x = 7 to mask
                // 0x80 of byte 1.
                const auto column = static_cast<std::uint32_t>(x) + 1;
                row[column / 8] |= static_cast<std::uint8_t>(0x80U >> (column % 8));
            }
        }
    }
    return raster;
}

double BitmapPixelSize(std::int32_t pixelsPerMetre) {
    const double perMetre = pixelsPerMetre > 0 ? pixelsPerMetre : kDefaultPixelsPerMetre;
    // At 5000 pixels a metre a pixel is 200 times ResolutionFactor() in a metric database, and 200
    // / 2.54 = 78.74 times it otherwise.
    const double unitsPerMetre = ResolutionFactor() * 1.0e6 / (MetricDatabase() ? 1.0 : 2.54);
    return unitsPerMetre / perMetre;
}

} // namespace kv
