/*
 * Checks the file in which a job keeps the polygons of its copper layers between netlist runs.
 * Groups are built by hand or at random, saved, read back and compared by their tags and boxes or
 * as whole groups. Other tests read the file in a job of other units, damage it byte by byte, and
 * import it as new layers. The name of the saved file is kept in the job, so saving, reading and
 * deleting work together through it. The unit setting is global, and the fixture resets it after
 * each test.
 */
#include "../board/board_fixture.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/database_units.hpp"
#include "netlist/extract/netlist_layer_types.hpp"
#include "netlist/polygons/polygons_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kv {
namespace {

class PolygonsFileTest : public BoardTest {
protected:
    PolygonsFileTest() {
        // The save goes by the layer types set here: board layers 1 and 2 are copper and get
        // written, while 3 is silkscreen and must be left out.
        Layer(1, kUpperCopperType, 1);
        Layer(2, kLowerCopperType, 2);
        Layer(3, kUpperSilkType, 3);
    }
    ~PolygonsFileTest() override {
        // The job still exists here, because the base class is destroyed after this body. The unit
        // setting outlives the job and would otherwise carry over into the next test.
        DeleteSavedPolygons(scope.job());
        SetMetricDatabase(false);
    }
    static void Layer(int layer, int type, std::uint8_t boardLayer) {
        LYDESC& desc = WritableLayerDesc(layer);
        desc.cfg.type = static_cast<std::uint8_t>(type);
        desc.cfg.bnum = boardLayer;
        desc.cfg.state |= kLayerVisible;
    }
    // Board layer 1: a square of net 0 and a round pad of net 1; board
    // layer 2: a square with a hole; board layer 3 (silkscreen) one square.
    static BOARD_LAYER_GROUPS Copper() {
        // The array index is the board layer number, and each entry holds a list of groups with
        // their count.
        BOARD_LAYER_GROUPS groups;
        lPOLYGROUP* square = NewSquareGroup({0, 0}, 1000);
        square->tag = 0 << 6;
        auto* pad = new lPOLYGROUP(lPOLY(5000, 5000, 800));
        // A tag holds the net number from bit 6 up and flags in the bits below. Net 1 with the
        // lowest flag is 64 + 1 = 65, so the round trip checks both parts.
        pad->tag = (1 << 6) | 0x01;
        square->next = pad;
        // The list pointer takes the head, and the pad hangs on it through next. The count of 2
        // must agree with the length of that chain.
        groups[1] = {GroupListPtr(square), 2};
        lPOLYGROUP* holed = NewSquareGroup({-2000, -2000}, 4000);
        holed->AddHole(new lPOLY(lRECT{-500, -500, 500, 500}));
        holed->tag = 0;
        groups[2] = {GroupListPtr(holed), 1};
        groups[3] = {GroupListPtr(NewSquareGroup({0, 0}, 10)), 1};
        return groups;
    }
    static std::vector<std::string> Texts(const BOARD_LAYER_GROUPS& groups) {
        std::vector<std::string> texts;
        for (std::size_t b = 0; b < groups.size(); ++b) {
            // Writes one line for each group with its board layer, tag and the boxes of its
            // polygons in order, such as "1: tag 0 [0,0,1000,1000]" for the square. Vertices and
            // arcs do not show, so tests that depend on them need a check of their own.
            for (const lPOLYGROUP* g = groups[b].groups.get(); g != nullptr; g = g->next) {
                std::string text = std::to_string(b) + ": tag " + std::to_string(g->tag);
                for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
                    text += " [" + std::to_string(p->box.minx) + "," + std::to_string(p->box.miny) +
                            "," + std::to_string(p->box.maxx) + "," + std::to_string(p->box.maxy) +
                            "]";
                }
                texts.push_back(text);
            }
        }
        return texts;
    }
    std::string Saved() { return NetlistCopper(scope.job()).savedPolygonsFile; }
};

// The conductive board layers come back with their groups, holes, arcs and
// words; the silkscreen board layer is not written.
TEST_F(PolygonsFileTest, CopperComesBackAsItWasWritten) {
    const BOARD_LAYER_GROUPS written = Copper();
    ASSERT_TRUE(SavePolygonsFile(scope.job(), written));
    ASSERT_TRUE(std::filesystem::is_regular_file(Saved()));
    BOARD_LAYER_GROUPS read;
    ASSERT_TRUE(LoadSavedPolygons(scope.job(), read));
    EXPECT_EQ(CountPresentLayers(read), 2);
    std::vector<std::string> expected = Texts(written);
    // Board layers are listed in rising order, so the last line is the silkscreen group, which is
    // not in the file.
    expected.pop_back();
    EXPECT_EQ(Texts(read), expected);
    // The second group of board layer 1 is the round pad. Its box would look the same if the arc
    // had been turned into short lines, so the arc is checked directly.
    EXPECT_TRUE(read[1].groups->next->polys->HasArcEntry());

    // The name is copied first, because deleting clears it in the job and the test could not look
    // for the file afterwards.
    const std::string first = Saved();
    DeleteSavedPolygons(scope.job());
    EXPECT_TRUE(Saved().empty());
    EXPECT_FALSE(std::filesystem::exists(first));
}

// A file of a metric job read into an inch job is scaled down; a job reads
// its own file unscaled whatever the display units.
TEST_F(PolygonsFileTest, MetricFilesAreScaledIntoInchJobs) {
    // Must be set before saving, since the file records the units it was written in.
    SetMetricDatabase(true);
    BOARD_LAYER_GROUPS written;
    written[1] = {GroupListPtr(NewSquareGroup({10000, 20000}, 100000)), 1};
    ASSERT_TRUE(SavePolygonsFile(scope.job(), written));
    BOARD_LAYER_GROUPS read;
    ASSERT_TRUE(ReadPolygonsFile(read, Saved()));
    EXPECT_EQ(read[1].groups->polys->box, (lRECT{10000, 20000, 110000, 120000}));
    SetMetricDatabase(false);
    ASSERT_TRUE(ReadPolygonsFile(read, Saved()));
    // Each coordinate is divided by 2.54 and rounded: 10000 gives 3937, 20000 gives 7874, 110000
    // gives 43307 and 120000 gives 47244.
    EXPECT_EQ(read[1].groups->polys->box, (lRECT{3937, 7874, 43307, 47244}));
}

// Ragged groups of the kind cleaning changes: spikes, steps a unit high,
// repeated and nearly collinear vertices, either orientation, round and
// square holes.
BOARD_LAYER_GROUPS RaggedCopper(std::uint32_t seed) {
    // The seed fixes the sequence of the generator. How the distribution maps it to numbers is
    // left to the standard library, so the shapes can differ from one library to another.
    std::mt19937 random(seed);
    const auto jitter = [&random](int reach) {
        return std::uniform_int_distribution<int>(-reach, reach)(random);
    };
    BOARD_LAYER_GROUPS groups;
    lPOLYGROUP* head = nullptr;
    for (int g = 0; g < 300; ++g) {
        // A grid of 20 columns and 15 rows with a pitch of 20000. The outlines reach about 6000
        // from their centre, so neighbouring groups never touch.
        const lPOINT centre{(g % 20) * 20000, (g / 20) * 20000};
        // Runs from 3 to 11 corners and starts again with every ninth group.
        const int corners = 3 + g % 9;
        std::vector<lPOINT> points;
        for (int i = 0; i < corners; ++i) {
            const double a = 6.283185307179586 * i / corners;
            const lPOINT p{centre.x + static_cast<std::int32_t>(6000 * std::cos(a)) + jitter(40),
                           centre.y + static_cast<std::int32_t>(6000 * std::sin(a)) + jitter(40)};
            points.push_back(p);
            // The value runs from 0 to 6, so about three corners in seven get a flaw. Case 0
            // repeats the vertex, case 1 adds a step one unit high, and case 2 goes a third of the
            // way to the centre and comes back next to the corner, which makes a spike.
            switch (jitter(3) + 3) {
            case 0:
                points.push_back(p);
                break;
            case 1:
                points.push_back({p.x + jitter(3), p.y + 1});
                break;
            case 2:
                points.push_back({p.x + (centre.x - p.x) / 3, p.y + (centre.y - p.y) / 3});
                points.push_back({p.x + 2, p.y + jitter(2)});
                break;
            default:
                break;
            }
        }
        // Turns the orientation of every seventh outline.
        if (g % 7 == 0) {
            std::reverse(points.begin(), points.end());
        }
        auto* group =
            new lPOLYGROUP(lPOLY(points.data(), static_cast<std::int32_t>(points.size())));
        if (g % 3 == 0) {
            group->AddHole(new lPOLY(centre.x, centre.y, 1000 + jitter(500)));
        }
        if (g % 5 == 0) {
            group->AddHole(new lPOLY(lRECT{centre.x + 1500, centre.y - 300,
                                           centre.x + 2500 + jitter(2), centre.y + 300}));
        }
        // Gives each group a net number of its own, which the comparison prints to say which group
        // differs.
        group->tag = g << 6;
        // Each group is put in front of the list, so it runs from group 299 down to group 0.
        group->next = head;
        head = group;
    }
    groups[1] = {GroupListPtr(head), 300};
    return groups;
}

// Groups saved as prepared read back exactly as the full read leaves the
// raw ones, and reading and saving them again changes nothing, the order
// of the holes included.
TEST_F(PolygonsFileTest, PreparedGroupsReadBackAsTheRawOnesDo) {
    BOARD_LAYER_GROUPS raw = RaggedCopper(7);
    ASSERT_TRUE(SavePolygonsFile(scope.job(), raw));
    BOARD_LAYER_GROUPS expected;
    // Read before the next save, because after that the job's saved file holds the prepared
    // groups.
    ASSERT_TRUE(ReadPolygonsFile(expected, Saved()));
    ASSERT_TRUE(SavePreparedPolygonsFile(scope.job(), raw));
    BOARD_LAYER_GROUPS read;
    ASSERT_TRUE(ReadPolygonsFile(read, Saved()));
    ASSERT_EQ(read[1].count, expected[1].count);
    const lPOLYGROUP* a = read[1].groups.get();
    // Both lists are walked in step. The counts were compared first, and the null check stops the
    // test if the chain is shorter than its count says.
    for (const lPOLYGROUP* b = expected[1].groups.get(); b != nullptr; b = b->next, a = a->next) {
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(*a == *b) << "group " << (b->tag >> 6);
    }
    // Saves groups that have already been through a read. If cleaning them a second time moved a
    // box or changed the order of holes, the texts would differ.
    ASSERT_TRUE(SavePolygonsFile(scope.job(), read));
    BOARD_LAYER_GROUPS again;
    ASSERT_TRUE(ReadPolygonsFile(again, Saved()));
    EXPECT_EQ(Texts(again), Texts(read));
}

// Damaged or foreign files are refused whole, never half read.
TEST_F(PolygonsFileTest, DamagedFilesReadNothing) {
    ASSERT_TRUE(SavePolygonsFile(scope.job(), Copper()));
    std::string good;
    {
        std::ifstream in(Saved(), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first line is followed by two more bytes, and the first board layer starts behind them.
    // There the number of the board layer is at body, its group count at body + 4 and the polygon
    // count of the first group at body + 8, each four bytes long.
    const std::size_t body = std::strlen("Tessaralon polygons file V1\r\n") + 2;
    const auto patched = [&good](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // The signature cases keep the two bytes behind the first line by starting at body - 2, so
    // they differ from a good file in that line alone. The end mark is the last four bytes. The
    // last case drops it and appends the board layers a second time together with their end mark.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"other signature", "Polygons file V1\r\n" + good.substr(body - 2)},
        {"version 2", "Tessaralon polygons file V2\r\n" + good.substr(body - 2)},
        {"board layer 256", patched(body, 256)},
        {"a count beyond the bytes", patched(body + 4, 0x40000000)},
        {"a group without polygons", patched(body + 8, 0)},
        {"cut short", good.substr(0, good.size() - 9)},
        {"no end mark", good.substr(0, good.size() - 4)},
        {"board layer given twice", good.substr(0, good.size() - 4) + good.substr(body)},
    };
    const std::string path = Saved() + ".bad";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary) << c.bytes;
        BOARD_LAYER_GROUPS read;
        // The target already holds a group before the read. A refused file must leave it empty,
        // and neither keep the old group nor add part of the new ones.
        read[7] = {GroupListPtr(NewSquareGroup({0, 0}, 10)), 1};
        EXPECT_FALSE(ReadPolygonsFile(read, path));
        EXPECT_EQ(CountPresentLayers(read), 0);
    }
    std::filesystem::remove(path);
    BOARD_LAYER_GROUPS read;
    EXPECT_FALSE(ReadPolygonsFile(read, path)) << "a missing file";
}

// The saved board layers become polygon layers above the used ones, one
// layer left empty between when there is room, with their board-layer
// numbers and types; without the room nothing is imported.
TEST_F(PolygonsFileTest, ImportedCopperTakesNewLayers) {
    // Puts data on layer 3, which makes it the highest used layer. Layer 4 then stays empty, and
    // the two copper layers go to 5 and 6.
    OpenRegion({kUnselectedBank, 3, 1}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({0, 0}, 100));
    RecountBankTopLayers(kAllBanks);
    ASSERT_TRUE(SavePolygonsFile(scope.job(), Copper()));
    ASSERT_TRUE(ImportCopperPolygons(scope.job()));
    EXPECT_EQ(HighestUsedLayer(), 6);
    EXPECT_FALSE(LayerHasData(4));
    for (const auto& [layer, boardLayer, type] :
         {std::tuple{5, 1, kUpperCopperType}, std::tuple{6, 2, kLowerCopperType}}) {
        EXPECT_EQ(LayerDesc(layer).cfg.bnum, boardLayer);
        EXPECT_EQ(LayerDesc(layer).cfg.type, type);
    }

    // With 253 in use only 254 and 255 are left, just enough for two layers and none for a gap.
    OpenRegion({kUnselectedBank, 253, 1}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({0, 0}, 100));
    RecountBankTopLayers(kAllBanks);
    ASSERT_TRUE(ImportCopperPolygons(scope.job())) << "253 + 2 fills the table without a gap";
    EXPECT_TRUE(LayerHasData(254));
    EXPECT_TRUE(LayerHasData(255));
    // Layer 255 is now in use and nothing is free above it. The number in the message is the count
    // of saved board layers.
    EXPECT_FALSE(ImportCopperPolygons(scope.job()));
    EXPECT_EQ(platform.BoxTexts().back(), "Import failed. Need 2 empty layers");
}

} // namespace
} // namespace kv
