/*
 * Checks the V2 side of the Gerber writer: file attributes in the header, net, pin and component
 * attributes in the body, and the job file that lists the written layers. Layers are imported from
 * short texts, given a type, and exported either to a string by ExportV2 or to a folder by
 * ExportBoard. The file function of copper, drill and component layers depends on an
 * X2_COPPER_STACK built from the board, so layers have to be in place before the stack is made.
 * Component tests install a source object that supplies outlines and pins, and remove it when the
 * fixture ends. Several tests read the written text into a fresh job to confirm that the reader
 * understands the attributes.
 */
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/numbers/units.hpp"
#include "gerber_fixture.hpp"
#include "io/drive/export_driver.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gbrjob_writer.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/gerber/write/gerber_x2_writer.hpp"
#include "io/gerber/write/x2_copper_stack.hpp"
#include "io/open/file_list_import.hpp"
#include "io/recognise/file_guess.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace kv {
namespace {

// Two integer and five decimal digits in inches, leading zeros omitted: X100000 is 1 inch, or
// 10,000,000 database units in these tests.
const char* const kX2InchHead = "%FSLAX25Y25*%\n%MOIN*%\n";

// A fine inch job read from Gerber text, written back as GERBER Extended V2.
class GerberX2WriterTest : public GerberReaderTest {
protected:
    // Runs before each test body, so imports and directly added coordinates work on an inch
    // database.
    GerberX2WriterTest() { SetMetricDatabase(false); }

    static GERBER_FORMAT V2() {
        // The output flags are replaced as a whole, so the expected texts do not depend on the
        // defaults. In those texts consecutive draws repeat their D01, as in X100000Y0D01*
        // followed by X0D01*.
        GERBER_FORMAT format;
        format.dialect = kGerberExtendedV2;
        format.outputFlags = 0x36;
        return format;
    }
    std::string ExportV2(const std::vector<int>& layers = {1}) {
        GERBER_FORMAT format = V2();
        return ExportLayers(format, layers);
    }
    // A flash in the slot, named "slot<n>" for the file it is written to; the
    // board-layer number when not 0.
    void AddLayer(int slot, std::uint8_t type, std::uint8_t boardLayer = 0) {
        ImportContext().format.flags &= ~kImportFormatFromGuess;
        // Places a pad in the slot, because a copper layer that holds nothing does not count in
        // the stack. The same in.gbr is overwritten at each call, which is why the layer is
        // renamed below. A failed ASSERT leaves only this helper.
        ASSERT_TRUE(
            ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                             {.path = Write("in.gbr", std::string(kX2InchHead) +
                                                          "%ADD10C,0.01*%\nD10*\nX0Y0D03*\nM02*\n"),
                              .targetLayer = slot},
                             true));
        // Set after the import, so the type asked for replaces whatever the import chose.
        SetLayerType(slot, type);
        SetLayerName(WritableLayerDesc(slot), FormatString("slot%d", slot).c_str());
        if (boardLayer != 0) {
            WritableLayerDesc(slot).cfg.bnum = boardLayer;
        }
    }
    // Every layer as its own X2 file, and the job file, in an emptied folder.
    std::string ExportBoard(const std::string& name) {
        const std::string folder = root + "/" + name;
        // Emptied first, so that a file left by an earlier export under the same name cannot
        // satisfy a later check.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::vector<std::string> written;
        EXPECT_TRUE(ExportGerberLayers(CurrentJob(), folder, true, written));
        return folder;
    }
    // The value of the file's FileFunction attribute; empty when it has none.
    std::string WrittenFunction(const std::string& path) {
        // Cuts out what lies between the attribute name and the closing star and percent sign:
        // %TF.FileFunction,Copper,L1,Top*% gives Copper,L1,Top. A missing attribute and an empty
        // value look the same to the caller.
        const std::string text = Read(path);
        const std::string head = "%TF.FileFunction,";
        const std::size_t at = text.find(head);
        if (at == std::string::npos) {
            return {};
        }
        const std::size_t from = at + head.size();
        return text.substr(from, text.find("*%", from) - from);
    }
    // The first record of the layer's first REGION of the kind.
    static ELEMENT_RECORD* FirstRecord(int layer, std::uint8_t kind) {
        // Goes through the levels and then the REGIONs of the layer's unselected elements. The
        // caller casts the result to the record type that belongs to the kind, and gets null when
        // the layer has no such REGION.
        for (const SUBLAYER* s =
                 Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)].first;
             s != nullptr; s = s->next) {
            for (REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind == kind) {
                    return r->records;
                }
            }
        }
        return nullptr;
    }
};

std::size_t Find(const std::string& text, const std::string& what) {
    return text.find(what);
}

TEST_F(GerberX2WriterTest, TheHeaderStatesTheFileAttributesInsteadOfIP) {
    ASSERT_TRUE(Import(std::string(kX2InchHead) + "%ADD10C,0.01*%\nD10*\nX0Y0D03*\nM02*\n"));
    SetLayerType(1, 5);
    const std::string text = ExportV2();
    // Product name and version are asked from the program and escaped the way the writer does it,
    // so the test holds for whatever they are.
    const std::string software = "%TF.GenerationSoftware,Tessaralon," +
                                 EscapeGerberText(GetModuleProductName()) + "," +
                                 EscapeGerberText(GetModuleFileVersion()) + "*%\r\n";
    ASSERT_EQ(text.substr(0, software.size()), software);
    // A pattern because the creation time changes from run to run. The rest is fixed, and its
    // order matters: function, polarity and SameCoordinates come before the format and units
    // statements, and the aperture list follows at once.
    const std::regex rest("%TF\\.CreationDate,\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\\*%\r\n"
                          "%TF\\.FileFunction,Copper,L1,Top\\*%\r\n"
                          "%TF\\.FilePolarity,Positive\\*%\r\n"
                          "%TF\\.SameCoordinates\\*%\r\n"
                          "%FSLAX25Y25\\*%\r\n%MOIN\\*%\r\n%ADD10C,0\\.01\\*%\r\n");
    // match_continuous ties the match to the first character after the software line, so an extra
    // statement between the two would be noticed.
    EXPECT_TRUE(std::regex_search(text.substr(software.size()), rest,
                                  std::regex_constants::match_continuous))
        << text;
    EXPECT_EQ(Find(text, "%IP"), std::string::npos);
}

// A negative layer is written inverted by %IPNEG, which readers draw, and
// labelled negative; every other layer, a mask of pads too, positive, since
// readers (ours too) take the label for the image's polarity.
TEST_F(GerberX2WriterTest, NegativeLayersAreInvertedByIPAndLabelledNegative) {
    ASSERT_TRUE(Import(std::string(kX2InchHead) + "%ADD10C,0.01*%\nD10*\nX0Y0D03*\nM02*\n"));
    struct Case {
        const char* name;
        std::uint8_t type;
        bool negative;
    };
    const Case cases[] = {
        {"copper", 5, false},
        {"negative copper", 5, true},
        {"upper mask with a flash", 9, false},
        {"negative lower mask with a flash", 10, true},
    };
    for (const Case& c : cases) {
        SetLayerType(1, c.type);
        // The flag is set or cleared in each round, since the cases share one job and the negative
        // flag would otherwise stay on.
        SetLayerFlagBits(1, c.negative, kLayerNegative);
        const std::string text = ExportV2();
        const std::string polarity = c.negative ? "Negative" : "Positive";
        EXPECT_NE(Find(text, "%TF.FilePolarity," + polarity + "*%"), std::string::npos) << c.name;
        // One check for both directions: %IPNEG directly between the units and the apertures has
        // to be there for a negative layer and absent for a positive one.
        EXPECT_EQ(Find(text, "%MOIN*%\r\n%IPNEG*%\r\n%ADD10") != std::string::npos, c.negative)
            << c.name << "\n"
            << text;
        EXPECT_EQ(Find(text, "%IPPOS"), std::string::npos) << c.name;
        const JobScope again;
        ASSERT_TRUE(Import(text)) << c.name;
        // A negative file says so twice, in its polarity attribute and in %IPNEG. The reader has
        // to end with the flag set, not switched on by one and off again by the other.
        EXPECT_EQ((LayerDesc(1).cfg.state & kLayerNegative) != 0, c.negative) << c.name;
    }
}

TEST_F(GerberX2WriterTest, FileFunctionsFollowTheLayerType) {
    // A two-layer board: what drills and routs pass through.
    AddLayer(1, 5);
    AddLayer(2, 6);
    // Built after the two copper layers exist; drills without a span of their own take 1 and 2
    // from it.
    const X2_COPPER_STACK stack(Board());
    struct Case {
        std::uint8_t type;
        const char* name;
        const char* value;
    };
    // For types 3, 4, 137 and 138 the span comes from the layer name, not from the stack: L1-L4
    // gives 1,4 although the board has two layers. A name that runs backwards or names no span
    // gives no function. Types 2, 135, 136 and 139 to 143 have no name here and pass through the
    // whole stack.
    const Case cases[] = {
        {0, "", ""},
        {3, "L1-L4", "Plated,1,4,PTH"},
        {4, "L1-L4", "Plated,1,4,PTH"},
        {3, "L4-L1", ""},
        {3, "vias", ""},
        {137, "L1-L2", "Plated,1,2,Blind"},
        {138, "L2-L3", "Plated,2,3,Buried"},
        {2, "", "Plated,1,2,PTH"},
        {135, "", "Plated,1,2,PTH"},
        {136, "", "NonPlated,1,2,NPTH"},
        {139, "", "NonPlated,1,2,NPTH,Rout"},
        {140, "", "Plated,1,2,PTH,Rout"},
        {141, "", "NonPlated,1,2,NPTH,Rout"},
        {142, "", "Plated,1,2,PTH,Rout"},
        {143, "", "NonPlated,1,2,NPTH,Rout"},
        {1, "", ""},
        {7, "", "Legend,Top"},
        {8, "", "Legend,Bot"},
        {9, "", "Soldermask,Top"},
        {10, "", "Soldermask,Bot"},
        {11, "", "Paste,Top"},
        {12, "", "Paste,Bot"},
        {33, "", "Other,Uknown"},
        {35, "", "Other,Uknown"},
        {34, "", "Profile,NP"},
        {145, "", "Scoring,Top"},
    };
    for (const Case& c : cases) {
        // The descriptor is made up on the spot and belongs to no layer of the board, so the
        // result here rests on its type, its name and the stack.
        LYDESC desc;
        desc.name = c.name;
        desc.cfg.type = c.type;
        EXPECT_EQ(FileFunctionOfLayer(9, desc, stack), c.value) << int{c.type} << " " << c.name;
    }
    // Copper that holds nothing is outside the stack; a board of no copper
    // has no stack for a drill to pass through.
    const JobScope empty;
    // Made after the empty job has become current, so it holds no copper at all. The drill of type
    // 2, which gave Plated,1,2,PTH above, now has nothing to span and gets an empty function.
    const X2_COPPER_STACK none(Board());
    EXPECT_EQ(FileFunctionOfLayer(1, LayerDesc(1), none), "");
    LYDESC drill;
    drill.cfg.type = 2;
    EXPECT_EQ(FileFunctionOfLayer(9, drill, none), "");
}

// Each case: a small board (slot, type, the file function its file states).
// Copper is numbered from the top down whatever its slots; drills and routs
// pass through all of it. The files read back give the same layers, which
// write the same functions again, and the job file lists them too.
TEST_F(GerberX2WriterTest, CopperIsNumberedByItsPlaceInTheStack) {
    // function is the value expected in the file written for the slot. It is empty for a layer
    // that must carry no FileFunction, such as the signal layer of type 0.
    struct Layer {
        int slot;
        std::uint8_t type;
        const char* function;
    };
    struct Case {
        const char* name;
        std::vector<Layer> layers;
    };
    // In the four-layer case the top copper sits in slot 5 and is still L1, the bottom in slot 2
    // is L4, and the inner layers in slots 1 and 4 become L2 and L3 in slot order. Drills span the
    // copper count, 1,2 or 1,3, wherever their own slot is.
    const Case cases[] = {
        {"two layers", {{1, 5, "Copper,L1,Top"}, {2, 6, "Copper,L2,Bot"}}},
        {"the top copper after the bottom",
         {{1, 6, "Copper,L2,Bot"},
          {2, 34, "Profile,NP"},
          {3, 5, "Copper,L1,Top"},
          {4, 9, "Soldermask,Top"},
          {5, 2, "Plated,1,2,PTH"}}},
        {"four layers in slots out of stack order, and a signal layer",
         {{1, 36, "Copper,L2,Inr,Plane"},
          {2, 6, "Copper,L4,Bot"},
          {3, 0, ""},
          {4, 36, "Copper,L3,Inr,Plane"},
          {5, 5, "Copper,L1,Top"}}},
        {"plated and non-plated drills and a rout",
         {{1, 5, "Copper,L1,Top"},
          {2, 36, "Copper,L2,Inr,Plane"},
          {3, 6, "Copper,L3,Bot"},
          {4, 2, "Plated,1,3,PTH"},
          {5, 136, "NonPlated,1,3,NPTH"},
          {6, 139, "NonPlated,1,3,NPTH,Rout"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JobScope job;
        for (const Layer& layer : c.layers) {
            AddLayer(layer.slot, layer.type);
        }
        const std::string written = ExportBoard("first");
        // The job file is written into the same folder as the layers, so the files and the list
        // can be compared after one export.
        const std::string jobFile = Read(written + "/" + ExportJobFileStem() + ".gbrjob");
        for (const Layer& layer : c.layers) {
            const std::string file = FormatString("slot%d.gbr", layer.slot);
            EXPECT_EQ(WrittenFunction(written + "/" + file), layer.function) << file;
            // Path and function are matched together with the line break and indent between them,
            // so a function listed under another file does not count.
            const std::string listed = FormatString(
                "\"Path\": \"%s\",\n      \"FileFunction\": \"%s\"", file, layer.function);
            // A layer without a function must not appear in this form, so the check covers both
            // presence and absence.
            EXPECT_EQ(jobFile.find(listed) != std::string::npos, layer.function[0] != '\0')
                << file << "\n"
                << jobFile;
        }

        const JobScope again;
        for (const Layer& layer : c.layers) {
            const std::string file = FormatString("%s/slot%d.gbr", written, layer.slot);
            ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                         {.path = file, .targetLayer = layer.slot}, true))
                << file;
            // The rewritten files are looked up by layer name, so the names are set again after
            // the import.
            SetLayerName(WritableLayerDesc(layer.slot), FormatString("slot%d", layer.slot).c_str());
            // The type has to come from the file alone, since nothing sets it in this job. The
            // layer without a function has to come back as type 0.
            EXPECT_EQ(int{LayerDesc(layer.slot).cfg.type}, int{layer.type}) << file;
        }
        // Goes to a second folder, so these results cannot come from the files of the first
        // export.
        const std::string rewritten = ExportBoard("again");
        for (const Layer& layer : c.layers) {
            const std::string file = FormatString("/slot%d.gbr", layer.slot);
            EXPECT_EQ(WrittenFunction(rewritten + file), layer.function) << file;
        }
    }
}

// Inner layers follow their board-layer numbers, not their slots; the
// layers of one board layer are one copper layer.
TEST_F(GerberX2WriterTest, InnerCopperFollowsTheBoardLayerNumbers) {
    AddLayer(1, 5);
    // Only the order of the board-layer numbers counts, not their values: 4 comes before 7, so
    // slots 3 and 4 become L2 and slot 2 becomes L3. Slots 3 and 4 share number 4 although their
    // types differ, 40 and 36.
    AddLayer(2, 36, 7);
    AddLayer(3, 40, 4);
    AddLayer(4, 36, 4);
    AddLayer(5, 6);
    const X2_COPPER_STACK stack(Board());
    const char* const expected[] = {"Copper,L1,Top", "Copper,L3,Inr,Plane", "Copper,L2,Inr,Plane",
                                    "Copper,L2,Inr,Plane", "Copper,L4,Bot"};
    for (int layer = 1; layer <= 5; ++layer) {
        EXPECT_EQ(FileFunctionOfLayer(layer, LayerDesc(layer), stack), expected[layer - 1])
            << layer;
    }
    // Five slots hold copper, but two of them are one board layer.
    EXPECT_EQ(stack.Count(), 4);
}

// Component layers name the copper layer they sit on by its place in the stack.
TEST_F(GerberX2WriterTest, ComponentLayersNameTheFirstShownOuterCopperLayer) {
    LYDESC desc;
    desc.cfg.type = 148;
    // With no copper on the board the layer number is 0, and the component function is still
    // written; a drill in the same situation gets none.
    EXPECT_EQ(FileFunctionOfLayer(7, desc, X2_COPPER_STACK(Board())), "Component,L0,Top");
    // The bottom copper is put into the lower slot on purpose. The top in slot 3 still becomes L1
    // and the bottom L2.
    AddLayer(1, 6);
    AddLayer(3, 5);
    const X2_COPPER_STACK stack(Board());
    EXPECT_EQ(FileFunctionOfLayer(7, desc, stack), "Component,L1,Top");
    desc.cfg.type = 149;
    EXPECT_EQ(FileFunctionOfLayer(7, desc, stack), "Component,L2,Bot");
}

TEST_F(GerberX2WriterTest, PadsCarryPinOrComponentAttributesAroundTheFlash) {
    ASSERT_TRUE(Import(std::string(kX2InchHead) +
                       "%ADD10C,0.01*%\nD10*\n%TO.P,U1,3*%\n%TO.N,GND*%\nX0Y0D03*\n%TD*%\n"
                       "%TO.C,FID1*%\nX100000Y0D03*\n%TD*%\nM02*\n"));
    const std::string text = ExportV2();
    // The pad read last is written first. Pin or component attributes are set just before the
    // flash and deleted just after it by name, so the pin of one pad does not stick to the next.
    // The net is not deleted here, because it may go on to the following object. The last flash is
    // at the origin, so no move home follows.
    EXPECT_NE(Find(text, "D10*\r\n%TO.C,FID1*%\r\nX100000Y0D03*\r\n%TD.C*%\r\n"
                         "%TO.P,U1,3*%\r\n%TO.N,GND*%\r\nX0D03*\r\n%TD.P*%\r\nM02*"),
              std::string::npos)
        << text;
}

TEST_F(GerberX2WriterTest, TheNetAttributeIsWrittenWhenTheNetChanges) {
    ASSERT_TRUE(Import(std::string(kX2InchHead) +
                       "%ADD10C,0.01*%\nD10*\nX300000Y0D02*\nX400000D01*\n%TO.N,GND*%\n"
                       "X0Y0D02*\nX100000D01*\nX100000Y100000D01*\nM02*\n"));
    const std::string text = ExportV2();
    // The two GND draws are written first, as one chain, under a single net statement. %TD.N then
    // ends the net before the draw that has none. Y is left out of X300000D02 because the chain
    // ended at Y0.
    EXPECT_NE(Find(text, "D10*\r\n%TO.N,GND*%\r\nX100000Y100000D02*\r\nG01*\r\n"
                         "X100000Y0D01*\r\nX0D01*\r\n%TD.N*%\r\nX300000D02*\r\nX400000D01*\r\n"),
              std::string::npos)
        << text;
    // Searches behind the first GND, so the name must not be repeated for the second draw.
    EXPECT_EQ(Find(text.substr(Find(text, "GND") + 3), "GND"), std::string::npos) << text;

    // An unknown net ends the current one without a delete.
    auto* draw = static_cast<STRAIGHT_RECORD*>(FirstRecord(1, kStraight));
    ASSERT_NE(draw, nullptr);
    // A net word that counts as a net but has no known name; NameOf gives a question mark for it.
    std::int32_t unknown = -128;
    ASSERT_TRUE(HasNet(unknown));
    // Only records without a net are changed, so the GND draws stay as they are. The cast holds
    // because the list comes from a REGION of straight draws.
    for (ELEMENT_RECORD* e = draw; e != nullptr; e = e->next) {
        auto& record = static_cast<STRAIGHT_RECORD&>(*e);
        if (record.net == kNoNet) {
            record.net = unknown;
        }
    }
    const std::string silent = ExportV2();
    EXPECT_EQ(Find(silent, "%TD.N*%"), std::string::npos) << silent;
    // The move follows the last GND draw directly, with no attribute statement between the two.
    EXPECT_NE(Find(silent, "X0D01*\r\nX300000D02*"), std::string::npos) << silent;
}

TEST_F(GerberX2WriterTest, NetNamesOfNetWords) {
    // Cleared so that index 42 below has no name, whatever was added earlier.
    NetNames().Clear();
    const std::int32_t named = NetNames().FindOrAdd("VCC");
    X2_NET_TEXT names;
    struct Case {
        std::int32_t word;
        const char* name;
    };
    // The name index sits above the low six bits of the word, so setting 0x20 does not change the
    // name. An index without a name is shown as its number: 42 << 6 gives 42. The no-net word and
    // -1 give an empty text.
    const Case cases[] = {
        {kNoNet, ""},      {-1, ""},    {named << 6, "VCC"}, {(named << 6) | 0x20, "VCC"},
        {(42 << 6), "42"}, {-128, "?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names.NameOf(c.word), c.name) << c.word;
    }
}

TEST_F(GerberX2WriterTest, AttributeValuesAreEscaped) {
    ASSERT_TRUE(Import(std::string(kX2InchHead) +
                       "%ADD10C,0.01*%\nD10*\n%TO.P,REF\\u002A\\u002A,1*%\n%TO.N,A*%\n"
                       "X0Y0D03*\nM02*\n"));
    auto* flash = static_cast<FLASH_RECORD*>(FirstRecord(1, kFlash));
    ASSERT_NE(flash, nullptr);
    // The net is put into the record directly, so the special characters reach the writer as plain
    // text. The index is shifted by six to form a net word. The component name, in contrast,
    // arrives already escaped and must not be escaped again.
    flash->net = NetNames().FindOrAdd("N*1%,2\\x") << 6;
    const std::string text = ExportV2();
    EXPECT_NE(Find(text, "%TO.P,REF\\u002A\\u002A,1*%\r\n%TO.N,N\\u002A1\\u0025\\u002C2\\u005Cx*%"),
              std::string::npos)
        << text;
}

TEST_F(GerberX2WriterTest, RegionsCarryNetAndPinAttributes) {
    ASSERT_TRUE(Import(std::string(kX2InchHead) +
                       "%TO.P,U1,1*%\n%TO.N,GND*%\nG36*\nX0Y0D02*\nG01X100000D01*\nY100000D01*\n"
                       "X0D01*\nX0Y0D01*\nG37*\n%TD*%\nM02*\n"));
    const std::string text = ExportV2();
    const std::size_t region = Find(text, "G36*");
    ASSERT_NE(region, std::string::npos) << text;
    // A polygon has no flash to attach to, so its attributes stand before G36 and cover the whole
    // region statement.
    EXPECT_NE(Find(text, "%TO.P,U1,1*%\r\n%TO.N,GND*%\r\nG36*"), std::string::npos) << text;
    // Searched from G36 on, so the delete has to come after the region is closed.
    EXPECT_NE(Find(text.substr(region), "G37*\r\n%TD.P*%\r\n"), std::string::npos) << text;
}

TEST_F(GerberX2WriterTest, OtherDialectsWriteNoAttributes) {
    ASSERT_TRUE(Import(std::string(kX2InchHead) +
                       "%ADD10C,0.01*%\nD10*\n%TO.P,U1,3*%\n%TO.N,GND*%\nX0Y0D03*\n%TD*%\n"
                       "G36*\nX0Y0D02*\nG01X100000D01*\nY100000D01*\nX0Y0D01*\nG37*\nM02*\n"));
    GERBER_FORMAT format;
    const std::string text = ExportLayers(format, {1});
    // The source carries pin and net attributes for both a pad and a region, so the search would
    // catch an attribute from either. The default dialect writes %IPPOS, which V2 leaves out.
    EXPECT_EQ(Find(text, "%T"), std::string::npos) << text;
    EXPECT_NE(Find(text, "%IPPOS*%"), std::string::npos) << text;
}

// Component data of the test: one outline and pins for every component.
class FakeComponents : public X2ComponentSource {
public:
    // Called by the writer for a component of the board. Name, angle and centre come from the
    // component; outline and pins are the same for whichever one is asked about and are neither
    // moved nor turned, so tests give them as board coordinates.
    X2_COMPONENT Describe(const QXT::ComponentInfo& component) override {
        X2_COMPONENT described;
        described.reference = component.refDesignator;
        described.rotation = component.ccwDegrees;
        described.footprint = "SOT-23";
        described.centre = component.center;
        // Without vertex words the description keeps an empty outline pointer.
        if (!outline.empty()) {
            auto* poly = new lPOLY;
            // The words go in as they are, so the count, the box and the arc flag are recomputed
            // before the group is made. The new polygon passes to the group and is not deleted
            // here.
            poly->SetVertexWords(outline, 0);
            poly->Recount();
            poly->RecomputeBBox();
            poly->RecomputeHasArcs();
            described.outline = GroupListPtr(NewPolyGroup(poly));
        }
        described.pins = pins;
        return described;
    }

    // Vertex words: x and y in turn for straight corners, or ARC_MARK followed by the words of an
    // arc. A test may change them between exports.
    std::vector<std::int32_t> outline;
    std::vector<X2_COMPONENT_PIN> pins;
};

class GerberX2ComponentTest : public GerberX2WriterTest {
protected:
    // The source is registered for the whole program, not for one export.
    GerberX2ComponentTest() { SetX2ComponentSource(&components); }
    // Taken out before the components member is destroyed; a later export would otherwise call an
    // object that no longer exists.
    ~GerberX2ComponentTest() override { SetX2ComponentSource(nullptr); }

    // A component on layer 3, a ComponentUpper layer.
    void AddComponent(const char* name, lPOINT position, double angle) {
        // The record goes to the REGION opened just before it is added. Position is in database
        // units and the angle in degrees counter-clockwise. Type 148 puts the component on the
        // upper side; a test may change the type afterwards.
        auto* record = new COMPONENT_RECORD;
        record->component = std::make_shared<QXT::ComponentInfo>();
        record->component->refDesignator = name;
        record->component->center = position;
        record->component->ccwDegrees = angle;
        OpenRegion({kUnselectedBank, 3, 1}, kComponent, 10000);
        AddRecordToCurrentRegion(record);
        SetLayerType(3, 148);
    }
    // The body after the component layer's aperture list.
    std::string Components() {
        const std::string text = ExportV2({3});
        // G74 closes the fixed head of a component layer, and the 6 added below are its four
        // characters and the line end. If it is missing, the whole text is returned so that the
        // caller's comparison shows it.
        const std::size_t list = Find(text, "G74*\r\n");
        EXPECT_NE(list, std::string::npos) << text;
        return list == std::string::npos ? text : text.substr(list + 6);
    }

    // Shared by the components of a test; filled in by the test before it exports.
    FakeComponents components;
    // A half circle of radius 1 inch (10,000,000 units) from the +X axis to the -X axis,
    // counter-clockwise, closed by the diameter.
    const std::vector<std::int32_t> halfCircle = {ARC_MARK, 0, 0,         10000000, 3,
                                                  10000000, 0, -10000000, 0};
};

// The component apertures are sized in the file's unit; D13 is 0 in both.
TEST_F(GerberX2ComponentTest, TheApertureListOfAComponentLayerIsFixed) {
    struct UNIT_CASE {
        bool metric;
        const char* list;
    };
    // The two lists are fixed separately and are not conversions of each other: 0.012 inch is
    // 0.3048 mm, but the metric list has 0.3, and 0.017 inch would be 0.4318 mm where it has 0.36.
    const UNIT_CASE cases[] = {
        {false, "%MOIN*%\r\n%LPD*%\r\nG04 Aperture begin list*\r\n"
                "%TA.AperFunction,ComponentMain*%\r\n%ADD10C,0.012*%\r\n"
                "%TA.AperFunction,ComponentOutline,Body*%\r\n%ADD11C,0.004*%\r\n"
                "%TA.AperFunction,ComponentPin*%\r\n%ADD12P,0.017X4X0.0*%\r\n"
                "%ADD13C,0*%\r\n%TD*%\r\nG04 Aperture end list*\r\nG74*\r\n"},
        {true, "%MOMM*%\r\n%LPD*%\r\nG04 Aperture begin list*\r\n"
               "%TA.AperFunction,ComponentMain*%\r\n%ADD10C,0.3*%\r\n"
               "%TA.AperFunction,ComponentOutline,Body*%\r\n%ADD11C,0.1*%\r\n"
               "%TA.AperFunction,ComponentPin*%\r\n%ADD12P,0.36X4X0.0*%\r\n"
               "%ADD13C,0*%\r\n%TD*%\r\nG04 Aperture end list*\r\nG74*\r\n"},
    };
    components.outline = halfCircle;
    AddComponent("U1", {0, 0}, 0);
    for (const UNIT_CASE& c : cases) {
        // A new format per case, so that the metric bit of one cannot reach another.
        GERBER_FORMAT format = V2();
        if (c.metric) {
            format.coordinateFlags |= kCoordMetric;
        }
        const std::string text = ExportLayers(format, {3});
        // The job has no copper layer, so the component layer refers to L0.
        EXPECT_NE(Find(text, "%TF.FileFunction,Component,L0,Top*%\r\n"), std::string::npos) << text;
        EXPECT_NE(Find(text, c.list), std::string::npos) << text;
    }
}

// Written components read into a fresh job as they were: designators (an
// escaped character included), places, turns, sides, packages and pins.
TEST_F(GerberX2ComponentTest, ComponentsReadBackAsWritten) {
    components.outline = {0, 0, 100000, 0, 100000, 100000, 0, 100000};
    components.pins = {{"1", {10000, 20000}}, {"2", {30000, 20000}}};
    AddComponent("U1", {50000, 50000}, 90);
    AddComponent("R*1", {250000, 70000}, 0);
    // The same components are written once as upper and once as lower side. The fresh job ends
    // with each round, so SetLayerType works on the original job again.
    for (const std::uint8_t type : {std::uint8_t{148}, std::uint8_t{149}}) {
        SetLayerType(3, type);
        const std::string path = Write("components.gbr", ExportV2({3}));
        const JobScope fresh;
        ImportContext().format.flags &= ~kImportFormatFromGuess;
        SetCurrentLayer(1);
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, true));
        EXPECT_EQ(LayerDesc(1).cfg.type, type);
        // The pointers belong to the component records of the fresh job and are used only while
        // that job is current.
        std::map<std::string, const QXT::ComponentInfo*> read;
        // The callback gets no argument; the element being visited is found in the board's
        // currentDbp. It returns true for other kinds too, so that the walk goes on to the end.
        ForEachElementInLayers(SingleLayerSet(1), [&read] {
            if (Board().currentDbp.region->kind == kComponent) {
                const auto& info =
                    static_cast<const COMPONENT_RECORD*>(Board().currentDbp.element)->component;
                read[info->refDesignator] = info.get();
            }
            return true;
        });
        ASSERT_EQ(read.size(), 2U);
        // The allowed error in database units: with 10,000,000 units to the inch a millimetre is
        // about 393,701 units, so a micrometre is about 394.
        const double micrometre = UnitsToDatabaseFactor(kUnitsMm) / 1000;
        const struct {
            const char* name;
            lPOINT centre;
            double degrees;
        } expected[] = {{"U1", {50000, 50000}, 90}, {"R*1", {250000, 70000}, 0}};
        for (const auto& e : expected) {
            const QXT::ComponentInfo* c = read.at(e.name);
            EXPECT_LE(std::abs(c->center.x - e.centre.x), micrometre) << e.name;
            EXPECT_LE(std::abs(c->center.y - e.centre.y), micrometre) << e.name;
            EXPECT_EQ(c->ccwDegrees, e.degrees) << e.name;
            // The side is kept as a mirror flag, which has to be set for the lower layer type,
            // 149, and for that one only.
            EXPECT_EQ(c->mirrorX, type == 149) << e.name;
            // The component refers to its package by its position in the job's list. The name
            // comes from the footprint the source reported.
            const QXT::PackageInfo& package = QXT::JobPackages()[static_cast<int>(c->packageId)];
            EXPECT_EQ(package.name, "SOT-23");
            EXPECT_EQ(package.pins.size(), 2U);
        }
    }
}

TEST_F(GerberX2ComponentTest, AHalfCircleOutlineIsTwoQuadrantPieces) {
    components.outline = halfCircle;
    AddComponent("U1", {0, 0}, 90);
    EXPECT_EQ(Components(), "D10*\r\n%TO.C,U1*%\r\n%TO.CRot,90.000*%\r\n%TO.CFtp,SOT-23*%\r\n"
                            "X0Y0D03*\nD11*\r\nX100000Y0D02*\nG03*\r\n"
                            "X0Y100000I100000J0D01*\nX-100000Y0I0J100000D01*\n"
                            "G01*\r\nX100000Y0D01*\n%TD*%\r\nM02*\r\n");
}

TEST_F(GerberX2ComponentTest, PinsFollowTheOutline) {
    components.outline = {0, 0, 100000, 0, 100000, 100000, 0, 100000};
    components.pins = {{"1", {10000, 20000}}};
    AddComponent("R*1", {50000, 50000}, 0);
    // 100000 units are 0.01 inch, hence X1000. The centre, the outline and the pin are written
    // where the source puts them, not relative to each other. The star in the name is escaped in
    // the component and the pin attribute alike.
    EXPECT_EQ(Components(),
              "D10*\r\n%TO.C,R\\u002A1*%\r\n%TO.CRot,0.000*%\r\n%TO.CFtp,SOT-23*%\r\n"
              "X500Y500D03*\nD11*\r\nX0Y0D02*\nG01*\r\nX1000Y0D01*\n"
              "X1000Y1000D01*\nX0Y1000D01*\nX0Y0D01*\n"
              "D12*\r\n%TO.P,R\\u002A1,1*%\r\nX100Y200D03*\nD13*\r\n%TD*%\r\nM02*\r\n");
    // The first pin is flashed with D12, which is square, and the ones after it with the zero-size
    // D13. D13 is selected right after the first pin, even when no second pin follows.
    components.pins.push_back({"2", {30000, 20000}});
    EXPECT_NE(Find(Components(), "X100Y200D03*\nD13*\r\n%TO.P,R\\u002A1,2*%\r\nX300Y200D03*\n"
                                 "%TD*%\r\n"),
              std::string::npos);
}

TEST_F(GerberX2ComponentTest, ADegenerateOutlineSkipsTheComponent) {
    // Two points enclose no area. The component is then left out completely, including its centre
    // flash and attributes, and the file ends at once.
    components.outline = {0, 0, 1000, 0};
    AddComponent("U1", {0, 0}, 0);
    EXPECT_EQ(Components(), "M02*\r\n");
    GERBER_FORMAT extended;
    // The outline is now a good one, so the missing D10 is due to the dialect and not to the
    // shape.
    components.outline = halfCircle;
    const std::string text = ExportLayers(extended, {3});
    EXPECT_EQ(Find(text, "D10*"), std::string::npos) << "not outside V2: " << text;
}

TEST_F(GerberX2WriterTest, TheJobFileListsTheFilesWithFunctionAndPolarity) {
    ASSERT_TRUE(
        Import(std::string(kX2InchHead) + "%ADD10C,0.01*%\nD10*\nX0Y0D02*\nX100000D01*\nM02*\n"));
    SetLayerType(1, 5);
    // Import reads into the current layer, so the layer has to be chosen before each text.
    SetCurrentLayer(2);
    ASSERT_TRUE(Import(std::string(kX2InchHead) +
                       "%ADD10C,0.01*%\nD10*\nX0Y0D02*\nX254000Y50800D01*\nM02*\n"));
    SetLayerType(2, 34);
    SetLayerFlagBits(2, true, kLayerNegative);
    // A mask of pads is listed as positive, as its file says.
    SetCurrentLayer(3);
    ASSERT_TRUE(Import(std::string(kX2InchHead) + "%ADD10C,0.01*%\nD10*\nX0Y0D03*\nM02*\n"));
    SetLayerType(3, 9);
    // Keyed by layer number. The entries are given backwards, but the list comes out in layer
    // order, with top.gbr first.
    const std::map<int, std::string> files = {{3, "mask.gbr"}, {2, "edge.gbr"}, {1, "top.gbr"}};
    // The size includes the width of the line: the edge draw spans 2.54 by 0.508 inch, and the
    // 0.01 inch aperture adds to both, so 2.55 inch is 64.77 mm and 0.518 inch is 13.1572 mm. This
    // form is plain text with tabs, while the file written below is JSON.
    EXPECT_EQ(GerberJobText(files), GetModuleProductName() + "\n" + GetModuleFileVersion() +
                                        "\n64.77\t13.1572\ntop.gbr\tCopper,L1,Top\tPositive\n"
                                        "edge.gbr\tProfile,NP\tNegative\n"
                                        "mask.gbr\tSoldermask,Top\tPositive");

    EXPORT_RUN run;
    const std::string path = root + "/board.gbrjob";
    ASSERT_TRUE(WriteGerberJobFile(run, path, files));
    // Works from the path of the finished file, so the recognition is tested on what the writer
    // really produced.
    const std::optional<FILE_GUESS> guess = GuessFileType(path, 1000.0);
    ASSERT_TRUE(guess.has_value());
    EXPECT_EQ(static_cast<int>(guess->kind), 47);
    // Reads the names back in the order they were listed, and the size in millimetres. The sizes
    // are compared exactly, so the file has to hold them without rounding.
    const std::optional<GERBER_JOB_LISTING> listed = GetGbrJob(path);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->names, (std::vector<std::string>{"top.gbr", "edge.gbr", "mask.gbr"}));
    EXPECT_EQ(listed->sizeX, 64.77);
    EXPECT_EQ(listed->sizeY, 13.1572);
    const std::string json = Read(path);
    EXPECT_NE(Find(json, "\"Path\": \"edge.gbr\",\n      \"FileFunction\": \"Profile,NP\",\n"
                         "      \"FilePolarity\": \"Negative\""),
              std::string::npos)
        << json;
    EXPECT_NE(Find(json, "\"Size\": {\n      \"X\": 64.77,\n      \"Y\": 13.1572"),
              std::string::npos)
        << json;
}

} // namespace
} // namespace kv
