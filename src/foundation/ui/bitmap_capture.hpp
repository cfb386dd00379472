#pragma once

#include "foundation/files/bmp_files.hpp"

#include <QImage>
#include <string>

class QWidget;

namespace kv {

// An image as a bitmap: indexed images of two colours at 1 bit per pixel,
// other indexed images at 8 bits with their colour table, everything else at
// 24 bits. Palettes come only from indexed images.
BMP_IMAGE ImageToBmp(const QImage& image);
// Any bitmap the reader accepts, as a 32-bit image.
QImage BmpToImage(const BMP_IMAGE& bitmap);

// Renders the widget (the view or any other) into an image and writes it with
// the screen's logical dpi; false when the file could not be written.
bool CaptureToBitmapFile(const std::string& path, QWidget& widget);

// A toolbar button's picture from a bitmap file; a null image when the file
// does not read (only an unopenable file reports).
QImage LoadBitmapImage(const std::string& path);

} // namespace kv
