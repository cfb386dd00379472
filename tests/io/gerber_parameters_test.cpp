/*
 * Checks how the Gerber reader acts on parameter blocks: format and units, polarity, step and
 * repeat, scaling, attributes and the file function. Tests about points, nets and pins use
 * Collect, which hands the items to a collector; tests about levels, blocks, use counts and layer
 * types use Import, which fills layer 1 of the current job, and then look at the job dump or the
 * layer descriptor. Refusals are looked for in the status bar and last error when messages are
 * off, and in the boxes when they are on. The last test calls MapFileFunction directly, without
 * the fixture.
 */
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/messages.hpp"
#include "gerber_fixture.hpp"
#include "io/gerber/read/file_function.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace kv {

namespace {

using kv::platform::BoxAnswer;

// Format 3.4 in millimetres, so X10000 is 1 mm. D10, 0.1 mm wide, is already selected, and a test
// can flash at once.
const std::string kMmHead = "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,0.1*%\nD10*\n";

// Reduces the net word of a flash to the number that NetNames().Find returns, so that the two can
// be compared.
std::int32_t NetNumber(std::int32_t tag) {
    return NetNumberOfWord(tag);
}

struct FORMAT_CASE {
    const char* text;
    // Sets the flag that makes the import format count instead of the file's FS and MO.
    bool keepImportFormat;
    lPOINT want;
};

// The same X100000 is read in each case, so the point shows which format was used: 0.1 mm with six
// decimals, 100 mm with the import's three, and 0.1 inch, or 2540000 nm, where MOIN stands.
TEST_F(GerberReaderTest, FormatAndUnitsComeFromTheFileUnlessTheImportKeepsItsOwn) {
    const FORMAT_CASE cases[] = {
        // FS and MO in one block.
        {"%FSLAX26Y26*MOMM*%", false, {Mm(0.1), 0}},
        // The import format (metric 3.3) wins over the file's.
        {"%FSLAX26Y26*MOMM*%", true, {Mm(100), 0}},
        // Only "MM" and "IN" count: lower case is ignored.
        {"%FSLAX26Y26*%%MOIN*%%MOmm*%", false, {2540000, 0}},
    };
    for (const FORMAT_CASE& c : cases) {
        SCOPED_TRACE(c.text);
        // Loaded anew for each case, so that the flag set by the second one does not decide the
        // third.
        LoadCurrentImportFormat(false);
        Format().gerberFlags = kCoordLeadingZerosOmitted | kCoordAbsolute | kCoordMetric;
        Format().gerberIntegers = 3;
        Format().gerberDecimals = 3;
        if (c.keepImportFormat) {
            Format().flags |= kImportFormatFromGuess;
        }
        // The text has no line ends; the asterisks alone separate its blocks.
        const COLLECTED got = Collect(std::string(c.text) + "%ADD10C,0.1*%D10*X100000Y0D03*M02*");
        ASSERT_EQ(got.flashes.size(), 1U);
        EXPECT_EQ(got.flashes[0].point, c.want);
    }
}

struct REFUSED_CASE {
    const char* text;
    const char* message;
};

// With messages off each of these ends the file: a warning whose default is
// No, or an error.
TEST_F(GerberReaderTest, ParametersTheReaderRefusesEndTheFile) {
    // The polarity case fails at its second directive, which is why the message shows POS. The IF
    // case is refused because Collect passes the reader bytes in memory; the include tests go
    // through Import instead.
    const REFUSED_CASE cases[] = {
        {"%FSLAX27Y27*%", "Invalid Format Statement:\nLAX27Y27\nIgnore?"},
        {"%IPNEG*%%IPPOS*%", "More than one polarity directive in this file:\nPOS\n"},
        {"%ADX10C,0.1*%", "AD directive not followed by a 'D':\nX10C,0.1"},
        {"%GXX*%", "Unknown Gerber extended directive: GXX"},
        {"%SRX2Q1*%", "Invalid SR command:\nX2Q1"},
        {"%IFother.gbr*%", "File inclusion is not supported in this mode"},
        {"%FSLAX34Y34%", "Parameter statement does not end in asterisk ('*'):\nFSLAX34Y34"},
    };
    SetMessageLevel(0);
    for (const REFUSED_CASE& c : cases) {
        SCOPED_TRACE(c.text);
        // Removes the previous case's message from the status bar, where it could be taken for
        // this one's.
        SetStatusText({});
        const COLLECTED got = Collect(kMmHead + c.text + "\nX0Y0D03*\nM02*\n");
        EXPECT_FALSE(got.ok);
        // The flash follows the parameter under test, so an empty list shows that the read stopped
        // there.
        EXPECT_TRUE(got.flashes.empty());
        // The status bar shows line feeds as blanks.
        std::string message = c.message;
        std::replace(message.begin(), message.end(), '\n', ' ');
        // A refusal may leave its text in either place, so both are searched as one string.
        const std::string seen = StatusText() + LastErrorText();
        EXPECT_NE(seen.find(message), std::string::npos) << seen;
    }
}

TEST_F(GerberReaderTest, AnUnsupportedDirectiveAsksWarning88AndYesGoesOn) {
    // Level 1 shows messages as boxes, which TakeBoxes collects; at level 0 this directive's
    // warning would not appear as one.
    SetMessageLevel(1);
    const COLLECTED got = Collect(kMmHead + "%XY12*%\nX0Y0D03*\nM02*\n");
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.flashes.size(), 1U);
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].find("Unsupported Gerber extended directive:\nXY12\nIgnore?"),
              std::string::npos);
}

TEST_F(GerberReaderTest, LayerPolarityLevelsFollowLP) {
    // The polarity changes before the second, third and fourth flash, and each change moves on to
    // the next level: dark on 1 and 3, clear on 2 and 4.
    ASSERT_TRUE(Import(kMmHead + "%LPD*%\nX0Y0D03*\n%LPC*%\nX10000Y0D03*\n%LPD*%\nX20000Y0D03*\n"
                                 "%LPC*%\nX30000Y0D03*\nM02*\n"));
    const std::string dump = DumpJob(CurrentJob());
    for (const char* level :
         {"level 1: flashes 1", "level 2: flashes 1", "level 3: flashes 1", "level 4: flashes 1"}) {
        EXPECT_NE(dump.find(level), std::string::npos) << level << "\n" << dump;
    }
}

TEST_F(GerberReaderTest, ImagePolarityNegativeMarksTheLayer) {
    ASSERT_TRUE(Import(kMmHead + "%IPNEG*%\nX0Y0D03*\nM02*\n"));
    EXPECT_NE(LayerDesc(1).cfg.state & kLayerNegative, 0);
}

// The block levels as a comment after each SR sees them.
TEST_F(GerberReaderTest, StepAndRepeatPushesOneBlockLevel) {
    std::vector<std::vector<SR_PTR>> seen;
    // The handler runs during the read, so it sees the block stack as it stands at each G04. It
    // copies the levels because the stack changes as the read goes on. The fixture's destructor
    // removes the handler, which refers to a local of this test.
    SetGerberCommentHandler([&seen](std::string_view) {
        std::vector<SR_PTR> levels;
        for (const SR_LEVEL& level : Board().blockStack) {
            levels.push_back(level.level);
        }
        seen.push_back(levels);
    });
    // The second comment follows SRX1Y1, which closes the block and leaves the stack empty. Before
    // the third, IR90 turns the same SR: the 0.5 step along X becomes 0.5 along Y, and the 0.25
    // step along Y becomes -0.25 along X.
    Collect(kMmHead + "%SRX3Y2I0.5J0.25*%\nG04 a*\nX0Y0D03*\n%SRX1Y1*%\nG04 b*\n"
                      "%IR90*%\n%SRX3Y2I0.5J0.25*%\nG04 c*\nM02*\n");
    ASSERT_EQ(seen.size(), 3U);
    ASSERT_EQ(seen[0].size(), 1U);
    EXPECT_EQ(seen[0][0], (SR_PTR{3, 2, Mm(0.5), Mm(0.25), {}}));
    EXPECT_TRUE(seen[1].empty());
    ASSERT_EQ(seen[2].size(), 1U);
    // Turned by 90 degrees: the counts exchange and the steps turn.
    EXPECT_EQ(seen[2][0], (SR_PTR{2, 3, Mm(-0.25), Mm(0.5), {}}));
}

// A file ending inside its block, without M02, still files the flash as a
// block of 2 x 3 copies.
TEST_F(GerberReaderTest, AStepAndRepeatBlockHoldsTheCopiesToTheEndOfTheFile) {
    ASSERT_TRUE(Import(kMmHead + "%SRX2Y3I1J1*%\nX0Y0D03*\n"));
    const std::string dump = DumpJob(CurrentJob());
    EXPECT_NE(dump.find("level 1: blocks 1"), std::string::npos) << dump;
    // The flash has a radius of 50000 nm. Two columns 1 mm apart reach 1000000 + 50000 in X, and
    // three rows reach 2000000 + 50000 in Y.
    EXPECT_NE(dump.find("extent -50000 -50000 1050000 2050000"), std::string::npos) << dump;
    EXPECT_NE(dump.find("uses 6 0 0"), std::string::npos) << dump;
    // The file never closes its SR, so the end of the read has to empty the stack.
    EXPECT_TRUE(Board().blockStack.empty());
}

// Flashes of one D-code on both sides of a block's edge: each stays on its side.
TEST_F(GerberReaderTest, AFlashRunDoesNotCrossTheEdgeOfABlock) {
    for (const char* text : {"X0Y0D03*\n%SRX2Y3I1J1*%\nX5000Y0D03*\n%SR*%\nM02*\n",
                             "%SRX2Y3I1J1*%\nX5000Y0D03*\n%SR*%\nX0Y0D03*\nM02*\n"}) {
        SCOPED_TRACE(text);
        // A job of its own for each text, or the flashes of the first would add to the counts of
        // the second.
        const JobScope fresh;
        ASSERT_TRUE(Import(kMmHead + text));
        const std::string dump = DumpJob(CurrentJob());
        EXPECT_NE(dump.find("level 1: flashes 1 blocks 1"), std::string::npos) << dump;
        // One flash outside the block and 2 x 3 copies inside it make 7.
        EXPECT_NE(dump.find("uses 7 0 0"), std::string::npos) << dump;
    }
}

struct REPEAT_COUNT_CASE {
    std::string text;
    // Empty: read, with the D10 use count seen in the dump.
    const char* error;
    // The use count expected in the dump; null in the cases that are refused.
    const char* uses;
};

// Every element is counted once per copy: a block of more copies than the
// store can count, its enclosing blocks' included, is an invalid SR.
TEST_F(GerberReaderTest, StepAndRepeatCountsBeyondTheStoreAreInvalid) {
    // The first count does not fit in 32 bits. A block of 1000 x 1000 copies is accepted, and the
    // flash after it brings the uses to 1000001. An SN inside an SR multiplies: 10 x 10 x 2 gives
    // 200, while 1000 x 1000 x 2 is refused at the SN, although that block alone has only two
    // copies.
    const REPEAT_COUNT_CASE cases[] = {
        {"%FSLAX26Y26*%%MOMM*%%ADD10C,1*%%SRX388888888888888882I5J4*%D10*X0Y0D03*%SR*%D10*"
         "X1Y1D03*M02*",
         "Invalid SR command:\nX388888888888888882I5J4", nullptr},
        {kMmHead + "%SRX1000Y1000I1J1*%\nX0Y0D03*\n%SR*%\nX5000Y0D03*\nM02*\n", nullptr,
         "uses 1000001 0 0"},
        {kMmHead + "%SRX10Y10I1J1*%\n%SNX2Y1I0.1J0*%\nX0Y0D03*\n%SNX0Y0*%\n%SR*%\nM02*\n", nullptr,
         "uses 200 0 0"},
        {kMmHead + "%SRX1000Y1000I1J1*%\n%SNX2Y1I0.1J0*%\nX0Y0D03*\nM02*\n",
         "Invalid SR command:\nX2Y1I0.1J0", nullptr},
    };
    SetMessageLevel(0);
    for (const REPEAT_COUNT_CASE& c : cases) {
        SCOPED_TRACE(c.text);
        const JobScope fresh;
        SetStatusText({});
        const bool read = Import(c.text);
        const std::string dump = DumpJob(CurrentJob());
        if (c.error == nullptr) {
            EXPECT_TRUE(read);
            EXPECT_NE(dump.find(c.uses), std::string::npos) << dump;
            continue;
        }
        EXPECT_FALSE(read);
        // A refused file must leave nothing on the layer.
        EXPECT_EQ(dump.find("level 1:"), std::string::npos) << dump;
        std::string message = c.error;
        std::replace(message.begin(), message.end(), '\n', ' ');
        const std::string seen = StatusText() + LastErrorText();
        EXPECT_NE(seen.find(message), std::string::npos) << seen;
    }
}

TEST_F(GerberReaderTest, ScaleMirrorAndOffsetPlaceThePoints) {
    // A factor of 0 leaves its axis unscaled: A0B2 puts (1, 1) at (1, 2). With the scale back at
    // 1, mirroring A turns X 1 into -1. With the mirror off again, the offset 1, -1 moves (1, 1)
    // to (2, 0).
    const COLLECTED got = Collect(kMmHead + "%SFA0B2*%\nX10000Y10000D03*\n%SFA1B1*%%MIA1B0*%\n"
                                            "X10000Y20000D03*\n%MIA0B0*%%OFA1B-1*%\n"
                                            "X10000Y10000D03*\nM02*\n");
    ASSERT_EQ(got.flashes.size(), 3U);
    EXPECT_EQ(got.flashes[0].point, (lPOINT{Mm(1), Mm(2)}));
    EXPECT_EQ(got.flashes[1].point, (lPOINT{Mm(-1), Mm(2)}));
    EXPECT_EQ(got.flashes[2].point, (lPOINT{Mm(2), 0}));
}

// Named nets take ids of their own, none of them the id of a numbered net.
TEST_F(GerberReaderTest, NamedNetsOfAnX2FileNeverMeetNumberedNets) {
    KV_SKIP_WITHOUT_SAMPLES();
    // Opened as binary so that the reader gets the file's bytes and line ends unchanged.
    std::ifstream in(SampleBoardPath("zero-length-lines/charliewatch-v2.panel-F_Cu.gbr"),
                     std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const COLLECTED got = Collect(text);
    ASSERT_TRUE(got.ok);
    // Without a named net in the table, the loop below could pass without testing one.
    ASSERT_TRUE(NetNames().HasNamedNets());
    for (const auto& [name, id] : NetNames().Entries()) {
        EXPECT_TRUE(id >= kNetNumberNoConnect || IsNamedNetNumber(id)) << name;
        EXPECT_NE(id, 0) << name;
    }
    // The table alone does not show that its ids are used, so at least one flash must carry a
    // named net.
    const bool anyNamed = std::any_of(got.flashes.begin(), got.flashes.end(), [](const auto& f) {
        return IsNamedNetNumber(NetNumberOfWord(f.net));
    });
    EXPECT_TRUE(anyNamed);
}

// Net names are whole values; TO.P takes reference and pin from the first
// two of its fields; bytes of 128 and above stay in the names.
TEST_F(GerberReaderTest, ObjectAttributesNameNetsComponentsAndPins) {
    // The literal is split after \xE9 because a hex escape takes in all hex digits that follow,
    // and the 00 of the coordinate would become part of it. The reader sees X30, the byte, then
    // 00, which makes X3000, or 0.3 mm.
    const COLLECTED got =
        Collect(kMmHead + "%TO.N,5*%\nX0Y0D03*\n%TO.N,GND 1*%\nX1000Y0D03*\n"
                          "%TO.N,GND 2*%\n%TO.P,U1,7,VCC*%\nX2000Y0D03*\n"
                          "%TO.N,Caf\xE9*%\nX30\xE9"
                          "00Y0D03*\n%TD*%\nX4000Y0D03*\n%TO.N,N/C-3*%\nX5000Y0D03*\nM02*\n");
    ASSERT_EQ(got.flashes.size(), 6U);
    const NET_NAME_TABLE& names = NetNames();
    EXPECT_EQ(NetNumber(got.flashes[0].net), names.Find("5"));
    EXPECT_EQ(NetNumber(got.flashes[1].net), names.Find("GND 1"));
    EXPECT_EQ(NetNumber(got.flashes[2].net), names.Find("GND 2"));
    EXPECT_NE(names.Find("GND 1"), names.Find("GND 2"));
    EXPECT_EQ(got.flashes[2].component, "U1");
    EXPECT_EQ(got.flashes[2].pin, "7");
    EXPECT_EQ(NetNumber(got.flashes[3].net), names.Find("Caf\xE9"));
    // The byte is skipped in a coordinate.
    EXPECT_EQ(got.flashes[3].point, (lPOINT{Mm(0.3), 0}));
    // A TD without a name deletes all the object attributes, so net, component and pin are gone
    // together.
    EXPECT_EQ(got.flashes[4].net, kImportNoNet);
    EXPECT_EQ(got.flashes[4].component, "");
    EXPECT_EQ(got.flashes[4].pin, "");
    // The name N/C-3 marks the net word as not connected.
    EXPECT_NE(got.flashes[5].net & kNoConnectBit, 0);
}

// Deleting the pin attribute deletes the reference that came with it; a
// component attribute of its own stays until deleted.
TEST_F(GerberReaderTest, DeletingThePinDeletesItsReference) {
    const COLLECTED got =
        Collect(kMmHead + "%TO.P,U1,7*%\nX0Y0D03*\n%TD.P*%\nX1000Y0D03*\n"
                          "%TO.C,FID1*%\n%TD.P*%\nX2000Y0D03*\n%TD.C*%\nX3000Y0D03*\nM02*\n");
    ASSERT_EQ(got.flashes.size(), 4U);
    EXPECT_EQ(got.flashes[0].component, "U1");
    EXPECT_EQ(got.flashes[1].component, "");
    EXPECT_EQ(got.flashes[1].pin, "");
    // The TD.P before this flash meets a reference that came from TO.C, and leaves it.
    EXPECT_EQ(got.flashes[2].component, "FID1");
    EXPECT_EQ(got.flashes[3].component, "");
}

TEST_F(GerberReaderTest, TheFileFunctionSetsTheLayerType) {
    // The type goes to the descriptor of layer 1, the layer Import reads into.
    ASSERT_TRUE(Import(kMmHead + "%TF.FileFunction,Soldermask,Bot*%\nX0Y0D03*\nM02*\n"));
    EXPECT_EQ(LayerDesc(1).cfg.type, kFunctionSolderMaskBottom);
}

// A component file holds components, no artwork; the component reader's
// error is shown and fails the file, keeping what came before it.
TEST_F(GerberReaderTest, AComponentFileGivesComponents) {
    const std::string object =
        "%TA.AperFunction,ComponentMain*%\n%ADD10C,0.3*%\n"
        "%TA.AperFunction,ComponentOutline,Body*%\n%ADD11C,0.1*%\n"
        "%TA.AperFunction,ComponentPin*%\n%ADD12C,0.2*%\n"
        "%TO.C,\"R\\u002A1\"*%\n%TO.CFtp,\"R0603\"*%\nD11*\nX0Y0D02*\n"
        "X10000Y0D01*\nX10000Y10000D01*\nX0Y0D01*\nD12*\n"
        "%TO.P,\"R\\u002A1\",\"1\"*%\nX1000Y1000D03*\nD10*\nX5000Y5000D03*\n%TD*%\n";
    const std::string head = "%TF.FileFunction,Component,L1,Top*%\n%FSLAX34Y34*%\n%MOMM*%\n";
    SetMessageLevel(1);
    ASSERT_TRUE(Import(head + object + "M02*\n"));
    EXPECT_EQ(LayerDesc(1).cfg.type, kFunctionComponentTop);
    std::vector<std::string> names;
    ForEachElementInLayers(SingleLayerSet(1), [&names] {
        // The region's kind is tested first because the cast below holds only for component
        // records.
        if (Board().currentDbp.region->kind == kComponent) {
            names.push_back(static_cast<const COMPONENT_RECORD*>(Board().currentDbp.element)
                                ->component->refDesignator);
        }
        return true;
    });
    // Comparing the whole list also shows that the object gives one component, with the escape in
    // its name decoded.
    EXPECT_EQ(names, std::vector<std::string>{"R*1"});
    EXPECT_TRUE(TakeBoxes().empty());

    // D12 is the pin aperture, so a draw with it is not an outline and the component reader
    // reports an error.
    EXPECT_FALSE(Import(head + object + "D12*\nX1Y1D01*\n", "bad.gbr"));
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("Drawing with non-outline D Code\n"), std::string::npos)
        << boxes.back();
    EXPECT_NE(boxes.back().find("bad.gbr\nLine 24:\nX1Y1D01*"), std::string::npos) << boxes.back();
}

struct FILE_FUNCTION_CASE {
    const char* value;
    std::uint8_t type;
    // Zero where no layer number is reported, which includes the Component row although its value
    // holds L1.
    std::int32_t layer;
    // The smaller end of the span whatever the order in the file: "4,1" gives 1 and 4. Both ends
    // take the kNoDrillSpan values when there is no span.
    std::int32_t low;
    std::int32_t high;
    // Zero in the NonPlated rows; values that have nothing to do with drilling give 1.
    std::uint8_t plated;
};

TEST(FileFunction, MapsX2ValuesToLayerTypesAndDrillSpans) {
    // Case is ignored in "copper" but not in "plane", whose lower-case form gives type 0 instead
    // of 36. A Rout field gives 139 for plated and nonplated alike, and a field after it changes
    // nothing. A span up to 300, or one with no field after its two numbers, is dropped while the
    // type stays 2.
    const FILE_FUNCTION_CASE cases[] = {
        {"Copper,L1,Top", 5, 1, kNoDrillSpanLow, kNoDrillSpanHigh, 1},
        {"copper,L4,Bot", 6, 4, kNoDrillSpanLow, kNoDrillSpanHigh, 1},
        {"Copper,L2,Inr,Plane", 36, 2, kNoDrillSpanLow, kNoDrillSpanHigh, 1},
        {"Copper,L3,Inr,plane", 0, 3, kNoDrillSpanLow, kNoDrillSpanHigh, 1},
        {"Soldermask,Bot", 10, 0, kNoDrillSpanLow, kNoDrillSpanHigh, 1},
        {"Legend,Top", 7, 0, kNoDrillSpanLow, kNoDrillSpanHigh, 1},
        {"Paste,Bot", 12, 0, kNoDrillSpanLow, kNoDrillSpanHigh, 1},
        {"Component,L1,Bot", 149, 0, kNoDrillSpanLow, kNoDrillSpanHigh, 1},
        {"Profile,NP", 34, 0, kNoDrillSpanLow, kNoDrillSpanHigh, 1},
        {"Plated,4,1,PTH", 2, 0, 1, 4, 1},
        {"NonPlated,1,2,NPTH", 136, 0, 1, 2, 0},
        {"Plated,1,4,PTH,Rout", 139, 0, 1, 4, 1},
        {"NonPlated,1,2,NPTH,Rout,x", 139, 0, 1, 2, 0},
        {"Plated,1,2,PTH,Drill", 2, 0, 1, 2, 1},
        {"Plated,1,300,PTH", 2, 0, kNoDrillSpanLow, kNoDrillSpanHigh, 1},
        {"Plated,1,2", 2, 0, kNoDrillSpanLow, kNoDrillSpanHigh, 1},
        {"Drawing", 33, 0, kNoDrillSpanLow, kNoDrillSpanHigh, 1},
    };
    for (const FILE_FUNCTION_CASE& c : cases) {
        SCOPED_TRACE(c.value);
        // The value is passed as it stands after "FileFunction," in the attribute.
        const FILE_FUNCTION_INFO info = MapFileFunction(c.value);
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.layerNumber, c.layer);
        EXPECT_EQ(info.drillSpanLow, c.low);
        EXPECT_EQ(info.drillSpanHigh, c.high);
        EXPECT_EQ(info.plated, c.plated);
    }
}

} // namespace

} // namespace kv
