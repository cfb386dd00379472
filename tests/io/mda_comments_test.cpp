/*
 * Reads Gerber text whose "G04%...%*" comments carry aperture definitions, header parameters,
 * layer changes and file links, and checks what they leave in the current job. The helpers turn
 * the outcome into short strings: MdaShapeText for a D-code, MdaLayersText for a range of layers,
 * partly through the parsed job dump. A table row can therefore state its expected result as text.
 * Rows share one job, so the loops clear the state that matters or move on to unused layers before
 * the next read.
 */
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"
#include "gerber_fixture.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_run.hpp"
#include "job/file/job_side_state.hpp"
#include "job_dump_text.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

namespace kv {
namespace {

// One mil in the 1 nm job: the unit of "APR,1000".
constexpr double kMdaMil = 25400;

// Rounds to the nearest mil, so 762000 gives "30" and a deviation of a few nanometres does not
// show.
std::string MdaMils(std::int32_t value) {
    return std::to_string(std::lround(value / kMdaMil));
}

std::string MdaPointText(lPOINT p) {
    return MdaMils(p.x) + "," + MdaMils(p.y);
}

// What a D-code became, in mils: a standard shape as its kind letter and
// sizes, a custom one as its primitives ("+" paint, "-" clear): C diameter
// at centre, L3 and L4 width from-to, A width about centre with the sweep
// in degrees, P and the box of a polygon.
std::string MdaShapeText(std::int32_t number) {
    const DC_SHAPE* shape = BoardDCodes().GetDCodeShape(number);
    // A number with no shape and one whose shape is still empty both read as "none".
    if (shape == nullptr || shape->kind == kShapeEmpty) {
        return "none";
    }
    if (shape->kind != kShapeCustom) {
        return FormatString("kind %d %s %s", int{shape->kind}, MdaMils(shape->x),
                            MdaMils(shape->y));
    }
    std::string text;
    // A primitive comes as raw bytes: byte 0 tells paint from clear and byte 1 is the kind. The
    // word at 4 is the diameter or line width, and points follow from 8 on at steps of 8 bytes.
    // These offsets must follow the layout in which the shapes are stored.
    ForEachShapePrimitive(*shape, [&text](std::span<const std::uint8_t> p) {
        text += p[0] == kPrimPaint ? " +" : " -";
        switch (p[1]) {
        case kPrimCircle:
            text += "C" + MdaMils(PrimitiveWord(p, 4)) + "@" + MdaPointText(PrimitivePoint(p, 8));
            break;
        case kPrimFlatLine:
        case kPrimRoundLine:
            text += "L" + std::to_string(p[1]) + " " + MdaMils(PrimitiveWord(p, 4)) + " " +
                    MdaPointText(PrimitivePoint(p, 8)) + ">" + MdaPointText(PrimitivePoint(p, 16));
            break;
        case kPrimArcLine: {
            // Rebuilt as an lARC so that Sweep() can work out the angle, which is in radians: pi /
            // 2 is written as 90.
            const lARC arc{PrimitivePoint(p, 8), PrimitivePoint(p, 16), PrimitivePoint(p, 24),
                           PrimitiveWord(p, 32), p[36]};
            text += "A" + MdaMils(PrimitiveWord(p, 4)) + "@" + MdaPointText(arc.centre) + " r" +
                    MdaMils(arc.radius) + " " +
                    std::to_string(std::lround(arc.Sweep() * 180 / std::numbers::pi));
            break;
        }
        default: {
            // Only the box is written, so two polygons with the same box give the same text.
            const lRECT box = PrimitiveBox(p);
            text +=
                "P" + MdaPointText({box.minx, box.miny}) + ">" + MdaPointText({box.maxx, box.maxy});
            break;
        }
        }
        return true;
    });
    return text;
}

struct MDA_APERTURE_CASE {
    const char* name;
    // Comment texts between "G04%" and "%*", one a line.
    std::vector<const char*> comments;
    std::int32_t dcode;
    std::string shape;
    // The error number expected after the read; 0 also means that the import itself must succeed.
    int error;
};

std::string MdaComments(const std::vector<const char*>& comments) {
    std::string text;
    for (const char* comment : comments) {
        text += std::string("G04%") + comment + "%*\n";
    }
    return text;
}

// Defines and flashes D99, a number the aperture cases do not use, so the file has an image of its
// own beside the D-code under test.
const std::string kMdaTail = "%ADD99C,0.1*%\nD99*\nX0Y0D03*\nM02*\n";

const std::string kCircle30 = "kind 0 30 0";

// Each case reads into its own ten layers from `base`.
constexpr int kMdaLayersPerCase = 10;

// "layer:flashes/blocks@levels" for the case's layers holding data,
// ascending and counted from 1 at `base`, and those with the flag, e.g.
// "1:1/1@1 2:1/0@1 flagged 2".
std::string MdaLayersText(int base, std::uint8_t flag) {
    std::string text;
    std::string flagged;
    for (const DUMPED_LAYER& layer : ParseJobDump(DumpJob(CurrentJob())).layers) {
        // With base 11 the range is 11 to 20, and layer 12 is written as 2.
        if (layer.number < base || layer.number >= base + kMdaLayersPerCase) {
            continue;
        }
        std::uint32_t counts[2] = {0, 0};
        for (const DUMPED_LEVEL& level : layer.levels) {
            for (int k = 0; k < 2; ++k) {
                const auto it = level.kinds.find(k == 0 ? "flashes" : "blocks");
                counts[k] += it == level.kinds.end() ? 0 : it->second;
            }
        }
        text += FormatString("%d:%u/%u@%zu ", layer.number - base + 1, counts[0], counts[1],
                             layer.levels.size());
    }
    // Flags come from the layer descriptors rather than the dump, so a flagged layer shows up even
    // if it holds no data.
    for (int layer = base; layer < base + kMdaLayersPerCase; ++layer) {
        if ((LayerDesc(layer).cfg.state & flag) != 0) {
            flagged += " " + std::to_string(layer - base + 1);
        }
    }
    return text + "flagged" + flagged;
}

struct MDA_LAYER_CASE {
    const char* name;
    std::string gerber;
    std::string layers;
};

const std::string kMdaFlash = "%ADD10C,0.1*%\nD10*\nX1Y1D03*\n";
// Opens a step-and-repeat of two copies and leaves it open, so that a comment added after it meets
// an unfinished block. The flash inside belongs to the block and is not in the level's own flash
// count.
const std::string kMdaStepped = "%SRX2Y1I1J0*%\nX2Y2D03*\n";

} // namespace

TEST_F(GerberReaderTest, MdaApertureCommentsDefineTheirDCodes) {
    // The angle counts 3600000 to the degree: 90 * 3600000 = 324000000 must read back as a sweep
    // of 90.
    const std::string quarter = "A16:ARC,5," + std::to_string(90 * 3600000) + ",X0,Y0,X10,Y0.";
    // A rectangle becomes a flat line along its longer side: REC,40,20 is 20 wide from -20 to 20
    // in x. A line wider than long is turned about its middle: width 50 from (0,0) to (10,0)
    // becomes width 10 from (5,-25) to (5,25). The closing EOA may be missing. A5 is passed over
    // without an error and A19 after it is still defined, while an unknown keyword or a size too
    // large fails the read with 24.
    const MDA_APERTURE_CASE cases[] = {
        {"circle with a hole",
         {"APR,1000.", "A010:", "CIR,30;", "-CIR,10.", "EOA."},
         10,
         " +C30@0,0 -C10@0,0",
         0},
        {"APR alone is mils", {"APR.", "A10:CIR,30.", "EOA."}, 10, "kind 0 30 0", 0},
        {"APR,0 is no units line", {"APR,0.", "A10:CIR,30.", "EOA."}, 10, "none", 0},
        {"rectangle along x", {"APR,1000.", "A10:REC,40,20.", "EOA."}, 10, " +L3 20 -20,0>20,0", 0},
        {"rectangle along y", {"APR,1000.", "A11:REC,20,40."}, 11, " +L3 20 0,-20>0,20", 0},
        {"empty square", {"APR,1000.", "A12:SQR,0."}, 12, "kind 11 0 0", 0},
        {"line wider than long",
         {"APR,1000.", "A13:LNE,50,X0,Y0,X10,Y0."},
         13,
         " +L3 10 5,-25>5,25",
         0},
        {"round line with equal ends",
         {"APR,1000.", "A14:REL,20,X5,Y5,X5,Y5."},
         14,
         " +C20@5,5",
         0},
        {"diamond drops the rest", {"APR,1000.", "A15:DIA,40;CIR,10."}, 15, "kind 8 40 0", 0},
        {"full ring", {"APR,1000.", "A16:ARC,5,X0,Y0,X10,Y0."}, 16, " +A5@0,0 r10 360", 0},
        {"quarter arc", {"APR,1000.", quarter.c_str()}, 16, " +A5@0,0 r10 90", 0},
        {"polygon",
         {"APR,1000.", "A21:POL,X0,Y0,", "STR,X10,Y0,STR,X10,Y10,", "STR,X0,Y10."},
         21,
         " +P0,0>10,10",
         0},
        {"statement split over two comments",
         {"APR,1000.", "A020:CIR,", "25."},
         20,
         "kind 0 25 0",
         0},
        {"unknown keyword", {"APR,1000.", "A17:XYZ,1."}, 17, "none", 24},
        {"size beyond the job", {"APR,1000.", "A18:CIR,99999999999."}, 18, "none", 24},
        {"invalid number skipped", {"APR,1000.", "A5:CIR,30.", "A19:CIR,30."}, 19, kCircle30, 0},
        {"another block ends the list", {"APR,1000.", "A10:CIR,"}, 10, "none", 0},
    };
    SetMessageLevel(0);
    for (const MDA_APERTURE_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows reuse numbers such as 10 and 16, so a shape or error left by the row before could
        // pass for this row's result.
        BoardDCodes().ClearDCodeTable();
        SetLastErrorNumber(kErrNone);
        SetStatusText({});
        // This row leaves "A10:CIR," unfinished. The D02 block comes between it and a comment with
        // the missing "30."; if the list were still open, D10 would become a circle of 30 instead
        // of "none".
        const std::string tail = std::string(c.name) == "another block ends the list"
                                     ? "X0Y0D02*\nG04%30.%*\n" + kMdaTail
                                     : kMdaTail;
        EXPECT_EQ(Import(MdaComments(c.comments) + tail), c.error == 0);
        EXPECT_EQ(LastErrorNumber(), c.error);
        EXPECT_EQ(MdaShapeText(c.dcode), c.shape);
        // The message must also name the aperture at fault, as in "A17: error in shape".
        if (c.error == 24) {
            EXPECT_NE(LastErrorText().find(FormatString("A%d: error in shape", c.dcode)),
                      std::string::npos)
                << LastErrorText();
        }
    }
}

struct MDA_HEADER_CASE {
    const char* name;
    std::vector<const char*> header;
    // Where "X15Y25D03*" lands; the import format's place when `asIs`.
    lPOINT point;
    bool asIs;
};

TEST_F(GerberReaderTest, TheMdaHeaderSetsTheFormatAtItsEndAndPlacesTheImage) {
    Format().flags &= ~kImportFormatFromGuess;
    const std::string flash = "%ADD10C,0.1*%\nD10*\nX15Y25D03*\nM02*\n";
    // Reading the same flash without a header gives the reference place, so the rows with an
    // unapplied header compare with a measured point, not an assumed one.
    const COLLECTED plain = Collect(flash);
    ASSERT_EQ(plain.flashes.size(), 1u);
    const lPOINT asIs = plain.flashes[0].point;
    // With trailing zeros dropped and format 2.4, "15" is filled up to 150000 and read as 15.0000,
    // hence Mm(15). Settings wait for EOP: without it, or after the refused FORM=7.3, even the
    // UNIT line before has no effect. A scale of 0 or 1e300 is passed over alone, and the rest of
    // that header still applies.
    const MDA_HEADER_CASE cases[] = {
        {"EOP applies ZERO, MODE, UNIT and FORM",
         {"PAR.", "MODE=ABS;", "ZERO=TRAILING;", "UNIT=MILLIMETERS;", "FORM=2.4;", "EOP."},
         {Mm(15), Mm(25)},
         false},
        {"FORM=7.3 ends the header unapplied",
         {"PAR.", "ZERO=TRAILING;", "UNIT=MILLIMETERS;", "FORM=7.3;", "EOP."},
         {},
         true},
        {"no EOP, nothing applied", {"PAR.", "UNIT=MILLIMETERS;", "FORM=2.4;"}, {}, true},
        {"unknown keywords and texts without = pass",
         {"PAR.", "UNIT=MILLIMETERS;", "XOFS=1.5;", "NOTHING;", "ZERO=T;", "FORM=2.4;", "EOP."},
         {Mm(15), Mm(25)},
         false},
        {"MIRR=X mirrors x",
         {"PAR.", "ZERO=T;", "UNIT=M;", "FORM=2.4;", "MIRR=X;", "EOP."},
         {-Mm(15), Mm(25)},
         false},
        {"MIRR=Q clears both mirror bits",
         {"PAR.", "ZERO=T;", "UNIT=M;", "FORM=2.4;", "MIRR=B;", "MIRR=Q;", "EOP."},
         {Mm(15), Mm(25)},
         false},
        {"XSCL=2 doubles x",
         {"PAR.", "ZERO=T;", "UNIT=M;", "FORM=2.4;", "XSCL=2;", "EOP."},
         {Mm(30), Mm(25)},
         false},
        {"XSCL=0 and a huge YSCL leave the scale",
         {"PAR.", "ZERO=T;", "UNIT=M;", "FORM=2.4;", "XSCL=0;", "YSCL=1e300;", "EOP."},
         {Mm(15), Mm(25)},
         false},
        {"NEXT=- names no file",
         {"PAR.", "ZERO=T;", "UNIT=M;", "FORM=2.4;", "NEXT=-;", "EOP."},
         {Mm(15), Mm(25)},
         false},
    };
    for (const MDA_HEADER_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const COLLECTED got = Collect(MdaComments(c.header) + flash);
        // The read must succeed for the unapplied headers too; they cost the settings, not the
        // image.
        EXPECT_TRUE(got.ok);
        ASSERT_EQ(got.flashes.size(), 1u);
        EXPECT_EQ(got.flashes[0].point, c.asIs ? asIs : c.point);
    }
}

struct MDA_SUBFILE_CASE {
    const char* parameter;
    std::int32_t dcode;
    // "subfile k name" for a subfigure placeholder, else "none".
    const char* result;
};

std::string MdaSubfileText(std::int32_t number) {
    const DC_SHAPE* shape = BoardDCodes().GetDCodeShape(number);
    // An undefined number and a shape without subfigure data both end as "none".
    const CUSTOM_SHAPE_DATA* data = shape != nullptr ? GetSubfigureData(*shape) : nullptr;
    return data != nullptr ? FormatString("subfile %d %s", data->subfile, data->name) : "none";
}

TEST_F(GerberReaderTest, SubfParametersMakeSubfigurePlaceholders) {
    // The parameter holds D-code, subfile number and name. D-code 0, subfile 256 and a subfile
    // that is no number make no placeholder, while 255 is still taken. A name that is missing or
    // starts with "-" becomes "<Undefined>", and a long one is cut to its first 30 characters.
    const MDA_SUBFILE_CASE cases[] = {
        {"SUBF=12,3,\"PADS.GBR\";", 12, "subfile 3 PADS.GBR"},
        {"SUBF==12,3,\"sub/pads.gbr\";", 12, "subfile 3 sub/pads.gbr"},
        {"SUBF=13,255;", 13, "subfile 255 <Undefined>"},
        {"SUBF=13,4,-old;", 13, "subfile 4 <Undefined>"},
        {"SUBF=14,1,\"ANameMuchLongerThanThirtyCharacters.GBR\";", 14,
         "subfile 1 ANameMuchLongerThanThirtyChara"},
        {"SUBF=0,3,\"PADS.GBR\";", 0, "none"},
        {"SUBF=15,256,\"PADS.GBR\";", 15, "none"},
        {"SUBF=15,x,\"PADS.GBR\";", 15, "none"},
    };
    for (const MDA_SUBFILE_CASE& c : cases) {
        SCOPED_TRACE(c.parameter);
        BoardDCodes().ClearDCodeTable();
        // A refused parameter does not fail the read. The flash that follows uses D10, which none
        // of the rows defines as a subfigure.
        EXPECT_TRUE(Import(MdaComments({"PAR.", c.parameter, "EOP."}) + kMdaFlash + "M02*\n"));
        EXPECT_EQ(MdaSubfileText(c.dcode), c.result);
        const DC_SHAPE* shape = BoardDCodes().GetDCodeShape(c.dcode);
        if (std::string(c.result) != "none") {
            ASSERT_NE(shape, nullptr);
            // The placeholder's size does not depend on the parameter: x is the same for every row
            // that makes one.
            EXPECT_EQ(shape->x, ResolutionFactor() * 1000);
        }
    }
}

struct MDA_JOB_STATE_CASE {
    const char* header;
    // The frame's far corner from (Mm(1), Mm(2)), and the plotter setting.
    lPOINT corner;
    std::uint8_t resolution;
};

TEST_F(GerberReaderTest, TheMdaHeaderSizesTheFrameAndSetsThePlotterAddressing) {
    const lPOINT unchanged{Mm(5), Mm(6)};
    // FSZE is in inches and is measured from the frame's near corner: 10 by 4 adds 254 mm and
    // 101.6 mm, so the far corner lands at (255, 103.6) mm. A missing or non-numeric size leaves
    // the frame alone, and so does 1000 inches, which at 1 nm exceeds a 32-bit coordinate.
    const MDA_JOB_STATE_CASE cases[] = {
        {"FSZE=10,4;", {Mm(1) + Mm(254), Mm(2) + Mm(101.6)}, 7},
        {"FSZE=10;", unchanged, 7},
        {"FSZE=x,4;", unchanged, 7},
        {"FSZE=1000,4;", unchanged, 7},
        {"ADRS=EIGHTH;", unchanged, 4},
        {"ADRS=HALF;", unchanged, 2},
        {"ADRS=QUARTER;", unchanged, 3},
        {"ADRS=FULL;", unchanged, 7},
    };
    for (const MDA_JOB_STATE_CASE& c : cases) {
        SCOPED_TRACE(c.header);
        JOB_SIDE_STATE& side = JobSideState();
        // Set again for each row because the first one moves the far corner and the ADRS rows
        // change the resolution.
        side.frame = {Mm(1), Mm(2), unchanged.x, unchanged.y};
        side.plotterResolution = 7;
        EXPECT_TRUE(Import(MdaComments({"PAR.", c.header, "EOP."}) +
                           "%ADD10C,0.1*%\nD10*\nX1Y1D03*\nM02*\n"));
        EXPECT_EQ((lPOINT{side.frame.maxx, side.frame.maxy}), c.corner);
        EXPECT_EQ((lPOINT{side.frame.minx, side.frame.miny}), (lPOINT{Mm(1), Mm(2)}));
        EXPECT_EQ(side.plotterResolution, c.resolution);
    }
}

TEST_F(GerberReaderTest, NextLinksReadTheLinkedFileAfterTheirOwnAndNeverLoop) {
    // The header is left open here and closed by the EOP at the start of body, so a NEXT line can
    // be put between the two and still belong to the header.
    const std::string head = MdaComments({"PAR.", "ZERO=T;", "UNIT=M;", "FORM=2.4;"});
    const std::string body = "G04%EOP.%*\n%ADD10C,0.1*%\nD10*\nX15Y25D03*\nM02*\n";
    Write("sub/b.gbr", head + body);
    // The link differs from the written "sub/b.gbr" in its backslash and its capitals and must
    // still find it. Two flashes in the job show that both files were read.
    EXPECT_TRUE(Import(head + "G04%NEXT=\"sub\\B.GBR\";%*\n" + body, "a.gbr"));
    EXPECT_EQ(ParseJobDump(DumpJob(CurrentJob())).Count("flashes"), 2u) << DumpJob(CurrentJob());

    SetMessageLevel(0);
    SetLastErrorNumber(kErrNone);
    // The linked name equals the importing file's own apart from folder and capitals, and the read
    // must fail with 128.
    EXPECT_FALSE(Import(head + "G04%NEXT=other/SAME.gbr;%*\n" + body, "same.gbr"));
    EXPECT_EQ(LastErrorNumber(), 128);

    // The two files link to each other, so the chain runs top.gbr, c.gbr, d.gbr and back to c.gbr.
    Write("c.gbr", head + "G04%NEXT=d.gbr;%*\n" + body);
    Write("d.gbr", head + "G04%NEXT=c.gbr;%*\n" + body);
    SetStatusText({});
    EXPECT_FALSE(Import(head + "G04%NEXT=c.gbr;%*\n" + body, "top.gbr"));
    // The text may arrive as status or as error and may be broken over lines, so both are joined
    // and line ends become spaces before the search.
    std::string seen = StatusText() + LastErrorText();
    std::ranges::replace(seen, '\n', ' ');
    EXPECT_NE(seen.find("Linked files form a loop: "), std::string::npos) << seen;
    EXPECT_NE(seen.find(root + "/top.gbr -> "), std::string::npos) << seen;
    EXPECT_NE(seen.find("d.gbr -> " + root + "/c.gbr"), std::string::npos) << seen;
}

TEST_F(GerberReaderTest, AnEndOfProgramInAnIncludedFileEndsThatFileOnly) {
    // Has no format or aperture of its own and relies on the includer's: with 3.4 in millimetres,
    // X10000 is 1 mm, flashed with D11.
    Write("inc.gbr", "X10000Y0D03*\nM02*\n");
    // After the included file, the includer's own format and aperture go
    // on in the same image.
    EXPECT_TRUE(Import("%FSLAX34Y34*%\n%MOMM*%\n%ADD11C,0.2*%\nD11*\nX0Y0D03*\n%IFinc.gbr*%\n"
                       "X20000Y0D03*\nM02*\n",
                       "top.gbr"));
    const std::string dump = DumpJob(CurrentJob());
    // One flash before the include, one in it and one after it make three. If the inner M02 ended
    // the whole read, the last would be missing; a second level would mean that the image had been
    // split.
    EXPECT_NE(dump.find("level 1: flashes 3\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("level 2:"), std::string::npos) << dump;
}

TEST_F(GerberReaderTest, ImtpMovesToANegativeLayerAfterFlushingTheOpenBlock) {
    const std::string negative = MdaComments({"PAR.", "IMTP=NEG;", "EOP."});
    // An empty layer is flagged where it is, and a second NEG finds it negative already and stays.
    // In the last row layer 1 has data: its open block is closed there, giving one flash and one
    // block, and the flash after NEG goes to layer 2, which takes the flag.
    const MDA_LAYER_CASE cases[] = {
        {"NEG on the empty first layer", negative + kMdaFlash + "M02*\n", "1:1/0@1 flagged 1"},
        {"POS keeps the positive layer",
         MdaComments({"PAR.", "IMTP=POS;", "EOP."}) + kMdaFlash + "M02*\n", "1:1/0@1 flagged"},
        {"NEG twice stays on one layer", negative + negative + kMdaFlash + "M02*\n",
         "1:1/0@1 flagged 1"},
        {"NEG after data, inside a step-and-repeat",
         kMdaFlash + kMdaStepped + negative + "X3Y3D03*\nM02*\n", "1:1/1@1 2:1/0@1 flagged 2"},
    };
    int base = 1;
    for (const MDA_LAYER_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        SetCurrentLayer(base);
        EXPECT_TRUE(Import(c.gerber));
        EXPECT_EQ(MdaLayersText(base, kLayerNegative), c.layers);
        base += kMdaLayersPerCase;
    }
}

TEST_F(GerberReaderTest, MrgeScratchStartsALayerLikeThePaintBeforeIt) {
    const std::string scratch = MdaComments({"PAR.", "MRGE=SCRATCH;", "EOP."});
    const MDA_LAYER_CASE cases[] = {
        {"SCRATCH on the empty first layer", scratch + kMdaFlash + "M02*\n", "1:1/0@1 flagged 1"},
        {"PAINT keeps the paint layer",
         MdaComments({"PAR.", "MRGE=PAINT;", "EOP."}) + kMdaFlash + "M02*\n", "1:1/0@1 flagged"},
        {"SCRATCH after data, inside a step-and-repeat",
         kMdaFlash + kMdaStepped + scratch + "X3Y3D03*\nM02*\n", "1:1/1@1 2:1/0@1 flagged 2"},
    };
    int base = 1;
    for (const MDA_LAYER_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Colour 5 and bnum 3 mark the paint layer, so that the values can be recognised on a
        // scratch layer started after it.
        LYDESC& paint = WritableLayerDesc(base);
        SetLayerColor(paint, 5);
        paint.cfg.bnum = 3;
        SetCurrentLayer(base);
        EXPECT_TRUE(Import(c.gerber));
        EXPECT_EQ(MdaLayersText(base, kLayerScratch), c.layers);
        const LYDESC& merged = LayerDesc(base + 1);
        // Only the row that switches after data fills a second layer; in the others there is
        // nothing to compare.
        if (LayerHasData(base + 1)) {
            EXPECT_EQ(merged.color, 5);
            EXPECT_EQ(merged.cfg.bnum, 3);
            EXPECT_EQ(merged.cfg.type, LayerDesc(base).cfg.type);
        }
        base += kMdaLayersPerCase;
    }
}

struct MDA_START_LAYER_CASE {
    const char* name;
    std::string gerber;
    // Read as a legacy ODB++ layer entry, whose read records its start layer.
    bool odbLayer;
    std::uint8_t flag;
    std::string layers;
    // The colour of the layer the read began on; the layer before is 5.
    std::uint8_t colour;
};

TEST_F(GerberReaderTest, ALayerSwitchGivesBackAnEmptyLayerBeyondTheRecordedStart) {
    // Flash, NEG, POS, flash: NEG moves on to a new layer, which is still empty when POS comes.
    // With a recorded start the empty layer is given back and both flashes share layer 1, "1:2/0";
    // without one the reader stays, giving "1:1/0" and "2:1/0".
    const std::string switchBack = kMdaFlash + MdaComments({"PAR.", "IMTP=NEG;", "EOP."}) +
                                   MdaComments({"PAR.", "IMTP=POS;", "EOP."}) + "X2Y2D03*\nM02*\n";
    const std::string scratch =
        MdaComments({"PAR.", "MRGE=SCRATCH;", "EOP."}) + kMdaFlash + "M02*\n";
    const MDA_START_LAYER_CASE cases[] = {
        {"ODB++ layer: POS after NEG returns to the start layer", switchBack, true, kLayerNegative,
         "1:2/0@1 flagged", 2},
        {"plain file: POS after NEG stays on the new layer", switchBack, false, kLayerNegative,
         "1:1/0@1 2:1/0@1 flagged", 2},
        {"ODB++ layer: SCRATCH on the start layer keeps its colour", scratch, true, kLayerScratch,
         "1:1/0@1 flagged 1", 2},
        {"plain file: SCRATCH takes the colour of the layer before", scratch, false, kLayerScratch,
         "1:1/0@1 flagged 1", 5},
    };
    // Starts at 2 because the rows need a layer before the one they read into.
    int base = 2;
    for (const MDA_START_LAYER_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        SetCurrentLayer(base - 1);
        ASSERT_TRUE(Import(kMdaFlash + "M02*\n"));
        // Different colours on the two layers tell where the start layer's colour came from: 2 is
        // its own, 5 that of the layer before.
        SetLayerColor(WritableLayerDesc(base - 1), 5);
        SetLayerColor(WritableLayerDesc(base), 2);
        SetCurrentLayer(base);
        if (c.odbLayer) {
            // Puts a single entry of kind kOdb in the import list and reads it directly. The list
            // and index must be set before ReadImportEntry, which is given no path and works from
            // the context.
            IMPORT_CONTEXT& context = ImportContext();
            IMPORT_FILE entry;
            entry.path = Write("odb.gbr", c.gerber);
            entry.kind = ImportKind::kOdb;
            context.list = {entry};
            context.entryIndex = 0;
            ResetImportState(kFirstFileOfRun);
            EXPECT_TRUE(ReadImportEntry({}));
        } else {
            EXPECT_TRUE(Import(c.gerber));
        }
        EXPECT_EQ(MdaLayersText(base, c.flag), c.layers);
        EXPECT_EQ(LayerDesc(base).color, c.colour);
        // The next row's preceding layer, 11 after base 2, is the last of this row's range. That
        // range has been checked by then, and the next one starts at 12, so neither result is
        // disturbed.
        base += kMdaLayersPerCase;
    }
}

} // namespace kv
