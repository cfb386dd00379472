#include "board/board_services.hpp"
#include "board_fixture.hpp"

#include <random>

namespace {

using LayerDescriptorsTest = BoardTest;

class DropPathEnvironment : public BoardEnvironment {
public:
    bool DropLayerPathOnImport() override { return true; }
};

TEST_F(LayerDescriptorsTest, RecordRoundTripsByteForByte) {
    const std::string record = "name=TOP.GBR\x01"
                               "color=3\x01"
                               "cfg=state=1\x02type=0\x02"
                               "bnum=1";
    const LYDESC desc = LayerDescriptorFromText(record);
    EXPECT_EQ(desc.name, "TOP.GBR");
    EXPECT_EQ(desc.color, 3);
    EXPECT_EQ(desc.cfg, (LAYER_CFG{1, 1, 0}));
    EXPECT_EQ(LayerDescriptorToText(desc), record);
}

TEST_F(LayerDescriptorsTest, RecordParsingDefaults) {
    EXPECT_EQ(LayerDescriptorFromText("c=4").color, 4);
    EXPECT_EQ(LayerDescriptorFromText("color=16").color, 1);
    EXPECT_EQ(LayerDescriptorFromText("cfg=type=200").cfg, (LAYER_CFG{1, 0, 255}));
    EXPECT_EQ(LayerDescriptorFromText("name=x").cfg, (LAYER_CFG{0, 0, 33}));
    EXPECT_EQ(LayerDescriptorFromText("cfg=state=x\x02"
                                      "bnum=258")
                  .cfg,
              (LAYER_CFG{0, 2, 0}));
    EXPECT_EQ(LayerDescriptorFromText("=5\x01zzz=1\x01 name = a b ").name, "a b");
}

TEST_F(LayerDescriptorsTest, ParsersSurviveRandomInput) {
    std::mt19937 random(12345);
    const std::string alphabet = std::string("=\x01\x02()namecolrfgstypbu 0123456789-") + '\0';
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 40, ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        const LYDESC desc = LayerDescriptorFromText(text);
        EXPECT_GE(desc.color, 1);
        EXPECT_LE(desc.color, 15);
        EXPECT_TRUE(desc.cfg.type <= 151 || desc.cfg.type == 255);
        NC_TOOL_PARAMS params;
        ParseToolParams(params, text);
    }
}

TEST_F(LayerDescriptorsTest, NamesAndLabels) {
    EXPECT_EQ(GetLayerName(0), "<Invalid>");
    EXPECT_EQ(GetLayerName(256), "<Invalid>");
    EXPECT_EQ(GetLayerName(3), "<Unnamed>");
    EXPECT_EQ(GetLayerLabel(3), "3");
    AssignLayerNameText(LayerDesc(3), "/jobs/board/top.gbr ");
    EXPECT_EQ(GetLayerName(3), "top.gbr");
    EXPECT_EQ(FormatTypeAndName(3), "(SIG)   top.gbr");
}

TEST_F(LayerDescriptorsTest, DrillExtensionMakesADrillLayer) {
    SetLayerName(LayerDesc(1), "board.DRI");
    EXPECT_EQ(LayerDesc(1).cfg.type, 2);
    SetLayerType(2, 136);
    SetLayerName(LayerDesc(2), "board.DRI");
    EXPECT_EQ(LayerDesc(2).cfg.type, 136);
    DropPathEnvironment environment;
    InstallBoardEnvironment(&environment);
    SetLayerName(LayerDesc(4), "/a/b/board.DRI");
    InstallBoardEnvironment(nullptr);
    EXPECT_EQ(LayerDesc(4).name, "board.DRI");
}

TEST_F(LayerDescriptorsTest, ColoursDefaultsAndChecks) {
    SetLayerColor(LayerDesc(1), 0);
    EXPECT_EQ(LayerDesc(1).color, 1);
    SetLayerColor(LayerDesc(1), 16);
    EXPECT_EQ(LayerDesc(1).color, 1);
    SetLayerColorByType(LayerDesc(1));
    EXPECT_EQ(LayerDesc(1).color, 1);
    EXPECT_TRUE(IsLayerDescriptorDefault(LayerDesc(5), 5));
    LayerDesc(5).cfg.bnum = 6;
    EXPECT_FALSE(IsLayerDescriptorDefault(LayerDesc(5), 5));
    EXPECT_FALSE(IsValidLayerNumber(256));
    EXPECT_EQ(LastErrorNumber(), 158);
    EXPECT_EQ(FirstEmptyLayerFrom(300), 255);
}

} // namespace
