/*
 * Layers are sent through the ODB++ export and back. The fixture writes them as a neutral folder,
 * converts that to an archive, has the archive counted by the independent checker and imports it
 * behind the originals, so that each layer can be compared with its copy. Export has to run first,
 * because both the checker and the import read the file it leaves. Two tests take this round trip
 * with sample boards and with a built board; the others look at the neutral text files and at what
 * an export does to its target path.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/group_ids.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_group.hpp"
#include "gerber_fixture.hpp"
#include "io/odb/convert/odb_export.hpp"
#include "io/odb/neutral_reader.hpp"
#include "io/odb/neutral_writer.hpp"
#include "io/odb/odb_export.hpp"
#include "io/odb/odb_import.hpp"
#include "layer_content.hpp"
#include "odb_archive_check.hpp"
#include "routing_path_maker.hpp"
#include "sample_boards.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace kv::odb_export_test {
namespace {

namespace fs = std::filesystem;

// What the export turns a layer name into: its last path part in lower
// case, blanks and other characters outside the entity names' set as '_'.
std::string OdbName(const std::string& name) {
    std::string out;
    // "Gerber/My Board.GTL" becomes "my_board.gtl": the folder goes, the blank turns into '_' and
    // the dot stays. Lower case comes first, so the test below needs no capital letters.
    for (const char c : CheckLower(fs::path(name).filename().string())) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '-' || c == '+' || c == '.';
        out += allowed ? c : '_';
    }
    return out;
}

std::vector<int> LayersWithData() {
    std::vector<int> layers;
    // Goes up through layers 1 to 255, so the result is in ascending order.
    for (int layer = 1; layer <= 255; ++layer) {
        if (LayerHasData(layer)) {
            layers.push_back(layer);
        }
    }
    return layers;
}

// The united area of the first layer and the area the two do not share.
std::pair<double, double> AreaAndSymmetricDifference(int a, int b) {
    std::vector<GroupListPtr> outlines = CollectEachLayerOutlines({a, b}, {});
    // Both areas are measured before the lists are moved into one, as the united list no longer
    // tells them apart.
    const double areaA = PolyGroupListArea(outlines[0].get());
    const double areaB = PolyGroupListArea(outlines[1].get());
    GroupListPtr both = std::move(outlines[0]);
    AppendPolyGroupList(both, std::move(outlines[1]));
    UnionPolygonList(both, true);
    // The union counts the shared part once and the two areas count it twice, so twice the union
    // less both areas leaves what is not shared. Areas of 10 and 10 with a union of 11 give 22 -
    // 20 = 2.
    return {areaA, 2 * PolyGroupListArea(both.get()) - areaA - areaB};
}

// Everything lives under the scratch folder root: neutral and work for the export, out.tgz for the
// result. The static helpers only look at layers of the current job.
class OdbExportTest : public GerberReaderTest {
protected:
    std::string Archive() const { return root + "/out.tgz"; }

    // The layers written as a neutral folder and converted to an archive.
    void Export(const std::vector<int>& layers, bool nPadsRound = false) {
        CAMUserMessages messages("Exporting ODB++", false);
        SET_OF_SMALL_INTS set;
        for (const int layer : layers) {
            set.Set(layer, true);
        }
        // A test may export more than once, as the sample boards do, and files of the board before
        // must not end up in the next archive. Only the work folder is made anew here; the neutral
        // folder is left to the writer.
        fs::remove_all(root + "/neutral");
        fs::remove_all(root + "/work");
        fs::create_directories(root + "/work");
        NEUTRAL_WRITER writer(CurrentJob(), root + "/neutral", messages, {"Round Trip", nullptr});
        writer.WriteNeutralFolder(set);
        ExportODBParameters params;
        params.outputPath = Archive();
        params.workFolder = root + "/work";
        params.neutralFolder = root + "/neutral";
        params.nPadsRound = nPadsRound;
        // The converter gets a pointer to the local messages object, which has to live until
        // ExportODB returns.
        params.messages = &messages;
        ExportODB(params);
    }

    // The archive imported after the layers; each layer's copy by its name.
    std::map<int, int> ImportBack(const std::vector<int>& layers) {
        // Copies go behind the last used layer, leaving the originals alone. With layers 1 to 3 in
        // use the import starts at 4, and a second call starts behind the copies of the first.
        const int first = HighestUsedLayer() + 1;
        EXPECT_TRUE(ImportOdbNeutral(Archive(), first)) << ::testing::PrintToString(TakeBoxes());
        std::map<int, int> copies;
        for (const int layer : layers) {
            for (int copy = first; copy <= 255; ++copy) {
                // The copy may carry the plain name or have something and a blank in front of it.
                // The search starts at first, so neither an original nor a copy from an earlier
                // import can match.
                if (LayerDesc(copy).name == OdbName(LayerDesc(layer).name) ||
                    LayerDesc(copy).name.ends_with(" " + OdbName(LayerDesc(layer).name))) {
                    copies[layer] = copy;
                }
            }
            // A layer that did not come back is reported here and has no entry in the map, so a
            // loop over the result passes it by.
            EXPECT_TRUE(copies.contains(layer)) << LayerDesc(layer).name;
        }
        return copies;
    }

    // The same type, polarity and extent within 1 um, and the same elements
    // one by one, or (slower) the same counts per kind and the united area
    // within 0.1 % (a turned aperture comes back as a shape of its own).
    static void ExpectSameLayer(int layer, int copy, bool byArea) {
        SCOPED_TRACE(LayerDesc(layer).name);
        EXPECT_EQ(LayerDesc(copy).cfg.type, LayerDesc(layer).cfg.type);
        // Only the polarity bit of the state is compared, since other bits may differ between a
        // layer and its copy.
        EXPECT_EQ(LayerDesc(copy).cfg.state & kLayerNegative,
                  LayerDesc(layer).cfg.state & kLayerNegative);
        // Shapes may change their form on the way, so in this mode the number of elements of each
        // kind must agree here, and the area further down shows whether they still cover the same
        // places.
        if (byArea) {
            const KindCounts a = GetLayerKindCounts(layer, false);
            const KindCounts b = GetLayerKindCounts(copy, false);
            for (const std::uint8_t kind : {kFlash, kStraight, kArc, kRegionKind, kRoutingPath}) {
                EXPECT_EQ(b[kind], a[kind]) << "kind " << int{kind};
            }
        }
        const lRECT ea = GetBoardExtent(true, false, true, layer);
        const lRECT eb = GetBoardExtent(true, false, true, copy);
        // One micrometre in database units. Rounded up, so that a product just below a whole
        // number does not shrink the tolerance by a unit.
        const std::int32_t um = static_cast<std::int32_t>(std::ceil(MetricToDatabaseD(0.001)));
        EXPECT_LE(std::abs(ea.minx - eb.minx), um);
        EXPECT_LE(std::abs(ea.miny - eb.miny), um);
        EXPECT_LE(std::abs(ea.maxx - eb.maxx), um);
        EXPECT_LE(std::abs(ea.maxy - eb.maxy), um);
        if (byArea) {
            const auto [area, difference] = AreaAndSymmetricDifference(layer, copy);
            // The unshared area is held against the area of the original: 100 mm² allow a
            // difference of 0.1 mm². An empty original allows none.
            EXPECT_LE(difference, area * 0.001);
        } else {
            const std::multiset<std::string> before = ElementSignatures(layer);
            const std::multiset<std::string> after = ElementSignatures(copy);
            std::vector<std::string> lost;
            std::vector<std::string> gained;
            // Multisets are sorted, as set_difference requires, and keep duplicates: three equal
            // pads before and two after leave one in lost.
            std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                                std::back_inserter(lost));
            std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                                std::back_inserter(gained));
            // At most five of each are kept so that a failure stays readable. Shortening cannot
            // make a list empty that was not.
            lost.resize(std::min<std::size_t>(lost.size(), 5));
            gained.resize(std::min<std::size_t>(gained.size(), 5));
            EXPECT_TRUE(lost.empty() && gained.empty())
                << "lost " << ::testing::PrintToString(lost) << "\ngained "
                << ::testing::PrintToString(gained);
            // A region's signature holds just its box and polygon count, so a changed outline
            // within the same box would show up only in the area. Without regions both sides must
            // be 0.
            EXPECT_NEAR(RegionArea(copy), RegionArea(layer), RegionArea(layer) * 1e-4);
        }
    }

    // Each element of the layer as a text: flashes by place and shape,
    // draws by their ends (either way) and width, arcs by their ends and
    // whether they pass half a turn, regions by box and polygon count.
    static std::multiset<std::string> ElementSignatures(int layer, bool throughPoints = true) {
        // The first letter matters beyond this function: ExpectArchiveHolds counts elements by it
        // and compares with the record letters of the archive. Pass throughPoints as false to
        // describe what was written, and leave it true to compare a layer with its copy after
        // reading.
        std::multiset<std::string> out;
        const auto text = [](lPOINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
        const auto ends = [&text](lPOINT a, lPOINT b) {
            // The end with the smaller x goes first, then the smaller y, so a draw from (5, 0) to
            // (1, 0) and its reverse both read "1,0 5,0".
            return a.x < b.x || (a.x == b.x && a.y < b.y) ? text(a) + " " + text(b)
                                                          : text(b) + " " + text(a);
        };
        ForEachRegionInLayers(
            SET_OF_SMALL_INTS([layer](int l) { return l == layer; }, 0), [&](REGION* region) {
                // The D-code belongs to the region, so the shape text is built once and shared by
                // all its elements.
                const DC_SHAPE& s = BoardDCodes().Record(region->dcode).shape;
                // A custom aperture comes back from its outline polygons,
                // which the reader may fit to a rounded rectangle.
                const bool custom =
                    s.VisibleKind() == kShapeCustom || s.VisibleKind() == kShapeRoundRect;
                const std::string shape =
                    custom
                        ? std::string("custom")
                        : std::string(1, ShapeKindLetter(s.VisibleKind())) + std::to_string(s.x) +
                              (s.VisibleKind() == kShapeTool ? "" : "x" + std::to_string(s.y));
                for (const ELEMENT_RECORD* e = region->records; e != nullptr; e = e->next) {
                    // The kind of the region tells the real type of its records, and each cast
                    // below relies on it.
                    switch (region->kind) {
                    case kFlash:
                        out.insert("P " + text(static_cast<const FLASH_RECORD*>(e)->point) + " " +
                                   shape);
                        break;
                    case kStraight: {
                        const END_PTS& d = static_cast<const STRAIGHT_RECORD*>(e)->segment;
                        out.insert("L " + ends(d.start, d.end) + " " + shape);
                        break;
                    }
                    case kArc: {
                        const lARC& a = static_cast<const ARC_RECORD*>(e)->arc;
                        // Arcs shorter than 4 units are written as straights;
                        // read back through three rounded points, one whose
                        // bulge is below a unit cannot keep its radius.
                        const double sagitta = a.radius * (1 - std::cos(a.Sweep() / 2));
                        // Radius 1000 and a sweep of 0.1 give a length of 100, long enough to be
                        // written as an arc, but a bulge of only about 1.25. Such an arc counts as
                        // a straight when throughPoints is set and as an arc otherwise.
                        if (std::round(a.radius * a.Sweep()) < 4 ||
                            (throughPoints && sagitta < 2)) {
                            // Arc ends are kept relative to the centre, so the centre is added to
                            // get board coordinates like those of a draw.
                            out.insert("L " + ends(a.start + a.centre, a.end + a.centre) + " " +
                                       shape);
                            break;
                        }
                        // Ends alone cannot tell an arc from the rest of its circle, so the sweep
                        // is compared with half a turn. 200 degrees give about 0.35 and "large",
                        // 170 give -0.17 and "small". Within 0.01 radian it is "half", because
                        // rounded points could tip it either way.
                        const double turn = a.Sweep() - std::numbers::pi;
                        out.insert("A " + ends(a.start + a.centre, a.end + a.centre) +
                                   (turn > 0.01    ? " large "
                                    : turn < -0.01 ? " small "
                                                   : " half ") +
                                   shape);
                        break;
                    }
                    case kRegionKind: {
                        const lPOLYGROUP& g = static_cast<const REGION_RECORD*>(e)->group;
                        lRECT box = kEmptyRect;
                        PolyChainBBoxAndCount(g.polys, box);
                        int polygons = 0;
                        for (const lPOLY* p = g.polys; p != nullptr; p = p->next) {
                            ++polygons;
                        }
                        out.insert("S " + text({box.minx, box.miny}) + " " +
                                   text({box.maxx, box.maxy}) + " " + std::to_string(polygons));
                        break;
                    }
                    case kRoutingPath: {
                        const ROUTING_PATH& path = static_cast<const ROUTING_PATH_RECORD*>(e)->path;
                        const lRECT box = path.path.box;
                        // The diameter is used in place of the tool number, so a copy whose tool
                        // was numbered differently still matches.
                        out.insert("R " + text({box.minx, box.miny}) + " " +
                                   text({box.maxx, box.maxy}) + " " +
                                   std::to_string(BoardTools().diameter[path.tool]));
                        break;
                    }
                    default:
                        // A kind without a case of its own still leaves a trace, so its loss or
                        // gain shows in the comparison.
                        out.insert("kind " + std::to_string(region->kind));
                        break;
                    }
                }
            });
        return out;
    }

    static double RegionArea(int layer) {
        double area = 0;
        ForEachRegionInLayers(
            SET_OF_SMALL_INTS([layer](int l) { return l == layer; }, 0), [&area](REGION* region) {
                // Flashes and draws are left out. The sum runs over all sub-layers group by group,
                // so overlapping regions count more than once, unlike in the united area.
                if (region->kind != kRegionKind) {
                    return;
                }
                for (const ELEMENT_RECORD* e = region->records; e != nullptr; e = e->next) {
                    area += PolyGroupArea(&static_cast<const REGION_RECORD*>(e)->group);
                }
            });
        return area;
    }

    // The archive read independently agrees with the exported layers.
    void ExpectArchiveHolds(const std::vector<int>& layers) {
        const ODB_ARCHIVE_CHECK check = CheckOdbArchive(Archive());
        ASSERT_TRUE(check.readable);
        std::set<std::string> expected;
        for (const int layer : layers) {
            expected.insert(OdbName(LayerDesc(layer).name));
        }
        // Compared as sets: the names must agree, while the order of the rows is not checked.
        EXPECT_EQ(std::set<std::string>(check.rows.begin(), check.rows.end()), expected);
        for (const int layer : layers) {
            SCOPED_TRACE(LayerDesc(layer).name);
            const ODB_LAYER_CHECK& odb = check.layers.at(OdbName(LayerDesc(layer).name));
            const LAYER_CONTENT content = Content(layer);
            // Record counts are compared only for layers without step-and-repeats and texts,
            // because one element inside a repeat stands for several places. In the built board
            // this leaves out layer 1, while layers 2 and 3 are counted.
            if (!content.grids.empty() || !content.texts.empty()) {
                continue;
            }
            // Flashes, draws, arcs and regions as pads, lines, arcs and
            // surfaces; a routing path's edges as lines and arcs.
            std::map<char, int> records;
            // With false only the length rule turns an arc into a straight, which matches what was
            // written rather than what a reader can recover.
            for (const std::string& element : ElementSignatures(layer, false)) {
                ++records[element[0]];
            }
            // The archive has no letter for a routing path; its edges are counted below instead.
            // The entry is erased and not set to 0, since the maps are compared whole and a zero
            // entry would differ from an absent one.
            records.erase('R');
            ForEachRegionInLayers(
                SET_OF_SMALL_INTS([layer](int l) { return l == layer; }, 0),
                [&records](REGION* region) {
                    if (region->kind != kRoutingPath) {
                        return;
                    }
                    for (const ELEMENT_RECORD* e = region->records; e != nullptr; e = e->next) {
                        const lPOLY& path = static_cast<const ROUTING_PATH_RECORD*>(e)->path.path;
                        std::int32_t index = 0;
                        do {
                            // The index returns to 0 with the edge that closes the polygon. An
                            // open path of three points therefore counts two edges and stops at
                            // the third, while a closed one counts all three and ends the loop.
                            const lPOLY_EDGE edge = path.GetEdgeAndAdvance(index);
                            if (index == 0 && path.IsOpen()) {
                                break;
                            }
                            // An arc edge that rounds to less than 4 units counts as a line, by
                            // the same rule as for arc elements.
                            ++records[edge.IsArc() && std::round(edge.Length()) >= 4 ? 'A' : 'L'];
                        } while (index != 0);
                    }
                });
            EXPECT_EQ(odb.records, records);
            EXPECT_TRUE(odb.symbolsResolve);
        }
    }
};

// Real boards are compared element by element. The area comparison is not used here, as it is the
// slower one.
TEST_F(OdbExportTest, SampleBoardsComeBackLayerByLayer) {
    if (!HaveSamples()) {
        GTEST_SKIP() << "samples folder not found";
    }
    // Each board's files with the layer types a user gives them.
    const struct {
        const char* folder;
        std::vector<std::pair<std::string, std::uint8_t>> files;
    } boards[] = {
        {"kicad-older",
         {{"chibi_2024-F.Cu.gbr", 5},
          {"chibi_2024-B.Cu.gbr", 6},
          {"chibi_2024-F.Mask.gbr", 9},
          {"chibi_2024-B.Mask.gbr", 10},
          {"chibi_2024-F.Paste.gbr", 11},
          {"chibi_2024-B.Paste.gbr", 12},
          {"chibi_2024-F.SilkS.gbr", 7},
          {"chibi_2024-B.SilkS.gbr", 8},
          {"chibi_2024-Edge.Cuts.gbr", 34},
          {"chibi_2024.drl", 2}}},
        {"altium-composite-drill",
         {{"Gerber/LimeSDR-QPCIe_1v2.GTL", 5},
          {"Gerber/LimeSDR-QPCIe_1v2.G1", 0},
          {"Gerber/LimeSDR-QPCIe_1v2.GBL", 6},
          {"Gerber/LimeSDR-QPCIe_1v2.GTO", 7},
          {"Gerber/LimeSDR-QPCIe_1v2.GTS", 9},
          {"Gerber/LimeSDR-QPCIe_1v2.GM1", 34},
          {"NC Drill/LimeSDR-QPCIe_1v2-RoundHoles.TXT", 2},
          {"NC Drill/LimeSDR-QPCIe_1v2-SlotHoles.TXT", 2}}},
    };
    for (const auto& board : boards) {
        SCOPED_TRACE(board.folder);
        // Removes the layers of the board before and their imported copies, which LayersWithData
        // would otherwise collect for this board.
        ClearDatabase(true, false);
        for (const auto& [file, type] : board.files) {
            const int layer = ImportSampleFile(std::string(board.folder) + "/" + file);
            ASSERT_GT(layer, 0) << file;
            // The type is set by hand after the import and is one of the things ExpectSameLayer
            // checks on the copy.
            WritableLayerDesc(layer).cfg.type = type;
        }
        // Taken before ImportBack, so the list holds only originals.
        const std::vector<int> layers = LayersWithData();
        Export(layers);
        ExpectArchiveHolds(layers);
        for (const auto& [layer, copy] : ImportBack(layers)) {
            ExpectSameLayer(layer, copy, false);
        }
    }
}

// A small board of every kind the export writes: flashes of turned,
// thermal and custom apertures, draws, arcs, a region with a hole, clear
// elements, nested step-and-repeats, a routing path and drill holes.
TEST_F(OdbExportTest, FixtureBoardComesBackByArea) {
    // One millimetre is a million units, so 0.2 becomes 200000. A 32-bit value reaches to about
    // 2147 mm.
    const auto mm = [](double v) { return static_cast<std::int32_t>(std::lround(v * 1e6)); };
    const auto shape = [](std::int32_t number, const DC_SHAPE& s) {
        // A failed assertion leaves only this lambda, not the test, which then goes on and is
        // reported as failed.
        ASSERT_TRUE(BoardDCodes().SetDCodeShape(number, s));
    };
    const auto open = [](int layer, int sublayer, std::uint8_t kind, std::int32_t number) {
        // Elements added afterwards go into the region opened here, so each change of shape, kind
        // or sub-layer needs another call. The D-code number is turned into a table index on the
        // way.
        OpenRegion({kUnselectedBank, layer, sublayer}, kind, BoardDCodes().GetDCodeIndex(number));
    };
    shape(10, MakeShape(kShapeRound, mm(0.2), 0));
    shape(11, MakeShape(kShapeRect, mm(1), mm(0.5), 30));
    DC_SHAPE thermal;
    THERMAL_PARAMS params;
    params.outer = mm(2);
    params.inner = mm(1.4);
    params.cutWidth = mm(0.3);
    params.cutCount = 4;
    params.angle = 45;
    // Rings of 2 mm outside and 1.4 mm inside with four cuts of 0.3 mm, turned by 45 degrees so
    // that a lost angle changes the covered area.
    MakeThermalShape(thermal, params);
    shape(12, thermal);
    const std::vector<lPOINT> triangle{{0, 0}, {mm(1), 0}, {0, mm(1.5)}};
    GroupListPtr outline(NewPolyGroup(new lPOLY(triangle.data(), 3)));
    shape(13, CustomShapeFromGroups("triangle", outline.get()));
    shape(14, MakeShape(kShapeOctagon, mm(1.2), 0));
    shape(15, MakeShape(kShapeObround, mm(0.8), mm(1.6), 90));

    SetLayerName(WritableLayerDesc(1), "top copper");
    WritableLayerDesc(1).cfg.type = 5;
    open(1, 1, kFlash, 11);
    ASSERT_TRUE(AddFlashElement({mm(2), mm(2)}));
    open(1, 1, kFlash, 12);
    ASSERT_TRUE(AddFlashElement({mm(5), mm(2)}));
    open(1, 1, kFlash, 13);
    ASSERT_TRUE(AddFlashElement({mm(8), mm(2)}));
    open(1, 1, kFlash, 14);
    ASSERT_TRUE(AddFlashElement({mm(11), mm(2)}));
    open(1, 1, kFlash, 15);
    ASSERT_TRUE(AddFlashElement({mm(14), mm(2)}));
    open(1, 1, kStraight, 10);
    ASSERT_TRUE(AddStraightElement({{0, 0}, {mm(20), 0}}));
    open(1, 1, kArc, 10);
    lARC arc = lARC::SetCircle({mm(10), mm(10)}, mm(3));
    ASSERT_TRUE(AddArcElement(arc));
    lPOLY_EDGE quarter({mm(20), mm(10)}, {mm(22.1213), mm(12.1213)}, {mm(20), mm(13)});
    quarter.NormalizeDirection();
    ASSERT_TRUE(AddArcElement(quarter));
    lPOLYGROUP* region = NewPolyGroup(new lPOLY(lRECT{0, mm(20), mm(10), mm(30)}));
    // The square of 100 mm² loses 4 mm² to the hole, so a dropped hole would be far above the area
    // tolerance.
    region->AddHole(new lPOLY(lRECT{mm(2), mm(22), mm(4), mm(24)}));
    open(1, 1, kRegionKind, 0);
    ASSERT_TRUE(AddRegionElement(region));
    // Clear: a pad and a region cut out of the big region.
    open(1, 2, kFlash, 10);
    // Sub-layer 2 is the clear one. The pad and the square after it both lie inside the big region
    // and beside its hole, so they really take copper away. The square alone removes 1 mm², which
    // the area comparison would miss if its polarity were lost.
    ASSERT_TRUE(AddFlashElement({mm(6), mm(26)}));
    open(1, 2, kRegionKind, 0);
    ASSERT_TRUE(AddRegionElement(NewPolyGroup(new lPOLY(lRECT{mm(7), mm(27), mm(8), mm(28)}))));
    // Two repeats in one another.
    PushBlockLevel({2, 1, mm(40), 0, {0, 0}}, NextGroupId());
    // The second push opens inside the first, so the draw is repeated 3 by 2 times at 5 and 6 mm,
    // and that block twice at 40 mm: twelve draws starting at x 30, 35, 40, 70, 75 and 80 in two
    // rows. Each push needs its own pop, or later elements would land in the repeat.
    PushBlockLevel({3, 2, mm(5), mm(6), {0, 0}}, NextGroupId());
    open(1, 1, kStraight, 10);
    ASSERT_TRUE(AddStraightElement({{mm(30), mm(30)}, {mm(33), mm(30)}}));
    PopBlockLevel();
    PopBlockLevel();

    SetLayerName(WritableLayerDesc(2), "rout");
    WritableLayerDesc(2).cfg.type = 139;
    // The tool has to exist before the path refers to it. For a routing path the region is opened
    // with the tool number itself, not with a D-code index.
    ASSERT_TRUE(DefineNCTool(BoardTools(), BoardDCodes(), {7, mm(2), kToolRout, {}}));
    OpenRegion({kUnselectedBank, 2, 1}, kRoutingPath, 7);
    // Three points, left open, are two edges, so the archive should hold two line records for this
    // layer.
    AddRecordToCurrentRegion(NewPathRecord({{0, 0}, {mm(50), 0}, {mm(50), mm(40)}}, 7));

    SetLayerName(WritableLayerDesc(3), "drill");
    WritableLayerDesc(3).cfg.type = 2;
    ASSERT_TRUE(DefineNCTool(BoardTools(), BoardDCodes(), {3, mm(0.8), kToolPlated, {}}));
    DC_SHAPE hole;
    // The drill shape is made from tool 3, so the flashes below are holes of that tool and not
    // plain round pads.
    MakeNShapeFromTool(GetNCTool(BoardTools(), 3), hole);
    shape(20, hole);
    open(3, 1, kFlash, 20);
    ASSERT_TRUE(AddFlashElement({mm(2), mm(2)}));
    ASSERT_TRUE(AddFlashElement({mm(5), mm(2)}));

    const std::vector<int> layers{1, 2, 3};
    Export(layers);
    ExpectArchiveHolds(layers);
    for (const auto& [layer, copy] : ImportBack(layers)) {
        ExpectSameLayer(layer, copy, true);
    }
    // The same archive is imported a second time, behind the copies from the loop, to look at the
    // repeats of layer 1 alone.
    const LAYER_CONTENT copy = Content(ImportBack({1}).at(1));
    std::vector<std::array<std::int32_t, 4>> grids = copy.grids;
    // Sorted to be free of the order in which the repeats are listed. Both levels must survive
    // with their counts and steps, not as twelve separate draws.
    std::sort(grids.begin(), grids.end());
    EXPECT_EQ(grids,
              (std::vector<std::array<std::int32_t, 4>>{{2, 1, mm(40), 0}, {3, 2, mm(5), mm(6)}}));
}

// The writer's files: layers of one board layer as one neutral layer,
// unused D-codes left out, element files and groups numbered in chain
// order, one group for blocks of one repeat, short arcs as straights, a
// routing path without polarity, a text's line feeds as TABs.
TEST_F(OdbExportTest, NeutralWriterFilesAndGroups) {
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 100000, 0)));
    // D11 is defined and used by no element, so that its absence from DCodes.txt can be checked
    // below.
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(11, MakeShape(kShapeSquare, 100000, 0)));
    const auto open = [](int layer, int sublayer, std::uint8_t kind) {
        OpenRegion({kUnselectedBank, layer, sublayer}, kind, BoardDCodes().GetDCodeIndex(10));
    };
    for (const int layer : {5, 6}) {
        // Layers 5 and 6 share one board layer number and are expected together under Layer5.
        // Their flashes sit at x 5000 and 6000 units, which tell them apart as 0.005 and 0.006 mm.
        WritableLayerDesc(layer).cfg.bnum = 3;
        open(layer, 1, kFlash);
        ASSERT_TRUE(AddFlashElement({layer * 1000, 0}));
    }
    // Layer 7: plain, a block, plain, and a second block of the same repeat:
    // element files 1 and 2, one group.
    open(7, 1, kFlash);
    ASSERT_TRUE(AddFlashElement({0, 0}));
    for (const int sublayer : {3, 7}) {
        // Each pass takes a new group id but the same counts and step, which is what should let
        // the writer join both blocks in one group.
        PushBlockLevel({2, 1, 1000000, 0, {0, 0}}, NextGroupId());
        open(7, sublayer, kStraight);
        ASSERT_TRUE(AddStraightElement({{0, 0}, {5000, 0}}));
        PopBlockLevel();
    }
    open(7, 5, kArc);
    // Clockwise about a unit's turn at radius 2: shorter than 4 units.
    lARC shortArc{{1, 2}, {2, 0}, {0, 0}, 2, 0};
    // Fills in the quadrant mask, since the arc was set up field by field. Its sweep of about 1.1
    // radians at radius 2 is a length near 2.2 units.
    shortArc.ComputeQuadrantMask();
    ASSERT_TRUE(AddArcElement(shortArc));
    // Layer 8: a routing path on a clear sub-layer.
    ASSERT_TRUE(DefineNCTool(BoardTools(), BoardDCodes(), {4, 500000, kToolRout, {}}));
    // Sub-layer 2 is clear, yet the line expected for this path further down carries no sign of
    // it.
    OpenRegion({kUnselectedBank, 8, 2}, kRoutingPath, 4);
    AddRecordToCurrentRegion(NewPathRecord({{0, 0}, {1000000, 0}}, 4));

    // Layer 9: a text block of two lines.
    REGION* block =
        NewTextBlock(*GetTargetSublayer(kUnselectedBank, 9, 1), BoardDCodes().GetDCodeIndex(10));
    auto& node = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
    // The line feed is there to be turned into a TAB, as the layer file keeps a text on a single
    // line.
    node.text = "two\nlines";
    node.fontName = "simplex";
    node.form.height = 2000000;
    node.form.angle = 90;

    CAMUserMessages messages("Exporting ODB++", false);
    NEUTRAL_WRITER writer(CurrentJob(), root + "/neutral", messages, {"Title", nullptr});
    writer.WriteNeutralFolder();
    const auto lines = [this](const std::string& file) {
        std::vector<std::string> result;
        std::string text = Read(root + "/neutral/" + file);
        std::size_t at = 0;
        while (at < text.size()) {
            // Lines end in CR LF, the last one included, so "a" and "b" come from a text with two
            // such ends.
            const std::size_t end = text.find("\r\n", at);
            result.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return result;
    };
    // Four layers, not five: 5 and 6 are written as one, followed by 7, 8 and 9.
    EXPECT_EQ(lines("Job.txt"), (std::vector<std::string>{"Version=1", "Name=Title", "Units=mm",
                                                          "NumberOfLayers=4"}));
    const std::vector<std::string> setup = lines("LayersSetup.txt");
    ASSERT_EQ(setup.size(), 4U);
    EXPECT_TRUE(setup[0].starts_with("L5, P, SIG, On, 000000, ")) << setup[0];
    // The diameter of 100000 units appears as 0.1 mm.
    EXPECT_EQ(lines("DCodes.txt"), (std::vector<std::string>{"D10, C, 0.00, 0.1, 0"}));
    EXPECT_EQ(lines("Layer5.txt"), (std::vector<std::string>{"Layer5.1.geom.txt"}));
    EXPECT_EQ(lines("Layer5.1.geom.txt"),
              (std::vector<std::string>{"1, Pad, D10, 0.005, 0", "2, Pad, D10, 0.006, 0"}));
    // The plain elements before and after the first block fall into two geometry files with the
    // group between them. In the group line the repeat of 2 by 1 with a step of 1000000 units
    // reads "2 1 1 0".
    EXPECT_EQ(lines("Layer7.txt"),
              (std::vector<std::string>{"Layer7.1.geom.txt", "Layer7.1.group.txt SAR 1 2 1 1 0",
                                        "Layer7.2.geom.txt"}));
    EXPECT_EQ(lines("Layer7.1.group.txt"), (std::vector<std::string>{"Layer7.1.group.1.geom.txt"}));
    // One draw from each of the two blocks, gathered in the single group.
    EXPECT_EQ(lines("Layer7.1.group.1.geom.txt").size(), 2U);
    // The short arc from (1, 2) to (2, 0) units comes out as a straight between the same ends, in
    // millimetres. Element numbers run on across layers: 1 and 2 were the pads of Layer5, this one
    // is 4 and the path on layer 8 is 7, which leaves 3, 5 and 6 for the pad and the two draws of
    // layer 7.
    EXPECT_EQ(lines("Layer7.2.geom.txt"),
              (std::vector<std::string>{"4, Straight, D10, 0.000001, 0.000002, 0.000002, 0"}));
    // Two blocks of the same repeat give one entry.
    EXPECT_EQ(lines("StepAndRepeat.txt").size(), 1U);
    EXPECT_EQ(lines("Layer8.1.geom.txt").front(), "7, Path, T4, 1, 0, P0, Open");
    // Number 1 went to the empty flush before the text.
    EXPECT_EQ(lines("Layer9.txt"),
              std::vector<std::string>{"Layer9.2.geom.txt Text \"simplex\" 2 N 90 two\tlines"});
}

// A failed export leaves no archive under the name, and what was there as
// it was; nothing is left beside it.
TEST_F(OdbExportTest, FailedExportLeavesTheTargetAlone) {
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 100000, 0)));
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
    ASSERT_TRUE(AddFlashElement({0, 0}));
    ODB_EXPORT_REQUEST request;
    request.layers.Set(1, true);
    // The parent folder does not exist. The export has to fail and must not create the folder on
    // its way.
    request.path = root + "/missing/out.tgz";
    EXPECT_FALSE(ExportOdbFile(CurrentJob(), request));
    EXPECT_FALSE(fs::exists(root + "/missing"));
    // A folder in the archive's place cannot be replaced.
    request.path = root + "/taken.tgz";
    // Writing a file below taken.tgz makes that name a folder with content, so a replacement
    // cannot succeed and any damage would show in the file.
    Write("taken.tgz/keep", "kept");
    EXPECT_FALSE(ExportOdbFile(CurrentJob(), request));
    EXPECT_EQ(Read(root + "/taken.tgz/keep"), "kept");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root)) {
        // Anything else in the scratch folder whose name starts like the target, such as a
        // temporary file beside it, would turn up in this list.
        if (entry.path().filename().string().starts_with("taken")) {
            names.push_back(entry.path().filename().string());
        }
    }
    EXPECT_EQ(names, std::vector<std::string>{"taken.tgz"});
    // Over an old archive the new one is in place whole.
    request.path = root + "/good.tgz";
    Write("good.tgz", "old");
    EXPECT_TRUE(ExportOdbFile(CurrentJob(), request)) << ::testing::PrintToString(TakeBoxes());
    // The old content was the word "old", in which no matrix could be found, so a readable archive
    // shows that the file was replaced.
    EXPECT_TRUE(CheckOdbArchive(request.path).readable);
}

} // namespace
} // namespace kv::odb_export_test
