/*
 * Imports small Gerber texts into an inch job, or builds its D-codes and polygons directly, and
 * compares the MDA Autoplot text written from that job with exact fragments. Most tests go through
 * the fixture's Write, which runs the header writer, optionally the layer bodies, and hands back
 * the bytes of the file. The members format and place are inputs that a test changes before it
 * calls Write, and headerResult tells afterwards whether the header was accepted. Refusals show up
 * in two ways: a false result with an error number, or an exception.
 */
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "gerber_fixture.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/gerber/write/include_file_copy.hpp"
#include "io/gerber/write/mda_writer.hpp"
#include "recorded_statements.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kv {
namespace {

// An inch job of resolution factor 100 (one mil is 1000 units) read from
// Gerber text, then written as MDA Autoplot.
class MdaWriterTest : public GerberReaderTest {
protected:
    MdaWriterTest() {
        SetMetricDatabase(false);
        SetResolutionFactor(100);
        format.dialect = kMdaAutoplot;
        format.layerName = false;
    }

    // The header alone, or with the layer bodies and the end.
    std::string Write(std::uint8_t options, std::vector<int> layers = {1}, bool body = false) {
        // The layer bodies and the end follow only a header that succeeded, so a refused header
        // leaves just what was written before the refusal. The channel is closed before the file
        // is read back, because bytes still buffered would be missing from the returned text.
        TEXT_CHANNEL channel;
        const std::string path = root + "/header.mda";
        EXPECT_TRUE(channel.Open(path, "wb", kCodingAscii, false));
        GERBER_WRITER writer(CurrentJob(), format, channel);
        MDA_WRITER mda(writer, channel, options);
        headerResult = mda.WriteMDAAutoplot(layers, MdaFormatWord(format), place);
        if (headerResult && body) {
            writer.WriteGerberLayers(layers);
            writer.WriteGerberEnd();
        }
        channel.Close();
        return Read(path);
    }

    GERBER_FORMAT format;
    MDA_JOB_PLACE place;
    // Holds the outcome of the latest Write that came back from WriteMDAAutoplot. When that call
    // throws, the assignment does not happen and the value of the Write before it remains.
    bool headerResult = false;
};

// Absolute coordinates with leading zeros omitted, two integer and five decimal digits, in inches.
// X100000 is therefore 1.00000 inch, or 1000000 database units.
const char* const kMdaHead = "%FSLAX25Y25*%\n%MOIN*%\n";

TEST_F(MdaWriterTest, TheHeaderStatesFormatPolarityAndApertures) {
    // Both apertures are flashed, so both are in use when the header is written. With aperture
    // sizes in mils, 0.010 inch becomes CIR,10 and 0.060 by 0.040 inch becomes REC,60,40.
    ASSERT_TRUE(Import(std::string(kMdaHead) +
                       "%ADD10C,0.010*%\n%ADD11R,0.060X0.040*%\nD10*\nX0Y0D03*\nD11*\n"
                       "X100000Y0D03*\nM02*\n"));
    const std::string lines[] = {
        "*",
        "G04%PAR.%*",
        "G04%MODE=ABS;%*",
        "G04%ZERO=LEADING;%*",
        "G04%UNIT=INCHES;%*",
        "G04%FORM=2.5;%*",
        "G04%IMTP=POS;%*",
        "G04%EOP.%*",
        "G04%APR,1000.%*",
        "G04%A010:CIR,10.%*",
        "G04%A011:REC,60,40.%*",
        "G04%EOA.%*",
    };
    // The same statements are joined in two ways: with CR LF after each one, and with nothing at
    // all between them, which is what the header looks like without kMdaCrLf.
    std::string crlf;
    std::string bare;
    for (const std::string& line : lines) {
        crlf += line + "\r\n";
        bare += line;
    }
    EXPECT_EQ(Write(kMdaApertureMils | kMdaCrLf), crlf);
    EXPECT_TRUE(headerResult);
    EXPECT_EQ(Write(kMdaApertureMils), bare);
    // The KQZenv option is stored only.
    EXPECT_EQ(Write(kMdaApertureMils | kMdaCrLf | kMdaKqzComments), crlf);
}

TEST_F(MdaWriterTest, TheHeaderTakesMdaHdrAddBeforeItsEnd) {
    ASSERT_TRUE(Import(std::string(kMdaHead) + "%ADD10C,0.010*%\nD10*\nX0Y0D03*\nM02*\n"));
    // The temporary stream is destroyed at the end of this statement, so the addition is complete
    // on disk before the header is written. The expected text has lost the control byte 1 but
    // keeps the CR LF, although kMdaCrLf is not set.
    std::ofstream(root + "/" + kMdaHeaderAddition, std::ios::binary) << "G04%XOFS=1;%*\x01\r\n";
    const std::filesystem::path saved = std::filesystem::current_path();
    // The addition is found by its bare name in the working directory. That directory belongs to
    // the whole process, so it is set back before the result is checked.
    std::filesystem::current_path(root);
    const std::string text = Write(kMdaApertureMils);
    std::filesystem::current_path(saved);
    EXPECT_NE(text.find("G04%IMTP=POS;%*G04%XOFS=1;%*\r\nG04%EOP.%*"), std::string::npos) << text;
}

TEST_F(MdaWriterTest, ApertureCommentsByKind) {
    ASSERT_TRUE(Import(std::string(kMdaHead) +
                       "%ADD10C,0.010*%\n%ADD12O,0.060X0.020*%\n%ADD13O,0.020X0.060*%\n"
                       "%ADD14C,0.010X0.0001*%\n"
                       "D10*\nX0Y0D03*\nD12*\nX1000D03*\nD13*\nX2000D03*\nD14*\nX3000D03*\n"
                       "M02*\n"));
    // An obround is written as a round stroke between two end points: 60 by 20 mils is a width of
    // 20 with ends at plus and minus (60 - 20) / 2 = 20. The hole of D14 is 0.0001 inch, a tenth
    // of a mil, and comes out as 1 and not as 0.
    const std::string mils = Write(kMdaApertureMils);
    EXPECT_NE(mils.find("G04%A012:REL,20,X-20,Y0,X20,Y0.%*"), std::string::npos) << mils;
    EXPECT_NE(mils.find("G04%A013:REL,20,X0,Y-20,X0,Y20.%*"), std::string::npos) << mils;
    EXPECT_NE(mils.find("G04%A014:CIR,10;-CIR,1.%*"), std::string::npos) << mils;
    // A drawn cross is described by its round stroke, under the stroke's number.
    DC_SHAPE& cross = *BoardDCodes().GetDCodeShape(13);
    // For a cross, y holds the D-code number of its stroke and not a size. Here that is D10, so a
    // second A010 entry stands where A013 was, directly before A014.
    cross = MakeShape(kShapeCross, 50000, 10);
    EXPECT_NE(Write(kMdaApertureMils).find("G04%A010:CIR,10.%*G04%A014:"), std::string::npos);
    // D12 is an obround and cannot serve as a round stroke, so the header is given up with an
    // exception and error 116.
    cross.y = 12;
    EXPECT_THROW(Write(kMdaApertureMils), QXT_EXCEPTION);
    EXPECT_EQ(LastErrorNumber(), 116);
    // D13 becomes the obround it was before, since the cross with the bad stroke would make the
    // next Write throw as well. Without kMdaApertureMils sizes are in database units: 0.010 inch
    // is 10000, and the APR number rises from 1000 to 1000000.
    cross = MakeShape(kShapeObround, 20000, 60000);
    const std::string units = Write(0);
    EXPECT_NE(units.find("G04%APR,1000000.%*G04%A010:CIR,10000.%*"), std::string::npos) << units;
}

TEST_F(MdaWriterTest, RotatedAndCustomAperturesAreWrittenAsPrimitives) {
    ASSERT_TRUE(Import(std::string(kMdaHead) +
                       "%ADD10C,0.030*%\n%ADD11R,0.060X0.040*%\n%ADD12R,0.060X0.040*%\n"
                       "D10*\nX0Y0D03*\nD11*\nX1000D03*\nD12*\nX2000D03*\nM02*\n"));
    CUSTOM_SHAPE_DATA custom;
    AppendCircle(custom.primitives, 30000, {0, 0});
    AppendCircle(custom.primitives, 10000, {0, 0});
    // Turns the second circle into a scratched one, which the writer marks with a minus sign:
    // CIR,30 and then -CIR,10. The primitive count and the summary are not derived from the array
    // here, so they are set by hand to match its contents.
    custom.primitives[16] = kPrimScratch;
    custom.primitiveCount = 2;
    custom.summary = kSummaryMixed;
    DC_SHAPE& shape10 = *BoardDCodes().GetDCodeShape(10);
    shape10 = MakeShape(kShapeCustom, 30000, 30000);
    shape10.custom = std::make_unique<CUSTOM_SHAPE_DATA>(custom);
    // D11 and D12 have the same rectangle, and just D12 is turned. The plain one keeps its REC
    // entry, while the 15 characters checked for D12 show an empty first comment followed by a
    // further G04 line, the start of its primitives.
    BoardDCodes().GetDCodeShape(12)->rotation = 30;
    const std::string text = Write(kMdaApertureMils | kMdaCrLf);
    EXPECT_NE(text.find("G04%A010:%*\r\nG04%CIR,30;%*\r\nG04%-CIR,10.%*\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("G04%A011:REC,60,40.%*"), std::string::npos) << text;
    const std::size_t turned = text.find("G04%A012:");
    ASSERT_NE(turned, std::string::npos) << text;
    EXPECT_EQ(text.substr(turned, 15), "G04%A012:%*\r\nG0") << text;
}

// Built directly, without the placeholder D10 of a fresh job, so that no
// D-code below 20 exists.
TEST_F(MdaWriterTest, PolygonsGetFreeDCodesAndAreDrawnWithoutRegions) {
    // The flash puts D20 to use before the placeholder is dropped, which leaves 20 as the one
    // number taken. The lowest free numbers, 10 and 11, are then the ones expected for the
    // outlines and the holes.
    BoardDCodes().SetDCodeShape(20, MakeShape(kShapeRound, 10000, 0));
    const std::uint32_t d20 = BoardDCodes().GetDCodeIndex(20);
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, d20);
    AddFlashElement({0, 0});
    BoardDCodes().DropPlaceholderDCode();
    // The words are x and y in turn: an outline from 0 to 0.9 inch with a hole from 0.3 to 0.6
    // inch. The hole runs round in the opposite direction to the outline.
    const std::vector<std::int32_t> outerWords{0, 0, 900000, 0, 900000, 900000, 0, 900000};
    const std::vector<std::int32_t> holeWords{300000, 300000, 300000, 600000,
                                              600000, 600000, 600000, 300000};
    auto* square = new lPOLY;
    square->SetVertexWords(outerWords, 0);
    square->RecomputeBBox();
    auto* hole = new lPOLY;
    hole->SetVertexWords(holeWords, 0);
    hole->RecomputeBBox();
    lPOLYGROUP* group = NewPolyGroup(square);
    group->AddHole(hole);
    OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, d20);
    AddRegionElement(group);
    const std::string text = Write(kMdaApertureMils, {1}, true);
    EXPECT_NE(text.find("G04%POEX=10;%*G04%POIN=11;%*"), std::string::npos) << text;
    EXPECT_EQ(text.find("G36"), std::string::npos) << text;
    EXPECT_EQ(text.find("%LP"), std::string::npos) << text;
    // The outline is drawn with D10 before the hole with D11, and neither a region nor a polarity
    // change may appear. X30000 is 0.3 inch with five decimals. The body ends its lines with CR LF
    // although kMdaCrLf is off, so that option governs the header alone.
    const std::size_t outline = text.find("D10*\r\nX0Y0D02*\r\n");
    const std::size_t inner = text.find("D11*\r\nX30000Y30000D02*\r\n");
    EXPECT_NE(outline, std::string::npos) << text;
    EXPECT_NE(inner, std::string::npos) << text;
    EXPECT_LT(outline, inner) << text;

    // A full table of D-codes in use leaves no number for them.
    for (std::int32_t n = 21; BoardDCodes().Count() < static_cast<std::int32_t>(kMaxDCodes); ++n) {
        BoardDCodes().SetDCodeShape(n, MakeShape(kShapeRound, 10000, 0));
        // A nonzero flash count marks the code as used, so its number cannot be taken over for the
        // polygons. With the table full of such codes the header returns false with error 7.
        BoardDCodes().FindDCode(n)->flashCount = 1;
    }
    Write(kMdaApertureMils);
    EXPECT_FALSE(headerResult);
    EXPECT_EQ(LastErrorNumber(), 7);
    // D21 to D10019 are 9999 codes, which with D20 make 10000. Their counts have no flashes behind
    // them and go back to zero.
    for (std::int32_t n = 21; n < 10020; ++n) {
        BoardDCodes().FindDCode(n)->flashCount = 0;
    }
}

TEST_F(MdaWriterTest, SubfiguresAreListedInTheHeaderAndReadBack) {
    ASSERT_TRUE(Import(std::string(kMdaHead) +
                       "%ADD10C,0.010*%\n%ADD12C,0.020*%\nD10*\nX0Y0D03*\nD12*\nX1000D03*\n"
                       "X2000D03*\nM02*\n"));
    DC_SHAPE& shape = *BoardDCodes().GetDCodeShape(12);
    MakeUndefinedCustomShape(shape, "PADS.GBR");
    // Gives D12 the form of a subfigure: a custom shape with a name and a subfile number but no
    // outline. The header lists it as SUBF with 12, 3 and the name, and an aperture entry A012
    // must not appear.
    shape.custom->origin = kCustomKindSubfigure;
    shape.custom->subfile = 3;
    const std::string text = Write(kMdaApertureMils, {1}, true);
    EXPECT_NE(text.find("G04%IMTP=POS;%*G04%SUBF==12,3,\"PADS.GBR\";%*G04%EOP.%*"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("A012:"), std::string::npos) << text;

    // The job is emptied first, so that D12, its name, its subfile number and its two flashes can
    // come only from the text just written.
    ClearDatabase(true, false);
    ASSERT_TRUE(Import(text, "back.mda"));
    const DC_SHAPE* back = BoardDCodes().GetDCodeShape(12);
    ASSERT_NE(back, nullptr);
    const CUSTOM_SHAPE_DATA* subfigure = GetSubfigureData(*back);
    ASSERT_NE(subfigure, nullptr);
    EXPECT_EQ(subfigure->name, "PADS.GBR");
    EXPECT_EQ(subfigure->subfile, 3);
    EXPECT_EQ(BoardDCodes().Record(BoardDCodes().GetDCodeIndex(12)).flashCount, 2u);
}

TEST_F(MdaWriterTest, AD_CodeUsedOnlyInAStepAndRepeatBlockIsDescribed) {
    // D12 is flashed solely between the SR statements. Finding it in the header shows that the
    // search for used codes also goes into the contents of step and repeat blocks.
    ASSERT_TRUE(Import(std::string(kMdaHead) +
                       "%ADD10C,0.010*%\n%ADD12C,0.020*%\nD10*\nX0Y0D03*\n"
                       "%SRX2Y1I0.1J0.0*%\nD12*\nX50000Y50000D03*\n%SR*%\nM02*\n"));
    EXPECT_NE(Write(kMdaApertureMils).find("G04%A012:CIR,20.%*"), std::string::npos);
}

TEST_F(MdaWriterTest, MergingTakesTheSecondLayerAsTheNextLink) {
    ASSERT_TRUE(Import(std::string(kMdaHead) + "%ADD10C,0.010*%\nD10*\nX0Y0D03*\nM02*\n"));
    SetLayerName(WritableLayerDesc(1), "c:\\a\\top.gbr");
    SetLayerName(WritableLayerDesc(2), "bot.gbr");
    std::vector<int> layers = {1, 2};
    const std::string text = Write(kMdaApertureMils | kMdaMergePaintScratch, layers);
    EXPECT_TRUE(headerResult);
    EXPECT_NE(text.find("G04%IMTP=POS;%*G04%MRGE=PAINT;%*G04%NEXT==\"bot.gbr\";%*"
                        "G04%NFLG=MERGE;%*G04%EOP.%*"),
              std::string::npos)
        << text;

    // File names are compared without their directory and without regard to case: c:\a\top.gbr and
    // TOP.GBR count as the same file. The NEXT link would then name the file itself, so the header
    // is refused with error 129.
    SetLayerName(WritableLayerDesc(2), "TOP.GBR");
    Write(kMdaApertureMils | kMdaMergePaintScratch, layers);
    EXPECT_FALSE(headerResult);
    EXPECT_EQ(LastErrorNumber(), 129);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_NE(platform.BoxTexts().back().find("MDA NEXT link: layers 2 and 1 have same file name"),
              std::string::npos)
        << platform.BoxTexts().back();
}

TEST_F(MdaWriterTest, OptionalParametersFollowTheOptions) {
    ASSERT_TRUE(Import(std::string(kMdaHead) + "%ADD10C,0.010*%\nD10*\nX0Y0D03*\nM02*\n"));
    // The offsets come out in inches even though the coordinates are set to millimetres: 1000000
    // units give 1.00000 and -500000 give -0.50000. The frame of 10 by 4.6 inches gives the whole
    // numbers 10 and 5.
    place.cursor = {1000000, -500000};
    place.frame = {0, 0, 10000000, 4600000};
    place.plotterResolution = 3;
    // This assignment replaces the whole set of flags. Absolute mode and the omission of leading
    // zeros go with it, hence MODE=INC and ZERO=TRAILING in the expected text.
    format.coordinateFlags = kCoordMetric;
    format.integerDigits = 3;
    format.decimalDigits = 4;
    const std::string text = Write(kMdaCursorOffset | kMdaFilmSize);
    EXPECT_NE(text.find("G04%MODE=INC;%*G04%ZERO=TRAILING;%*G04%UNIT=MILLIMETERS;%*"
                        "G04%FORM=3.4;%*G04%XOFS=1.00000;%*G04%YOFS=-0.50000;%*"
                        "G04%IMTP=POS;%*G04%FSZE=10,5;%*G04%ADRS=QUARTER;%*"),
              std::string::npos)
        << text;
}

TEST_F(MdaWriterTest, AnUndefinedShapeAbortsWithoutLeavingAFile) {
    ASSERT_TRUE(Import(std::string(kMdaHead) + "%ADD10C,0.010*%\nD10*\nX0Y0D03*\nM02*\n"));
    // The D-code stays in use but has no shape left, which makes the header throw with error 50.
    BoardDCodes().GetDCodeShape(10)->kind = kShapeEmpty;
    const std::string fresh = root + "/fresh.mda";
    // The base class is named because the fixture's own Write hides this one, which stores a text
    // under a file name.
    const std::string existing = GerberReaderTest::Write("old.mda", "old bytes");
    for (const std::string& target : {fresh, existing}) {
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        bool finished = false;
        // The exception unwinds the lambda, so EXPORT_FILE is destroyed without FinishExportFile
        // having run. That must remove its temporary and leave the target alone, whether the
        // target existed or not. The ASSERT inside returns from the lambda only; RunGuarded would
        // then report true and the check below would fail.
        const bool ran = RunGuarded([&] {
            EXPORT_FILE file;
            ASSERT_TRUE(file.OpenExportFile(run, target, kCodingAscii));
            GERBER_WRITER writer(CurrentJob(), format, file.Channel());
            MDA_WRITER mda(writer, file.Channel(), kMdaCrLf);
            std::vector<int> layers = {1};
            mda.WriteMDAAutoplot(layers, MdaFormatWord(format), place);
            finished = file.FinishExportFile();
        });
        EXPECT_FALSE(ran);
        EXPECT_FALSE(finished);
        EXPECT_EQ(LastErrorNumber(), 50);
    }
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(Read(existing), "old bytes");
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files.insert(entry.path().filename().string());
        }
    }
    EXPECT_EQ(files, (std::set<std::string>{"old.mda", "read.gbr"})) << "no temporary stays";
}

// The recorder reads the three options from the settings record.
TEST_F(MdaWriterTest, TheOptionsAreRecordedByTheirCode) {
    // The recorder is a local object installed by its address, so it has to be taken out again
    // before the test returns.
    RecordedMacroStatements services;
    SetFileServices(&services);
    SetMdaOptions(kMdaMergePaintScratch | kMdaUniqueLayerNames | kMdaCrLf);
    RecordMdaOptions();
    SetFileServices(nullptr);
    EXPECT_EQ(services.statements,
              (std::vector<RecordedMacroStatements::Statement>{{kMacroExportMdaOptions, {}}}));
}

} // namespace
} // namespace kv
