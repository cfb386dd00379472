// The bitmap import on bitmaps of our own and on the real ones of
// formats/bmp/, read as File Import reads a bitmap file.
#include "board/elements/element_outlines.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/little_endian.hpp"
#include "foundation/files/bmp_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "import_fixture.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/settings_fields.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// What an import put on the board: the regions' area and box, and each
// region's box, sorted, which tells a picture from its mirror image.
struct COPPER {
    double area = 0;
    lRECT box = kEmptyRect;
    std::vector<std::array<std::int32_t, 4>> pieces;
};

class BitmapImportTest : public ImportTest {
protected:
    // Both settings are saved before the body changes them. The factor of 100 makes a millimetre
    // 100000 units.
    BitmapImportTest() : savedResolution_(ResolutionFactor()), savedMetric_(MetricDatabase()) {
        InstallImportReaders();
        SetMetricDatabase(true);
        SetResolutionFactor(100);
    }
    ~BitmapImportTest() override {
        SetResolutionFactor(savedResolution_);
        SetMetricDatabase(savedMetric_);
    }

    // The kind is given outright, so a file that is no bitmap still goes to the bitmap import and
    // is refused there.
    bool Import(const std::string& path) {
        return ImportFileAsKind(CurrentJob(), ImportKind::kBitmap, {.path = path}, false);
    }
    std::string WriteImage(const std::string& name, const BMP_IMAGE& image, int dpi = 0) {
        return Write(name, BmpFileBytes(image, dpi).value());
    }

    // Walks the records of layers 1 to 255 and adds up their polygon groups. The callback works on
    // Board().currentDbp, the record the walk has reached, and returns true to go on. Sorting the
    // boxes makes the result independent of the order of records, so two imports can be compared
    // directly.
    static COPPER Copper() {
        COPPER copper;
        SET_OF_SMALL_INTS all;
        for (int layer = 1; layer < 256; ++layer) {
            all.Set(layer, true);
        }
        VisitAllRecordsWhile(all, [&copper] {
            const GroupListPtr groups = ElementToPolyGroups(Board().currentDbp);
            copper.area += PolyGroupListArea(groups.get());
            const lRECT box = PolyGroupListBBox(groups.get());
            copper.box.Include(box);
            copper.pieces.push_back({box.minx, box.miny, box.maxx, box.maxy});
            return true;
        });
        std::sort(copper.pieces.begin(), copper.pieces.end());
        return copper;
    }

private:
    int savedResolution_;
    bool savedMetric_;
};

// Database units of one pixel at the given pixels per metre (10 nm units).
double PixelUnits(double perMetre) {
    // A metre is 1e8 units, so 5000 pixels per metre make a pixel 20000 units, or 0.2 mm, wide.
    return 1e8 / perMetre;
}

// A 24-bit picture of grey levels that differ in every row and column: level
// (x + 3y) mod 32 in five-bit steps, so both sides of the threshold show.
BMP_IMAGE GreyRamp(std::int32_t width, std::int32_t height) {
    BMP_IMAGE image = MakeBmpImage(width, height, 24);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // The division drops fractions: step 6 becomes 49 and step 7 becomes 57. Three
            // channels of 49 add up to 147 and three of 57 to 171, so against the 154 used further
            // down copper begins at step 7.
            const auto level = static_cast<std::uint8_t>(((x + 3 * y) % 32) * 255 / 31);
            SetBmpPixelColour(image, x, y, {level, level, level});
        }
    }
    return image;
}

// The same picture as a 16-bit 5-5-5 file.
std::string SixteenBitRamp(std::int32_t width, std::int32_t height) {
    const std::size_t rowBytes = BmpRowBytes(width, 16);
    std::string file = BmpFileBytes(MakeBmpImage(width, height, 24), 0).value();
    // The 54 header bytes of the 24-bit file are kept and the rest is sized for 16-bit rows. A
    // picture of 40 by 12 has 80 bytes a row and 1014 in all. The file size at 2, the bit count at
    // 28 and the image size at 34 are rewritten to agree.
    file.resize(54 + rowBytes * static_cast<std::size_t>(height));
    auto* bytes = reinterpret_cast<std::uint8_t*>(file.data());
    StoreLe32(bytes + 2, static_cast<std::uint32_t>(file.size()));
    StoreLe16(bytes + 28, 16);
    StoreLe32(bytes + 34, static_cast<std::uint32_t>(file.size() - 54));
    for (std::int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so y = 0 goes to the last one.
        std::uint8_t* row = bytes + 54 + rowBytes * static_cast<std::size_t>(height - 1 - y);
        for (std::int32_t x = 0; x < width; ++x) {
            const auto level = static_cast<std::uint16_t>((x + 3 * y) % 32);
            // The step fills red, green and blue alike: 7 gives 7168 + 224 + 7 = 7399.
            StoreLe16(row + 2 * x, static_cast<std::uint16_t>(level << 10 | level << 5 | level));
        }
    }
    return file;
}

// An L of copper pixels, not symmetric about any axis.
BMP_IMAGE LShape() {
    BMP_IMAGE image = MakeBmpImage(9, 7, 24);
    for (std::int32_t y = 0; y < 7; ++y) {
        for (std::int32_t x = 0; x < 9; ++x) {
            // A column at x = 1, a foot at y = 5 and a single pixel at (7, 0) that touches
            // neither, so the import gives two pieces. A mirrored picture shows by where that
            // pixel ends up.
            const bool on = (x == 1 && y < 6) || (y == 5 && x < 7) || (x == 7 && y == 0);
            const std::uint8_t v = on ? 255 : 0;
            SetBmpPixelColour(image, x, y, {v, v, v});
        }
    }
    return image;
}

// A negative height marks a top-down file, and the rows are reversed to match. They are read from
// the untouched bottomUp, so no row is overwritten before it is copied: with a height of 7, row 0
// receives row 6. Equal lengths are exchanged, which keeps the offsets valid.
std::string TopDown(const std::string& bottomUp, std::int32_t height, std::size_t rowBytes) {
    std::string file = bottomUp;
    StoreLeI32(reinterpret_cast<std::uint8_t*>(file.data()) + 22, -height);
    const std::size_t offset = LoadLe32(reinterpret_cast<const std::uint8_t*>(file.data()) + 10);
    for (std::size_t r = 0; r < static_cast<std::size_t>(height); ++r) {
        file.replace(offset + r * rowBytes, rowBytes, bottomUp,
                     offset + (static_cast<std::size_t>(height) - 1 - r) * rowBytes, rowBytes);
    }
    return file;
}

// Takes the file by value and returns the patched copy, so calls can be nested.
std::string WithField32(std::string file, std::size_t at, std::uint32_t value) {
    StoreLe32(reinterpret_cast<std::uint8_t*>(file.data()) + at, value);
    return file;
}

TEST_F(BitmapImportTest, PicturesStoredTwoWaysImportAlike) {
    const BMP_IMAGE ramp = GreyRamp(40, 12);
    const BMP_IMAGE shape = LShape();
    const std::string shapeFile = BmpFileBytes(shape, 0).value();
    const struct {
        const char* what;
        std::string first;
        std::string second;
    } cases[] = {
        {"5-5-5 and 24 bits", BmpFileBytes(ramp, 0).value(), SixteenBitRamp(40, 12)},
        {"bottom-up and top-down", shapeFile, TopDown(shapeFile, 7, BmpRowBytes(9, 24))},
    };
    for (const auto& c : cases) {
        // Each import gets a job of its own, so that Copper() does not count the copper of the one
        // before.
        JobScope job;
        ASSERT_TRUE(Import(Write("first.bmp", c.first))) << c.what;
        const COPPER first = Copper();
        JobScope other;
        ASSERT_TRUE(Import(Write("second.bmp", c.second))) << c.what;
        const COPPER second = Copper();
        // Two empty boards would compare equal as well, hence the check that there is copper.
        EXPECT_GT(first.area, 0) << c.what;
        EXPECT_EQ(first.pieces, second.pieces) << c.what;
        EXPECT_EQ(first.area, second.area) << c.what;
    }
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
}

// The top of the L is the top of the copper: a top-down file is not upside down.
TEST_F(BitmapImportTest, TopRowOfTheFileIsTheTopOfTheCopper) {
    ASSERT_TRUE(
        Import(Write("l.bmp", TopDown(BmpFileBytes(LShape(), 0).value(), 7, BmpRowBytes(9, 24)))));
    const COPPER copper = Copper();
    // The file was written with a dpi of 0, and its pixels are expected at 5000 per metre, 20000
    // units each.
    const double pixel = PixelUnits(5000);
    // The lone pixel at (7, 0) sits on top, right of the centre.
    ASSERT_EQ(copper.pieces.size(), 2u);
    // Finds the piece of a single pixel by its size, with one unit of slack for rounding. Nine
    // pixels centred on 0 put pixel 7 between 2.5 and 3.5 pixels, or 50000 and 70000 units, to the
    // right.
    const auto lone = std::find_if(copper.pieces.begin(), copper.pieces.end(), [&](const auto& p) {
        return std::abs(p[2] - p[0] - pixel) <= 1 && std::abs(p[3] - p[1] - pixel) <= 1;
    });
    ASSERT_NE(lone, copper.pieces.end());
    EXPECT_EQ((*lone)[3], copper.box.maxy);
    EXPECT_GT((*lone)[0], 0);
}

// Which pixels count as copper: brightness against 20 % of the full scale.
TEST_F(BitmapImportTest, ThresholdAndPaletteDecideCopper) {
    // The dark middle pixel keeps the two bright ones apart, so the pieces can be counted as
    // pixels.
    BMP_IMAGE grey = MakeBmpImage(3, 1, 24);
    SetBmpPixelColour(grey, 0, 0, {60, 60, 60}); // 180 > 154
    SetBmpPixelColour(grey, 1, 0, {40, 40, 50}); // 130
    SetBmpPixelColour(grey, 2, 0, {60, 60, 60});
    // Seventeen entries: index 16 is bright, index 5 dark, and index 200,
    // beyond the table, counts as its own value 200 > 154.
    BMP_IMAGE indexed = MakeBmpImage(3, 1, 8);
    indexed.palette[16] = {100, 100, 100};
    indexed.palette[5] = {10, 10, 10};
    SetBmpPixelIndex(indexed, 0, 0, 16);
    SetBmpPixelIndex(indexed, 1, 0, 5);
    SetBmpPixelIndex(indexed, 2, 0, 200);
    // BmpFileBytes writes a full table; cut it to the seventeen used.
    const std::string full = BmpFileBytes(indexed, 0).value();
    // Headers and 17 entries end at 54 + 68 = 122, while the pixels behind a full table start at
    // 54 + 1024 = 1078; what lies between is cut out. The colour count at 46, the pixel offset at
    // 10 and the file size at 2 have to follow, or the pixels would be sought at the old place.
    std::string indexedFile = full.substr(0, 54 + 17 * 4) + full.substr(54 + 256 * 4);
    indexedFile = WithField32(WithField32(indexedFile, 46, 17), 10, 54 + 17 * 4);
    indexedFile = WithField32(indexedFile, 2, static_cast<std::uint32_t>(indexedFile.size()));
    const struct {
        const char* what;
        std::string file;
        bool darker;
        std::size_t pixels;
    } cases[] = {
        {"grey, lighter", BmpFileBytes(grey, 0).value(), false, 2},
        {"grey, darker", BmpFileBytes(grey, 0).value(), true, 1},
        {"17 entries, lighter", indexedFile, false, 2},
        {"17 entries, darker", indexedFile, true, 1},
    };
    const double pixel = PixelUnits(5000);
    for (const auto& c : cases) {
        JobScope job;
        // Written for the lighter cases too, so that no case depends on the setting of another.
        CamSettings().Set(settings::kBitmapCopperFlags,
                          c.darker ? settings::kBitmapCopperIsDarker : std::uint8_t{0});
        ASSERT_TRUE(Import(Write("t.bmp", c.file))) << c.what;
        const COPPER copper = Copper();
        EXPECT_EQ(copper.pieces.size(), c.pixels) << c.what;
        // Dividing by the area of one pixel, 4e8 square units, turns the copper area into a number
        // of pixels.
        EXPECT_NEAR(copper.area / (pixel * pixel), static_cast<double>(c.pixels), 1e-6) << c.what;
    }
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
}

// Files the import refuses add nothing and say why.
TEST_F(BitmapImportTest, RefusedFilesAddNothing) {
    // The good file has 4 rows of 24 bytes, 96 in all, behind its 54 header bytes. The cases move
    // the pixels to 65536, claim an image of 10 bytes, ask for 40 rows or 960 bytes, and replace
    // the leading BM.
    const std::string good = BmpFileBytes(GreyRamp(8, 4), 0).value();
    const std::string path = root + "/bad.bmp";
    const struct {
        const char* what;
        std::string file;
        const char* box;
    } cases[] = {
        {"pixel offset past the end", WithField32(good, 10, 0x10000), "Read error"},
        {"image size too small", WithField32(good, 34, 10), "Read error"},
        {"rows past the end", WithField32(good, 22, 40), "Read error"},
        {"not a bitmap", "BA" + good.substr(2), "Read error"},
        {"four bits a pixel", BmpFileBytes(MakeBmpImage(8, 4, 4), 0).value(),
         "Color bit count of 4 is not supported.\nTry saving "},
    };
    for (const auto& c : cases) {
        Write("bad.bmp", c.file);
        EXPECT_FALSE(Import(path)) << c.what;
        const std::vector<std::string> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
        EXPECT_EQ(Copper().pieces.size(), 0u) << c.what;
    }
    EXPECT_FALSE(Import(root + "/missing.bmp"));
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Can't read file"), std::string::npos) << boxes[0];
}

// The real bitmaps with the default options (lighter is copper, 20 %):
// the copper is the count of copper pixels an independent script of the
// rule finds, in a box of the image's size centred on the origin.
TEST_F(BitmapImportTest, SampleBitmapsImportTheirCopperPixels) {
    KV_SKIP_WITHOUT_SAMPLES();
    const struct {
        const char* file;
        int width;
        int height;
        double perMetre;
        double pixels;
        const char* box;
        // The copper reaches every edge of the image.
        bool fullBox = true;
    } cases[] = {
        {"top_copper_1bit.bmp", 1422, 945, 23622, 498480, ""},
        {"top_copper_8bit.bmp", 1422, 945, 23622, 542051, ""},
        {"tux.bmp", 229, 270, 5000, 52471, ""},
        {"bit1.bmp", 100, 100, 2834, 1821, "", false},
        {"bit8.bmp", 100, 100, 2834, 9714, ""},
        {"bit16_565.bmp", 100, 100, 2834, 9690, ""},
        {"bit24.bmp", 100, 100, 2834, 9690, ""},
        {"bit32_alpha.bmp", 100, 100, 2834, 9690, ""},
        {"bit4.bmp", 0, 0, 0, 0, "Color bit count of 4 is not supported.\nTry saving "},
        {"bit4_RLE.bmp", 0, 0, 0, 0, "Read error"},
        {"bit8_RLE.bmp", 0, 0, 0, 0, "Read error"},
    };
    for (const auto& c : cases) {
        JobScope job;
        const std::string path = SamplesFolder() + "/formats/bmp/" + c.file;
        const bool read = Import(path);
        const std::vector<std::string> boxes = TakeBoxes();
        const COPPER copper = Copper();
        // A text in box marks a file to be refused; its zero sizes are not looked at.
        if (*c.box != '\0') {
            EXPECT_FALSE(read) << c.file;
            ASSERT_EQ(boxes.size(), 1u) << c.file;
            EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
            // A message other than the read error must also name the file.
            EXPECT_TRUE(*c.box == 'R' || boxes[0].find(path) != std::string::npos) << boxes[0];
            EXPECT_EQ(copper.pieces.size(), 0u) << c.file;
            continue;
        }
        EXPECT_TRUE(read) << c.file;
        EXPECT_EQ(boxes, std::vector<std::string>{}) << c.file;
        const double pixel = PixelUnits(c.perMetre);
        // A thousandth of the count is allowed: about 498 pixels for 498480, but not quite two for
        // 1821.
        EXPECT_NEAR(copper.area / (pixel * pixel), c.pixels, c.pixels * 0.001) << c.file;
        const double width = copper.box.maxx - copper.box.minx;
        const double height = copper.box.maxy - copper.box.miny;
        // Copper can't reach past the image, and where fullBox is set it must fill it. 100 pixels
        // at 2834 per metre come to about 3528582 units, give or take 2.
        EXPECT_LE(width, c.width * pixel + 2) << c.file;
        EXPECT_LE(height, c.height * pixel + 2) << c.file;
        if (c.fullBox) {
            EXPECT_NEAR(width, c.width * pixel, 2) << c.file;
            EXPECT_NEAR(height, c.height * pixel, 2) << c.file;
        }
        // Opposite edges of a box centred on the origin add up to 0; two units allow for rounding.
        EXPECT_LE(std::abs(copper.box.maxx + copper.box.minx), 2) << c.file;
        EXPECT_LE(std::abs(copper.box.maxy + copper.box.miny), 2) << c.file;
    }
}

} // namespace

} // namespace kv
