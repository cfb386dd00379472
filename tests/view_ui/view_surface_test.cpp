#include "view/ui/view_surface.hpp"

#include <QImage>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace kv::view {
namespace {

constexpr std::uint32_t kRed = 0x0000FF;  // 0x00BBGGRR
constexpr std::uint32_t kBlue = 0xFF0000; // 0x00BBGGRR

// A 40 x 30 surface on a dark grey background with a red cross-hatch, so
// XOR writers meet pixels of every kind.
class ViewSurfaceTest : public ::testing::Test {
protected:
    ViewSurfaceTest() {
        surface.Resize(QSize(40, 30), 1.0);
        surface.FillBackground(0x202020);
        surface.OrPattern(kRed, kHatch.data());
    }

    static constexpr std::array<std::uint8_t, 8> kHatch = {0x81, 0x42, 0x24, 0x18,
                                                           0x18, 0x24, 0x42, 0x81};
    VIEW_SURFACE surface;
};

// Every XOR writer run twice leaves every byte as it was, lines and spans
// that leave the image included, and its first run changes something.
TEST_F(ViewSurfaceTest, XorWritersTwiceRestoreEveryByte) {
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"line",
         [&] {
             surface.XorLine({{-5, 3}, {50, 27}}, 0xC0C0C0);
         }},
        {"steep line",
         [&] {
             surface.XorLine({{7, -10}, {9, 40}}, 0x0000C0);
         }},
        {"span", [&] { surface.XorSpan(4, -3, 60, 0xC0C0C0); }},
        {"span off the image", [&] { surface.XorSpan(30, 0, 39, 0xC0C0C0); }},
        {"label",
         [&] {
             surface.XorLabel({2, 2}, "1888.888888", 0xC0C0C0);
         }},
        {"label across the edge",
         [&] {
             surface.XorLabel({30, 25}, "12.5", 0xC0C0C0);
         }},
    };
    for (const Case& c : cases) {
        const QImage before = surface.Image().copy();
        c.draw();
        if (std::string_view(c.name) != "span off the image") {
            EXPECT_NE(surface.Image(), before) << c.name;
        }
        c.draw();
        EXPECT_EQ(surface.Image(), before) << c.name;
        EXPECT_EQ(surface.Image().pixel(0, 0) >> 24, 0xFFU) << c.name;
    }
}

// A transfer gives set bits the transfer colour and clear bits the
// background, OR or XOR with what is there; pixels beyond the surface are
// dropped. Colours arrive as 0x00BBGGRR.
TEST_F(ViewSurfaceTest, TransfersColourSetBitsAndDropWhatLiesBeyond) {
    surface.FillBackground(0);
    surface.SetTransferColour(kRed);
    const std::array<std::uint8_t, 8> bits = {0xF0, 0x00, 0x00, 0x01,  // row 0: x 0-3, x 31
                                              0x00, 0x00, 0x00, 0x00}; // row 1: nothing
    EXPECT_EQ(surface.Blit(bits.data(), 4, 32, 2, 10, 28, BlitOp::kPaint), BlitResult::kDone);
    const QImage& image = surface.Image();
    EXPECT_EQ(image.pixel(10, 28), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(13, 28), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(14, 28), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(10, 29), qRgb(0, 0, 0));

    surface.SetTransferColour(kBlue);
    EXPECT_EQ(surface.Blit(bits.data(), 4, 32, 1, 12, 28, BlitOp::kInvert), BlitResult::kDone);
    EXPECT_EQ(image.pixel(11, 28), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(12, 28), qRgb(255, 0, 255));
    EXPECT_EQ(image.pixel(15, 28), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(12, 28) >> 24, 0xFFU);
}

// A surface whose image could not be had makes no bitmap, so the renderer
// reports error 174 and ends the pass; nothing is written.
TEST(ViewSurfaceEmptyTest, AnEmptySurfaceMakesNoBitmap) {
    VIEW_SURFACE surface;
    surface.Resize(QSize(0, 0), 1.0);
    const std::uint8_t bits[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(surface.Blit(bits, 4, 32, 1, 0, 0, BlitOp::kPaint), BlitResult::kNoBitmap);
    surface.FillBackground(kRed);
    surface.XorLine({{0, 0}, {5, 5}}, kRed);
    surface.XorLabel({0, 0}, "1", kRed);
    EXPECT_EQ(surface.Size(), (lPOINT{0, 0}));
}

} // namespace
} // namespace kv::view
