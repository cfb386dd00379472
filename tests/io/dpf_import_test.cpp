// DPF files read through our translator into extended Gerber and the
// records of its comments, and DPF files of the DPF writer read back.
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/net_names.hpp"
#include "board/store/text_block_services.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "gerber_fixture.hpp"
#include "io/dpf/dpf_import.hpp"
#include "io/dpf/dpf_translator.hpp"
#include "io/dpf/dpf_writer.hpp"
#include "io/dpf/extended_gerber_records.hpp"
#include "io/export/export_file.hpp"
#include "io/import/import_run.hpp"
#include "io/open/open_file.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kv::dpf_import_test {
namespace {

constexpr std::int32_t kInch = 10000000;
// 10000 database units.
constexpr std::int32_t kMil = kInch / 1000;

struct FLASHED {
    lPOINT point;
    // The D-number that the file uses, looked up from the table index that the region stores.
    std::uint32_t dcode;
    std::string net;
    friend bool operator==(const FLASHED&, const FLASHED&) = default;
    // Compares the same four fields as the equality above, so a sorted list has one definite order
    // and can be compared as a whole or searched.
    friend bool operator<(const FLASHED& a, const FLASHED& b) {
        return std::tie(a.point.x, a.point.y, a.dcode, a.net) <
               std::tie(b.point.x, b.point.y, b.dcode, b.net);
    }
};

// What the job holds, every copy of every block counted.
struct CONTENT {
    std::vector<FLASHED> flashes;
    std::vector<std::pair<END_PTS, std::string>> draws;
    std::size_t arcs = 0;
    std::size_t polygons = 0;
    std::size_t textBlocks = 0;
};

// Gives the net's name where it has one and otherwise its number as text, as the expected "GND"
// and "7" show. An element without a net gives an empty string.
std::string NetOf(std::int32_t word) {
    return HasNet(word) ? NetNumberText(NetNumberOfWord(word)) : std::string();
}

CONTENT Content() {
    CONTENT content;
    SET_OF_SMALL_INTS all;
    // Layers 1 to 255; layer 0 is left out.
    for (int layer = 1; layer < 256; ++layer) {
        all.Set(layer, true);
    }
    // The element comes as it is placed, with the offset of its block copy applied, so a block
    // copied to X2 yields a flash two inches along. The region's kind decides which record type
    // the element pointer may be cast to.
    VisitAllRecordsWhile(all, [&content] {
        const DBP& dbp = Board().currentDbp;
        switch (dbp.region->kind) {
        case kFlash: {
            const auto& flash = static_cast<const FLASH_RECORD&>(*dbp.element);
            content.flashes.push_back(
                {flash.point, BoardDCodes().Record(dbp.region->dcode).number, NetOf(flash.net)});
            break;
        }
        case kStraight: {
            const auto& draw = static_cast<const STRAIGHT_RECORD&>(*dbp.element);
            content.draws.emplace_back(draw.segment, NetOf(draw.net));
            break;
        }
        case kArc:
            ++content.arcs;
            break;
        case kRegionKind:
            ++content.polygons;
            break;
        default:
            break;
        }
        return true;
    });
    // Text blocks are regions with contents of their own, so they are counted by following the
    // region chains and not by visiting elements. Only the chains of the layers themselves are
    // followed, not the contents of blocks.
    for (int layer = 1; layer < 256; ++layer) {
        for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
             s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                content.textBlocks += r->kind == kTextBlock ? 1 : 0;
            }
        }
    }
    // The tests rely on this order when they pick flashes by index or use a binary search.
    std::sort(content.flashes.begin(), content.flashes.end());
    return content;
}

// Searches layer 1 only and gives null when it has no text block. The node still belongs to its
// region, so the pointer lasts no longer than that.
const TEXT_BLOCK_NODE* FirstTextBlock() {
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, 1).first; s != nullptr; s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            if (r->kind == kTextBlock) {
                return static_cast<const TEXT_BLOCK_NODE*>(r->contents.get());
            }
        }
    }
    return nullptr;
}

// An inch job of 10^-7 inch units.
class DpfImportTest : public GerberReaderTest {
protected:
    DpfImportTest() { SetMetricDatabase(false); }

    bool ImportDpf(const std::string& dpf, const std::string& name = "board.dpf") {
        // Goes the full way: the text is written to a file in the test folder, translated and then
        // read. A refused text makes the import return false.
        return ImportFileAsKind(CurrentJob(), ImportKind::kDpf, {.path = Write(name, dpf)}, false);
    }

    // Extended Gerber read with the records honoured, as a DPF import reads
    // its translation.
    bool ImportExtended(const std::string& gerber) {
        // While this scope lives, the DPF kind is read directly as extended Gerber, which skips
        // the translation. It has to stay alive until the import below has returned.
        const ImportReaderScope reader(ImportKind::kDpf, ReadExtendedGerberFile);
        return ImportFileAsKind(CurrentJob(), ImportKind::kDpf, {.path = Write("read.gbr", gerber)},
                                false);
    }

    // Files left in the program's temporary area.
    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> files;
        // Walks the subfolders too but lists regular files only, so an empty folder left behind
        // would not show.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/tmp")) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path().string());
            }
        }
        return files;
    }
};

const char* const kHead = "U=INCH X0,1Y0,1\r\n;Output by test\r\n;Fri Dec 18 00:00:00 2026\r\n";
// Coordinates have six decimals, so X1000000 is one inch, or kInch in database units. Aperture 10
// is already selected when a test's own records begin.
const char* const kExtendedHead = "%FSLAX66Y66*%\n%MOIN*%\n%ADD10C,0.01*%\nD10*\n";

TEST_F(DpfImportTest, RefusedTextsNameTheirLine) {
    struct CASE {
        const char* dpf;
        const char* message;
    };
    const CASE cases[] = {
        {"W=INCH\r\n", "DPF line 1: Unknown record"},
        {"U=INCH\r\nA10=C,0.01\r\n Q1,1\r\n", "DPF line 3: Unknown record"},
        {"U=INCH\r\nA10=C,abc\r\n", "DPF line 2: Number expected"},
        {"U=INCH\r\nA10=C,0.01\r\n F1\r\n", "DPF line 3: Number expected"},
        {"U=INCH\r\nA100001=BLOCK,(\r\nA10=C,0.01\r\n F0,0\r\n",
         "DPF line 2: Unbalanced parentheses"},
        {"U=INCH\r\n)\r\n", "DPF line 2: Unbalanced parentheses"},
        {"U=INCH\r\nA11=COMPLEX,(\r\n M0,0 D1,0 D1,1 D0,0\r\n",
         "DPF line 2: Unbalanced parentheses"},
        {"U=INCH\r\nA10=C,0.01\r\nA12\r\n", "DPF line 3: Aperture A12 is not defined"},
        {"U=INCH\r\n F1,1\r\n", "DPF line 2: No aperture is selected"},
        {"U=INCH\r\nA10=C,99999999999999999999\r\n", "DPF line 2: Number out of range"},
    };
    for (const CASE& c : cases) {
        try {
            // The failure after this call is reached only when nothing is thrown.
            TranslateDpfText(c.dpf);
            ADD_FAILURE() << c.dpf << " was translated";
        } catch (const DPF_TRANSLATION_ERROR& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.dpf;
        }
    }
    std::string deep = "U=INCH\r\n";
    for (int i = 0; i < 21; ++i) {
        deep += "A100001=BLOCK,(\r\n";
    }
    EXPECT_THROW(TranslateDpfText(deep), DPF_TRANSLATION_ERROR);
}

// Lengths become whole steps of the unit's scale, the first digit beyond it
// rounding; short and long digit runs, at the end of the text or not.
TEST_F(DpfImportTest, LengthsBecomeStepsOfTheScale) {
    struct CASE {
        const char* unit;
        const char* length;
        const char* steps;
    };
    // Inches and millimetres keep six decimals, mils three. For 0.1234567 the first six digits
    // give 123456 and the seventh, 7, rounds up to 123457. In 0.99999951 the rounding carries
    // through all the nines to 1000000, and 1.2345 mil gives 1234 and then, for the 5, 1235.
    const CASE cases[] = {
        {"INCH", "1.889764", "1889764"},
        {"INCH", "1.5", "1500000"},
        {"INCH", "0.1234567", "123457"},
        {"INCH", "0.1234564", "123456"},
        {"INCH", "-0.000001", "-1"},
        {"INCH", "+2", "2000000"},
        {"INCH", ".5", "500000"},
        {"INCH", "5.", "5000000"},
        {"INCH", "123.123456789012", "123123457"},
        {"INCH", "0.99999951", "1000000"},
        {"MM", "25.4", "25400000"},
        {"MIL", "1.2345", "1235"},
        {"MIL", "1.23", "1230"},
        {"MIL", "250", "250000"},
    };
    for (const CASE& c : cases) {
        const std::string head = std::string("U=") + c.unit + "\r\nA10=C,0.01\r\n F";
        // One length serves as both coordinates, so the second of them can be the last thing in
        // the text.
        const std::string flash = std::string("X") + c.steps + "Y" + c.steps + "D03*\n";
        // Inside the text and at its very end, where fewer than eight bytes follow.
        for (const std::string& dpf : {head + c.length + "," + c.length + "\r\n A10\r\n",
                                       head + c.length + "," + c.length}) {
            // The line feed in front ties the match to the start of a line, so that a longer
            // record ending in the same characters does not count.
            EXPECT_NE(TranslateDpfText(dpf).find("\n" + flash), std::string::npos) << dpf;
        }
    }
    // A point without any digit is no number, and 1000001 inches lies beyond the accepted range.
    EXPECT_THROW(TranslateDpfText("U=INCH\r\nA10=C,0.01\r\n F.,0\r\n"), DPF_TRANSLATION_ERROR);
    EXPECT_THROW(TranslateDpfText("U=INCH\r\nA10=C,0.01\r\n F1000001,0\r\n"),
                 DPF_TRANSLATION_ERROR);
}

TEST_F(DpfImportTest, AFailedTranslationFailsTheImportAndLeavesNothing) {
    EXPECT_FALSE(ImportDpf(std::string(kHead) + "A10=C,0.01\r\n F0,0\r\n Z\r\n"));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Error:\nDPF line 6: Unknown record"});
    EXPECT_TRUE(Content().flashes.empty());
    EXPECT_TRUE(TemporaryFiles().empty());
}

// The records of the translation, each row one behaviour of the reader.
TEST_F(DpfImportTest, RecordsGiveNetsAperturesContoursAndCopies) {
    // A net number applies to the next flash only: N7 holds for the flash at 0.1 and the one at
    // 0.2 has no net. N5 shows up as GND because the header names it. The block's flash at (0,
    // 0.3), placed at (0, 0) and (2, 0), gives flashes at (0, 0.3) and (2, 0.3).
    ASSERT_TRUE(
        ImportDpf(std::string(kHead) +
                  "N5,name=\"GND\"\r\n"
                  "A10=C,0.01\r\n N5 F0,0 N7 F0.1,0 F0.2,0\r\n"
                  "A11=COMPLEX,(\r\n M-0.1,-0.1 D0.1,-0.1 D0.1,0.1 D-0.1,0.1 D-0.1,-0.1\r\n)\r\n"
                  " F0.5,0.5\r\n"
                  "A100000=CONTOUR M0,1 D1,1 D1,2 D0,1\r\n"
                  "A100001=BLOCK,(\r\nA10=C,0.01\r\n F0,0.3\r\n)\r\n"
                  ";***Steps for A100001\r\n F0,0 F2,0\r\n;***End of steps for A100001\r\n"));
    // The flashes come sorted by x and then y, so the two copies of the block are not neighbours
    // in the expected list.
    const CONTENT content = Content();
    // Named, numbered and no net; the complex aperture flashed; a block
    // placed twice, each copy shifted by its own offset.
    EXPECT_EQ(content.flashes, (std::vector<FLASHED>{{{0, 0}, 10, "GND"},
                                                     {{0, 3 * kInch / 10}, 10, ""},
                                                     {{kInch / 10, 0}, 10, "7"},
                                                     {{kInch / 5, 0}, 10, ""},
                                                     {{kInch / 2, kInch / 2}, 11, ""},
                                                     {{2 * kInch, 3 * kInch / 10}, 10, ""}}));
    // The complex aperture's square used up; the contour one polygon.
    EXPECT_EQ(content.polygons, 1u);
    // The contour runs from -0.1 to 0.1, so the custom aperture must be 0.2 inch wide, which is
    // kInch / 5.
    const DIX_DESC* complex = FindImportDCode(11);
    ASSERT_NE(complex, nullptr);
    EXPECT_EQ(complex->shape.kind, kShapeCustom);
    EXPECT_EQ(complex->shape.x, kInch / 5);
}

TEST_F(DpfImportTest, AnEmptyNetNameEndsTheNet) {
    ASSERT_TRUE(
        ImportExtended(std::string(kExtendedHead) +
                       "G04 Netname=VCC*\nX0Y0D03*\nG04 Netname=*\nX1000000Y0D03*\nM02*\n"));
    // The flash at X0 sorts before the one at X1000000, so index 0 is the one made while the net
    // was VCC.
    const CONTENT content = Content();
    ASSERT_EQ(content.flashes.size(), 2u);
    EXPECT_EQ(content.flashes[0].net, "VCC");
    EXPECT_EQ(content.flashes[1].net, "");
}

TEST_F(DpfImportTest, ACustomRecordMakesTheCollectedPolygonsElements) {
    const std::string square =
        "G36*\nX0Y0D02*\nG01X1000000Y0D01*\nX1000000Y1000000D01*\nX0Y0D01*\nG37*\n";
    // The record stands after the G37, when the contour is already closed, and has to turn it into
    // exactly one polygon on the board.
    ASSERT_TRUE(ImportExtended(std::string(kExtendedHead) + square + "G04 :---QXT:C*\nM02*\n"));
    EXPECT_EQ(Content().polygons, 1u);
}

TEST_F(DpfImportTest, TextBlocksTakeTheirTextAndHeight) {
    // A block without elements is built from its font, 100 mils high
    // without a size; one with elements keeps them.
    ASSERT_TRUE(ImportDpf(std::string(kHead) + "A10=C,0.01\r\n V1,1,(\"AB\"),0,5X7,()\r\n"));
    // The record's last pair of parentheses is empty, so the block brings no elements and the
    // default height applies: 100 mils, or 1000000 units.
    const TEXT_BLOCK_NODE* text = FirstTextBlock();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "AB");
    EXPECT_EQ(text->fontName, "5X7");
    EXPECT_EQ(text->origin, (lPOINT{kInch, kInch}));
    EXPECT_EQ(text->form.height, 100 * kMil);
}

TEST_F(DpfImportTest, RefusedRecordsEndTheFileWithError15) {
    struct CASE {
        const char* name;
        const char* records;
    };
    const CASE cases[] = {
        {"a text block inside a text block",
         "G04 :---QXT:VS:0,0,100,0,,0,*\nG04 :---QXT:VS:0,0,100,0,,0,*\n"},
        {"text without a text block", "G04 :---QXT:VT:QUI=*\n"},
        {"a copy without a block", "G04 :---QXT:BL:F:X0Y0*\n"},
        {"a copy without its numbers", "G04 :---QXT:BL:S*\nG04 :---QXT:BL:F:X1*\n"},
        {"the end of no block", "G04 :---QXT:BL:E*\n"},
        {"the end of a block while a text block is open",
         "G04 :---QXT:BL:S*\nG04 :---QXT:VS:0,0,100000,0,,0,*\nG04 :---QXT:BL:E*\n"},
        {"an unknown block record", "G04 :---QXT:BL:Q*\n"},
        {"an unknown record", "G04 :---QXT:Z*\n"},
    };
    for (const CASE& c : cases) {
        // Every case runs in a job of its own, so nothing left by one refused import can affect
        // the next.
        const JobScope job;
        // The fixture's constructor chose the inch database before this job existed, so the choice
        // is made again for it.
        SetMetricDatabase(false);
        // One valid flash stands before the refused records and another after them. An empty board
        // afterwards shows that the elements already read are dropped along with the rest.
        EXPECT_FALSE(ImportExtended(std::string(kExtendedHead) + "X0Y0D03*\n" + c.records +
                                    "X1000000Y0D03*\nM02*\n"))
            << c.name;
        EXPECT_EQ(LastErrorNumber(), kErrSystemError) << c.name;
        EXPECT_TRUE(Content().flashes.empty()) << c.name;
        // Takes away the messages of this case so that they do not pile up over the loop.
        TakeBoxes();
    }
}

// The copies of a block land where its elements would under a turned
// placement: the offset turns with them.
TEST_F(DpfImportTest, BlockCopiesTurnWithTheImage) {
    // The plain flash at (2, 1) and the block's flash at (1, 1) copied by (1, 0) name the same
    // point before the turn. Turned by 90 degrees, (2, 1) becomes (-1, 2). The block's flash
    // becomes (-1, 1) and its offset (0, 1), which add up to the same point; an unturned offset
    // would give (0, 1).
    ASSERT_TRUE(ImportExtended("%FSLAX66Y66*%\n%MOIN*%\n%IR90*%\n%ADD10C,0.01*%\nD10*\n"
                               "X2000000Y1000000D03*\n"
                               "G04 :---QXT:BL:S*\nX1000000Y1000000D03*\n"
                               "G04 :---QXT:BL:F:X1000000Y0*\nG04 :---QXT:BL:E*\nM02*\n"));
    const CONTENT content = Content();
    ASSERT_EQ(content.flashes.size(), 2u);
    EXPECT_EQ(content.flashes[0].point, content.flashes[1].point);
}

TEST_F(DpfImportTest, OpenBlocksAndTextBlocksLeaveNothingBehind) {
    // Two nested blocks and a text block are opened and none is ended before M02, with a flash in
    // a block and another in the text block.
    ASSERT_TRUE(ImportExtended(std::string(kExtendedHead) +
                               "G04 :---QXT:BL:S*\nG04 :---QXT:BL:S*\nX0Y0D03*\n"
                               "G04 :---QXT:VS:0,0,100000,0,,0,*\nX0Y0D03*\nM02*\n"));
    // Both redirections must be null again once the file has ended, as there is no open block left
    // for them to refer to.
    EXPECT_EQ(Board().overrideLayerEntry, nullptr);
    EXPECT_EQ(Board().overrideSublayer, nullptr);
    EXPECT_TRUE(Content().flashes.empty());
    EXPECT_EQ(GetLayerKindCounts(1, false)[kFlash], 0u);
}

// The folder of the translation goes, whatever happens; the user's folders
// stay.
TEST_F(DpfImportTest, OnlyTheTranslationFolderIsRemoved) {
    // Lies next to the DPF files in the test folder, where a removal that reached too far would
    // hit it.
    Write("beside/keep.txt", "mine");
    ASSERT_TRUE(ImportDpf(std::string(kHead) + "A10=C,0.01\r\n F0,0\r\n"));
    // Has a file name of its own, so board.dpf is still the one that was imported successfully.
    // The checks below then cover the cleanup after a success and after a failure.
    EXPECT_FALSE(ImportDpf(std::string(kHead) + "A10=C,0.01\r\n G\r\n", "bad.dpf"));
    EXPECT_TRUE(std::filesystem::exists(root + "/beside/keep.txt"));
    EXPECT_TRUE(std::filesystem::exists(root + "/board.dpf"));
    EXPECT_TRUE(TemporaryFiles().empty());
}

// The layer's element counts (every copy of every block) and extent.
struct LAYER_FIGURES {
    KindCounts counts;
    lRECT extent;
};

// Looks at layer 1 only, the layer that ExportLayerOne writes, so the figures before and after a
// round trip describe the same elements.
LAYER_FIGURES Figures() {
    SET_OF_SMALL_INTS one;
    one.Set(1, true);
    return {GetLayerKindCounts(1, false), GetLayerSetExtent(one, true, false)};
}

// The nets the layer's elements carry, blocks entered once.
std::multiset<std::string> NetsOfElements() {
    std::multiset<std::string> nets;
    SET_OF_SMALL_INTS one;
    one.Set(1, true);
    VisitAllRecordsWhile(one, [&nets] {
        const DBP& dbp = Board().currentDbp;
        // The word is null for a record that has no net to give, so it is tested before it is
        // read.
        const std::int32_t* word = GetRecordNetWord(dbp.region->kind, dbp.element);
        if (word != nullptr && HasNet(*word)) {
            nets.insert(NetOf(*word));
        }
        return true;
    });
    return nets;
}

void ExpectNear(const lRECT& a, const lRECT& b, std::int32_t within, const std::string& what) {
    EXPECT_NEAR(a.minx, b.minx, within) << what;
    EXPECT_NEAR(a.miny, b.miny, within) << what;
    EXPECT_NEAR(a.maxx, b.maxx, within) << what;
    EXPECT_NEAR(a.maxy, b.maxy, within) << what;
}

std::string ExportLayerOne(const std::string& path, int unit) {
    EXPORT_RUN run;
    // The answer is given in advance, so an existing file of that name is replaced without a
    // question.
    run.SetOverwriteConfirmed(true);
    std::vector<std::string> written;
    DPF_REQUEST request{.layers = {1},
                        .folder = std::filesystem::path(path).parent_path().string(),
                        .path = path,
                        .unit = unit};
    request.options = kDpfNetlistInfo;
    EXPECT_TRUE(ExportDPF(run, request, written));
    // With nothing written the path is empty, and since the check above does not stop the test,
    // the import that follows is what fails next.
    return written.empty() ? std::string() : written.front();
}

// A board of our own written by the DPF writer and read back: complex and
// turned apertures, nested blocks, a turned text, named and numbered nets.
TEST_F(DpfImportTest, AWrittenBoardReadsBackAsItWas) {
    // Holds the service in use before the builder replaces it, so that the end of the test can put
    // it back.
    TextBlockServices* const saved = &TextBlockService();
    InstallTextBlockBuilder();
    // This format has five decimals, so X100000 is one inch here, unlike the six decimals of the
    // extended head.
    ASSERT_TRUE(
        Import("%FSLAX25Y25*%\n%MOIN*%\n%ADD10C,0.01*%\n"
               "%AMTURNED*21,1,0.1,0.05,0,0,30*%\n%ADD11TURNED*%\n%ADD12R,0.02X0.04*%\n"
               "D10*\n%SRX2Y1I1J0*%\n%SNX1Y2I0J0.5*%\nX100000Y100000D03*\n%SNX0Y0*%\n%SR*%\n"
               "%TO.N,GND*%\nD11*\nX300000Y0D03*\nX300000Y50000D03*\n%TD*%\n"
               "D12*\nX400000Y0D03*\n%TO.N,CLK*%\nD10*\nX0Y200000D02*\nX100000Y200000D01*\n"
               "X100000Y250000D01*\n%TD*%\nG36*\nX0Y300000D02*\nX50000Y300000D01*\n"
               "X50000Y350000D01*\nX0Y300000D01*\nG37*\nM02*\n"));
    // A numbered net, which Gerber files do not carry.
    SET_OF_SMALL_INTS one;
    one.Set(1, true);
    VisitAllRecordsWhile(one, [] {
        const DBP& dbp = Board().currentDbp;
        // Aperture 12 is flashed once, outside the repeated blocks, so exactly one element
        // receives net 57.
        if (dbp.region->kind == kFlash && BoardDCodes().Record(dbp.region->dcode).number == 12) {
            static_cast<FLASH_RECORD*>(dbp.element)->net = WithNetNumber(kNoNet, 57);
        }
        return true;
    });
    REGION* block =
        NewTextBlock(*GetTargetSublayer(kUnselectedBank, 1, 1), BoardDCodes().GetDCodeIndex(10));
    auto& text = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
    // The fields are set through a reference into the new block, and all of them before the
    // geometry is built, as the outlines depend on text, font, height and angle.
    text.text = "17";
    text.fontName = "5X7";
    text.origin = {kInch, 3 * kInch};
    text.form.height = kInch / 10;
    text.form.angle = 30;
    ASSERT_TRUE(TextBlockService().BuildTextBlockGeometry(*block));
    // Both are taken before the export and before the second job begins, as the values that the
    // board read back is held against.
    const LAYER_FIGURES before = Figures();
    const std::multiset<std::string> nets = NetsOfElements();
    // Two flashes on GND, one on net 57 and two draws on CLK. The repeated flash and the contour
    // carry no net.
    ASSERT_EQ(nets.size(), 5u);
    const std::string dpf = ExportLayerOne(root + "/board.dpf", kUnitsInch);

    // The file is read into a new job, so elements of the original board cannot stand in for ones
    // that were not read back.
    const JobScope job;
    SetMetricDatabase(false);
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kDpf, {.path = dpf}, false));
    const LAYER_FIGURES after = Figures();
    EXPECT_EQ(after.counts, before.counts);
    // Ten units are a millionth of an inch.
    ExpectNear(after.extent, before.extent, 10, "extent");
    EXPECT_EQ(NetsOfElements(), nets);
    // The inner block's two rows in each of the outer block's two columns.
    const std::vector<FLASHED> flashes = Content().flashes;
    // The flash lies at (1, 1); the outer step adds 0 or 1 inch in x and the inner one 0 or 0.5
    // inch in y, which makes these four points.
    for (const lPOINT copy : {lPOINT{kInch, kInch}, lPOINT{kInch, 3 * kInch / 2},
                              lPOINT{2 * kInch, kInch}, lPOINT{2 * kInch, 3 * kInch / 2}}) {
        EXPECT_TRUE(std::binary_search(flashes.begin(), flashes.end(), FLASHED{copy, 10, ""}))
            << copy.x << ", " << copy.y;
    }
    // The macro aperture comes back as a custom shape, still under its D-number.
    const DIX_DESC* turned = FindImportDCode(11);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->shape.kind, kShapeCustom);
    const TEXT_BLOCK_NODE* read = FirstTextBlock();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text, "17");
    EXPECT_EQ(read->fontName, "5X7");
    EXPECT_EQ(read->origin, text.origin);
    EXPECT_EQ(read->form.angle, 30);
    EXPECT_NEAR(read->form.height, kInch / 10, 10);
    SetTextBlockServices(saved);
}

// Every layer of a real board through DPF and back keeps its counts and,
// within the unit's rounding, its extent.
TEST_F(DpfImportTest, TheOlderKicadLayersReadBackThroughDpf) {
    KV_SKIP_WITHOUT_SAMPLES();
    SetMessageLevel(0);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(SampleBoardPath("kicad-older"))) {
        if (entry.path().filename() != "README") {
            files.push_back(entry.path().string());
        }
    }
    // A directory iterator gives its entries in no particular order; sorting makes every run take
    // the files in the same one.
    std::sort(files.begin(), files.end());
    // Without this check an empty folder would pass, as the loop would have nothing to compare.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        // Only the path and the figures outlive the braces below. The job with the original file
        // ends there, before the one for reading back is made.
        std::string dpf;
        LAYER_FIGURES before;
        {
            const JobScope job;
            ASSERT_TRUE(OpenAnyFile(CurrentJob(), ImportRequest{.path = file, .quiet = true}))
                << file;
            before = Figures();
            // Two files that differ only in their extension share an output name, which is
            // harmless because each export is read back before the next one is written.
            dpf = ExportLayerOne(root + "/" + std::filesystem::path(file).stem().string() + ".dpf",
                                 kUnitsMm);
        }
        const JobScope job;
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kDpf, {.path = dpf}, false)) << file;
        const LAYER_FIGURES after = Figures();
        EXPECT_EQ(after.counts, before.counts) << file;
        // The last decimal of a millimetre number, in whichever unit the job has.
        const auto within = static_cast<std::int32_t>(
            UnitsToDatabaseFactor(kUnitsMm) / std::pow(10.0, CoordinateDecimals(kUnitsMm)) + 1);
        // If a millimetre had 100000 units and four decimals were written, the last decimal would
        // be 10 units and the tolerance 11. The added unit makes up for the fraction that the cast
        // to an integer cuts off.
        ExpectNear(after.extent, before.extent, within, file);
    }
}

} // namespace
} // namespace kv::dpf_import_test
