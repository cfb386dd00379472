/*
 * Writes small IPC-2581 documents, imports them and compares the board with expected values.
 * Import puts the text into a file, runs the reader and keeps the message boxes, which Error then
 * searches. Placed flattens a layer's sub-layers, regions and step-and-repeat blocks into one list
 * for the tests to examine. JobState turns the job's tables into text, so that a refused import
 * can be shown to change nothing. The last tests need the samples folder and compare a Gerber job
 * with its own copy sent through IPC-2581, or import files that must be refused.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_properties.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_list.hpp"
#include "element_raster.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "gerber_fixture.hpp"
#include "io/ipc2581/ipc2581_import.hpp"
#include "io/open/open_file.hpp"
#include "ipc2581_writer.hpp"
#include "layer_content.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "test_fonts.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kv::ipc2581_import_test {
namespace {

using ipc2581_text::Document;
using ipc2581_text::IPC_WRITER;
using ipc2581_text::Step;

// Database units in a millimetre, so one unit is 1 nm.
constexpr std::int32_t kMm = 1000000;

// One element of a layer as the tests read it.
struct PLACED {
    std::uint8_t kind = 0;
    std::int32_t sublayer = 0;
    // Null where the region has no D-code, as with filled polygons; check it before reading the
    // shape.
    const DC_SHAPE* shape = nullptr;
    // Null for a text block, which is listed once as a whole and not stroke by stroke.
    const ELEMENT_RECORD* record = nullptr;
    // The grids of the blocks around it, outermost first.
    std::vector<std::array<std::int32_t, 4>> grids;
};

// Walks a region chain and goes down into step-and-repeat blocks, so an element inside a block is
// listed once with the block's grid and not once for each copy. The grids list works as a stack:
// it is pushed before the recursion and popped after it, and each listed element takes a copy of
// the stack as it stands.
void AddPlaced(std::vector<PLACED>& out, const REGION* chain, std::int32_t sublayer,
               std::vector<std::array<std::int32_t, 4>>& grids) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind == kStepRepeat) {
            const auto& grid = static_cast<const SR_NODE&>(*r->contents);
            grids.push_back({grid.xCount, grid.yCount, grid.xStep, grid.yStep});
            AddPlaced(out, grid.chain, sublayer, grids);
            grids.pop_back();
            continue;
        }
        // An index of kNoDCode or above has no entry in the table, so the lookup is skipped and
        // the shape stays null.
        const DC_SHAPE* shape =
            r->dcode < kNoDCode ? &BoardDCodes().Record(r->dcode).shape : nullptr;
        if (r->kind == kTextBlock) {
            out.push_back({r->kind, sublayer, shape, nullptr, grids});
            continue;
        }
        for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
            out.push_back({r->kind, sublayer, shape, e, grids});
        }
    }
}

// Every element of the layer, sub-layers in order, each group's records
// in the order they were added.
std::vector<PLACED> Placed(int layer) {
    std::vector<PLACED> out;
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
         s = s->next) {
        std::vector<std::array<std::int32_t, 4>> grids;
        std::vector<PLACED> one;
        AddPlaced(one, s->chain, s->number, grids);
        // The chains start with what was added last, so each sub-layer's list is appended
        // backwards. Reversing the whole result instead would also turn round the order of the
        // sub-layers.
        out.insert(out.end(), one.rbegin(), one.rend());
    }
    return out;
}

// For flashes only: the cast is unchecked, and a text block has no record at all.
lPOINT FlashAt(const PLACED& p) {
    return static_cast<const FLASH_RECORD*>(p.record)->point;
}

// The call wants a writable record and returns a pointer to the net word inside it. The word is
// only read here, so the const_cast changes nothing; the element must be of a kind that has a net
// word.
std::int32_t NetOf(const PLACED& p) {
    return *GetRecordNetWord(p.kind, const_cast<ELEMENT_RECORD*>(p.record));
}

std::string NetNameOf(const PLACED& p) {
    return FormatNetWord(NetOf(p));
}

// With target layer 1 these three take layers 1, 2 and 3 in this order. Those left without data
// may be closed up after the import, which is why some tests find other layers at 2 and 3.
const char* const kCopperLayers = "<Layer name=\"TOP\" layerFunction=\"SIGNAL\" side=\"TOP\"/>"
                                  "<Layer name=\"IN1\" layerFunction=\"CONDUCTOR\"/>"
                                  "<Layer name=\"BOT\" layerFunction=\"SIGNAL\" side=\"BOTTOM\"/>";

std::string Features(const std::string& layer, const std::string& sets) {
    return "<LayerFeature layerRef=\"" + layer + "\">" + sets + "</LayerFeature>";
}

// The extra text goes in before the Location, which is where the tests put an Xform. Coordinates
// are written with the six decimals of std::to_string, which in millimetres is just the database
// unit of 1 nm.
std::string PadAt(const std::string& id, double x, double y, const std::string& more = "") {
    return "<Pad>" + more + "<Location x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\"/><StandardPrimitiveRef id=\"" + id + "\"/></Pad>";
}

// The tables an import may touch, as a text to compare before and after.
std::string JobState() {
    std::string text = JobSummary();
    for (int layer = 1; layer <= 255; ++layer) {
        const LYDESC& desc = LayerDesc(layer);
        text += " " + std::to_string(desc.cfg.type) + "/" + std::to_string(desc.cfg.state);
    }
    text += "\npackages " + std::to_string(QXT::JobPackages().Count());
    text += " nets " + std::to_string(NetNames().Count());
    text += " blocks " + std::to_string(Board().blockStack.size());
    return text;
}

// Per layer: flash, draw, arc and region counts, the extent, and the nets
// of the flashes by place. Flashes of one aperture shape at one place count
// once: the import makes one D-code of equal shapes.
struct LAYER_FIGURES {
    // Indexed by the element's kind, from kFlash at 0 to kRegionKind at 3. Figures lets no higher
    // kind through, so four slots are enough.
    std::array<std::size_t, 4> counts{};
    lRECT extent{};
    std::set<std::tuple<std::int32_t, std::int32_t, std::string>> padNets;

    friend bool operator==(const LAYER_FIGURES&, const LAYER_FIGURES&) = default;
};

// The layer painted from its elements' own records and apertures on a grid
// of the extent, about 2,000 pixels along its longer side.
RASTER_ORACLE LayerRaster(int layer, const lRECT& extent) {
    // The longer side sets the pixel: an extent of 40 mm by 20 mm gives 40,000,000 / 2000 = 20,000
    // units, or 20 um, and the shorter side then takes about 1000 pixels.
    const double pixel = std::max(extent.maxx - extent.minx, extent.maxy - extent.miny) / 2000.0;
    RASTER_ORACLE raster(extent.minx, extent.miny, extent.maxx, extent.maxy, pixel);
    RasteriseLayerEntry(raster, BankLayerEntry(kUnselectedBank, layer));
    return raster;
}

// Pixels painted in one of the rasters of one grid but not in the other.
std::int64_t SymmetricDifference(const RASTER_ORACLE& a, const RASTER_ORACLE& b) {
    // Adds both counts and takes away the common pixels twice: with 10 and 8 painted and 7 in
    // common, 10 + 8 - 14 = 4 differ.
    return a.PaintedCount() + b.PaintedCount() - 2 * a.CommonCount(b);
}

// Gathers the figures that must survive the way through a file. Draws, arcs and regions are
// counted one by one, flashes by place and shape; kinds above kRegionKind, such as text blocks,
// are left out.
LAYER_FIGURES Figures(int layer) {
    LAYER_FIGURES figures;
    std::set<std::tuple<std::int32_t, std::int32_t, int, std::int32_t, std::int32_t, double>> pads;
    for (const PLACED& p : Placed(layer)) {
        if (p.kind == kFlash) {
            const lPOINT at = FlashAt(p);
            const DC_SHAPE& s = *p.shape;
            // The second part of the result is false when an equal flash is already in the set, so
            // a repeat adds 0 to the count. Its net still goes into padNets, where two nets at one
            // place stay visible.
            figures.counts[kFlash] +=
                pads.emplace(at.x, at.y, s.kind, s.x, s.y, s.rotation).second ? 1U : 0U;
            figures.padNets.emplace(at.x, at.y, NetNameOf(p));
        } else if (p.kind <= kRegionKind) {
            ++figures.counts[p.kind];
        }
    }
    figures.extent = GetLayerSetExtent(SingleLayerSet(layer), false, true);
    return figures;
}

class Ipc2581ImportTest : public GerberReaderTest {
protected:
    // The boxes are taken away after each import and replace the former ones, so Error speaks of
    // the latest import. An empty step name leaves the choice of step to the importer.
    bool Import(const std::string& text, int layer = 1, const std::string& step = "") {
        const bool ok = ImportIpc2581File(Write("board.xml", text), layer, {step});
        boxes = TakeBoxes();
        return ok;
    }
    // The error box's text after the file's path.
    std::string Error() const {
        const std::string prefix = "Error:\n" + root + "/board.xml:\n";
        for (const std::string& box : boxes) {
            if (box.starts_with(prefix)) {
                return box.substr(prefix.size());
            }
            // Some errors come without the file's path; then only the seven characters of the
            // heading and its line break are cut off.
            if (box.starts_with("Error:\n")) {
                return box.substr(7);
            }
        }
        return "(no error)";
    }

    std::vector<std::string> boxes;
};

TEST_F(Ipc2581ImportTest, LayersFromTheirDescriptions) {
    const std::string cad = std::string(kCopperLayers) +
                            "<Layer name=\"TOP\" layerFunction=\"PLANE\" polarity=\"NEGATIVE\"/>"
                            "<Layer name=\"P\" layerFunction=\"plane\" polarity=\"NEGATIVE\"/>"
                            "<Layer name=\"SMB\" layerFunction=\"SOLDERMASK\" side=\"BOTTOM\"/>"
                            "<Layer name=\"DOC\" layerFunction=\"DOCUMENT\" side=\"TOP\"/>"
                            "<Layer name=\"DOC2\" layerFunction=\"DOCUMENT\" side=\"BOTTOM\"/>" +
                            Step("s", "");
    // Numbering starts at the target layer 3. The repeated TOP takes no number, so BOT on 5 is
    // followed by P on 6, and the last description lands on 9.
    ASSERT_TRUE(Import(Document("", cad), 3)) << Error();
    // The second description of TOP is ignored; an unknown function is 33
    // on either side.
    const struct {
        int layer;
        const char* name;
        int type;
        bool negative;
    } expected[] = {{3, "TOP", 5, false},  {4, "IN1", 0, false},  {5, "BOT", 6, false},
                    {6, "P", 36, true},    {7, "SMB", 10, false}, {8, "DOC", 33, false},
                    {9, "DOC2", 33, false}};
    for (const auto& e : expected) {
        EXPECT_EQ(LayerDesc(e.layer).name, e.name);
        EXPECT_EQ(LayerDesc(e.layer).cfg.type, e.type) << e.name;
        EXPECT_EQ((LayerDesc(e.layer).cfg.state & kLayerNegative) != 0, e.negative) << e.name;
    }
    // The seven descriptions fill layers 3 to 9. The two layers after them share one name, so
    // neither has been described.
    EXPECT_EQ(LayerDesc(10).name, LayerDesc(11).name);
}

// Layer A takes 255, the repeated A takes no number, and B would need 256. The first box reports
// that number, a later one gives the error, and the job must be as it was before.
TEST_F(Ipc2581ImportTest, TooManyLayersAfterTheLastNumber) {
    const std::string cad = "<Layer name=\"A\" layerFunction=\"SIGNAL\"/><Layer name=\"A\"/>"
                            "<Layer name=\"B\" layerFunction=\"SIGNAL\"/>" +
                            Step("s", "");
    const std::string before = JobState();
    EXPECT_FALSE(Import(Document("", cad), 255));
    ASSERT_GE(boxes.size(), 2U);
    EXPECT_NE(boxes[0].find("Invalid layer number: 256"), std::string::npos) << boxes[0];
    EXPECT_EQ(Error(), "Too many layers");
    EXPECT_EQ(JobState(), before);
}

// Each dictionary entry and the D-code its pad gets.
TEST_F(Ipc2581ImportTest, Apertures) {
    // Each row gives an entry, an optional Xform, the letter of the expected shape and its two
    // sizes in database units; with an error text the letter and sizes are not read. What the
    // second size holds depends on the shape: for the round donut it is the hole, 500,000, and for
    // the round thermal the gap, 300,000. A rectangle of height 0 is taken as a square of its
    // width.
    const struct {
        const char* entry;
        const char* xform;
        char letter;
        std::int32_t x;
        std::int32_t y;
        const char* error;
    } cases[] = {
        {"<RectCenter width=\"1\" height=\"1\"/>", "", 'S', kMm, 0, nullptr},
        {"<RectCenter width=\"1\" height=\"0\"/>", "", 'S', kMm, 0, nullptr},
        {"<RectCenter width=\"2\" height=\"1\"/>", "", 'R', 2 * kMm, kMm, nullptr},
        // Turned by a quarter turn: the sides exchanged, made once.
        {"<RectCenter width=\"2\" height=\"1\"/>", "<Xform rotation=\"90\"/>", 'R', kMm, 2 * kMm,
         nullptr},
        {"<Circle diameter=\"0.5\"/>", "<Xform rotation=\"90\"/>", 'C', kMm / 2, 0, nullptr},
        {"<Oval width=\"2\" height=\"1\"/>", "", 'O', 2 * kMm, kMm, nullptr},
        {"<RectRound width=\"2\" height=\"1\" radius=\"0.2\" upperRight=\"true\" "
         "upperLeft=\"true\" lowerRight=\"true\" lowerLeft=\"true\"/>",
         "", 'Q', 2 * kMm, kMm, nullptr},
        {"<RectRound width=\"2\" height=\"1\" radius=\"0.2\" upperRight=\"true\" "
         "upperLeft=\"true\" lowerRight=\"true\"/>",
         "", '?', 0, 0, "Unsupported RectRound type"},
        {"<RectRound width=\"2\" height=\"1\" radius=\"0.2\"/>", "", '?', 0, 0,
         "Unsupported RectRound type"},
        {"<Donut shape=\"ROUND\" outerDiameter=\"1.0\" innerDiameter=\"0.5\"/>", "", 'C', kMm,
         kMm / 2, nullptr},
        {"<Donut shape=\"round\" outerDiameter=\"1.0\" innerDiameter=\"0.5\"/>", "", '?', 0, 0,
         "Uknown Donut shape: round"},
        {"<Donut shape=\"SQUARE\" outerDiameter=\"1.0\" innerDiameter=\"0.5\"/>", "", 'M', kMm, kMm,
         nullptr},
        {"<Diamond width=\"1\" height=\"1\"/>", "", 'D', kMm, 0, nullptr},
        {"<Diamond width=\"2\" height=\"1\"/>", "", 'M', 2 * kMm, kMm, nullptr},
        {"<Thermal shape=\"ROUND\" outerDiameter=\"2\" innerDiameter=\"1.5\" gap=\"0.3\" "
         "spokeStartAngle=\"45\"/>",
         "", 'H', 2 * kMm, 300000, nullptr},
        {"<Thermal shape=\"SQUARE\" outerDiameter=\"2\" innerDiameter=\"1.5\" gap=\"0.3\" "
         "spokeStartAngle=\"0\" spokeCount=\"3\"/>",
         "", 'M', 2 * kMm, 2 * kMm, nullptr},
        {"<Thermal shape=\"STAR\" outerDiameter=\"2\" innerDiameter=\"1.5\" gap=\"0.3\" "
         "spokeStartAngle=\"0\"/>",
         "", '?', 0, 0, "Unknown shape for Thermal: STAR"},
        {"<Butterfly shape=\"ROUND\" diameter=\"1\"/>", "", 'T', kMm, 4, nullptr},
        {"<Octagon length=\"1\"/>", "", 'M', kMm, kMm, nullptr},
        {"<Triangle base=\"1\" height=\"2\"/>", "", 'M', kMm, 2 * kMm, nullptr},
        {"<RectCham width=\"2\" height=\"1\" chamfer=\"0\"/>", "", 'R', 2 * kMm, kMm, nullptr},
        {"<RectCham width=\"2\" height=\"2\" chamfer=\"0.2\" upperRight=\"true\"/>", "", 'M',
         2 * kMm, 2 * kMm, nullptr},
        {"<Moire diameter=\"2\" ringWidth=\"0.1\" ringGap=\"0.4\" lineWidth=\"0.1\" "
         "lineAngle=\"0\"/>",
         "", 'M', 2 * kMm + kMm / 10, 2 * kMm + kMm / 10, nullptr},
        {"<Moire diameter=\"0\" ringWidth=\"0.1\" ringGap=\"0.4\" lineWidth=\"0.1\" "
         "lineAngle=\"0\"/>",
         "", '?', 0, 0, "Moire: diameter cannot be 0"},
        {"<Spiral turns=\"2\"/>", "", '?', 0, 0, "Unknown EntryStandard: Spiral"},
        {"<Circle/>", "", '?', 0, 0, "Expecting \"diameter\""},
    };
    for (const auto& c : cases) {
        // A new job for each row, so the D-code count taken next is the count before this import
        // and a shape of an earlier row cannot be reused.
        JobScope job;
        const std::int32_t dcodes = BoardDCodes().Count();
        const std::string content = std::string("<DictionaryStandard><EntryStandard id=\"A\">") +
                                    c.entry + "</EntryStandard></DictionaryStandard>";
        // Two pads use the same entry 5 mm apart, which gives the shape a chance to be made twice.
        const std::string cad =
            std::string(kCopperLayers) +
            Step("s", Features("TOP", "<Set>" + PadAt("A", 0, 0, c.xform) +
                                          PadAt("A", 5, 0, c.xform) + "</Set>"));
        const bool ok = Import(Document(content, cad));
        if (c.error != nullptr) {
            EXPECT_FALSE(ok) << c.entry;
            EXPECT_EQ(Error(), c.error);
            // An entry that is refused must not leave a D-code behind, even when others were read
            // before it.
            EXPECT_EQ(BoardDCodes().Count(), dcodes) << c.entry;
            continue;
        }
        ASSERT_TRUE(ok) << c.entry << ": " << Error();
        const std::vector<PLACED> placed = Placed(1);
        ASSERT_EQ(placed.size(), 2U) << c.entry;
        // One D-code for both pads, also when turned.
        EXPECT_EQ(placed[0].shape, placed[1].shape);
        const DC_SHAPE& shape = *placed[0].shape;
        EXPECT_EQ(ShapeKindLetter(shape.kind), c.letter) << c.entry;
        // Shapes with the letter M are compared within 2 units and the others exactly. The first
        // Moire, for example, is expected at 2,000,000 + 100,000 = 2,100,000 in both directions.
        if (c.letter != 'M') {
            EXPECT_EQ(shape.x, c.x) << c.entry;
            EXPECT_EQ(shape.y, c.y) << c.entry;
        } else {
            EXPECT_NEAR(shape.x, c.x, 2) << c.entry;
            EXPECT_NEAR(shape.y, c.y, 2) << c.entry;
        }
    }
}

// Each dictionary states its own units: the line width of 0.01 inch is 0.254 mm or 254,000 units,
// while the circle's diameter of 1 is a millimetre. Reading either with the other's units would be
// off by a factor of 25.4.
TEST_F(Ipc2581ImportTest, LineWidthsHolesAndDictionaryUnits) {
    // Line widths in inches, standard primitives in millimetres; a line of
    // width 0 draws with the zero-size filled-polygon D-code.
    const std::string content =
        "<DictionaryLineDesc units=\"INCH\"><EntryLineDesc id=\"L\"><LineDesc lineWidth=\"0.01\" "
        "lineEnd=\"ROUND\"/></EntryLineDesc><EntryLineDesc id=\"Z\"><LineDesc lineWidth=\"0\" "
        "lineEnd=\"round\"/></EntryLineDesc></DictionaryLineDesc>"
        "<DictionaryStandard units=\"MILLIMETER\"><EntryStandard id=\"C\"><Circle "
        "diameter=\"1\"/></EntryStandard></DictionaryStandard>";
    // Left open, so that each use can add its own line description and the closing tag.
    const std::string line = "<Line startX=\"0\" startY=\"0\" endX=\"1\" endY=\"0\">";
    const std::string sets = "<Set><Features>" + line + "<LineDescRef id=\"L\"/></Line>" + line +
                             "<LineDescRef id=\"Z\"/></Line></Features>" + PadAt("C", 3, 3) +
                             "<Hole x=\"1\" y=\"1\" diameter=\"0.3\" platingStatus=\"PLATED\"/>"
                             "<Hole x=\"2\" y=\"1\" diameter=\"0.3\" platingStatus=\"PLATED\"/>"
                             "<Hole x=\"3\" y=\"1\" diameter=\"0.3\" platingStatus=\"VIA\"/></Set>";
    ASSERT_TRUE(
        Import(Document(content, std::string(kCopperLayers) + Step("s", Features("TOP", sets)))))
        << Error();
    std::vector<const DC_SHAPE*> lines;
    std::vector<const DC_SHAPE*> holes;
    const DC_SHAPE* pad = nullptr;
    for (const PLACED& p : Placed(1)) {
        // Draws are told by their kind. Holes and pads are both flashes, so what parts them is the
        // aperture: a tool for a hole, anything else for the pad.
        if (p.kind == kStraight) {
            lines.push_back(p.shape);
        } else if (p.shape->kind == kShapeTool) {
            holes.push_back(p.shape);
        } else {
            pad = p.shape;
        }
    }
    // By ascending D-code index: the filled-polygon one is made first.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0]->kind, kShapePolygon);
    EXPECT_EQ(lines[1]->x, 254000);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->x, kMm);
    ASSERT_EQ(holes.size(), 3U);
    // Comparing the pointers compares the D-codes. The two plated holes of 0.3 mm share one tool,
    // while the via of the same diameter gets its own, so the plating is part of what makes tools
    // equal.
    EXPECT_EQ(holes[0], holes[1]);
    EXPECT_NE(holes[0], holes[2]);
    EXPECT_EQ(holes[2]->x, holes[0]->x);
}

// The errors of the reader's parts, each from a small document: the job's
// tables, packages and elements stay as they were.
TEST_F(Ipc2581ImportTest, ErrorsLeaveTheJobAsItWas) {
    const std::string layers = kCopperLayers;
    const std::string good = Document("", layers + Step("s", ""));
    // Puts a body into the step s, the one the import below asks for by name.
    const auto withStep = [&](const std::string& body, const std::string& content = "") {
        return Document(content, layers + Step("s", body));
    };
    // Goes one level deeper, into a Set on TOP with the net N1. The failing documents thus name a
    // net that the job does not have yet, and the net count in JobState would show it if it
    // stayed.
    const auto inSet = [&](const std::string& set, const std::string& content = "") {
        return withStep(Features("TOP", "<Set net=\"N1\">" + set + "</Set>"), content);
    };
    const std::string circle =
        "<DictionaryStandard><EntryStandard id=\"C\"><Circle diameter=\"1\"/></EntryStandard>"
        "</DictionaryStandard>";
    // The texts fail at different depths, from broken XML down to a single attribute, and some
    // only after a pad was read. Repeats multiply through nested steps: u is repeated 1000 * 1000
    // times in t, which just meets the limit of 1,000,000, and the three copies of t in s bring it
    // to 3,000,000.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"<?xml version=\"1.0\"?><IPC-2581><Ecad>", "XML parsing error: Start-end tags mismatch"},
        {"<?xml version=\"1.0\"?><Other/>", "This file not an IPC-2581 file"},
        {"<IPC-2581/>", "Missing Ecad"},
        {"<IPC-2581><Ecad><CadHeader units=\"INCH\"/></Ecad></IPC-2581>", "Missing CadData"},
        {"<IPC-2581><Ecad><CadData/></Ecad></IPC-2581>", "Missing CadHeader"},
        {"<IPC-2581><Ecad><CadHeader/><CadData/></Ecad></IPC-2581>", "Missing units"},
        {Document("", layers, "MM"), "Unknown units: MM"},
        {Document("", layers), "There are no steps in the file"},
        {withStep(Features("NONE", "")), "Unknown layer name: \"NONE\""},
        {inSet("<Features><Line startX=\"0\" startY=\"0\" endX=\"1\" endY=\"0\"><LineDesc "
               "lineWidth=\"0.1\" lineEnd=\"SQUARE\"/></Line></Features>"),
         "Unknown lineEnd: SQUARE"},
        {inSet("<Features><Line startX=\"0\" startY=\"0\" endX=\"1\" endY=\"0\"><LineDescRef "
               "id=\"X\"/></Line></Features>"),
         "Can't find LineDescRef X"},
        {inSet(PadAt("X", 0, 0)), "Can't find StandardPrimitiveRef: X"},
        {inSet("<Pad><UserPrimitiveRef id=\"U\"/></Pad>"), "Can't find UserPrimitiveRef: U"},
        {inSet("<Pad><Location x=\"0\" y=\"0\"/></Pad>"), "Cannot determine shape for Pad"},
        {inSet("<Features><Bezier/></Features>"), "Unknown Features item Bezier"},
        {inSet("<Features><UserSpecial><Circle diameter=\"1\"/></UserSpecial></Features>"),
         "Unknown UserSpecial item: Circle"},
        {inSet("<Hole x=\"0\" y=\"0\" diameter=\"1\" platingStatus=\"HALF\"/>"),
         "Unknown platingStatus: HALF"},
        {inSet("<Features><Contour><Polygon><PolyStepSegment x=\"1\" "
               "y=\"1\"/></Polygon></Contour></Features>"),
         "Missing PolyBegin"},
        {inSet(PadAt("C", 1, 1) +
                   "<Features><Line startX=\"0\" startY=\"0\" endX=\"1\">"
                   "<LineDesc lineWidth=\"0.1\" lineEnd=\"ROUND\"/></Line></Features>",
               circle),
         "Expecting \"endY\""},
        {withStep("<PadStack><Via/></PadStack>"), "Cannot determine shape for Via"},
        {withStep("<PadStack><Via><StandardPrimitiveRef id=\"C\"/></Via></PadStack>", circle),
         "Unknown PadStack item: Via"},
        {withStep("<Package name=\"P\"><Outline><Polygon><PolyBegin x=\"0\" y=\"0\"/>"
                  "<PolyStepSegment x=\"1\" y=\"0\"/><PolyStepSegment x=\"1\" y=\"1\"/>"
                  "<PolyStepSegment x=\"0\" y=\"0\"/></Polygon></Outline><Pin/></Package>"),
         "Package P: no pin number or name"},
        {withStep("<StepRepeat stepRef=\"s\" x=\"0\" y=\"0\" dx=\"1\" dy=\"1\" nx=\"2\" ny=\"1\" "
                  "angle=\"0\"/>"),
         "Step \"s\" repeats itself"},
        {withStep("<StepRepeat stepRef=\"t\" x=\"0\" y=\"0\" dx=\"0\" dy=\"0\" nx=\"1\" ny=\"1\" "
                  "angle=\"0\"/>"),
         "Unknown step: t"},
        {Document(circle,
                  layers +
                      Step("s", "<StepRepeat stepRef=\"t\" x=\"0\" y=\"0\" dx=\"1\" "
                                "dy=\"1\" nx=\"3\" ny=\"1\" angle=\"0\"/>") +
                      Step("t", "<StepRepeat stepRef=\"u\" x=\"0\" y=\"0\" dx=\"1\" dy=\"0\" "
                                "nx=\"1000\" ny=\"1000\" angle=\"0\"/>") +
                      Step("u", Features("TOP", "<Set>" + PadAt("C", 0, 0) + "</Set>"))),
         "Step \"u\" is repeated to more than 1000000 copies"},
        {withStep("<StepRepeat stepRef=\"t\" x=\"0\" y=\"0\" dx=\"0\" dy=\"1\" nx=\"3\" ny=\"1\" "
                  "angle=\"0\"/>"),
         "Step and repeat with zero offset"},
    };
    // Something on the board already, which must stay.
    ASSERT_TRUE(Import(
        withStep(Features("TOP", "<Set net=\"OLD\">" + PadAt("C", 9, 9) + "</Set>"), circle)))
        << Error();
    // Taken after the good import, so the comparison also shows that the failures leave its layers
    // and its net OLD in place.
    const std::string before = JobState();
    for (const auto& c : cases) {
        // Target layer 4 keeps clear of the layers 1 to 3 used above, and naming the step avoids
        // the box that asks for one when a document has several.
        EXPECT_FALSE(Import(c.text, 4, "s")) << c.error;
        EXPECT_EQ(Error(), c.error) << ::testing::PrintToString(boxes);
        // The same text is compared after each failure, so changes cannot add up unseen from one
        // case to the next.
        EXPECT_EQ(JobState(), before) << c.error;
    }
    // A following good import works.
    EXPECT_TRUE(Import(good, 4)) << Error();
}

const char* const kDictionary =
    "<DictionaryLineDesc><EntryLineDesc id=\"L\"><LineDesc lineWidth=\"0.1\" "
    "lineEnd=\"ROUND\"/></EntryLineDesc></DictionaryLineDesc>"
    "<DictionaryStandard><EntryStandard id=\"C\"><Circle diameter=\"1\"/></EntryStandard>"
    "<EntryStandard id=\"R\"><RectCenter width=\"2\" height=\"1\"/></EntryStandard>"
    "</DictionaryStandard>";

// Takes the coordinates as text, so a test can write more digits than std::to_string keeps:
// 0.00000049 would come out as 0.000000 and the rounding could not be tested.
std::string Line(const std::string& x1, const std::string& y1, const std::string& x2,
                 const std::string& y2) {
    return "<Line startX=\"" + x1 + "\" startY=\"" + y1 + "\" endX=\"" + x2 + "\" endY=\"" + y2 +
           "\"><LineDescRef id=\"L\"/></Line>";
}

// The last segment returns to the start, so the outline is closed in the file itself. The tag lets
// the same square serve as a polygon or as a cutout of a profile.
std::string Square(double x, double y, double side, const std::string& tag = "Polygon") {
    const auto p = [](double px, double py) {
        return "x=\"" + std::to_string(px) + "\" y=\"" + std::to_string(py) + "\"";
    };
    return "<" + tag + "><PolyBegin " + p(x, y) + "/><PolyStepSegment " + p(x + side, y) +
           "/><PolyStepSegment " + p(x + side, y + side) + "/><PolyStepSegment " + p(x, y + side) +
           "/><PolyStepSegment " + p(x, y) + "/></" + tag + ">";
}

TEST_F(Ipc2581ImportTest, SetsFeaturesPadsAndNets) {
    // The Text feature comes out in the font ODB Standard, so the font file is written before the
    // import runs.
    const TEST_FONT_FOLDER fonts;
    fonts.Write("odb", StandardFont(EveryCharacterGlyphs()));
    const std::string sets =
        // Lengths round half away from zero at the database unit (1 nm).
        "<Set net=\"N1\"><Features>" + Line("-0.0000005", "0", "0.00000049", "1") +
        "</Features></Set>"
        // A negative Set with the same aperture goes to a scratch level above.
        "<Set polarity=\"NEGATIVE\" net=\"No Net\"><Features>" +
        Line("0", "2", "1", "2") +
        "</Features></Set>"
        // Location and Xform after the geometry apply to all of it; the
        // location turns with the feature.
        "<Set net=\"7\"><Features><Circle diameter=\"1\"/><Location x=\"1\" y=\"0\"/>"
        "<Xform rotation=\"90\"/></Features>"
        // An arc whose ends meet is a full circle; a zero-length line leaves nothing.
        "<Features><Arc startX=\"3\" startY=\"0\" endX=\"3\" endY=\"0\" centerX=\"2\" "
        "centerY=\"0\"><LineDescRef id=\"L\"/></Arc>" +
        Line("5", "5", "5", "5") +
        "<Text textString=\"AB\" lowerLeftX=\"0\" lowerLeftY=\"10\" upperRightX=\"4\" "
        "upperRightY=\"12\"/></Features>"
        // The second pad at the same place is the first.
        + PadAt("C", 7, 7) + PadAt("C", 7, 7) + "</Set><Set net=\"N2\">" + PadAt("C", 7, 7) +
        "</Set>";
    ASSERT_TRUE(Import(
        Document(kDictionary, std::string(kCopperLayers) + Step("s", Features("TOP", sets)))))
        << Error();
    const std::vector<PLACED> placed = Placed(1);
    std::vector<const PLACED*> lines;
    std::vector<const PLACED*> flashes;
    const PLACED* circle = nullptr;
    const PLACED* arc = nullptr;
    int texts = 0;
    // Sorts the elements by kind. The pointers stay good because the list of placed elements is
    // not changed afterwards; for the circle and the arc a later element would replace an earlier
    // one, so the test has just one of each.
    for (const PLACED& p : placed) {
        switch (p.kind) {
        case kStraight:
            lines.push_back(&p);
            break;
        case kFlash:
            flashes.push_back(&p);
            break;
        case kRegionKind:
            circle = &p;
            break;
        case kArc:
            arc = &p;
            break;
        default:
            texts += p.kind == kTextBlock ? 1 : 0;
            break;
        }
    }
    // Three lines were written, but the one from (5, 5) to (5, 5) has no length and is dropped.
    ASSERT_EQ(lines.size(), 2U);
    // -0.0000005 mm is half a unit and rounds away from zero to -1, while 0.00000049 mm is 0.49 of
    // a unit and rounds to 0.
    EXPECT_EQ(static_cast<const STRAIGHT_RECORD*>(lines[0]->record)->segment,
              (END_PTS{{-1, 0}, {0, kMm}}));
    EXPECT_EQ(NetNameOf(*lines[0]), "N1");
    // The negative line must lie above the first and on an even sub-layer, the scratch level, or
    // it would not clear what was drawn before it.
    EXPECT_GT(lines[1]->sublayer, lines[0]->sublayer);
    EXPECT_EQ(lines[1]->sublayer % 2, 0);
    // The text No Net is not stored as a name; it gives the reserved word for no net.
    EXPECT_EQ(NetOf(*lines[1]), kNoNet);
    ASSERT_NE(circle, nullptr);
    // Filled polygons carry no aperture.
    EXPECT_EQ(circle->shape, nullptr);
    const lPOLYGROUP& group = static_cast<const REGION_RECORD*>(circle->record)->group;
    // The location (1, 0) turned by 90 degrees is (0, 1), so the circle's centre lies 1 mm up the
    // y axis. Had the location been left unturned, it would be at (1 mm, 0).
    EXPECT_EQ(group.BoxCentre(), (lPOINT{0, kMm}));
    EXPECT_EQ(NetNameOf(*circle), "7");
    ASSERT_NE(arc, nullptr);
    const lARC& full = static_cast<const ARC_RECORD*>(arc->record)->arc;
    EXPECT_EQ(full.mask, kFullCircleMask);
    // The arc starts at (3, 0) around the centre (2, 0), hence a radius of 1 mm.
    EXPECT_EQ(full.radius, kMm);
    EXPECT_EQ(texts, 1);
    // Three pads were written at (7, 7), two on net 7 and one on N2, and a single flash is left.
    ASSERT_EQ(flashes.size(), 1U);
    EXPECT_EQ(FlashAt(*flashes[0]), (lPOINT{7 * kMm, 7 * kMm}));
    // The net of the later Set lands on the one pad.
    EXPECT_EQ(NetNameOf(*flashes[0]), "N2");
    // The text block is 2 mm high and its bottom on the box's lower left.
    const LAYER_CONTENT content = Content(1);
    ASSERT_EQ(content.texts.size(), 1U);
    const lRECT box = content.texts[0].second;
    EXPECT_NEAR(box.maxy - box.miny, 2 * kMm, 2);
    EXPECT_NEAR(box.miny, 10 * kMm, 2);
    EXPECT_EQ(content.texts[0].first->fontName, "ODB Standard");
}

// Follows one step's pad stacks, package and components to the layers and tables they create. The
// names differ in case on purpose: the component asks for soic and the package is called SOIC.
TEST_F(Ipc2581ImportTest, PadStacksPackagesAndComponents) {
    const std::string outline = "<Outline>" + Square(-1, -1, 2) + "</Outline>";
    const auto pin = [](const std::string& attributes, double x) {
        return "<Pin " + attributes + "><Location x=\"" + std::to_string(x) +
               "\" y=\"0\"/><StandardPrimitiveRef id=\"C\"/></Pin>";
    };
    const std::string body =
        "<PadStack net=\"GND\"><LayerHole x=\"1\" y=\"1\" diameter=\"0.3\" "
        "platingStatus=\"PLATED\"><Span fromLayer=\"TOP\" toLayer=\"BOT\"/></LayerHole>"
        "<LayerPad layerRef=\"TOP\"><Location x=\"1\" y=\"1\"/><StandardPrimitiveRef "
        "id=\"C\"/><PinRef componentRef=\"U1\" pin=\"3\"/></LayerPad></PadStack>"
        "<PadStack><LayerHole x=\"2\" y=\"1\" diameter=\"0.2\" platingStatus=\"VIA\">"
        "<Span fromLayer=\"IN1\" toLayer=\"BOT\"/></LayerHole></PadStack>"
        "<Package name=\"SOIC\">" +
        outline + pin("number=\"3\"", 3) + pin("number=\"1\"", 1) + pin("number=\"2\"", 2) +
        pin("number=\"1.0\"", 1.5) + pin("name=\"GND\"", 4) +
        "</Package>"
        "<Component refDes=\"U1\" packageRef=\"soic\" layerRef=\"BOT\"><Xform "
        "rotation=\"90\" mirror=\"true\"/><Location x=\"5\" y=\"6\"/></Component>"
        "<Component refDes=\"X1\" packageRef=\"MISSING\" layerRef=\"TOP\"/>"
        "<Component refDes=\"X2\" packageRef=\"missing\" layerRef=\"TOP\"/>";
    const std::string bom =
        "<Bom><BomItem packageRef=\"SOIC\" OEMDesignNumberRef=\"MFR:PN-1\"/></Bom>";
    // The list may already hold packages, so the new ones are found by their offset from this
    // count.
    const std::int32_t packagesBefore = QXT::JobPackages().Count();
    ASSERT_TRUE(Import(
        Document(kDictionary, std::string(kCopperLayers) + Step("s", body), "MILLIMETER", bom)))
        << Error();
    // Layers: TOP, IN1, BOT, then those the data made in order of use;
    // the empty IN1 and BOT are compacted away.
    EXPECT_EQ(LayerDesc(2).name, "Drill Through");
    EXPECT_EQ(LayerDesc(2).cfg.type, 2);
    EXPECT_EQ(LayerDesc(3).name, "Via (IN1-BOT)");
    EXPECT_EQ(LayerDesc(3).cfg.type, 3);
    // The component on BOT comes first in the file, so its layer is made before the one for the
    // top.
    EXPECT_EQ(LayerDesc(4).name, "Bot Components");
    EXPECT_EQ(LayerDesc(4).cfg.type, 149);
    EXPECT_EQ(LayerDesc(5).name, "Top Components");
    const std::vector<PLACED> drill = Placed(2);
    ASSERT_EQ(drill.size(), 1U);
    // The hole itself states no net; it takes the one of its pad stack.
    EXPECT_EQ(NetNameOf(drill[0]), "GND");
    const std::vector<PLACED> top = Placed(1);
    ASSERT_EQ(top.size(), 1U);
    const auto* flash = static_cast<const FLASH_RECORD*>(top[0].record);
    // The PinRef of the pad becomes the flash's component properties.
    EXPECT_EQ(GetComponentNameAndPin(Board().properties, flash->props),
              (std::pair<std::string, std::string>{"U1", "3"}));

    QXT::PackageList& packages = QXT::JobPackages();
    // SOIC and one entry for the unknown package. X1 and X2 write its name in different case and
    // still share that entry, which is made although no package of that name was described.
    ASSERT_EQ(packages.Count(), packagesBefore + 2);
    const QXT::PackageInfo& soic = packages[packagesBefore];
    EXPECT_EQ(soic.name, "SOIC");
    // The bill of materials gives MFR:PN-1, and the part after the colon is kept as the part
    // number.
    EXPECT_EQ(soic.manufacturerPartNumber, "PN-1");
    // Five pins were written in the order 3, 1, 2, 1.0, GND. The number 1.0 counts as 1 and
    // replaces the earlier pin, and the rest are sorted by number with the named pin last.
    EXPECT_EQ(QXT::PinNames(soic), (std::vector<std::string>{"1", "2", "3", "GND"}));
    // Pin 1 is the later one, at 1.5 mm.
    EXPECT_NEAR(QXT::PinCentres(soic)[0].centre.x, 1.5 * kMm, 2);
    EXPECT_EQ(packages[packagesBefore + 1].name, "MISSING");

    const std::vector<PLACED> bottom = Placed(4);
    ASSERT_EQ(bottom.size(), 1U);
    const QXT::ComponentInfo& u1 =
        *static_cast<const COMPONENT_RECORD*>(bottom[0].record)->component;
    EXPECT_EQ(u1.refDesignator, "U1");
    // The component refers to its package by the index in the job's list, so the number holds only
    // as long as the packages before it stay.
    EXPECT_EQ(u1.packageId, static_cast<std::uint32_t>(packagesBefore));
    // The Location is not turned by the Xform here, unlike that of a feature: the centre stays at
    // (5, 6), and rotation and mirroring are kept as separate values.
    EXPECT_EQ(u1.center, (lPOINT{5 * kMm, 6 * kMm}));
    EXPECT_EQ(u1.ccwDegrees, 90);
    EXPECT_TRUE(u1.mirrorX);
    const std::vector<PLACED> topComponents = Placed(5);
    ASSERT_EQ(topComponents.size(), 2U);
    for (const PLACED& p : topComponents) {
        EXPECT_EQ(static_cast<const COMPONENT_RECORD*>(p.record)->component->packageId,
                  static_cast<std::uint32_t>(packagesBefore + 1));
    }
}

// Checks placements through nested steps: where the pads land, which of them sit in a block with a
// grid, and how the profile comes along with its step.
TEST_F(Ipc2581ImportTest, StepRepeatsDatumAndProfile) {
    const std::string pad = Features("TOP", "<Set>" + PadAt("C", 5, 5) + "</Set>");
    const auto repeat = [](const std::string& ref, const std::string& attributes) {
        return "<StepRepeat stepRef=\"" + ref + "\" " + attributes + "/>";
    };
    // The panel places board twice, as a row of three and alone, and places turned once, which in
    // turn repeats leaf twice along its x axis. The board's datum (5, 5) is also where its pad
    // lies, so the pad lands right on each placement's x and y. A repeat of a single copy makes no
    // block, hence no grid.
    const std::string steps =
        Step("panel",
             repeat("board", "x=\"100\" y=\"0\" dx=\"10\" dy=\"0\" nx=\"3\" ny=\"1\" angle=\"0\"") +
                 repeat("board",
                        "x=\"0\" y=\"100\" dx=\"10\" dy=\"0\" nx=\"1\" ny=\"1\" angle=\"0\"") +
                 repeat("turned", "x=\"0\" y=\"0\" dx=\"0\" dy=\"0\" angle=\"90\"")) +
        Step("board", "<Datum x=\"5\" y=\"5\"/>" + pad + "<Profile>" + Square(0, 0, 10) +
                          Square(2, 2, 1, "Cutout") + "</Profile>") +
        Step("turned",
             repeat("leaf", "x=\"0\" y=\"0\" dx=\"10\" dy=\"0\" nx=\"2\" ny=\"1\" angle=\"90\"")) +
        Step("leaf", Features("TOP", "<Set>" + PadAt("R", 1, 0) + "</Set>"));
    ASSERT_TRUE(Import(Document(kDictionary, std::string(kCopperLayers) + steps), 1, "panel"))
        << Error();
    // A block still open after the import would take in whatever is added next.
    EXPECT_TRUE(Board().blockStack.empty());
    using GRIDS = std::vector<std::array<std::int32_t, 4>>;
    std::vector<std::tuple<std::int32_t, std::int32_t, GRIDS>> pads;
    const DC_SHAPE* turnedShape = nullptr;
    for (const PLACED& p : Placed(1)) {
        pads.emplace_back(FlashAt(p).x, FlashAt(p).y, p.grids);
        // The rectangle is used by leaf alone, so its shape is the one that went through both
        // turns.
        if (p.shape->kind == kShapeRect) {
            turnedShape = p.shape;
        }
    }
    // The datum's pad at the step's placement origin: once with three copies
    // 10 mm apart, once alone.
    std::vector<std::tuple<std::int32_t, std::int32_t, GRIDS>> expected{
        {100 * kMm, 0, {{3, 1, 10 * kMm, 0}}},
        {0, 100 * kMm, {}},
        // Turned by 90 inside 90: (1, 0) lands at (-1, 0); the repeat's
        // counts are exchanged and its step turned onto y.
        {-kMm, 0, {{1, 2, 0, 10 * kMm}}},
    };
    // Both lists are sorted, as the order in which the placements are filed does not matter here.
    std::sort(pads.begin(), pads.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pads, expected);
    // The rectangle flashed unturned: only its own Xform turns it.
    ASSERT_NE(turnedShape, nullptr);
    EXPECT_EQ(turnedShape->rotation, 0);
    // The profile: the outline's and the cutout's edges as zero-width draws
    // on a board outline layer, made after the described ones (and moved
    // down over the empty IN1 and BOT).
    EXPECT_EQ(LayerDesc(2).name, "Profile");
    EXPECT_EQ(LayerDesc(2).cfg.type, kBoardOutlineLayerType);
    const LAYER_CONTENT profile = Content(2);
    // Four edges each, for each of the two placements of the board.
    EXPECT_EQ(profile.draws.size(), 16U);
    EXPECT_EQ(profile.draws[0].second, 0);
}

TEST_F(Ipc2581ImportTest, EmptyLayersAreCompactedAfterTheStep) {
    const std::string layers =
        "<Layer name=\"A\"/><Layer name=\"B\"/><Layer name=\"C\"/><Layer name=\"D\"/>"
        "<Layer name=\"E\"/>";
    const auto draw = [](const std::string& layer) {
        return Features(layer, "<Set>" + PadAt("C", 1, 1) + "</Set>");
    };
    // The layers A to E take 2 to 6. Data lies on B at 3 and D at 5, so these move down to 2 and
    // 3, and 4 to 6 must be back to their default descriptions.
    ASSERT_TRUE(Import(Document(kDictionary, layers + Step("s", draw("B") + draw("D"))), 2))
        << Error();
    EXPECT_EQ(LayerDesc(2).name, "B");
    EXPECT_EQ(LayerDesc(3).name, "D");
    EXPECT_TRUE(LayerHasData(2) && LayerHasData(3));
    for (int layer = 4; layer <= 6; ++layer) {
        EXPECT_TRUE(IsLayerDescriptorDefault(LayerDesc(layer), layer)) << layer;
    }
    // Drawn on the first two, the empty ones above keep their descriptions.
    ASSERT_TRUE(Import(Document(kDictionary, layers + Step("s", draw("A") + draw("B"))), 10))
        << Error();
    // Here A to E take 10 to 14 and the data lies on 10 and 11. No empty layer lies below a used
    // one, so nothing moves and C and E are still at 12 and 14.
    EXPECT_EQ(LayerDesc(12).name, "C");
    EXPECT_EQ(LayerDesc(14).name, "E");
}

TEST_F(Ipc2581ImportTest, TheChosenStepOrNone) {
    const std::string steps = Step("one", Features("TOP", "<Set>" + PadAt("C", 1, 1) + "</Set>")) +
                              Step("two", Features("BOT", "<Set>" + PadAt("C", 2, 2) + "</Set>")) +
                              Step("three", "");
    const std::string text = Document(kDictionary, std::string(kCopperLayers) + steps);
    const std::string before = JobState();
    // An empty choice stands for picking nothing: the import returns false and must leave the job
    // as it was.
    platform.boxes.choice = "";
    EXPECT_FALSE(Import(text));
    EXPECT_EQ(JobState(), before);
    ASSERT_FALSE(platform.boxes.shown.empty());
    EXPECT_EQ(platform.boxes.shown.back().caption, "Pick Step to Import");
    // The box offers the steps in file order, one to a line, including the third, which is empty.
    EXPECT_EQ(platform.boxes.shown.back().text, "one\ntwo\nthree\n");
    platform.boxes.choice = "two";
    ASSERT_TRUE(Import(text)) << Error();
    // Only BOT holds data; it moves to the first layer of the import.
    EXPECT_EQ(LayerDesc(1).name, "BOT");
    // The flash of step one on TOP must not be there: the chosen step alone is imported.
    EXPECT_EQ(Content(1).flashes.size(), 1U);
    EXPECT_FALSE(LayerHasData(2));
}

// Gerber layers of sample boards written as an IPC-2581 file by the test's
// own writer and imported: per layer the same counts of flashes, draws, arcs
// and regions, extents of the elements' geometry within 1 um, painted areas
// differing by less than 0.1 % (the older board, whose apertures the writer
// has words for), and every pad with the net the X2 attributes gave it.
TEST_F(Ipc2581ImportTest, GeneratedFromGerberLayers) {
    KV_SKIP_WITHOUT_SAMPLES();
    // The flag chooses the boards whose painted areas are compared as well; for the other board
    // the counts, extents and pad nets have to do.
    const struct {
        const char* folder;
        std::vector<const char*> files;
        bool compareAreas;
    } boards[] = {
        {"kicad-older",
         {"chibi_2024-F.Cu.gbr", "chibi_2024-B.Cu.gbr", "chibi_2024-F.SilkS.gbr",
          "chibi_2024-F.Mask.gbr", "chibi_2024-Edge.Cuts.gbr"},
         true},
        {"kicad-x2-tests/x2ap", {"Flashpads-F_Cu.gbr", "Flashpads-B_Cu.gbr"}, false},
    };
    for (const auto& board : boards) {
        std::vector<int> layers;
        std::vector<LAYER_FIGURES> read;
        std::vector<RASTER_ORACLE> rasters;
        std::string text;
        {
            // The Gerber job lives inside this block. Figures, rasters and the written text have
            // to be taken before it closes, since the elements behind them belong to its board.
            JobScope gerber;
            // Each file its own D-codes: untranscoded, a later file's
            // apertures would take the numbers of an earlier layer's.
            Format().flags |= kImportAutotranscode;
            for (const char* file : board.files) {
                // The layer is added to the list only after its file was read, so the files take
                // the layers 1, 2, 3 and so on.
                const int layer = static_cast<int>(layers.size()) + 1;
                ASSERT_TRUE(ImportFileAsKind(
                    CurrentJob(), ImportKind::kGerber,
                    {.path = SampleBoardPath(std::string(board.folder) + "/" + file),
                     .targetLayer = layer},
                    true))
                    << file;
                layers.push_back(layer);
            }
            for (const int layer : layers) {
                read.push_back(Figures(layer));
                if (board.compareAreas) {
                    // Painted while the Gerber elements still exist; the raster is kept for the
                    // comparison after the import.
                    rasters.push_back(LayerRaster(layer, read.back().extent));
                }
            }
            text = IPC_WRITER().Write(layers);
        }
        JobScope ipc;
        // The layers were written from 1 upwards and the target layer is 1, so the same numbers
        // serve to look up both sides.
        ASSERT_TRUE(Import(text)) << Error();
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const LAYER_FIGURES got = Figures(layers[i]);
            const LAYER_FIGURES& want = read[i];
            EXPECT_EQ(got.counts, want.counts) << board.files[i];
            // 1000 units are 1 um.
            EXPECT_NEAR(got.extent.minx, want.extent.minx, 1000) << board.files[i];
            EXPECT_NEAR(got.extent.miny, want.extent.miny, 1000) << board.files[i];
            EXPECT_NEAR(got.extent.maxx, want.extent.maxx, 1000) << board.files[i];
            EXPECT_NEAR(got.extent.maxy, want.extent.maxy, 1000) << board.files[i];
            EXPECT_EQ(got.padNets, want.padNets) << board.files[i];
            if (board.compareAreas) {
                const std::int64_t painted = rasters[i].PaintedCount();
                EXPECT_GT(painted, 0) << board.files[i];
                // The imported layer is painted on the extent of the Gerber layer, not on its own,
                // so that the pixels of both rasters match. The limit is a whole number: 1,234,567
                // painted pixels allow fewer than 1234 to differ. Below 1000 painted pixels it
                // would be 0, and even equal rasters would not pass.
                EXPECT_LT(SymmetricDifference(LayerRaster(layers[i], want.extent), rasters[i]),
                          painted / 1000)
                    << board.files[i];
            }
        }
    }
}

// The hand-written sample states its units as "MM"; with "MILLIMETER" it is
// read up to its first pad, which carries no shape of its own.
TEST_F(Ipc2581ImportTest, LedPowerBoardSample) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string path = SamplesFolder() + "/formats/ipc2581/led_power_board.xml";
    const std::string before = JobState();
    // The sample is read from where it lies, not through Import, so the boxes are taken by hand
    // and the whole text with the sample's path is compared.
    EXPECT_FALSE(ImportIpc2581File(path, 1, {}));
    boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Error:\n" + path + ":\nUnknown units: MM");
    std::string text = Read(path);
    // The 10 characters are the attribute with its quotes. If the sample did not contain it, find
    // would return npos and replace would throw std::out_of_range.
    text.replace(text.find("units=\"MM\""), 10, "units=\"MILLIMETER\"");
    EXPECT_FALSE(Import(text));
    EXPECT_EQ(Error(), "Cannot determine shape for Pad");
    // Holds for both tries: the first stops at the units, the second after layers and step have
    // been read, and neither may leave a trace.
    EXPECT_EQ(JobState(), before);
}

// A real export, whose user dictionary draws hollow rounded rectangles that
// the features of this format do not include: refused whole.
TEST_F(Ipc2581ImportTest, KicadExportSample) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string path = SamplesFolder() + "/formats/ipc2581/DM0002-IPC-2518.xml";
    const std::string before = JobState();
    EXPECT_FALSE(ImportIpc2581File(path, 1, {}));
    boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Error:\n" + path + ":\nUnknown Features item RectRound");
    // The message comes from deep inside the features, so by then the reader has gone through much
    // of the file; the tables still have to match the earlier text.
    EXPECT_EQ(JobState(), before);
}

} // namespace
} // namespace kv::ipc2581_import_test
