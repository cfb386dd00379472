#pragma once

#include "view/render/pixel_writers.hpp"
#include "view/render/render_target.hpp"

#include <QImage>
#include <QSize>
#include <functional>
#include <utility>

namespace kv::view {

// The view window's picture: an RGB32 image at device pixels, one raster
// pixel per device pixel. Colours arrive as 0x00BBGGRR and are turned into
// the image's 0x00RRGGBB once per call; the alpha byte stays 0xFF, so every
// XOR writer leaves the image as it was when it runs twice.
class VIEW_SURFACE final : public RENDER_TARGET {
public:
    // A new size clears the picture; an image that cannot be had leaves the
    // surface empty, and transfers then report that they made no bitmap.
    void Resize(QSize devicePixels, qreal devicePixelRatio);
    const QImage& Image() const { return image_; }
    // The picture handed over whole, the surface left empty.
    QImage TakeImage() { return std::exchange(image_, QImage()); }
    // Runs after every drawing call, so that the window can show what an
    // overlay drew between two paints.
    void SetChangeHandler(std::function<void()> changed) { changed_ = std::move(changed); }

    BlitResult Blit(const std::uint8_t* bits, std::uint32_t stride, std::uint32_t pixelWidth,
                    std::int32_t rows, std::int32_t x, std::int32_t y, BlitOp op) override;
    lPOINT Size() const override;
    void FillBackground(std::uint32_t colour) override;
    void SetTransferColour(std::uint32_t colour) override;
    void OrPattern(std::uint32_t colour, const std::uint8_t* pattern) override;
    void XorSpan(std::int32_t row, std::int32_t x1, std::int32_t x2, std::uint32_t colour) override;
    void XorLine(const END_PTS& pixels, std::uint32_t colour) override;
    void XorBits(const std::uint8_t* bits, std::uint32_t stride, std::uint32_t pixelWidth,
                 std::int32_t rows, std::int32_t x, std::int32_t y, std::uint32_t colour) override;
    // The text drawn white on black without antialiasing into a small image,
    // whose lit pixels XOR the colour into the surface.
    void XorLabel(lPOINT at, std::string_view text, std::uint32_t colour) override;
    // A bold sans font of 12 points.
    void OpaqueLabel(lPOINT at, std::string_view text, std::uint32_t textColour,
                     std::uint32_t boxColour, std::int32_t margin) override;

private:
    PIXEL_WORDS Words();
    void Changed() const;

    QImage image_;
    std::uint32_t background_ = 0;
    std::uint32_t transferColour_ = 0;
    std::function<void()> changed_;
};

// 0x00BBGGRR as the image's 0x00RRGGBB.
std::uint32_t ToImageColour(std::uint32_t colour);

} // namespace kv::view
