/*
 * Exercises the layer descriptors: their text record, the rules for names, colours and types, the
 * searches for mask, paste, component and via layers, the formatted list lines, and a scope that
 * restores attributes. Tests change descriptors through the setters or WritableLayerDesc and read
 * the result back through LayerDesc. The searches skip a layer that holds no elements, so AddLayer
 * puts a flash on the layers it makes. Two stub services are installed by pointer for part of a
 * test and must be taken out again before the local stub is destroyed.
 */
#include "board/elements/element_adding.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_attributes_scope.hpp"
#include "board_fixture.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/macro_args.hpp"

#include <random>
#include <set>
#include <stdexcept>

namespace kv {

namespace {

using LayerDescriptorsTest = BoardTest;

// Answers yes to dropping the path, so that a test can see SetLayerName store only the last part
// of a path.
class DropPathSettings : public BoardSettingsServices {
public:
    bool DropLayerPathOnImport() override { return true; }
};

// Puts the layer number into the count text, so a list line also proves which layer the view was
// asked about.
class CountsView : public BoardViewServices {
public:
    std::string LayerElementCountsText(int layer) override {
        return FormatString("%d flashes", layer);
    }
};

// A visible layer of the type holding one flash.
void AddLayer(int layer, std::uint8_t type, std::uint8_t bnum, const char* name = "") {
    SetLayerType(layer, type);
    WritableLayerDesc(layer).cfg.bnum = bnum;
    AssignLayerNameText(WritableLayerDesc(layer), name);
    // AddFlashElement takes no layer, so the region opened here decides where the flash goes and
    // has to be opened first.
    OpenRegion({kUnselectedBank, layer, 0}, kFlash, BoardDCodes().GetDCodeIndex(10));
    AddFlashElement({0, 0});
}

TEST_F(LayerDescriptorsTest, RecordRoundTripsByteForByte) {
    // Byte 1 parts the fields of a record and byte 2 the entries inside cfg. The literal is split
    // after some of the escapes because a hex escape takes every hex digit that follows: joined to
    // "color", \x01 would swallow the c and become the character 0x1c.
    const std::string record = "name=TOP.GBR\x01"
                               "color=3\x01"
                               "cfg=state=1\x02type=0\x02"
                               "bnum=1";
    const LYDESC desc = LayerDescriptorFromText(record);
    EXPECT_EQ(desc.name, "TOP.GBR");
    EXPECT_EQ(desc.color, 3);
    // The members of LAYER_CFG stand in the order state, bnum, type, which is not the order of the
    // text.
    EXPECT_EQ(desc.cfg, (LAYER_CFG{1, 1, 0}));
    EXPECT_EQ(LayerDescriptorToText(desc), record);
}

// A job saved, loaded and saved again must write the same record: names the
// writer wraps or the reader trims come back as they were written.
TEST_F(LayerDescriptorsTest, RecordOfAnyNameReadsBackToTheSameRecord) {
    struct Case {
        const char* name;
        const char* readBack;
    };
    // Where the two columns differ, the name is changed by the trip. The control bytes inside a
    // name would end a field, so they come back as blanks: the long case must stay one name and
    // not set the colour to 1.
    const Case cases[] = {
        {"TOP.GBR", "TOP.GBR"},
        {"(s/boards/ncdrill.DRD", "(s/boards/ncdrill.DRD"},
        {"(inner)", "(inner)"},
        {"((", "(("},
        {"a(b)", "a(b)"},
        {"JOB V10\r\n", "JOB V10"},
        {"  padded  ", "padded"},
        {"", ""},
        {"s/ncdrill.DRD\x01"
         "color=1\x01"
         "cf",
         "s/ncdrill.DRD color=1 cf"},
        {"(a\x02"
         "b",
         "(a b"},
    };
    for (const Case& c : cases) {
        const LYDESC desc{c.name, 2, LAYER_CFG{1, 0, 7}};
        const std::string first = LayerDescriptorToText(desc);
        const LYDESC loaded = LayerDescriptorFromText(first);
        EXPECT_EQ(loaded.name, c.readBack) << first;
        // The loaded name may differ from the one given, but the second record must equal the
        // first, colour and cfg included.
        EXPECT_EQ(LayerDescriptorToText(loaded), first) << first;
    }
}

TEST_F(LayerDescriptorsTest, RecordParsingDefaults) {
    // The key c alone is enough to reach the colour.
    EXPECT_EQ(LayerDescriptorFromText("c=4").color, 4);
    // Colours run from 1 to 15, and one outside falls back to 1.
    EXPECT_EQ(LayerDescriptorFromText("color=16").color, 1);
    // A type that is not known becomes 255. State is 1 here because cfg is present without a
    // state, while the next case, with no cfg at all, gets state 0 and type 33.
    EXPECT_EQ(LayerDescriptorFromText("cfg=type=200").cfg, (LAYER_CFG{1, 0, 255}));
    EXPECT_EQ(LayerDescriptorFromText("name=x").cfg, (LAYER_CFG{0, 0, 33}));
    // A state that is no number reads as 0, and 258 keeps only its low eight bits, 258 - 256 = 2.
    EXPECT_EQ(LayerDescriptorFromText("cfg=state=x\x02"
                                      "bnum=258")
                  .cfg,
              (LAYER_CFG{0, 2, 0}));
    // An empty key and an unknown one are passed over. Blanks around the key and the value are
    // trimmed, those inside the value stay.
    EXPECT_EQ(LayerDescriptorFromText("=5\x01zzz=1\x01 name = a b ").name, "a b");
}

TEST_F(LayerDescriptorsTest, ParsersSurviveRandomInput) {
    // The fixed seed gives the same 2000 texts on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    // The characters the parsers give meaning to, and a NUL: the literal's own terminator.
    constexpr char kCharacters[] = "=\x01\x02()namecolrfgstypbu 0123456789-";
    // The length has to be given: built from the pointer alone, the string would stop at the first
    // NUL and leave it out of the alphabet.
    const std::string alphabet(kCharacters, sizeof kCharacters);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 39, so empty texts are tried too.
        std::string text(random() % 40, ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        const LYDESC desc = LayerDescriptorFromText(text);
        EXPECT_GE(desc.color, 1);
        EXPECT_LE(desc.color, 15);
        EXPECT_TRUE(desc.cfg.type <= 151 || desc.cfg.type == 255);
        NC_TOOL_PARAMS params;
        // Nothing is asserted about the tool parameters; the parser only has to return on such
        // text.
        ParseToolParams(params, text);
    }
}

TEST_F(LayerDescriptorsTest, NamesAndLabels) {
    // Valid layers are 1 to 255, so these two numbers lie just outside each end.
    EXPECT_EQ(GetLayerName(0), "<Invalid>");
    EXPECT_EQ(GetLayerName(256), "<Invalid>");
    EXPECT_EQ(GetLayerName(3), "<Unnamed>");
    EXPECT_EQ(GetLayerLabel(3), "3");
    AssignLayerNameText(WritableLayerDesc(3), "/jobs/board/top.gbr ");
    // The descriptor was given a whole path and a trailing blank, but the name for display is the
    // last part, trimmed.
    EXPECT_EQ(GetLayerName(3), "top.gbr");
    EXPECT_EQ(FormatTypeAndName(3), "(SIG)   top.gbr");
}

TEST_F(LayerDescriptorsTest, DrillExtensionMakesADrillLayer) {
    SetLayerName(WritableLayerDesc(1), "board.DRI");
    EXPECT_EQ(LayerDesc(1).cfg.type, 2);
    // The extension sets type 2 on layer 1, but a layer that is already of type 136 keeps its
    // type.
    SetLayerType(2, 136);
    SetLayerName(WritableLayerDesc(2), "board.DRI");
    EXPECT_EQ(LayerDesc(2).cfg.type, 136);
    DropPathSettings settings;
    SetBoardSettingsServices(&settings);
    SetLayerName(WritableLayerDesc(4), "/a/b/board.DRI");
    // The stub is a local object, so the pointer to it is taken back before the test ends.
    SetBoardSettingsServices(nullptr);
    EXPECT_EQ(LayerDesc(4).name, "board.DRI");
}

TEST_F(LayerDescriptorsTest, ColoursDefaultsAndChecks) {
    SetLayerColor(WritableLayerDesc(1), 0);
    EXPECT_EQ(LayerDesc(1).color, 1);
    SetLayerColor(WritableLayerDesc(1), 16);
    EXPECT_EQ(LayerDesc(1).color, 1);
    SetLayerColorByType(WritableLayerDesc(1));
    EXPECT_EQ(LayerDesc(1).color, 1);
    EXPECT_TRUE(IsLayerDescriptorDefault(LayerDesc(5), 5));
    WritableLayerDesc(5).cfg.bnum = 6;
    EXPECT_FALSE(IsLayerDescriptorDefault(LayerDesc(5), 5));
    EXPECT_TRUE(IsLayerDescriptorDefault(DefaultLayerDescriptor(0), 0));
    EXPECT_FALSE(IsValidLayerNumber(256));
    // The check does more than return false: it also leaves an error number behind.
    EXPECT_EQ(LastErrorNumber(), kErrInvalidLayerNumber);
    // A start beyond the last layer is brought back to 255.
    EXPECT_EQ(FirstEmptyLayerFrom(300), 255);
}

TEST_F(LayerDescriptorsTest, TypeGroups) {
    using Predicate = bool (*)(int);
    // The order here fixes the meaning of the digits below. Type 2, "1111001", passes the first
    // four predicates and IsConductiveLayer, and fails the outer or signal and the inner ones. A
    // new predicate needs a new digit in every row.
    const Predicate predicates[] = {IsDrillLayer,       IsPlatedDrillOrPadLayer, IsPlatedHoleLayer,
                                    IsDrillOrRoutLayer, IsOuterOrSignalLayer,    IsInnerLayerType,
                                    IsConductiveLayer};
    struct Case {
        std::uint8_t type;
        const char* accepted; // one digit per predicate
    };
    const Case cases[] = {
        {0, "0000101"},   {1, "0100001"},   {2, "1111001"},   {3, "1011001"},
        {4, "1001001"},   {6, "0000101"},   {9, "0000000"},   {15, "0000011"},
        {36, "0000011"},  {134, "0000011"}, {135, "1111001"}, {136, "1001000"},
        {137, "1011001"}, {138, "1001001"}, {143, "0001000"}, {144, "0000000"},
    };
    for (const Case& c : cases) {
        SetLayerType(3, c.type);
        for (std::size_t i = 0; i < std::size(predicates); ++i) {
            EXPECT_EQ(predicates[i](3), c.accepted[i] == '1') << int{c.type} << " predicate " << i;
        }
    }
    // Accepting a layer can change it: the negative flag set here is gone after the call.
    SetLayerType(3, 10);
    SetLayerFlagBits(3, true, kLayerNegative);
    EXPECT_TRUE(AcceptSilkOrMaskLayer(3));
    EXPECT_EQ(LayerDesc(3).cfg.state & kLayerNegative, 0);
    SetLayerType(3, 7);
    EXPECT_TRUE(AcceptSilkOrMaskLayer(3));
    SetLayerType(3, 5);
    EXPECT_FALSE(AcceptSilkOrMaskLayer(3));
}

TEST_F(LayerDescriptorsTest, LayersOfASide) {
    AddLayer(4, 10, 4);
    AddLayer(6, 149, 4);
    EXPECT_EQ(FindMaskLayer(1), 4);
    // Layer numbers start at 1, so 0 stands for nothing found.
    EXPECT_EQ(FindMaskLayer(0), 0);
    EXPECT_EQ(FindPasteOrMaskLayer(1), 4);
    EXPECT_EQ(FindComponentLayer(1), 6);
    // Layer 5 has the paste type but no elements yet, so the search passes over it until AddLayer
    // gives it a flash.
    SetLayerType(5, 12);
    EXPECT_EQ(FindPasteLayer(1), 0);
    AddLayer(5, 12, 4);
    // With both present, paste wins over the mask on layer 4.
    EXPECT_EQ(FindPasteOrMaskLayer(1), 5);
    SetLayerFlagBits(4, false, kLayerVisible);
    EXPECT_EQ(FindMaskLayer(1), 0);
}

// The outer copper lies at board numbers 1 and 4. A span such as L2-L4 in a layer's name says
// which board layers its holes join; layer 13 carries a span too but is no drill type, and layer
// 16 has no elements, so neither is ever listed.
TEST_F(LayerDescriptorsTest, ViaLayersFollowDrillSpans) {
    AddLayer(1, 5, 1);
    AddLayer(8, 6, 4);
    AddLayer(10, 3, 0, "L1-L4 vias");
    AddLayer(11, 3, 0, "L1-L2");
    AddLayer(12, 137, 0, "L2-L4");
    AddLayer(13, 0, 0, "L1-L4");
    AddLayer(14, 3, 2);
    AddLayer(15, 3, 5);
    SetLayerType(16, 3);
    WritableLayerDesc(16).cfg.bnum = 2;
    // Drill files: through the board without a span, else by theirs.
    AddLayer(17, 2, 0, "through.drl");
    AddLayer(18, 135, 0, "L2-L4 buried.drl");
    AddLayer(19, 2, 0, "L1-L2 blind.drl");
    EXPECT_EQ(ViaLayersFromOuterCopper(true), (std::vector<int>{10, 11, 17, 19}));
    EXPECT_EQ(ViaLayersFromOuterCopper(false), (std::vector<int>{10, 12, 17, 18}));
    // Board layer 3 lies within L1-L4 and L2-L4 but not within L1-L2, which leaves layer 11 out.
    // The second argument joins the result as it is, here 7, and 0 adds nothing. The drill files
    // 17 to 19 are not counted by this search.
    EXPECT_EQ(ViaLayersAtBoardLayer(3, 7).ToVector(), (std::vector<int>{7, 10, 12, 14}));
    EXPECT_EQ(ViaLayersAtBoardLayer(4, 0).ToVector(), (std::vector<int>{10, 12, 15}));
    // Without outer copper on the top side there is nothing to start from, and the result is
    // empty.
    SetLayerType(1, 0);
    EXPECT_TRUE(ViaLayersFromOuterCopper(true).empty());
}

TEST_F(LayerDescriptorsTest, DescriptionsAndListLines) {
    for (const int mode : {0, 1, 2, 3, 9}) {
        EXPECT_EQ(FormatLayerListLine(0, mode), "Same");
    }
    EXPECT_EQ(FormatLayerListLine(7, 0), "  7) <Unnamed>");
    EXPECT_EQ(FormatLayerListLine(7, 2), "  7) (SIG)   <Unnamed>");
    EXPECT_EQ(FormatLayerListLine(7, 9), "  7) ");
    CountsView view;
    SetBoardViewServices(&view);
    // The view is installed, yet no count appears because layer 7 has no elements so far.
    EXPECT_EQ(FormatLayerListLine(7, 1), "  7) <Unnamed>");
    AddLayer(7, 5, 1, "top.gbr");
    EXPECT_EQ(FormatLayerListLine(7, 1), "  7) top.gbr  (7 flashes)");
    EXPECT_EQ(FormatLayerListLine(7, 3), "  7) (CPU)   top.gbr  (7 flashes)");
    SetBoardViewServices(nullptr);

    EXPECT_EQ(FormatLayerDescription(7, 25), "top.gbr (CPU) PP B1");
    // The two letters after the type follow these flags: PP without them, NS with both set.
    SetLayerFlagBits(7, true, kLayerNegative | kLayerScratch);
    ShowLayerDescription(7);
    EXPECT_EQ(StatusText(), "7) top.gbr (CPU) NS B1");
    AssignLayerNameText(WritableLayerDesc(7), "/a/long/path/to/the/top.gbr");
    EXPECT_LE(GetAbbreviatedLayerName(LayerDesc(7), 16).size(), 16u);

    MACRO_ARGS list;
    ListLayerTypeChoices(list);
    EXPECT_EQ(list.text.substr(0, 14), "SIG, PAD, DRI,");
    std::set<int> types;
    int fields = 0;
    list.ForEachField([&](const std::string& field, int) {
        ++fields;
        types.insert(ParseLayerType(field));
        return true;
    });
    EXPECT_EQ(fields, 152);
    // As many different numbers as fields means that no two names of the list parse to the same
    // type.
    EXPECT_EQ(types.size(), 152u);
    EXPECT_EQ(*types.begin(), 0);
}

// The attributes a run changes come back however its scope ends; names stay
// as the run left them.
TEST_F(LayerDescriptorsTest, AttributesComeBackWhenTheScopeEnds) {
    AddLayer(3, 5, 1, "top");
    const LAYER_CFG before = LayerDesc(3).cfg;
    // The scope ends by the exception here, so its destructor does the restoring. State is flipped
    // with XOR, so it differs from the saved one whatever that was.
    EXPECT_THROW(
        {
            const LayerAttributesScope attributes;
            WritableLayerDesc(3).cfg.type = 18;
            WritableLayerDesc(3).cfg.bnum = 9;
            WritableLayerDesc(3).cfg.state ^= kLayerVisible | kLayerNegative;
            throw std::runtime_error("cancelled");
        },
        std::runtime_error);
    EXPECT_EQ(LayerDesc(3).cfg, before);
}

} // namespace

} // namespace kv
