#include "../board/board_fixture.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_table_install.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/net_extract_params.hpp"
#include "netlist/connectivity/connectivity_tool.hpp"
#include "netlist/extract/contour_extraction.hpp"
#include "netlist/extract/contour_options.hpp"
#include "netlist/extract/netlist_layer_types.hpp"
#include "netlist/polygons/polygons_file.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kv {
namespace {

// Board layer 1: two traces on a CPU layer, the second cut in two by a
// flash on a scratch layer of the same board layer; board layer 2: a CPL
// trace joined to the first trace by a plated via.
class ConnectivityToolTest : public BoardTest {
protected:
    static constexpr std::int32_t kTraceDCode = 10;
    static constexpr std::int32_t kCutDCode = 11;
    static constexpr std::int32_t kViaDCode = 13;

    ConnectivityToolTest() {
        Shape(kTraceDCode, MakeShape(kShapeRound, 500, 0));
        Shape(kCutDCode, MakeShape(kShapeRound, 2000, 0));
        const NC_TOOL_DEF via{1, 400, kToolPlated, {}};
        EXPECT_TRUE(DefineNCTool(tools(), BoardDCodes(), via));
        DC_SHAPE hole;
        MakeNShapeFromTool(via, hole);
        Shape(kViaDCode, hole);
        Layer(1, kUpperCopperType, 1);
        Layer(2, kUpperCopperType, 1);
        WritableLayerDesc(2).cfg.state |= kLayerScratch;
        Layer(3, kLowerCopperType, 2);
        Layer(4, 2, 0);
        Add(1, kStraight, kTraceDCode, {0, 0}, {10000, 0});
        Add(1, kStraight, kTraceDCode, {20000, 0}, {40000, 0});
        Add(2, kFlash, kCutDCode, {30000, 0});
        Add(3, kStraight, kTraceDCode, {10000, 0}, {10000, 10000});
        Add(4, kFlash, kViaDCode, {10000, 0});
        RecountBankTopLayers(kAllBanks);
        NetInformationReset() = [this](Job&) { ++runs; };
        // The parked layers go through the job file's element section.
        InstallJobTableRecords();
    }
    ~ConnectivityToolTest() override {
        ClearConnectivityHighlight(scope.job());
        NetInformationReset() = nullptr;
        JobTableRecords() = savedRecords_;
    }

    void Shape(std::int32_t number, const DC_SHAPE& shape) {
        ASSERT_TRUE(BoardDCodes().SetDCodeShape(number, shape));
    }
    static void Layer(int layer, std::uint8_t type, std::uint8_t boardLayer) {
        LYDESC& desc = WritableLayerDesc(layer);
        desc.cfg.type = type;
        desc.cfg.bnum = boardLayer;
        desc.cfg.state |= kLayerVisible;
    }
    static void Add(int layer, std::uint8_t kind, std::int32_t dcode, lPOINT a, lPOINT b = {}) {
        OpenRegion({kUnselectedBank, layer, 1}, kind, BoardDCodes().GetDCodeIndex(dcode));
        if (kind == kFlash) {
            AddFlashElement(a);
        } else {
            AddStraightElement({a, b});
        }
    }

    // Per layer: its polarity flags and the kinds of its elements with their
    // nets ("P" a polygon, "L" a draw, "F" a flash; ids, "-" for none).
    static std::vector<std::string> Contents() {
        std::vector<std::string> layers;
        for (int layer = 1; layer <= 4; ++layer) {
            std::multiset<std::string> elements;
            for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
                for (SUBLAYER* sub = BankLayerEntry(bank, layer).first; sub != nullptr;
                     sub = sub->next) {
                    for (REGION* region = sub->chain; region != nullptr; region = region->next) {
                        for (ELEMENT_RECORD* record = region->records; record != nullptr;
                             record = record->next) {
                            const std::int32_t word = *GetRecordNetWord(region->kind, record);
                            const char* kind = region->kind == kFlash      ? "F"
                                               : region->kind == kStraight ? "L"
                                                                           : "P";
                            elements.insert(kind + (HasNet(word)
                                                        ? std::to_string(NetNumberOfWord(word))
                                                        : std::string("-")));
                        }
                    }
                }
            }
            std::string text =
                std::to_string(LayerDesc(layer).cfg.state & (kLayerNegative | kLayerScratch));
            for (const std::string& element : elements) {
                text += " " + element;
            }
            layers.push_back(text);
        }
        return layers;
    }

    NETLIST_COPPER_STATE& Copper() { return NetlistCopper(scope.job()); }

    int runs = 0;

private:
    JOB_TABLE_RECORDS savedRecords_ = JobTableRecords();
};

// The scratch layer's board layer is flattened into polygons (the via's
// board layer 2 is left as it is), the nets are extracted once; ending and
// starting the tool again swaps the two versions without another run.
TEST_F(ConnectivityToolTest, FlattensScratchLayersAndSwapsWithoutAnotherRun) {
    const std::vector<std::string> unflattened = Contents();
    ASSERT_TRUE(PrepareConnectivity(scope.job()));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Copper().connectivityPrepared);
    EXPECT_TRUE(std::filesystem::exists(Copper().connectivityJobFile));
    EXPECT_TRUE(std::filesystem::exists(Copper().savedPolygonsFile));
    EXPECT_EQ(Copper().flattenedLayers.Count(), 2);
    // The first trace and the via's CPL trace share net 0; the cut trace's
    // halves are nets 1 and 2. The scratch layer is left empty.
    const std::vector<std::string> flattened = Contents();
    EXPECT_EQ(flattened, (std::vector<std::string>{"0 P0 P1 P2", "8", "0 L0", "0 F0"}));

    // The parked layers come back as they were saved, scratch flag
    // included; the others keep their nets.
    ASSERT_TRUE(SwapConnectivityJob(scope.job()));
    const std::vector<std::string> back = Contents();
    EXPECT_EQ(unflattened, (std::vector<std::string>{"0 L- L-", "8 F-", "0 L-", "0 F-"}));
    EXPECT_EQ(back, (std::vector<std::string>{"0 L- L-", "8 F-", "0 L0", "0 F0"}));

    ASSERT_TRUE(PrepareConnectivity(scope.job()));
    EXPECT_EQ(Contents(), flattened);
    ASSERT_TRUE(SwapConnectivityJob(scope.job()));
    EXPECT_EQ(Contents(), back);
    EXPECT_EQ(runs, 1);
}

// All board layers positive: nothing is flattened or parked, and the nets
// are still extracted.
TEST_F(ConnectivityToolTest, PositiveLayersAreExtractedAsTheyAre) {
    WritableLayerDesc(2).cfg.state &= static_cast<std::uint8_t>(~kLayerScratch);
    WritableLayerDesc(2).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    ASSERT_TRUE(PrepareConnectivity(scope.job()));
    EXPECT_TRUE(Copper().connectivityJobFile.empty());
    EXPECT_FALSE(Copper().flattenedLayers.HasAny());
    EXPECT_EQ(runs, 1);
    const std::vector<std::string> layers = Contents();
    EXPECT_EQ(layers[0], "0 L0 L1");
    EXPECT_TRUE(SwapConnectivityJob(scope.job()));
    EXPECT_EQ(Contents(), layers);
}

// A single conductive layer runs with Combine off and only the drill-layer
// check (a SIG layer alone passes); no conductive layer is refused.
TEST_F(ConnectivityToolTest, OneConductiveLayerOrNone) {
    for (const int layer : {2, 3, 4}) {
        WritableLayerDesc(layer).cfg.type = kUpperSilkType;
    }
    WritableLayerDesc(1).cfg.type = kSignalLayerType;
    ASSERT_TRUE(PrepareConnectivity(scope.job())) << platform.BoxTexts().size();
    EXPECT_NE(ReadNetExtractParams(CamSettings()).options & kCnlQuick, 0U);
    ClearConnectivityHighlight(scope.job());

    WritableLayerDesc(1).cfg.type = kUpperSilkType;
    EXPECT_FALSE(PrepareConnectivity(scope.job()));
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(),
              "There are no conductive layers present.\nPlease set layer types appropriately");
    EXPECT_EQ(runs, 1);
}

// Dropping the preparation deletes both files; the preparation's own
// changes of the layers do not drop it.
TEST_F(ConnectivityToolTest, ClearingDropsThePreparationAndItsFiles) {
    ASSERT_TRUE(PrepareConnectivity(scope.job()));
    const std::string parked = Copper().connectivityJobFile;
    const std::string polygons = Copper().savedPolygonsFile;
    Copper().shownNet = "1";
    Copper().changingLayers = true;
    ClearConnectivityHighlight(scope.job());
    EXPECT_TRUE(Copper().connectivityPrepared);
    Copper().changingLayers = false;
    ClearConnectivityHighlight(scope.job());
    EXPECT_FALSE(Copper().connectivityPrepared);
    EXPECT_TRUE(Copper().shownNet.empty());
    EXPECT_TRUE(Copper().connectivityJobFile.empty());
    EXPECT_FALSE(std::filesystem::exists(parked));
    EXPECT_FALSE(std::filesystem::exists(polygons));
    EXPECT_TRUE(SwapConnectivityJob(scope.job())) << "nothing is parked any more";
}

} // namespace
} // namespace kv
