/*
 * Builds barcode symbols as polygon lists and judges them by reading them back: a symbol is drawn
 * into a raster, handed to ZXing, and must give the text it was built from. The plain tests call
 * BuildBarcodePolygons on a text block made by hand and need no board. The fixture tests go
 * through BuildTextBlockGeometry on a board region, which needs the barcode builder installed
 * first. There a good text must leave regions in the block's chain, and a bad one an empty chain
 * and exactly one error.
 */
#include "../board/board_fixture.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/store/board_storage.hpp"
#include "edit/text/barcode_symbols.hpp"
#include "geometry/raster/bit_raster.hpp"
#include "geometry/raster/edge_scan.hpp"

#include <ZXing/ReadBarcode.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// The origin lies off zero, so a builder that ignored it would fail the position checks. Tests
// that need another size overwrite the height of 800.
TEXT_BLOCK_NODE BarcodeText(const std::string& font, const std::string& characters) {
    TEXT_BLOCK_NODE text;
    text.fontName = font;
    text.text = characters;
    text.origin = {1000, 2000};
    text.form.height = 800;
    return text;
}

// The symbol filled into a grey image of one pixel per unit inside a light
// margin, its top row first, and read back by the decoder.
std::string Decode(const lPOLYGROUP* symbol, ZXing::BarcodeFormat format) {
    // The margin counts twice in the image size but once in each offset: a box 500 wide gives 580
    // pixels, with its left edge on column 40.
    constexpr std::int32_t kMargin = 40;
    const lRECT box = PolyGroupListBBox(symbol);
    const std::int32_t width = box.maxx - box.minx + (2 * kMargin);
    const std::int32_t height = box.maxy - box.miny + (2 * kMargin);
    BIT_RASTER raster(width, height);
    for (const lPOLYGROUP* group = symbol; group != nullptr; group = group->next) {
        ScanFillGroup(1, *group, [&](std::int32_t y, std::int32_t x1, std::int32_t x2) {
            // The span is half open: x1 = 5 and x2 = 8 fill pixels 5, 6 and 7. An empty span must
            // be skipped, as its last pixel would lie before its first.
            if (x2 > x1) {
                raster.WriteSpan(y - box.miny + kMargin, x1 - box.minx + kMargin,
                                 x2 - 1 - box.minx + kMargin);
            }
            return false;
        });
    }
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height));
    for (std::int32_t row = 0; row < height; ++row) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Raster row 0 holds the lowest y, while an image starts at its top. With a height of
            // 100, image row 0 reads raster row 99; without this flip the decoder would get a
            // mirrored symbol.
            grey[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width)) +
                 static_cast<std::size_t>(x)] = raster.Get(x, height - 1 - row) ? 0 : 255;
        }
    }
    const ZXing::ImageView image(grey.data(), width, height, ZXing::ImageFormat::Lum);
    // Only the expected format is allowed, so a symbol of another kind cannot pass by chance. The
    // image view merely points into grey, which has to live until the read is done.
    const ZXing::Result result =
        ZXing::ReadBarcode(image, ZXing::DecodeHints().setFormats(format).setTryHarder(true));
    return result.isValid() ? result.text() : "<unread>";
}

TEST(BarcodeSymbols, EverySymbologyReadsBackToItsText) {
    const std::string longText(200, 'Q');
    struct CASE {
        const char* font;
        ZXing::BarcodeFormat format;
        std::string text;
    };
    // The UPC texts carry their check digit, as the decoder returns it. For 036000291452 the odd
    // places sum to 14 and the even ones before the last to 16; 3 * 14 + 16 = 58, so the last
    // digit is 2. The QR text is 20 characters of prefix and 180 of filler.
    const std::vector<CASE> cases = {
        {"Aztec", ZXing::BarcodeFormat::Aztec, "Aztec 2026"},
        {"Code39", ZXing::BarcodeFormat::Code39, "HELLO 123"},
        {"Code93", ZXing::BarcodeFormat::Code93, "CODE93 TEST"},
        {"Code128", ZXing::BarcodeFormat::Code128, "Code128 text"},
        {"DataMatrix", ZXing::BarcodeFormat::DataMatrix, "DataMatrix 7"},
        {"ITF", ZXing::BarcodeFormat::ITF, "12345678"},
        {"PDF417", ZXing::BarcodeFormat::PDF417, "PDF417 text"},
        {"QRCode", ZXing::BarcodeFormat::QRCode, "https://example.org/" + longText.substr(20)},
        {"UPC-A", ZXing::BarcodeFormat::UPCA, "036000291452"},
        {"UPC-E", ZXing::BarcodeFormat::UPCE, "01234565"},
    };
    for (const CASE& c : cases) {
        TEXT_BLOCK_NODE text = BarcodeText(c.font, c.text);
        text.form.height = 1600;
        const GroupListPtr symbol = BuildBarcodePolygons(text);
        ASSERT_NE(symbol, nullptr) << c.font;
        EXPECT_EQ(Decode(symbol.get(), c.format), c.text) << c.font;
        const lRECT box = PolyGroupListBBox(symbol.get());
        EXPECT_NEAR(box.minx, 1000, 1) << c.font;
        EXPECT_NEAR(box.miny, 2000, 1) << c.font;
        // The top is only bounded, at 3600, so a symbol may come out lower than the height asked
        // for.
        EXPECT_LE(box.maxy, 2000 + 1600) << c.font;
    }
}

TEST(BarcodeSymbols, SizeAspectAndTurn) {
    // QR stays square whatever the aspect; a linear code spreads to it.
    TEXT_BLOCK_NODE qr = BarcodeText("QRCode /3", "SQUARE");
    const lRECT square = PolyGroupListBBox(BuildBarcodePolygons(qr).get());
    EXPECT_NEAR((square.maxx - square.minx), (square.maxy - square.miny), 1);

    TEXT_BLOCK_NODE bars = BarcodeText("Code128 /4", "WIDE");
    bars.form.height = 10000;
    const lRECT wide = PolyGroupListBBox(BuildBarcodePolygons(bars).get());
    EXPECT_NEAR((wide.maxy - wide.miny), 10000, 10);
    // The /4 allows a width of four times the height, here 40000. The symbol may stay below that
    // but must pass half of it.
    EXPECT_LE((wide.maxx - wide.minx), 40000);
    EXPECT_GT((wide.maxx - wide.minx), 20000);

    // A quarter turn about the symbol's centre.
    bars.form.angle = 90;
    const lRECT turned = PolyGroupListBBox(BuildBarcodePolygons(bars).get());
    EXPECT_NEAR((turned.maxx - turned.minx), (wide.maxy - wide.miny), 2);
    EXPECT_NEAR((turned.maxy - turned.miny), (wide.maxx - wide.minx), 2);
    // The sum of both edges is twice the centre, so equal sums mean that the centre stayed in
    // place while width and height changed places.
    EXPECT_NEAR(turned.minx + turned.maxx, wide.minx + wide.maxx, 2);
    EXPECT_NEAR(turned.miny + turned.maxy, wide.miny + wide.maxy, 2);
}

class BarcodeBlockTest : public BoardTest {
protected:
    BarcodeBlockTest() { InstallBarcodeBuilder(); }
    // The builder is set outside the fixture object, so it is taken out again to keep it from
    // reaching later tests.
    ~BarcodeBlockTest() override { SetBarcodeBuilder(nullptr); }

    REGION& Block(const std::string& font, const std::string& characters) {
        // The region is opened only to get a current region whose owner can take the text block.
        // It stays empty and is discarded once the block exists.
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, 0);
        REGION* block = NewTextBlock(*Board().currentDbp.region->owner, 0);
        DiscardCurrentRegionIfEmpty();
        static_cast<TEXT_BLOCK_NODE&>(*block->contents) = BarcodeText(font, characters);
        return *block;
    }
};

TEST_F(BarcodeBlockTest, ABlockDrawsItsSymbolAsRegions) {
    REGION& block = Block("Code39", "HELLO 123");
    ASSERT_TRUE(BuildTextBlockGeometry(block));
    ASSERT_NE(block.contents->chain, nullptr);
    EXPECT_EQ(block.contents->chain->kind, kRegionKind);
    EXPECT_EQ(TakeErrorCount(), 0);
}

TEST_F(BarcodeBlockTest, TextsAFormatCannotHoldShowWhyAndBuildNothing) {
    struct CASE {
        const char* font;
        std::string text;
        const char* message; // empty: the encoder's own
    };
    // In the QR text the byte C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte,
    // so the text is malformed.
    const std::vector<CASE> cases = {
        {"UPC-A", "ABCDEFGHIJKL", ""},
        {"QRCode", std::string("bad \xC3\x28 text"), "The text is not valid UTF-8"},
        {"Code128 /0", "ZERO", "Conversion failed"},
    };
    for (const CASE& c : cases) {
        REGION& block = Block(c.font, c.text);
        EXPECT_FALSE(BuildTextBlockGeometry(block)) << c.font;
        EXPECT_EQ(block.contents->chain, nullptr) << c.font;
        // This has to stop the test when no error was shown, since back() on an empty list is
        // undefined. Expecting 1 in each round also relies on the count starting over when taken.
        ASSERT_EQ(TakeErrorCount(), 1) << c.font;
        const std::string shown = platform.BoxTexts().back();
        if (*c.message != '\0') {
            EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        } else {
            EXPECT_FALSE(shown.empty());
        }
    }
}

} // namespace
} // namespace kv
