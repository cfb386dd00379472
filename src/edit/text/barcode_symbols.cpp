/*
 * Turns a text in a barcode font into filled polygons. The text is encoded to a bit matrix, packed
 * into a raster with a light border, traced into polygon groups and then turned, mirrored and
 * moved into place. Failures are thrown as exceptions; the installed builder runs the work under
 * RunGuarded, so they do not reach the text drawing code.
 */
#include "edit/text/barcode_symbols.hpp"

#include "board/elements/stroke_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/text_font_table.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/utf8_text.hpp"
#include "geometry/raster/rex_extraction.hpp"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/TextUtfEncoding.h>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

// The encoder is asked for a symbol of about this many pixels, so that its
// modules come out many pixels wide whatever the format.
constexpr double kRequestedPixels = 2621440.0;

// The formats of the barcode fonts, in font table order.
constexpr std::array<ZXing::BarcodeFormat, kLastBarcodeFont - kFirstBarcodeFont + 1> kFormats = {
    ZXing::BarcodeFormat::Aztec,   ZXing::BarcodeFormat::Code39,     ZXing::BarcodeFormat::Code93,
    ZXing::BarcodeFormat::Code128, ZXing::BarcodeFormat::DataMatrix, ZXing::BarcodeFormat::ITF,
    ZXing::BarcodeFormat::PDF417,  ZXing::BarcodeFormat::QRCode,     ZXing::BarcodeFormat::UPCA,
    ZXing::BarcodeFormat::UPCE,
};

// The matrix inside a light border of one pixel, its top row first.
std::vector<std::uint8_t> PackWithBorder(const ZXing::BitMatrix& matrix) {
    const std::int32_t width = matrix.width() + 2;
    const std::size_t rowBytes = PACKED_RASTER::RowBytes(width);
    // The vector starts out zeroed, so the border and the light pixels need no writing and the
    // loop sets just the dark bits.
    std::vector<std::uint8_t> bits(rowBytes * static_cast<std::size_t>(matrix.height() + 2));
    for (int y = 0; y < matrix.height(); ++y) {
        std::uint8_t* row = bits.data() + (rowBytes * static_cast<std::size_t>(y + 1));
        for (int x = 0; x < matrix.width(); ++x) {
            if (matrix.get(x, y)) {
                // The leftmost pixel is the highest bit. Matrix column 0 lands on bit 0x40 of byte
                // 0 because of the border, and column 7 on bit 0x80 of byte 1.
                const auto at = static_cast<unsigned>(x + 1);
                row[at / 8] |= static_cast<std::uint8_t>(0x80U >> (at % 8));
            }
        }
    }
    return bits;
}

} // namespace

GroupListPtr BuildBarcodePolygons(const TEXT_BLOCK_NODE& text) {
    const FONT_SPEC spec = ParseFontSpec(text.fontName);
    const int font = FindTextFont(spec.name);
    if (!IsBarcodeFont(font)) {
        throw QXT_EXCEPTION(std::string("Unknown barcode format"));
    }
    // The index is in range only because IsBarcodeFont has passed; kFormats must keep the order of
    // the font table.
    const ZXing::BarcodeFormat format =
        kFormats[static_cast<std::size_t>(font - kFirstBarcodeFont)];
    const bool square =
        format == ZXing::BarcodeFormat::Aztec || format == ZXing::BarcodeFormat::QRCode;
    const double aspect = square ? 1.0 : spec.aspect;
    // Written as a negated test so that a NaN aspect fails too; the square root and the scale
    // below need positive, finite values.
    if (text.form.height <= 0 || !(aspect > 0 && std::isfinite(aspect))) {
        throw QXT_EXCEPTION(std::string("Conversion failed"));
    }
    if (!IsUtf8(text.text)) {
        throw QXT_EXCEPTION(std::string("The text is not valid UTF-8"));
    }
    // Width times height comes to about kRequestedPixels: aspect 4 gives about 809.5 high and 3238
    // wide.
    const double pixelsHigh = std::sqrt(kRequestedPixels / aspect);
    const double pixelsWide = std::round(pixelsHigh * aspect);
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(format).encode(ZXing::TextUtfEncoding::FromUtf8(text.text),
                                                RoundToInt(pixelsWide), RoundToInt(pixelsHigh));

    const std::vector<std::uint8_t> bits = PackWithBorder(matrix);
    const PACKED_RASTER raster{bits, matrix.width() + 2, matrix.height() + 2};
    GroupListPtr symbol;
    // The scale is database units per pixel: at aspect 1 the symbol is about 1619 pixels high, so
    // a text height of 16190 makes a pixel about 10 units.
    if (ExtractRasterGroups(MakeRexParams(raster, text.form.height / pixelsHigh), symbol) !=
            RexStatus::kDone ||
        !symbol) {
        throw QXT_EXCEPTION(std::string("Conversion failed"));
    }

    // About the symbol's centre, then its lower-left corner to the origin.
    const lRECT box = PolyGroupListBBox(symbol.get());
    // Half the size is taken before turning and used again for the final move. A box from (10,20)
    // to (110,60) has half (50,20) and goes back by (60,40); with the text at (1000,1000) its
    // centre ends at (1050,1020), whatever the angle.
    const lPOINT half{(box.maxx - box.minx) / 2, (box.maxy - box.miny) / 2};
    TranslatePolyGroupListBack(symbol.get(), {box.minx + half.x, box.miny + half.y});
    RotatePolyGroupList(symbol.get(), text.form.angle, false);
    if (text.form.mirror) {
        MirrorPolyGroupList(symbol.get(), true);
    }
    TranslatePolyGroupList(symbol.get(), {text.origin.x + half.x, text.origin.y + half.y});
    return symbol;
}

void InstallBarcodeBuilder() {
    SetBarcodeBuilder([](const TEXT_BLOCK_NODE& text, GroupListPtr& symbol) {
        // The assignment happens after a complete build, so an exception leaves the caller's
        // symbol as it was.
        return RunGuarded([&] { symbol = BuildBarcodePolygons(text); });
    });
}

} // namespace kv
