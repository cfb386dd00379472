/*
 * Implements the drawing calls of a render target on a QImage. Incoming colours are byte-swapped
 * first; then most calls take a fresh PIXEL_WORDS description of the image, let the pixel writers
 * change the words in place, and finish with Changed() so that the window can repaint. The labels
 * are the exception, as their text is painted by QPainter. FillBackground and SetTransferColour
 * also leave state behind that later Blit calls use, so they have to come before the transfers
 * they are meant for.
 */
#include "view/ui/view_surface.hpp"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>

namespace kv::view {

namespace {

// The alpha byte of an RGB32 pixel, handed to the pixel writers with the words.
constexpr std::uint32_t kOpaque = 0xFF000000U;
constexpr int kOpaqueLabelPoints = 12;

} // namespace

// Swaps the lowest and the third byte and drops the top one: 0x00112233 becomes 0x00332211.
// Applied twice it gives the colour back.
std::uint32_t ToImageColour(std::uint32_t colour) {
    return ((colour & 0xFFU) << 16) | (colour & 0xFF00U) | ((colour >> 16) & 0xFFU);
}

void VIEW_SURFACE::Resize(QSize devicePixels, qreal devicePixelRatio) {
    image_ = QImage(devicePixels, QImage::Format_RGB32);
    if (image_.isNull()) {
        return;
    }
    // With the ratio set, drawing the image at the window's origin puts one image pixel on one
    // device pixel.
    image_.setDevicePixelRatio(devicePixelRatio);
    image_.fill(Qt::black);
}

// The pointer holds only while the image is neither resized nor handed over, so each call asks
// anew. The stride is in words, not bytes: 7680 bytes per line give 1920.
PIXEL_WORDS VIEW_SURFACE::Words() {
    if (image_.isNull()) {
        return {};
    }
    return {reinterpret_cast<std::uint32_t*>(image_.bits()), image_.width(), image_.height(),
            static_cast<std::size_t>(image_.bytesPerLine()) / sizeof(std::uint32_t), kOpaque};
}

void VIEW_SURFACE::Changed() const {
    if (changed_) {
        changed_();
    }
}

BlitResult VIEW_SURFACE::Blit(const std::uint8_t* bits, std::uint32_t stride,
                              std::uint32_t pixelWidth, std::int32_t rows, std::int32_t x,
                              std::int32_t y, BlitOp op) {
    if (image_.isNull()) {
        return BlitResult::kNoBitmap;
    }
    // Both colours were swapped when they were set, so they go in as they are.
    BlitBitsToWords(Words(), bits, stride, pixelWidth, rows, x, y, op, transferColour_,
                    background_);
    Changed();
    return BlitResult::kDone;
}

lPOINT VIEW_SURFACE::Size() const {
    return {image_.width(), image_.height()};
}

void VIEW_SURFACE::FillBackground(std::uint32_t colour) {
    // The colour is stored as well as painted, because Blit passes it on.
    background_ = ToImageColour(colour);
    FillWords(Words(), background_);
    Changed();
}

void VIEW_SURFACE::SetTransferColour(std::uint32_t colour) {
    // Nothing is drawn here, so the change handler is not called.
    transferColour_ = ToImageColour(colour);
}

void VIEW_SURFACE::OrPattern(std::uint32_t colour, const std::uint8_t* pattern) {
    OrPatternWords(Words(), ToImageColour(colour), pattern);
    Changed();
}

void VIEW_SURFACE::XorSpan(std::int32_t row, std::int32_t x1, std::int32_t x2,
                           std::uint32_t colour) {
    XorSpanWords(Words(), row, x1, x2, ToImageColour(colour));
    Changed();
}

void VIEW_SURFACE::XorBits(const std::uint8_t* bits, std::uint32_t stride, std::uint32_t pixelWidth,
                           std::int32_t rows, std::int32_t x, std::int32_t y,
                           std::uint32_t colour) {
    if (image_.isNull()) {
        return;
    }
    // The colour goes in directly, which leaves the stored transfer colour untouched for the next
    // Blit.
    BlitBitsToWords(Words(), bits, stride, pixelWidth, rows, x, y, BlitOp::kInvert,
                    ToImageColour(colour), 0);
    Changed();
}

void VIEW_SURFACE::XorLine(const END_PTS& pixels, std::uint32_t colour) {
    XorLineWords(Words(), pixels, ToImageColour(colour));
    Changed();
}

void VIEW_SURFACE::XorLabel(lPOINT at, std::string_view text, std::uint32_t colour) {
    if (text.empty() || image_.isNull()) {
        return;
    }
    const QString label = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QFont font;
    // Any lit pixel counts in full below, so grey edges from antialiasing would thicken the
    // letters.
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    QImage glyphs(metrics.horizontalAdvance(label), metrics.height(), QImage::Format_RGB32);
    glyphs.fill(Qt::black);
    {
        // The inner scope ends the painter before the glyph pixels are read.
        QPainter painter(&glyphs);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(0, metrics.ascent(), label);
    }
    const PIXEL_WORDS words = Words();
    const std::uint32_t xorColour = ToImageColour(colour);
    for (int y = 0; y < glyphs.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(glyphs.constScanLine(y));
        for (int x = 0; x < glyphs.width(); ++x) {
            // Sums in 64 bits cannot overflow for a position near the 32-bit limits, and the test
            // below then cuts off what lies outside the image.
            const std::int64_t px = std::int64_t{at.x} + x;
            const std::int64_t py = std::int64_t{at.y} + y;
            // The mask drops the alpha byte, which is set in black pixels too and would make them
            // all count as lit.
            if ((row[x] & 0x00FFFFFFU) != 0 && px >= 0 && py >= 0 && px < words.width &&
                py < words.height) {
                XorPixelWord(words, static_cast<std::int32_t>(px), static_cast<std::int32_t>(py),
                             xorColour);
            }
        }
    }
    Changed();
}

void VIEW_SURFACE::OpaqueLabel(lPOINT at, std::string_view text, std::uint32_t textColour,
                               std::uint32_t boxColour, std::int32_t margin) {
    if (text.empty() || image_.isNull()) {
        return;
    }
    const QString label = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QFont font(QStringLiteral("Sans"));
    font.setPointSize(kOpaqueLabelPoints);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The position is the text's top left and the margin grows the box around it: at (10, 10) with
    // margin 2, a text of 50 x 16 gets a box of 54 x 20 from (8, 8).
    const QRect box(at.x - margin, at.y - margin, metrics.horizontalAdvance(label) + 2 * margin,
                    metrics.height() + 2 * margin);
    QPainter painter(&image_);
    painter.fillRect(box, QColor::fromRgb(ToImageColour(boxColour)));
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(ToImageColour(textColour)));
    // drawText expects the baseline, which lies one ascent below the top.
    painter.drawText(at.x, at.y + metrics.ascent(), label);
    // The painter is finished before the handler hears of the change.
    painter.end();
    Changed();
}

} // namespace kv::view
