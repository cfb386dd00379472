/*
 * Writes small neutral folders to disk, reads them into the job with ReadNeutralIntoJob and checks
 * layers, tools, apertures, extents and nets. A test takes the map from BaseFolder, replaces or
 * adds the files it is about and passes the map to Read, which gives every read a folder of its
 * own. ErrorOf is for reads that must fail: it returns the text of the last message box, and the
 * tests then look for traces left in the job. NetAt goes through the board's banks itself, because
 * it must also tell whether a flash is selected.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "gerber_fixture.hpp"
#include "io/odb/odb_import.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kv::odb_neutral_reader_test {
namespace {

using Files = std::map<std::string, std::string>;

// One flash layer in mm: D10 a 0.1 mm circle.
Files BaseFolder() {
    // The files lean on each other: Layer1.txt names a.txt, whose pad uses D10 of DCodes.txt.
    // Replacing a single file thus breaks a single link, which is how many of the error cases are
    // made.
    return {{"Job.txt", "Version=1\r\nName=t\r\nUnits=mm\r\nNumberOfLayers=1\r\n"},
            {"LayersSetup.txt", "L1, P, SIG, On, 0000FF, top\r\n"},
            {"Tools.txt", ""},
            {"DCodes.txt", "D10, C, 0.00, 0.1, 0\r\n"},
            {"Layer1.txt", "a.txt\r\n"},
            {"a.txt", "1, Pad, D10, 1, 2\r\n"}};
}

KindCounts Counts(int layer) {
    return GetLayerKindCounts(layer, false);
}

class NeutralReaderTest : public GerberReaderTest {
protected:
    // Reads the folder of the files into the job from the layer; the boxes
    // shown in between are taken.
    bool Read(const Files& files, int first = 1) {
        // The number goes up once per read, so files of an earlier read in the same test cannot be
        // picked up. Write below must use the same number, or the reader would look in another
        // folder.
        const std::string folder = root + "/n" + std::to_string(++folders_);
        for (const auto& [name, text] : files) {
            Write("n" + std::to_string(folders_) + "/" + name, text);
        }
        return RunGuarded([&] {
            CAMUserMessages messages("Importing", false);
            range = ReadNeutralIntoJob(folder, first, messages);
        });
    }
    // The one box of a failed read.
    std::string ErrorOf(const Files& files, int first = 1) {
        // Boxes from before are thrown away first, or a box of an earlier read could pass for this
        // one's.
        TakeBoxes();
        EXPECT_FALSE(Read(files, first));
        const std::vector<std::string> boxes = TakeBoxes();
        return boxes.empty() ? std::string() : boxes.back();
    }
    static bool AnyData() {
        for (int layer = 1; layer <= 255; ++layer) {
            if (LayerHasData(layer)) {
                return true;
            }
        }
        return false;
    }
    // The shape of the layer's first flash of the kind; null when none.
    static const DC_SHAPE* FlashShape(int layer, int kind) {
        const DC_SHAPE* shape = nullptr;
        SET_OF_SMALL_INTS set;
        set.Set(layer, true);
        ForEachRegionInLayersWhile(set, [&shape, kind](REGION* r) {
            const DC_SHAPE& s = BoardDCodes().Record(r->dcode).shape;
            if (r->kind == kFlash && s.kind == kind) {
                shape = &s;
            }
            return shape != nullptr;
        });
        return shape;
    }

    NEUTRAL_LAYER_RANGE range;

private:
    int folders_ = 0;
};

TEST_F(NeutralReaderTest, GrammarErrorsNameFileAndLineAndChangeNothing) {
    const auto with = [](std::initializer_list<std::pair<const std::string, std::string>> change) {
        Files files = BaseFolder();
        for (const auto& [name, text] : change) {
            files[name] = text;
        }
        return files;
    };
    // This line has exactly the 13 items that a step and repeat needs; two cases below cut it to
    // 12 and to 11.
    const std::string sar = "b.txt SAR_OFFSET x 1 1 0 0 0 0 0 0 0 N";
    const struct {
        Files files;
        std::string error;
    } cases[] = {
        {with({{"Job.txt", "Units=feet\r\n"}}), "Missing \"Units\""},
        {with({{"Job.txt", "Units\r\n"}}), "Invalid syntax\nFile: Job.txt line 1"},
        {with({{"DCodes.txt", "D10, N, 0.0, 3\r\n"}}),
         "Unknown shape type: N\nFile: DCodes.txt line 1"},
        {with({{"DCodes.txt", "D10 C 0 1 1\r\n"}}), "Expected at least 2 items\nFile: DCodes.txt"},
        {with({{"a.txt", "\r\n1, Pad, D10, 1\r\n"}}),
         "Expected at least 5 items\nFile: a.txt line 2"},
        {with({{"a.txt", "1, Pad, D11, 1, 2\r\n"}}), "Cannot map shape D11"},
        {with({{"a.txt", "1, Hole, T4, 1, 2\r\n"}}), "Cannot find definition for tool T4"},
        {with({{"a.txt", "1, Blob, D10, 1, 2\r\n"}}), "Unknown directive: Blob"},
        {with({{"a.txt", "1, Pad, D10, 1e12, 2\r\n"}}), "Point coordinates exceed limits: 1e12 2"},
        {with({{"Layer1.txt", sar.substr(0, sar.rfind(' ')) + "\r\n"}}),
         "Expected at least 13 items\nFile: Layer1.txt line 1"},
        {with({{"Layer1.txt", sar.substr(0, sar.rfind(" 0 N")) + "\r\n"}}),
         "Expected at least 13 items"},
        {with({{"Layer1.txt", "a.txt LOOP\r\n"}}), "Unknown directive: LOOP"},
        {with({{"Layer1.txt", "b.txt SAR_OFFSET x 3 1 0 1 0 0 0 0 0 N\r\n"},
               {"b.txt", "a.txt\r\n"}}),
         "Step and repeat with zero offset"},
        {with({{"Layer1.txt", "b.txt SAR_OFFSET x 1001 1000 1 1 0 0 0 0 0 N\r\n"},
               {"b.txt", "a.txt\r\n"}}),
         "exceeds 1000000 copies"},
        // A missing file would lose a layer without a word.
        {with({{"Layer1.txt", "gone.txt\r\n"}}), "Missing \"gone.txt\""},
        {[&] {
             Files f = BaseFolder();
             f.erase("Layer1.txt");
             return f;
         }(),
         "Missing \"Layer1.txt\""},
        {with({{"Layer1.txt", "a.txt\r\nb.txt SAR_OFFSET x 1 1 0 0 0 0 0 0 0 N\r\n"},
               {"b.txt", "Layer1.txt SAR_OFFSET x 1 1 0 0 0 0 0 0 0 N\r\n"}}),
         "File Layer1.txt refers to itself"},
        {with({{"DCodes.txt", "D10, C, 0, 0.1, 0.1\r\nD20, M, 0, S\r\n"},
               {"S.txt", "1, -Pad, D10, 0, 0\r\n2, Pad, D20, 1, 1\r\n"},
               {"a.txt", "1, Pad, D20, 1, 2\r\n"}}),
         "Symbol D20 uses itself"},
        {with({{"a.txt", "1, Polygon, Start, 1, 1, E0\r\n"}}), "Polygon description has 0 edges"},
        {with({{"a.txt", "1, Polygon, Start, 1, 1, E1\r\nStraight, 0, 0, 1, 0\r\n1, Pad\r\n"}}),
         "Missing \"Polygon\" delimiter line"},
        {with({{"a.txt", "1, Polygon, Start, 1, 1, E1\r\nStraight, 0, 0, 1, 0\r\nPolygon, X\r\n"}}),
         "Expected \"Polygon, Hole\""},
        {with({{"a.txt", "1, Polygon, Start, 1, 1, E1\r\nCurve, 0, 0, 1, 0\r\n"}}),
         "Invalid syntax"},
        {with({{"a.txt",
                "Surface, Start\r\n1, Polygon, Start, 1, 1, E3\r\nStraight, 0, 0, 1, 0\r\n"
                "Straight, 1, 0, 1, 1\r\nStraight, 1, 1, 0, 0\r\nPolygon, Hole, 1, 1, E3\r\n"
                "Straight, 5, 5, 6, 5\r\nStraight, 6, 5, 6, 6\r\nStraight, 6, 6, 5, 5\r\n"
                "Polygon, End\r\nSurface, End\r\n"}}),
         "Could not find container for hole"},
    };
    for (const auto& c : cases) {
        JobScope job;
        // The count after the read is compared with this value and not with 0, because the job may
        // have apertures from the start.
        const std::int32_t dcodes = BoardDCodes().Count();
        const std::string error = ErrorOf(c.files);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.error << "\n--- got:\n" << error;
        EXPECT_FALSE(AnyData()) << c.error;
        EXPECT_EQ(BoardDCodes().Count(), dcodes) << c.error;
        EXPECT_TRUE(Board().blockStack.empty()) << c.error;
    }
}

TEST_F(NeutralReaderTest, UnitsToolsAndApertures) {
    Files files = BaseFolder();
    files["Job.txt"] = "Units=Inches\r\n";
    files["Tools.txt"] = "T3, 0.035, Non\r\nT4, X0.035, xyz\r\n";
    files["DCodes.txt"] = "D10, C, 0, 0.01, 0.01, M\r\nD11, R, 90, 0.02, 0.01\r\n";
    files["a.txt"] = "1, Pad, D10, 1, 1\r\n2, Hole, T3, 0, 0\r\n";
    ASSERT_TRUE(Read(files));
    // The extent goes through the points and leaves the pad's width out: the hole is at 0 and the
    // pad at 1 inch, which is 25.4 mm.
    EXPECT_EQ(GetLayerSetExtent(SingleLayerSet(1), false, true), (lRECT{0, 0, Mm(25.4), Mm(25.4)}));
    EXPECT_EQ(Board().tools.type[3], kToolNonPlated);
    EXPECT_EQ(Board().tools.diameter[3], Mm(0.889));
    EXPECT_EQ(Board().tools.type[4], kToolUndefined);
    EXPECT_EQ(Board().tools.diameter[4], Mm(0.889));
    // The round aperture ignores the mirror mark; the rectangle is turned.
    const DC_SHAPE* round = FlashShape(1, kShapeRound);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->x, Mm(0.254));
}

TEST_F(NeutralReaderTest, PolarityGivesSublayersAndEmptyLayersGiveNoLayer) {
    Files files = BaseFolder();
    files["LayersSetup.txt"] =
        "L1, P, SIG, On, 0, top\r\nL2, P, SIG, On, 0, empty\r\nL3, P, P01, On, 0, plane\r\n"
        "L4, P, SIG, On, 0, bottom\r\n";
    files["a.txt"] = "1, Pad, D10, 0, 0\r\n2, -Pad, D10, 1, 0\r\n3, Pad, D10, 2, 0\r\n";
    files["Layer2.txt"] = "";
    files["Layer3.txt"] = "a.txt\r\n";
    files["Layer4.txt"] = "a.txt\r\n";
    // Layer numbers start at 5 here. L2 has no elements and takes no number, so L1, L3 and L4
    // become 5, 6 and 7.
    ASSERT_TRUE(Read(files, 5));
    EXPECT_EQ(range.first, 5);
    EXPECT_EQ(range.last, 7);
    EXPECT_EQ(LayerDesc(5).name, "top");
    EXPECT_EQ(LayerDesc(6).name, "plane");
    EXPECT_EQ(LayerDesc(6).cfg.bnum, 2);
    EXPECT_EQ(LayerDesc(7).cfg.bnum, 3);
    // Two signal layers and a plane: the plane stays.
    EXPECT_EQ(LayerDesc(5).cfg.type, 5);
    EXPECT_EQ(LayerDesc(6).cfg.type, 36);
    EXPECT_EQ(LayerDesc(7).cfg.type, 6);
    EXPECT_FALSE(LayerHasData(8));
    // Dark, clear, dark: three sub-layers.
    const LAYER_ENTRY& entry = Board().banks[kUnselectedBank].entries[5];
    // A change of polarity opens a new sub-layer even where an earlier one had the same polarity,
    // since a clear pad must affect only what comes before it.
    EXPECT_EQ(entry.count, 3u);
    EXPECT_EQ(Counts(5)[kFlash], 3u);
}

TEST_F(NeutralReaderTest, TooManyLayersLeavesTheJobAsItWas) {
    Files files = BaseFolder();
    files["LayersSetup.txt"] =
        "L1, P, SIG, On, 0, a\r\nL2, P, SIG, On, 0, b\r\nL3, P, SIG, On, 0, c\r\n";
    files["Layer2.txt"] = "a.txt\r\n";
    files["Layer3.txt"] = "a.txt\r\n";
    // Two of the three layers would fit in 254 and 255. The name is kept to show that a read that
    // runs out of numbers does not rename even the first of these.
    const std::string name = LayerDesc(254).name;
    EXPECT_NE(ErrorOf(files, 254).find("Too many layers"), std::string::npos);
    EXPECT_FALSE(AnyData());
    EXPECT_EQ(LayerDesc(254).name, name);
}

TEST_F(NeutralReaderTest, DrillSpanAndToolMapping) {
    Files files = BaseFolder();
    files["LayersSetup.txt"] =
        "L1, P, SIG, On, 0, top\r\nL2, P, OTH, On, 0, x\r\nL3, P, OTH, On, 0, y\r\n"
        "L4, P, SIG, On, 0, bottom\r\nL5, P, DRI, On, 0, drill\ttop\tbottom\r\n";
    // These layers need elements, or they would take no number and bottom would not be layer 8, as
    // the drill's name expects.
    for (int n = 2; n <= 4; ++n) {
        files["Layer" + std::to_string(n) + ".txt"] = "a.txt\r\n";
    }
    files["Layer5.txt"] = "h.txt\r\n";
    files["h.txt"] = "1, Hole, T3, 0, 0\r\n";
    files["Tools.txt"] = "T3, 0.5, Plated\r\n";
    // The job's tool 3 is 0.3 mm: the file's tool takes the lowest free number.
    DefineNCTool(Board().tools, BoardDCodes(), {3, Mm(0.3), kToolPlated, {}});
    // Tool 3 is now defined and in use, so the file's 0.5 mm tool lands on number 1 and the 0.3 mm
    // one stays.
    AddToolUse(Board().tools, 3, 1);
    ASSERT_TRUE(Read(files, 5));
    EXPECT_EQ(LayerDesc(9).name, "L5L8 drill");
    EXPECT_EQ(LayerDesc(9).cfg.type, 3);
    EXPECT_EQ(Board().tools.diameter[1], Mm(0.5));
    EXPECT_EQ(Board().tools.diameter[3], Mm(0.3));
    EXPECT_NE(FlashShape(9, kShapeTool), nullptr);
}

TEST_F(NeutralReaderTest, StepAndRepeatAndTurnedApertures) {
    Files files = BaseFolder();
    const std::int32_t dcodes = BoardDCodes().Count();
    files["DCodes.txt"] = "D10, R, 0, 0.2, 0.1\r\n";
    // After the x come two counts and two steps, and further on an offset and an angle. The pad at
    // (1, 0) turned by 90 degrees is at (0, 1), so the first two lines put it at (10, 1) and (20,
    // 1).
    files["Layer1.txt"] = "b.txt SAR_OFFSET x 1 1 0 0 0 0 10 0 90 N\r\n"
                          "b.txt SAR_OFFSET x 1 1 0 0 0 0 20 0 90 N\r\n"
                          "d.txt SAR_OFFSET x 1 1 0 0 0 0 0 0 90 N\r\n";
    files["b.txt"] = "a.txt\r\n";
    files["c.txt"] = "a.txt\r\n";
    // The repeat is nested in d.txt, so the turn in Layer1.txt has to act on the whole grid and
    // not just on the pad. The pads at x 1 to 3 and y 0 or 2 go to x 0 or -2 and y 1 to 3.
    files["d.txt"] = "c.txt SAR_OFFSET x 3 2 1 2 0 0 0 0 0 N\r\n";
    files["a.txt"] = "1, Pad, D10, 1, 0\r\n";
    ASSERT_TRUE(Read(files));
    // Counts 1 x 1 push no block; 3 x 2 under a quarter turn become 2 x 3 with
    // the step turned.
    EXPECT_EQ(Counts(1)[kFlash], 2u + 6u);
    int turned = 0;
    for (const DCODE_INDEX_ENTRY& e :
         BoardDCodes().Index().first(static_cast<std::size_t>(BoardDCodes().Count()))) {
        const DC_SHAPE& shape = BoardDCodes().Record(e.record).shape;
        turned += shape.kind == kShapeRect && shape.x == Mm(0.1) && shape.y == Mm(0.2) ? 1 : 0;
    }
    // D10 and D10 turned a quarter, made once for three references.
    EXPECT_EQ(BoardDCodes().Count(), dcodes + 2);
    EXPECT_EQ(turned, 1);
    const lRECT box = GetLayerSetExtent(SingleLayerSet(1), false, true);
    EXPECT_EQ(box, (lRECT{-Mm(2), Mm(1), Mm(20), Mm(3)}));
}

TEST_F(NeutralReaderTest, DrawsSurfacesAndSymbols) {
    Files files = BaseFolder();
    // A 10 x 4 mil rectangle drawn 100 mil long.
    files["Job.txt"] = "Units=mil\r\n";
    // D12 and D13 take their shape from S.txt and P.txt. D12 is used for a draw and D13 for a pad,
    // so the message about custom shapes comes up once.
    files["DCodes.txt"] = "D10, R, 0, 10, 4\r\nD11, C, 0, 5, 5\r\nD12, M, 0, S\r\nD13, M, 0, P\r\n";
    files["S.txt"] = "1, -Pad, D11, 0, 0\r\n";
    files["P.txt"] =
        "1, Polygon, Start, 10, 10, E4\r\nStraight, 0, 0, 10, 0\r\nStraight, 10, 0, 10, 10\r\n"
        "Straight, 10, 10, 0, 10\r\nStraight, 0, 10, 0, 0\r\nPolygon, End\r\n";
    // The four edges run (a, a), (b, a), (b, b), (a, b) and back to the start, so the ring is
    // closed and fits the E4 on the line before it.
    const auto square = [](int a, int b) {
        const auto s = [](int v) { return std::to_string(v); };
        return "Straight, " + s(a) + ", " + s(a) + ", " + s(b) + ", " + s(a) + "\r\nStraight, " +
               s(b) + ", " + s(a) + ", " + s(b) + ", " + s(b) + "\r\nStraight, " + s(b) + ", " +
               s(b) + ", " + s(a) + ", " + s(b) + "\r\nStraight, " + s(a) + ", " + s(b) + ", " +
               s(a) + ", " + s(a) + "\r\n";
    };
    // In the surface the rings nest: outline 0 to 30, hole 10 to 20, and an island 13 to 17 as a
    // polygon of its own, listed after the outline's end.
    files["a.txt"] = "1, Straight, D10, 0, 0, 100, 0\r\n"
                     "Surface, Start\r\n"
                     "2, Polygon, Start, 30, 30, E4\r\n" +
                     square(0, 30) + "Polygon, Hole, 10, 10, E4\r\n" + square(10, 20) +
                     "Polygon, End\r\n"
                     "3, Polygon, Start, 4, 4, E4\r\n" +
                     square(13, 17) +
                     "Polygon, End\r\n"
                     "Surface, End\r\n"
                     "4, Straight, D12, 0, 50, 10, 50\r\n"
                     "5, Pad, D13, 200, 200\r\n"
                     "6, Path, T1, 10, 10, 0, Open\r\nStraight, x, x, 0, 100, 10, 100\r\n"
                     "Arc, x, x, 10, 100, 15, 105, 20, 100\r\nPath, End\r\n";
    files["Tools.txt"] = "T1, 2, Rout\r\n";
    Answer({kv::platform::BoxAnswer::Yes});
    ASSERT_TRUE(Read(files));
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Custom shape used for drawing"), std::string::npos) << boxes[0];
    const KindCounts counts = Counts(1);
    // The rectangle draw and the surface's outline with its hole and the
    // island inside the hole: three regions.
    EXPECT_EQ(counts[kRegionKind], 3u);
    // The draw with D10 became a region, so the one straight left is the draw with D12.
    EXPECT_EQ(counts[kStraight], 1u);
    EXPECT_EQ(counts[kFlash], 1u);
    EXPECT_EQ(counts[kRoutingPath], 1u);
    const lRECT box = GetLayerSetExtent(SingleLayerSet(1), false, true);
    constexpr std::int32_t kMil = 25400;
    EXPECT_EQ(box.minx, -2 * kMil);
    EXPECT_EQ(box.maxx, 200 * kMil);
}

// The net word of the flash at the point, in either bank; whether it is
// selected.
struct FLASH_NET {
    std::int32_t net = 0;
    bool selected = false;
    bool found = false;
};
FLASH_NET NetAt(int layer, lPOINT at) {
    // The unselected bank comes first and the first match ends the search, so with two flashes at
    // one point the unselected one is returned.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->records; region->kind == kFlash && r;
                     r = r->next) {
                    const auto* flash = static_cast<const FLASH_RECORD*>(r);
                    // The points must match exactly, so callers build them with Mm from the same
                    // numbers as in the files.
                    if (flash->point == at) {
                        return {flash->net, bank == kSelectedBank, true};
                    }
                }
            }
        }
    }
    return {};
}

TEST_F(NeutralReaderTest, NetlistPointsGiveThePadsTheirNets) {
    Files files = BaseFolder();
    files["LayersSetup.txt"] = "L1, P, SIG, On, 0, top\r\nL2, P, SIG, On, 0, bottom\r\n";
    // The pads are 1 mm wide, so a point up to 0.5 mm from a centre is inside: 0.1 and 0.2 are,
    // and the next pad 5 mm away is not touched.
    files["DCodes.txt"] = "D10, C, 0, 1, 0\r\n";
    files["a.txt"] = "1, Pad, D10, 0, 0\r\n2, Pad, D10, 5, 0\r\n3, Pad, D10, 10, 0\r\n"
                     "4, Pad, D10, 15, 0\r\n5, Pad, D10, 20, 0\r\n6, Pad, D10, 25.4, 0\r\n";
    files["Layer2.txt"] = "a.txt\r\n";
    // A point line has the net, a radius, x, y, a side letter and then marks. With radius 0 two
    // more numbers stand before the last mark, as in the point at 10.1.
    files["netlist.txt"] = "UNITS=MM\r\nH optimize n\r\n$0 $NONE$\r\n$1 A\r\n$2 B\r\n"
                           // two points of one net in the pad at 0; a bottom point
                           "1 0.1 0 0 T e e\r\n1 0.1 0.1 0 B e e\r\n2 0.1 0.2 0 D e e\r\n"
                           // two nets in each of the pads at 5 and 10
                           "1 0.1 5 0 T e e\r\n2 0.1 5.1 0 T e e\r\n"
                           "2 0.1 10 0 T e e\r\n1 0 10.1 0 T 0.1 0.1 e\r\n"
                           // no net, a mid point; a point of a side letter not known
                           "0 0.1 15 0 B m e\r\n1 0.1 20 0 X e e\r\n";
    ASSERT_TRUE(Read(files)) << ::testing::PrintToString(TakeBoxes());
    const std::int32_t a = WithNetNumber(0, NetNames().Find("A"));
    const std::int32_t b = WithNetNumber(0, NetNames().Find("B"));
    const std::int32_t none = WithNetNumber(0, NetNames().Find("$NONE$"));
    // Top points stay off the bottom layer, bottom points off the top.
    EXPECT_EQ(NetAt(1, {0, 0}).net, a | 1);
    EXPECT_EQ(NetAt(2, {0, 0}).net, a | 1);
    // The letter is B, yet the top pad gets the net: such a point counts there too. The mark m
    // gives 32 in place of 1.
    EXPECT_EQ(NetAt(1, {Mm(15), 0}).net, none | 32);
    EXPECT_EQ(NetAt(1, {Mm(20), 0}).net, kNoNet);
    EXPECT_EQ(NetAt(2, {Mm(5), 0}).net, kNoNet);
    // Both conflicting pads are selected, each keeping one of its nets.
    for (const double x : {5.0, 10.0}) {
        const FLASH_NET pad = NetAt(1, {Mm(x), 0});
        ASSERT_TRUE(pad.found) << x;
        EXPECT_TRUE(pad.selected) << x;
        EXPECT_TRUE(pad.net == (a | 1) || pad.net == (b | 1)) << x;
    }
    EXPECT_FALSE(NetAt(1, {0, 0}).selected);
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0].find("Net data is inconsistent"), std::string::npos) << boxes[0];

    // Without a unit the points are inches; a 7-token point of radius 0
    // ends the import and the job is as it was.
    JobScope job;
    files["netlist.txt"] = "UNITS=\r\n$1 A\r\n1 0.1 1 0 T e e\r\n";
    ASSERT_TRUE(Read(files));
    // An x of 1 inch is 25.4 mm, where a.txt has its sixth pad for this case. The shift drops the
    // low six bits.
    EXPECT_EQ(NetAt(1, {Mm(25.4), 0}).net >> 6, NetNames().Find("A"));
    // A scope of its own, so that AnyData below does not see the pads of the read before.
    JobScope again;
    // Radius 0 calls for one item more: the point at 10.1 has 8, this one 7. It has the two
    // numbers but lacks the closing mark.
    files["netlist.txt"] = "$1 A\r\n1 0 1 1 T 1 1\r\n";
    EXPECT_NE(ErrorOf(files).find("Incorrect line in netlist file:\n1 0 1 1 T 1 1"),
              std::string::npos);
    EXPECT_FALSE(AnyData());
}

} // namespace
} // namespace kv::odb_neutral_reader_test
