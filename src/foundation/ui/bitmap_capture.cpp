/*
 * Converts between Qt images and the program's own bitmap structure, pixel by pixel, to save a
 * widget's picture to a file and to load one back. Palette images keep their indices and colour
 * table; other formats become 24-bit colour. Loading gives a 32-bit image whatever the depth of
 * the bitmap.
 */
#include "foundation/ui/bitmap_capture.hpp"

#include <QPixmap>
#include <QWidget>

namespace kv {

namespace {

BMP_IMAGE IndexedToBmp(const QImage& indexed) {
    // The depth follows the number of colours, not the image format, so an Indexed8 image with two
    // colours or fewer is also stored at 1 bit.
    const int bits = indexed.colorCount() <= 2 ? 1 : 8;
    BMP_IMAGE bitmap = MakeBmpImage(indexed.width(), indexed.height(), bits);
    const QList<QRgb> table = indexed.colorTable();
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        bitmap.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(qRed(table[i])),
                                                       static_cast<std::uint8_t>(qGreen(table[i])),
                                                       static_cast<std::uint8_t>(qBlue(table[i]))};
    }
    for (int y = 0; y < indexed.height(); ++y) {
        for (int x = 0; x < indexed.width(); ++x) {
            // Indices are copied unchanged, which is right only because the palette above keeps
            // the order of the colour table.
            SetBmpPixelIndex(bitmap, x, y, indexed.pixelIndex(x, y));
        }
    }
    return bitmap;
}

} // namespace

BMP_IMAGE ImageToBmp(const QImage& image) {
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        return IndexedToBmp(image);
    }
    // Brings the remaining formats to one pixel layout; it has no alpha channel, so transparency
    // is not carried over.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    BMP_IMAGE bitmap = MakeBmpImage(rgb.width(), rgb.height(), 24);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            SetBmpPixelColour(bitmap, x, y,
                              {static_cast<std::uint8_t>(qRed(pixel)),
                               static_cast<std::uint8_t>(qGreen(pixel)),
                               static_cast<std::uint8_t>(qBlue(pixel))});
        }
    }
    return bitmap;
}

QImage BmpToImage(const BMP_IMAGE& bitmap) {
    QImage image(bitmap.info.width, bitmap.info.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const BmpColour colour = BmpPixelColour(bitmap, x, y);
            image.setPixel(x, y, qRgb(colour.red, colour.green, colour.blue));
        }
    }
    return image;
}

bool CaptureToBitmapFile(const std::string& path, QWidget& widget) {
    // Grabbing renders the widget, so this belongs on the GUI thread.
    return WriteBitmapFile(path, ImageToBmp(widget.grab().toImage()), widget.logicalDpiX());
}

QImage LoadBitmapImage(const std::string& path) {
    const std::optional<BMP_IMAGE> bitmap = LoadBitmapFile(path);
    // A failed load shows as a null image, which callers can tell by isNull.
    return bitmap ? BmpToImage(*bitmap) : QImage();
}

} // namespace kv
