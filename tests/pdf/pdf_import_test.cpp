// PDF pages read through the translator into Gerber data and the Gerber
// reader: hand-written fixtures and the sample PDFs.
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "element_raster.hpp"
#include "foundation/files/temp_area.hpp"
#include "geometry/records/poly_group.hpp"
#include "gerber_fixture.hpp"
#include "io/open/open_file.hpp"
#include "io/open/pdf_pages.hpp"
#include "io/pdf/pdf_translator.hpp"
#include "pdf_fixture_files.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv {
namespace {

// The database's units: 1 nm.
constexpr double kInch = 25'400'000.0;
// A PDF point is 1/72 inch, here about 352,778 units. Dividing a database length by this gives
// back the numbers written in the fixtures' page content.
constexpr double kPoint = kInch / 72.0;

// What Content gathers from one layer. Draws keep their segment and width, while regions are
// reduced to counts, an area and a box, which is enough to compare with page content written by
// hand.
struct LAYER_CONTENT {
    std::vector<std::pair<END_PTS, double>> draws; // with the aperture's size in inches
    // Counts single region records, not the chain nodes that hold them.
    int darkRegions = 0;
    int clearRegions = 0;
    // The area of the dark regions in square inches.
    double darkArea = 0.0;
    // Covers dark and clear regions alike. Draws do not widen it.
    lRECT regionBox = kEmptyRect;
};

// Walks the layer's sub-layers, each sub-layer's chain and each chain node's records. Records of a
// kind other than straight or region are passed over without a trace, so a test that expects one
// of those has to look elsewhere.
LAYER_CONTENT Content(int layer) {
    LAYER_CONTENT content;
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
         s = s->next) {
        // Polarity belongs to the sub-layer, so one look settles it for everything on the chain.
        // It matters only for regions here: draws are listed whether dark or clear.
        const bool clear = IsSublayerClear(s);
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                // The kind is stored on the chain node and tells which record type its elements
                // really are. Each static_cast below holds only under its own check.
                if (r->kind == kStraight) {
                    content.draws.emplace_back(static_cast<const STRAIGHT_RECORD*>(e)->segment,
                                               BoardDCodes().Record(r->dcode).shape.x / kInch);
                } else if (r->kind == kRegionKind) {
                    const lPOLYGROUP& group = static_cast<const REGION_RECORD*>(e)->group;
                    (clear ? content.clearRegions : content.darkRegions) += 1;
                    // Clear regions are counted but not subtracted, so darkArea is the sum of the
                    // dark regions and not the area left visible.
                    if (!clear) {
                        // The absolute value keeps the sum independent of which way round an
                        // outline runs. Dividing by kInch twice turns square units into square
                        // inches.
                        content.darkArea += std::abs(group.polys->SignedArea()) / (kInch * kInch);
                    }
                    // The box starts out empty for each record, so it measures that record alone
                    // before it is joined to the total.
                    lRECT box = kEmptyRect;
                    PolyChainBBoxAndCount(group.polys, box);
                    content.regionBox = lRECT::Union(content.regionBox, box);
                }
            }
        }
    }
    return content;
}

// Counts the regular files directly in the program's temporary folder, without going into
// subfolders. Comparing the count before and after an import shows whether the import left
// something behind.
std::size_t TempFileCount() {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GetProgramTempFolder())) {
        count += entry.is_regular_file() ? 1U : 0U;
    }
    return count;
}

// Installs the PDF translator for the length of one test and offers three ways in, each built on
// the next: pages become PDF bytes, bytes become a scratch file, and the file is imported.
class PdfImportTest : public GerberReaderTest {
protected:
    // SetPdfTranslator hands back the translator it replaces. The destructor reinstalls that one,
    // so other tests find the setting as it was.
    PdfImportTest() : previous_(SetPdfTranslator({PdfPageCountOf, TranslatePdfPageTo})) {}
    ~PdfImportTest() override { SetPdfTranslator(previous_); }

    // Returns the importer's verdict and leaves the messages in boxes. They are assigned, not
    // appended, so after several imports in one test boxes holds only what was taken after the
    // latest.
    bool Import(const std::string& path) {
        const bool ok =
            ImportFileAsKind(CurrentJob(), ImportKind::kPdf, ImportRequest{.path = path}, false);
        boxes = TakeBoxes();
        return ok;
    }
    bool ImportPages(const std::vector<PDF_FIXTURE_PAGE>& pages) {
        return ImportBytes(PdfFixture(pages));
    }
    bool ImportBytes(const std::string& bytes) {
        const std::string path = ScratchPath("fixture.pdf");
        // The stream is a temporary that is closed at the end of this statement, so the bytes are
        // on disk before Import opens the path. Each call reuses the same name and overwrites the
        // fixture before it.
        std::ofstream(path, std::ios::binary) << bytes;
        return Import(path);
    }
    std::string ScratchPath(const std::string& name) {
        return (std::filesystem::path(GetProgramTempFolder()) / name).string();
    }

    // Messages taken after the last import; empty when it raised none.
    std::vector<std::string> boxes;

private:
    PDF_TRANSLATOR previous_;
};

TEST_F(PdfImportTest, FixturePagesBecomeDrawsAndRegions) {
    // A 2-pt line, a 72 x 36 pt rectangle, a CTM of scale 2.
    ASSERT_TRUE(ImportPages({{"2 w 100 100 m 300 100 l S 0 g 100 200 72 36 re f "
                              "q 2 0 0 2 0 0 cm 1 w 10 10 m 20 10 l S Q"}}))
        << ::testing::PrintToString(boxes);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    const LAYER_CONTENT c = Content(1);
    ASSERT_EQ(c.draws.size(), 2U);
    // The first line is 2 pt wide as written. The second is 1 pt wide under a scale of 2, so it
    // also comes out at 2/72 inch.
    EXPECT_NEAR(c.draws[0].second, 2.0 / 72, 1e-6);
    EXPECT_NEAR(c.draws[1].second, 2.0 / 72, 1e-6) << "the CTM's scale widens the line";
    // Lengths are compared as longest and shortest, so the test does not depend on the order of
    // the draws. The first line runs from 100 to 300, 200 pt; the second from 10 to 20 doubled, 20
    // pt.
    std::vector<double> lengths;
    for (const auto& [segment, size] : c.draws) {
        lengths.push_back(
            std::hypot(segment.end.x - segment.start.x, segment.end.y - segment.start.y) / kPoint);
    }
    EXPECT_NEAR(std::max(lengths[0], lengths[1]), 200.0, 0.01);
    EXPECT_NEAR(std::min(lengths[0], lengths[1]), 20.0, 0.01);
    EXPECT_EQ(c.darkRegions, 1);
    // The rectangle of 72 x 36 pt is 1 x 0.5 inch. Its corner stays at 100, 200, which shows that
    // the page's origin and upward y axis carry over unchanged.
    EXPECT_NEAR((c.regionBox.maxx - c.regionBox.minx) / kInch, 1.0, 1e-5);
    EXPECT_NEAR((c.regionBox.maxy - c.regionBox.miny) / kInch, 0.5, 1e-5);
    EXPECT_NEAR(c.regionBox.minx / kPoint, 100.0, 0.01);
    EXPECT_NEAR(c.regionBox.miny / kPoint, 200.0, 0.01);
}

// Two squares one inside the other, drawn the same way round: even-odd
// leaves a ring, non-zero the whole square; a square drawn inside the
// other the other way round is a hole under either rule.
TEST_F(PdfImportTest, FillRulesDecideTheHoles) {
    // The outer square has sides of 144 pt or 2 inches, area 4; the inner one has sides of 72 pt
    // or 1 inch, area 1. Inside the inner square the winding is 2 when both run the same way,
    // which non-zero fills and even-odd does not. With the inner one reversed it is 0, and both
    // rules leave a hole of area 1.
    const std::string outer = "0 0 m 144 0 l 144 144 l 0 144 l h ";
    const std::string inner = "36 36 m 108 36 l 108 108 l 36 108 l h ";
    const std::string innerBack = "36 36 m 36 108 l 108 108 l 108 36 l h ";
    const struct {
        const char* what;
        std::string content;
        double area;
    } cases[] = {
        {"even-odd", outer + inner + "f*", 4.0 - 1.0},
        {"non-zero", outer + inner + "f", 4.0},
        {"non-zero, inner the other way", outer + innerBack + "f", 4.0 - 1.0},
        {"even-odd, inner the other way", outer + innerBack + "f*", 4.0 - 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the regions of the case before would still be on layer 1 and add to the
        // area.
        ClearDatabase(true, false);
        ASSERT_TRUE(ImportPages({{c.content}}));
        EXPECT_NEAR(Content(1).darkArea, c.area, 1e-4);
    }
}

TEST_F(PdfImportTest, WhitePaintClearsAndABackgroundGoes) {
    ASSERT_TRUE(ImportPages({{"1 g 0 0 612 792 re f 0 g 0 0 100 100 re f 1 g 25 25 50 50 re f "
                              "0.5 g 200 200 10 10 re f"}}));
    // Four rectangles are painted: the white one of 612 x 792 that comes first, a black one, a
    // smaller white one on top of the black, and a grey one. Only the first leaves no region.
    const LAYER_CONTENT c = Content(1);
    EXPECT_EQ(c.darkRegions, 2) << "grey stays dark";
    EXPECT_EQ(c.clearRegions, 1) << "the white background is left out";
    // The black square gives 10,000 square points and the grey one 100, together 10,100 / 5,184 or
    // about 1.95 square inches. The white square's 2,500 are not taken off, because darkArea sums
    // dark regions only.
    EXPECT_NEAR(c.darkArea, (100.0 * 100 + 100) / (72.0 * 72), 1e-4);
}

TEST_F(PdfImportTest, TextImagesAndRotation) {
    // Visible text: regions within the text's box; invisible text nothing.
    ASSERT_TRUE(ImportPages({{"BT /F1 24 Tf 100 100 Td (Hi) Tj ET BT 3 Tr /F1 24 Tf 300 300 Td "
                              "(hidden) Tj ET"}}));
    LAYER_CONTENT c = Content(1);
    // Two letters need at least two regions. The count has only a lower limit because one letter
    // may consist of separate parts, such as the dot of an i.
    EXPECT_GE(c.darkRegions, 2);
    EXPECT_GE(c.regionBox.minx / kPoint, 100.0);
    // The limits allow one em of 24 pt in width for each of the two letters, a quarter em below
    // the baseline and one em above it. The hidden text at 300, 300 would break them if it were
    // drawn.
    EXPECT_LE(c.regionBox.maxx / kPoint, 100.0 + 2 * 24);
    EXPECT_GE(c.regionBox.miny / kPoint, 100.0 - 24 * 0.25);
    EXPECT_LE(c.regionBox.maxy / kPoint, 100.0 + 24);

    // An image is reported and left out; the line beside it is read.
    ClearDatabase(true, false);
    // The q and Q around the image keep its 50-fold matrix away from the line that follows.
    ASSERT_TRUE(ImportPages({{"q 50 0 0 50 10 10 cm /Im1 Do Q 1 w 100 100 m 200 100 l S"}}));
    EXPECT_EQ(boxes, std::vector<std::string>{"Page 1: 1 images and 0 shadings were not imported"});
    c = Content(1);
    EXPECT_EQ(c.draws.size(), 1U);
    EXPECT_EQ(c.darkRegions, 0);

    // /Rotate 90 turns the page clockwise, as a viewer shows it: a line
    // along the bottom of a 200 x 100 page runs down its left side.
    ClearDatabase(true, false);
    ASSERT_TRUE(ImportPages({{"1 w 10 10 m 60 10 l S", 200, 100, 90}}));
    c = Content(1);
    ASSERT_EQ(c.draws.size(), 1U);
    // A clockwise quarter turn of the 200 x 100 page takes a point x, y to y, 200 - x. The line's
    // ends 10, 10 and 60, 10 so become 10, 190 and 10, 140: x stays at 10, the length is 50 and
    // the top is at 190.
    const END_PTS s = c.draws[0].first;
    EXPECT_NEAR(s.start.x / kPoint, 10.0, 0.01);
    EXPECT_NEAR(s.end.x / kPoint, 10.0, 0.01);
    EXPECT_NEAR(std::abs(s.end.y - s.start.y) / kPoint, 50.0, 0.01);
    // The larger of the two ends is taken, so the test does not care in which direction the line
    // is stored.
    EXPECT_NEAR(std::max(s.start.y, s.end.y) / kPoint, 190.0, 0.01);
}

// A page with nothing vector is skipped; the others are read.
TEST_F(PdfImportTest, APageWithOnlyAnImageIsSkipped) {
    ASSERT_TRUE(ImportPages(
        {{"1 w 0 0 m 10 0 l S"}, {"q 50 0 0 50 10 10 cm /Im1 Do Q"}, {"1 w 0 20 m 10 20 l S"}}));
    // The lines of pages 1 and 3 both land on layer 1, which is why one layer shows two draws.
    EXPECT_EQ(Content(1).draws.size(), 2U);
    EXPECT_EQ(boxes, std::vector<std::string>{"Page 2: 1 images and 0 shadings were not imported"});
}

TEST_F(PdfImportTest, BadFilesGiveTheirMessageAndChangeNothing) {
    // A readable file, from which the truncated case keeps only the first 40 bytes.
    const std::string good = PdfFixture({{"1 w 0 0 m 10 0 l S"}});
    // The trailer's /Encrypt entry is what marks the file as encrypted. The page tree is empty, so
    // the expected message cannot come from reading a page.
    const std::string encrypted =
        "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages "
        "/Kids [] /Count 0 >>\nendobj\n3 0 obj\n<< /Filter /Standard /V 1 /R 2 /O "
        "<0102030405060708090a0b0c0d0e0f100102030405060708090a0b0c0d0e0f10> /U "
        "<1112131415161718191a1b1c1d1e1f201112131415161718191a1b1c1d1e1f20> /P -4 "
        ">>\nendobj\ntrailer\n<< /Root 1 0 R /Encrypt 3 0 R /ID "
        "[<00112233445566778899aabbccddeeff> "
        "<00112233445566778899aabbccddeeff>] >>\n%%EOF\n";
    const std::string path = ScratchPath("fixture.pdf");
    // MuPDF's own reason follows the newline.
    const std::string unreadable = "Can't read PDF file '" + path + "':\n";
    // In the case that lies too far out, a scale of 1000 carries the line's end from 100 to
    // 100,000 pt, about 1,389 inches and so beyond the limit of 1000.
    const struct {
        const char* what;
        std::string bytes;
        std::string box;
        // True where the whole message is known. Otherwise box is only its beginning, as the
        // library's wording follows it.
        bool exact;
    } cases[] = {
        {"random bytes", std::string(300, '\x9c'), unreadable, false},
        {"truncated", good.substr(0, 40), unreadable, false},
        {"encrypted", encrypted, "PDF file '" + path + "' is password protected", true},
        {"too far", PdfFixture({{"1000 0 0 1000 0 0 cm 1 w 0 0 m 100 0 l S"}}),
         "Page 1 of '" + path +
             "' cannot be read:\na point lies more than 1000 inches from the page",
         true},
    };
    // Taken before the first fixture is written. Each case writes to the same name, so the count
    // has to stay exactly one higher, however many cases have run.
    const std::size_t tempFiles = TempFileCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ImportBytes(c.bytes));
        for (int layer = 1; layer <= 255; ++layer) {
            EXPECT_FALSE(LayerHasData(layer)) << layer;
        }
        // This has to stop the test when it fails, because boxes[0] is read next.
        ASSERT_EQ(boxes.size(), 1U) << ::testing::PrintToString(boxes);
        if (c.exact) {
            EXPECT_EQ(boxes[0], c.box);
        } else {
            // The start must match, and the next check demands that something follows it, so a
            // message without a reason fails.
            EXPECT_EQ(boxes[0].substr(0, c.box.size()), c.box);
            EXPECT_GT(boxes[0].size(), c.box.size()) << "MuPDF's reason";
        }
        EXPECT_EQ(TempFileCount(), tempFiles + 1) << "only the fixture itself";
    }
}

// Ghostscript's bounding box of the page's drawing, in points, the page
// turned as a viewer shows it; null when Ghostscript is not there.
std::optional<std::array<double, 4>> GhostscriptBox(const std::string& path) {
    // The bbox device reports on the error stream, so it has to be merged into the output that the
    // pipe reads.
    const std::string command = "gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox '" + path + "' 2>&1";
    // The deleter closes the pipe on either return. When gs cannot be started, the shell's own
    // message arrives here instead and matches nothing, which ends in nullopt.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char line[256];
    std::array<double, 4> box{};
    while (pipe && std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        // The doubled percent signs match the two that begin the line. The line with whole
        // numbers, %%BoundingBox, does not match, and the first line that does decides the result.
        if (std::sscanf(line, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box[0], &box[1], &box[2],
                        &box[3]) == 4) {
            return box;
        }
    }
    return std::nullopt;
}

// The sample PDFs of design tools open at their true size: the extent of
// the layer's dark paint is Ghostscript's box of the page's drawing.
TEST_F(PdfImportTest, SamplesOpenAtTheirTrueSize) {
    KV_SKIP_WITHOUT_SAMPLES();
    // One sample is tried first to learn whether gs works at all, so the test is skipped before
    // anything has been imported.
    if (!GhostscriptBox(SamplesFolder() + "/formats/pdf/top_copper_gerbv.pdf")) {
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    }
    const struct {
        const char* file;
        // Whether the page must give dark regions. It is checked both ways: a sample marked false
        // has to come out as draws without one dark region.
        bool regions;
    } cases[] = {
        {"formats/pdf/pic_programmer-F_Cu.pdf", true},
        {"formats/pdf/custom_pads_test-F_Cu.pdf", true},
        {"formats/pdf/StickHub-F_SilkS.pdf", true},
        {"formats/pdf/top_copper_gerbv.pdf", true},
        {"boards/allegro-2/MINNOWMAX_REVA2_PUBLIC_TOPSIDE.pdf", false},
        {"boards/allegro-2/MINNOWMAX_REVA2_PUBLIC_BOTTOMSIDE.pdf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ClearDatabase(true, false);
        const std::string path = SamplesFolder() + "/" + c.file;
        ASSERT_TRUE(Import(path)) << ::testing::PrintToString(boxes);
        EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
        const LAYER_CONTENT content = Content(1);
        EXPECT_FALSE(content.draws.empty());
        EXPECT_EQ(content.darkRegions > 0, c.regions);
        // Ghostscript's box counts no white paint: the dark sub-layers'.
        const lRECT extent = GetLayerSetExtent(SingleLayerSet(1), true, false);
        const std::array<double, 4> box = *GhostscriptBox(path);
        // The tolerance is one point, 1/72 inch, on each side.
        EXPECT_NEAR(extent.minx / kPoint, box[0], 1.0);
        EXPECT_NEAR(extent.miny / kPoint, box[1], 1.0);
        EXPECT_NEAR(extent.maxx / kPoint, box[2], 1.0);
        EXPECT_NEAR(extent.maxy / kPoint, box[3], 1.0);
    }
}

// The share of a's painted pixels with a painted pixel of b at most one
// pixel away; the two of one size.
double Agreement(const RASTER_ORACLE& a, const RASTER_ORACLE& b) {
    // The measure runs one way: paint that only b has does not lower it. Callers therefore ask in
    // both directions.
    std::int64_t painted = 0;
    std::int64_t met = 0;
    for (int j = 0; j < a.Height(); ++j) {
        for (int i = 0; i < a.Width(); ++i) {
            if (!a.Painted(i, j)) {
                continue;
            }
            ++painted;
            bool near = false;
            for (int dj = -1; dj <= 1 && !near; ++dj) {
                for (int di = -1; di <= 1 && !near; ++di) {
                    const int x = i + di;
                    const int y = j + dj;
                    // The limits of b are tested before the pixel is read, since the neighbours of
                    // an edge pixel can lie outside. Once a neighbour is found both loops end.
                    near = x >= 0 && y >= 0 && x < b.Width() && y < b.Height() && b.Painted(x, y);
                }
            }
            met += near ? 1 : 0;
        }
    }
    // With nothing painted in a the share is 0, not 1, so a blank picture fails the comparison
    // instead of passing it.
    return painted == 0 ? 0.0 : static_cast<double>(met) / static_cast<double>(painted);
}

// One pixel at 150 dpi, about 169,333 units. Both rasters are built with it, so their pixels can
// be compared by index.
constexpr double kPixel = kInch / 150;

// Layer 1 at 150 dpi over the window from its corner; as a viewer draws it,
// no line thinner than a pixel, where thinnest says so.
RASTER_ORACLE RenderedLayer(lPOINT corner, double width, double height, double thinnest = 0.0) {
    RASTER_ORACLE raster(corner.x, corner.y, corner.x + width, corner.y + height, kPixel);
    // Sub-layers are drawn in chain order, so a clear one acts on what the ones before it have
    // painted.
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, 1).first; s != nullptr; s = s->next) {
        const bool paint = !IsSublayerClear(s);
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                // Straight draws are handled below because only they are subject to the least
                // width; other kinds are drawn at their own size.
                if (r->kind != kStraight) {
                    RasteriseElement(raster, *r, *e, paint);
                    continue;
                }
                const END_PTS& segment = static_cast<const STRAIGHT_RECORD*>(e)->segment;
                const double size = BoardDCodes().Record(r->dcode).shape.x;
                // The capsule takes a radius, hence the half. With thinnest at one pixel, a
                // hairline of width 0 is drawn with a radius of about 84,667 units.
                raster.Capsule(RasterPoint(segment.start), RasterPoint(segment.end),
                               std::max(size, thinnest) / 2, paint);
            }
        }
    }
    return raster;
}

// pdftoppm's grey rendering of the first page at 150 dpi without smoothing,
// painted where darker than the white the translation clears with, as a raster whose row 0 is the
// page's bottom; empty when pdftoppm is not there.
std::optional<RASTER_ORACLE> PopplerRendering(const std::string& pdf, const std::string& prefix,
                                              double width, double height) {
    // With -singlefile the output is named just prefix and .pgm, without a page number, which is
    // the name opened below.
    const std::string command = "pdftoppm -r 150 -gray -aa no -aaVector no -singlefile '" + pdf +
                                "' '" + prefix + "' 2>/dev/null";
    // A missing program makes the shell return a non-zero status, but so does a failed rendering;
    // both give an empty result.
    if (std::system(command.c_str()) != 0) {
        return std::nullopt;
    }
    std::ifstream in(prefix + ".pgm", std::ios::binary);
    std::string magic;
    int w = 0;
    int h = 0;
    int maximum = 0;
    in >> magic >> w >> h >> maximum;
    // A single whitespace byte separates the header's last number from the pixels. Left unread, it
    // would shift the picture by one.
    in.get();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    std::filesystem::remove(prefix + ".pgm");
    RASTER_ORACLE raster(0, 0, width, height, kPixel);
    const double pixel = kPixel;
    // The loops stop at the smaller of both sizes, because a page need not be a whole number of
    // pixels: 170 pt at 150 dpi is 354.17.
    for (int row = 0; row < h && row < raster.Height(); ++row) {
        for (int col = 0; col < w && col < raster.Width(); ++col) {
            // The division is in whole numbers: for a maximum of 255 the limit is 242, so values
            // up to 241 count as painted.
            if (pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) +
                       static_cast<std::size_t>(col)] < maximum * 95 / 100) {
                const double x = (col + 0.5) * pixel;
                // The picture's first row is the top of the page, so rows are turned over. For a
                // height of 1650, row 0 has its centre at 1649.5 pixels above the bottom.
                const double y = (h - row - 0.5) * pixel;
                // A disc of a tenth of a pixel around the centre stays within that one pixel.
                raster.Disc({x, y}, 0.1 * pixel, true);
            }
        }
    }
    return raster;
}

// The pages look as a viewer shows them: the layer drawn at 150 dpi agrees
// with pdftoppm's rendering of the page.
TEST_F(PdfImportTest, SamplesLookAsTheyShow) {
    KV_SKIP_WITHOUT_SAMPLES();
    // Page sizes are in points: 1224 x 792 is 17 x 11 inches, or 2550 x 1650 pixels at 150 dpi.
    const struct {
        const char* file;
        double width;
        double height;
    } cases[] = {
        {"boards/allegro-2/MINNOWMAX_REVA2_PUBLIC_TOPSIDE.pdf", 1224, 792},
        {"boards/allegro-2/MINNOWMAX_REVA2_PUBLIC_BOTTOMSIDE.pdf", 1224, 792},
        {"formats/pdf/top_copper_gerbv.pdf", 170, 113},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ClearDatabase(true, false);
        const std::string path = SamplesFolder() + "/" + c.file;
        ASSERT_TRUE(Import(path));
        const double width = c.width * kPoint;
        const double height = c.height * kPoint;
        const std::optional<RASTER_ORACLE> poppler =
            PopplerRendering(path, ScratchPath("page"), width, height);
        if (!poppler) {
            GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
        }
        // The least width of one pixel matches how the viewer draws hairlines; without it, thin
        // lines could fall between pixel centres.
        const RASTER_ORACLE ours = RenderedLayer({0, 0}, width, height, kPixel);
        const lRECT extent = GetLayerSetExtent(SingleLayerSet(1), true, false);
        EXPECT_GT(extent.maxx - extent.minx, extent.maxy - extent.miny) << "wider than high";
        // Paint that only our picture has lowers the first share, and paint that it lacks lowers
        // the second.
        EXPECT_GE(Agreement(ours, *poppler), 0.98);
        EXPECT_GE(Agreement(*poppler, ours), 0.98);
    }
}

} // namespace
} // namespace kv
