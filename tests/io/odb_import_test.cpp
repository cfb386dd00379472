/*
 * Imports ODB++ archives into the job and compares the resulting board with known figures: layer
 * types, element counts, drill names and pad nets. Two of the tests read sample archives and skip
 * themselves when the sample is absent; the third packs small tar archives in memory so that it
 * can also feed broken ones. Import drops the message boxes still waiting before it starts, so
 * what TakeBoxes returns afterwards belongs to that import. Layers are looked up by name, since
 * their numbers are not taken for granted.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "geometry/primitives/element_ref.hpp"
#include "geometry/records/poly_group.hpp"
#include "gerber_fixture.hpp"
#include "io/odb/convert/odb_convert.hpp"
#include "io/odb/neutral_netlist.hpp"
#include "io/odb/odb_import.hpp"
#include "sample_folder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kv::odb_import_test {
namespace {

std::string SwitchBoard() {
    return SamplesFolder() + "/formats/odbpp/Switch_Board_ODB.zip";
}

// The layer of the name; 0 when none.
int LayerNamed(const std::string& name) {
    // Both conditions count: a layer that has the name but no data is passed over, and 0 can stand
    // for an absent layer because numbers start at 1. The lowest number wins if a name occurs
    // twice.
    for (int layer = 1; layer <= 255; ++layer) {
        if (LayerDesc(layer).name == name && LayerHasData(layer)) {
            return layer;
        }
    }
    return 0;
}

// A plain tar of the files, name and content, each entry a ustar header and
// its data padded to 512 bytes.
std::string Tar(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string tar;
    for (const auto& [name, data] : files) {
        std::string header(512, '\0');
        // At most 99 characters go into the 100-byte name field, so a longer name is cut and a
        // zero byte still ends it.
        name.copy(header.data(), std::min<std::size_t>(name.size(), 99));
        std::snprintf(header.data() + 100, 8, "%07o", 0644);
        std::snprintf(header.data() + 108, 8, "%07o", 0);
        std::snprintf(header.data() + 116, 8, "%07o", 0);
        // The size is eleven octal digits and the zero byte that snprintf adds, which fills the
        // 12-byte field; 61 bytes of data give 00000000075.
        std::snprintf(header.data() + 124, 12, "%011o", static_cast<unsigned>(data.size()));
        std::snprintf(header.data() + 136, 12, "%011o", 0);
        header[156] = '0';
        std::string("ustar").copy(header.data() + 257, 5);
        header[263] = '0';
        header[264] = '0';
        // The checksum is defined over the header with its own eight bytes read as spaces, so they
        // are blanked before the sum and filled in after it.
        std::fill(header.begin() + 148, header.begin() + 156, ' ');
        unsigned sum = 0;
        for (const char c : header) {
            sum += static_cast<unsigned char>(c);
        }
        std::snprintf(header.data() + 148, 8, "%06o", sum);
        // The outer remainder keeps data that already fills its blocks from getting another 512
        // zeros; 4 bytes get 508.
        tar += header + data + std::string((512 - data.size() % 512) % 512, '\0');
    }
    return tar + std::string(1024, '\0');
}

class OdbImportTest : public GerberReaderTest {
protected:
    bool Import(const std::string& path) {
        TakeBoxes();
        return ImportOdbNeutral(path, 1);
    }
    static bool AnyData() {
        for (int layer = 1; layer <= 255; ++layer) {
            if (LayerHasData(layer)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(OdbImportTest, SwitchBoardLayersElementsAndNets) {
    if (!std::filesystem::exists(SwitchBoard())) {
        GTEST_SKIP() << "sample " << SwitchBoard() << " not found";
    }
    ASSERT_TRUE(Import(SwitchBoard())) << ::testing::PrintToString(TakeBoxes());
    const int top = LayerNamed("TOP_LAYER");
    const int bottom = LayerNamed("BOTTOM_LAYER");
    ASSERT_GT(top, 0);
    ASSERT_GT(bottom, 0);
    EXPECT_EQ(LayerDesc(top).cfg.type, 5);
    EXPECT_EQ(LayerDesc(bottom).cfg.type, 6);
    const auto counts = [](int layer) { return GetLayerKindCounts(layer, false); };
    EXPECT_EQ(counts(top)[kFlash], 80u);
    EXPECT_EQ(counts(top)[kStraight], 101u);
    EXPECT_EQ(counts(top)[kRegionKind], 64u);
    EXPECT_EQ(counts(bottom)[kFlash], 17u);
    EXPECT_EQ(counts(bottom)[kStraight], 19u);
    EXPECT_EQ(counts(bottom)[kRegionKind], 7u);
    const int overlay = LayerNamed("TOP_OVERLAY");
    EXPECT_EQ(counts(overlay)[kStraight], 85u);
    EXPECT_EQ(counts(overlay)[kArc], 15u);
    EXPECT_EQ(counts(LayerNamed("TOP_SOLDER"))[kFlash], 68u);
    EXPECT_EQ(counts(LayerNamed("TOP_PASTE"))[kFlash], 66u);
    // Empty rows give no layer.
    for (const char* name : {"DIELECTRIC_1", "BOTTOM_OVERLAY"}) {
        EXPECT_EQ(LayerNamed(name), 0) << name;
    }
    int drill = 0;
    for (int layer = 1; layer <= 255; ++layer) {
        if (LayerDesc(layer).name.find("drill_plated") != std::string::npos ||
            LayerDesc(layer).name.find("DRILL_PLATED") != std::string::npos) {
            drill = layer;
        }
    }
    ASSERT_GT(drill, 0);
    EXPECT_EQ(LayerDesc(drill).cfg.type, 3);
    // The prefix holds the two copper layers that the drill joins, lower number first: layers 1
    // and 4 would give L1L4.
    EXPECT_TRUE(LayerDesc(drill).name.starts_with("L" + std::to_string(std::min(top, bottom)) +
                                                  "L" + std::to_string(std::max(top, bottom))))
        << LayerDesc(drill).name;
    EXPECT_EQ(counts(drill)[kFlash], 14u);

    // Every copper pad holding netlist points of its side carries one of
    // their nets: a point-in-pad check over the file's points.
    const std::string neutral = root + "/neutral";
    std::filesystem::create_directories(neutral);
    std::filesystem::create_directories(root + "/work");
    CAMUserMessages messages("check", false);
    // The sample is converted once more, into a folder the test can read, because the check needs
    // the netlist points themselves; the pads come from the import above.
    ImportODB(SwitchBoard(), neutral, root + "/work", messages, {}, false);
    const NEUTRAL_NETLIST netlist = ReadNeutralNetlist(Read(neutral + "/netlist.txt"), messages);
    ASSERT_TRUE(netlist.metric);
    int checked = 0;
    for (const int layer : {top, bottom}) {
        // A point is left out only when it belongs to the opposite side, so a side value other
        // than 1 and 2 counts on both layers.
        const std::uint8_t otherSide = layer == top ? 2 : 1;
        SET_OF_SMALL_INTS set;
        set.Set(layer, true);
        ForEachRegionInLayersWhile(set, [&](REGION* region) {
            for (ELEMENT_RECORD* r = region->records; region->kind == kFlash && r != nullptr;
                 r = r->next) {
                const GroupListPtr pad = ElementToPolyGroups(DBP{region, r});
                std::vector<std::string> nets;
                for (const NEUTRAL_NET_POINT& p : netlist.points) {
                    const lPOINT at{Mm(p.x), Mm(p.y)};
                    if (p.side != otherSide && pad && PolyGroupListContainsPoint(pad.get(), at)) {
                        nets.push_back(netlist.names.at(p.net));
                    }
                }
                const std::int32_t net = static_cast<FLASH_RECORD*>(r)->net;
                if (nets.empty()) {
                    EXPECT_EQ(net, kNoNet);
                } else {
                    ++checked;
                    // The net number lies above the low six bits of the word. The net of any point
                    // in the pad will do, as one pad may hold points of several.
                    EXPECT_NE(std::find(nets.begin(), nets.end(), NetNumberText(net >> 6)),
                              nets.end());
                }
            }
            return false;
        });
    }
    // Without a lower bound the loop would also pass if no pad held a point at all.
    EXPECT_GT(checked, 40);
    EXPECT_NE(NetNames().Find("+5V"), kNetNumberNone);
}

TEST_F(OdbImportTest, KicadTgzImports) {
    const std::string path = SamplesFolder() + "/formats/odbpp/flat_hierarchy-odb.tgz";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "sample " << path << " not found";
    }
    ASSERT_TRUE(Import(path)) << ::testing::PrintToString(TakeBoxes());
    int copper = 0;
    std::uint32_t flashes = 0;
    for (int layer = 1; layer <= 255; ++layer) {
        const int type = LayerDesc(layer).cfg.type;
        if (LayerHasData(layer) && (type == 5 || type == 6)) {
            ++copper;
            flashes += GetLayerKindCounts(layer, false)[kFlash];
        }
    }
    EXPECT_EQ(copper, 2);
    EXPECT_GT(flashes, 0u);
}

TEST_F(OdbImportTest, BadArchivesImportNothing) {
    const std::string matrix =
        "STEP {\nCOL=1\nNAME=PCB\n}\nLAYER {\nROW=1\nTYPE=SIGNAL\nNAME=TOP\n}\n";
    // The matrix has the step and layer names in upper case and the folders have them in lower
    // case; the import of this archive at the end shows that they are matched all the same.
    const std::string good =
        Tar({{"job/matrix/matrix", matrix},
             {"job/steps/pcb/layers/top/features", "UNITS=MM\n$0 r100\nP 1 1 0 P 0 0\n"}});
    // The third case is cut at 700 bytes, which leaves the first header and 188 bytes of its
    // block: the 61 bytes of the matrix are whole, but their padding is not.
    const std::string cases[][2] = {
        {Tar({{"job/matrix/matrix", matrix}, {"../x", "evil"}}), "leads out of the job folder"},
        {Tar({{"/tmp/x", "evil"}}), "leads out of the job folder"},
        {good.substr(0, 700), "Cannot read the ODB++ archive"},
        {"not an archive at all", "Cannot read the ODB++ archive"},
        {Tar({{"a/readme", "x"}}), "matrix/matrix is missing"},
    };
    int n = 0;
    for (const auto& [bytes, error] : cases) {
        JobScope job;
        const std::string path = Write("bad" + std::to_string(++n) + ".tar", bytes);
        EXPECT_FALSE(Import(path)) << error;
        const std::vector<std::string> boxes = TakeBoxes();
        ASSERT_FALSE(boxes.empty()) << error;
        EXPECT_NE(boxes.back().find(error), std::string::npos) << boxes.back();
        EXPECT_FALSE(AnyData()) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(root + "/x"));
    JobScope job;
    // The intact archive must import, or the failures above could be due to Tar itself. Its one P
    // line gives the one flash.
    ASSERT_TRUE(Import(Write("good.tar", good))) << ::testing::PrintToString(TakeBoxes());
    EXPECT_EQ(GetLayerKindCounts(LayerNamed("TOP"), false)[kFlash], 1u);
}

} // namespace
} // namespace kv::odb_import_test
