#include "app/document/job_change.hpp"
#include "app/frame/dropped_files.hpp"
#include "app/frame/layer_type_help.hpp"
#include "app/frame/layers_list_actions.hpp"
#include "app/frame/layers_list_lines.hpp"
#include "app/frame/layers_list_options.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_reorder.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "document_fixture.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/text/format.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "recorded_statements.hpp"
#include "sample_folder.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

class LayersListTest : public DocumentTest {
protected:
    LayersListTest() {
        InstallLayerReorderUndo();
        for (int layer = 1; layer <= 10; ++layer) {
            WritableLayerDesc(layer).name = FormatString("/boards/L%d.gbr", layer);
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
    }
    ~LayersListTest() override { JobChangeHooks() = {}; }

    static void FlashIn(int layer) {
        Board().currentElement.dcode = BoardDCodes().GetOrAddDCodeIndex(10);
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, Board().currentElement.dcode);
        AddFlashElement({layer * 100, 0});
    }
    static std::string Shown(int first, int last) {
        std::string marks;
        for (int layer = first; layer <= last; ++layer) {
            marks += (LayerDesc(layer).cfg.state & kLayerVisible) != 0 ? '1' : '0';
        }
        return marks;
    }
    static std::vector<std::string> Names(int first, int last) {
        std::vector<std::string> names;
        for (int layer = first; layer <= last; ++layer) {
            names.push_back(GetLayerName(layer));
        }
        return names;
    }

    int refreshes = 0;
    LayerBarsListener bars{[this] { ++refreshes; }};
};

// The four swatches by data and shown flag; the state word and texts.
TEST_F(LayersListTest, ALineShowsItsLayerByDataAndShownFlag) {
    FlashIn(2);
    FlashIn(4);
    SetLayerFlagBits(3, false, kLayerVisible);
    SetLayerFlagBits(4, false, kLayerVisible);
    EXPECT_EQ(LayerSwatchOf(1), LayerSwatch::kFrame);
    EXPECT_EQ(LayerSwatchOf(2), LayerSwatch::kSolid);
    EXPECT_EQ(LayerSwatchOf(3), LayerSwatch::kWhiteFrame);
    EXPECT_EQ(LayerSwatchOf(4), LayerSwatch::kCrossHatch);
    EXPECT_EQ(LayerStatusCharacter(1), ' ');
    EXPECT_EQ(LayerStatusCharacter(2), ' ');
    EXPECT_EQ(LayerLineState(2), 0x0320);
    EXPECT_EQ(LayerNumberText(2, false, ' '), "   2 ");
    EXPECT_EQ(LayerNumberText(123, true, '+'), ">123+");
    EXPECT_EQ(LayerNameText(2, false), "L2.gbr");
    WritableLayerDesc(2).cfg.type = 5;
    EXPECT_EQ(LayerNameText(2, true), "L2.gbr CPU");
    WritableLayerDesc(2).cfg.type = 0;
    EXPECT_EQ(LayerNameText(2, true), "L2.gbr") << "the signal type is not shown";
    EXPECT_EQ(LayerNameText(20, true), "");
    EXPECT_EQ(LayerHintText(2), "L2.gbr (SIG)");
    WritableLayerDesc(2).name = std::string(100, 'x');
    EXPECT_EQ(LayerHintText(2).size(), 79U);
    EXPECT_EQ(LayerSwatchWidth(20), 33);
    EXPECT_EQ(LayerSwatchWidth(10), 17) << "16.5 rounds away from zero";
}

TEST_F(LayersListTest, DoubleClicksShowAndHideTheRangeFromThePreviousLayer) {
    for (int layer = 1; layer <= 10; ++layer) {
        FlashIn(layer);
    }
    struct Case {
        const char* name;
        unsigned modifiers;
        std::string before;
        std::string after;
    };
    const std::vector<Case> cases{
        {"Shift switches 3..8 on", kLayerClickShift, "0000000000", "0011111100"},
        {"Ctrl switches 3..8 off", kLayerClickCtrl, "1111111111", "1100000011"},
        {"both leave only 3..8", kLayerClickShift | kLayerClickCtrl, "1010101010", "0011111100"},
        {"neither toggles the clicked layer", 0, "1111111111", "1111111011"},
    };
    for (const Case& c : cases) {
        for (int layer = 1; layer <= 10; ++layer) {
            SetLayerFlagBits(layer, c.before[static_cast<std::size_t>(layer - 1)] == '1',
                             kLayerVisible);
        }
        EXPECT_TRUE(ApplyLayerDoubleClick(3, 8, c.modifiers)) << c.name;
        EXPECT_EQ(Shown(1, 10), c.after) << c.name;
    }
    EXPECT_TRUE(ApplyLayerDoubleClick(8, 3, kLayerClickShift));
    EXPECT_FALSE(ApplyLayerDoubleClick(8, 3, kLayerClickShift)) << "nothing changed";
}

// N and V act on every layer of the board layer, 0 included; S on the layer.
TEST_F(LayersListTest, BoardLayerKeysFlipEveryLayerOfTheBoardLayer) {
    for (const int layer : {2, 5, 7}) {
        WritableLayerDesc(layer).cfg.bnum = 0;
    }
    SetLayerFlagBits(5, false, kLayerVisible);
    FlashIn(5);
    FlipBoardLayerFlag(2, kLayerVisible);
    EXPECT_EQ(Shown(1, 8), "10110101");
    FlipBoardLayerFlag(2, kLayerNegative);
    for (int layer = 1; layer <= 8; ++layer) {
        EXPECT_EQ((LayerDesc(layer).cfg.state & kLayerNegative) != 0,
                  layer == 2 || layer == 5 || layer == 7)
            << layer;
    }
    ToggleLayerFlag(5, kLayerScratch);
    EXPECT_NE(LayerDesc(5).cfg.state & kLayerScratch, 0);
    EXPECT_EQ(LayerDesc(2).cfg.state & kLayerScratch, 0);
    EXPECT_EQ(refreshes, 3);
}

// 5 onto 6 is pointless; onto 7 it becomes 6; onto 2 it becomes 2; undo
// restores the order.
TEST_F(LayersListTest, ADroppedLayerIsInsertedBeforeTheTargetAndUndoPutsItBack) {
    for (int layer = 1; layer <= 8; ++layer) {
        for (int n = 0; n < layer; ++n) {
            FlashIn(layer);
        }
    }
    EXPECT_TRUE(IsPointlessLayerDrop(5, 5));
    EXPECT_TRUE(IsPointlessLayerDrop(5, 6));
    EXPECT_FALSE(IsPointlessLayerDrop(5, 7));
    const std::vector<std::string> before = Names(1, 8);
    MoveDroppedLayer(5, 7);
    EXPECT_EQ(Names(1, 8), (std::vector<std::string>{"L1.gbr", "L2.gbr", "L3.gbr", "L4.gbr",
                                                     "L6.gbr", "L5.gbr", "L7.gbr", "L8.gbr"}));
    EXPECT_EQ(Board().layerKindCounts[6][kFlash], 5U);
    EXPECT_EQ(platform.StatusText(), "L5 -> L6");
    EXPECT_TRUE(ActiveDocument()->modified);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Names(1, 8), before);
    MoveDroppedLayer(5, 2);
    EXPECT_EQ(Names(1, 6), (std::vector<std::string>{"L1.gbr", "L5.gbr", "L2.gbr", "L3.gbr",
                                                     "L4.gbr", "L6.gbr"}));
    EXPECT_EQ(platform.StatusText(), "L5 -> L2");
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Names(1, 8), before);
}

TEST_F(LayersListTest, DroppedKindsAreLookedUpByTheStartOfTheirNames) {
    EXPECT_EQ(FindDroppedFileKind("gerber"), DroppedFileKind::kGerber);
    EXPECT_EQ(FindDroppedFileKind("EXT"), DroppedFileKind::kExtendedGerber);
    EXPECT_EQ(FindDroppedFileKind("NC-Sieb"), DroppedFileKind::kNcSiebMeyer);
    EXPECT_EQ(FindDroppedFileKind("NC"), DroppedFileKind::kNcExcellon);
    EXPECT_EQ(FindDroppedFileKind("DXF"), std::nullopt);
    EXPECT_EQ(FindDroppedFileKind(""), std::nullopt);
    EXPECT_EQ(DroppedFileKindName(DroppedFileKind::kNcSiebMeyer), "NC-Sieb & Meyer");
    EXPECT_EQ(DroppedTypeNameOfGuess(kGuessRs274d), "GERBER");
    EXPECT_EQ(DroppedTypeNameOfGuess(kGuessDxf), "");
}

// Three Gerber files dropped at layer 10 land on 10, 11 and 12; a file of no
// known kind stops the walk with error 97, an HPGL file with the box naming
// it.
TEST_F(LayersListTest, DroppedFilesLandOnConsecutiveLayersUntilOneFails) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string prefix = kKicadOlderFolder + "/chibi_2024-";
    SetCurrentLayer(10);
    EXPECT_TRUE(ImportDroppedFiles(
        CurrentJob(), {prefix + "F.Cu.gbr", prefix + "B.Cu.gbr", prefix + "Edge.Cuts.gbr"}));
    EXPECT_EQ(LayersWithData(), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(GetLayerName(12), "chibi_2024-Edge.Cuts.gbr");

    const std::string unknown = root + "/notes.txt";
    std::ofstream(unknown) << "nothing a reader knows\n";
    SetCurrentLayer(20);
    EXPECT_FALSE(ImportDroppedFiles(CurrentJob(), {unknown, prefix + "F.Mask.gbr"}));
    EXPECT_EQ(LastErrorNumber(), kErrUnknownFileKind);
    EXPECT_EQ(TakeBoxes().back(), "Error 97:\n" + unknown + ": Unknown file type");
    EXPECT_EQ(LayersWithData(), (std::vector<int>{10, 11, 12})) << "the walk stopped";
}

// A dropped HPGL plot is read as HPGL into the current layer, and its import
// recorded as ImportX; this plot opens with a comment and draws circles only.
TEST_F(LayersListTest, ADroppedHpglPlotIsImportedAndRecorded) {
    KV_SKIP_WITHOUT_SAMPLES();
    CamSettings().Set(settings::kHpglPenScale, 101);
    CamSettings().Set(settings::kHpglImportFlags, std::uint8_t{0x1A});
    const std::string plot = SamplesFolder() + "/formats/hpgl/ci.hp";
    RecordedMacroStatements statements;
    SetFileServices(&statements);
    SetCurrentLayer(4);
    const bool imported = ImportDroppedFiles(CurrentJob(), {plot});
    SetFileServices(nullptr);
    EXPECT_TRUE(imported);
    EXPECT_EQ(LayersWithData(), (std::vector<int>{4}));
    EXPECT_EQ(GetLayerName(4), "ci.hp");
    ASSERT_EQ(statements.statements.size(), 1u);
    EXPECT_EQ(statements.statements[0].code, kMacroImportX);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
}

// A dropped DPF file is read through the DPF import into the current layer,
// and its import recorded as ImportX.
TEST_F(LayersListTest, ADroppedDpfFileIsImportedAndRecorded) {
    const std::string dpf = root + "/pads.dpf";
    std::ofstream(dpf, std::ios::binary)
        << "U=INCH X0,1Y0,1\r\n;Output by a test\r\n;Fri Dec 18 00:00:00 2026\r\n"
           "A10=C,0.01\r\n F0,0 F1,1\r\n";
    RecordedMacroStatements statements;
    SetFileServices(&statements);
    SetCurrentLayer(5);
    const bool imported = ImportDroppedFiles(CurrentJob(), {dpf});
    SetFileServices(nullptr);
    EXPECT_TRUE(imported);
    EXPECT_EQ(LayersWithData(), (std::vector<int>{5}));
    EXPECT_EQ(GetLayerKindCounts(5, false)[kFlash], 2u);
    ASSERT_EQ(statements.statements.size(), 1u);
    EXPECT_EQ(statements.statements[0].code, kMacroImportX);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
}

// The type choice's help names every type once, in the line of its group.
TEST(LayerTypeHelp, ListsEveryTypeOnceUnderItsGroup) {
    std::map<std::string, std::string> groupOf;
    std::istringstream lines(LayerTypeHelpText());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        std::istringstream codes(line.substr(colon + 2));
        for (std::string code; std::getline(codes, code, ',');) {
            code.erase(0, code.find_first_not_of(' '));
            EXPECT_TRUE(groupOf.emplace(code, line.substr(0, colon)).second) << code;
        }
    }
    EXPECT_EQ(groupOf.size(), LayerTypeCodes().size());
    EXPECT_EQ(groupOf.at("DRI"), "Drill");
    EXPECT_EQ(groupOf.at("SIG"), "Other");
}

} // namespace

} // namespace kv
