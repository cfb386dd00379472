/*
 * Each test builds a board on an inch job, writes it with ExportDXF and looks at the entities in
 * the result. The written text is split into pairs of group code and value, and DXF_FILE finds the
 * ENTITIES section or a named block in them and groups the pairs by entity. The fixture's Export
 * ties this together and can be called repeatedly with different options on the same board.
 * Elements always go to the region opened last, so the Open calls and the block levels must come
 * before the elements they are meant for. The last two tests check whole files, once with the
 * ezdxf audit where it is installed and once by reading them back.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/group_ids.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/records/poly_builder.hpp"
#include "gerber_fixture.hpp"
#include "io/dxf/dxf_export.hpp"
#include "io/dxf/dxf_import.hpp"
#include "io/export/export_file.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kv::dxf_export_test {
namespace {

namespace fs = std::filesystem;
using PAIRS = std::vector<std::pair<int, std::string>>;

// A DXF text is a sequence of two lines each, a group code and its value. Values are kept as text,
// since their type depends on the code.
PAIRS ParsePairs(const std::string& text) {
    PAIRS pairs;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t codeEnd = text.find('\n', at);
        // When no code line was found, the start wraps round to 0. That does no harm because the
        // next check looks at codeEnd as well.
        const std::size_t valueEnd = text.find('\n', codeEnd + 1);
        if (codeEnd == std::string::npos || valueEnd == std::string::npos) {
            ADD_FAILURE() << "the text ends inside a pair";
            break;
        }
        // stoi skips leading blanks, so padded codes are read too, and it throws if the line is no
        // number.
        pairs.emplace_back(std::stoi(text.substr(at, codeEnd - at)),
                           text.substr(codeEnd + 1, valueEnd - codeEnd - 1));
        at = valueEnd + 1;
    }
    return pairs;
}

// One entity: its type and its pairs after the type.
struct ENTITY {
    std::string type;
    PAIRS pairs;

    // Gives the values in file order, so for a polyline the n-th value of code 10 and the n-th of
    // code 20 are the same vertex.
    std::vector<std::string> All(int code) const {
        std::vector<std::string> values;
        for (const auto& [c, v] : pairs) {
            if (c == code) {
                values.push_back(v);
            }
        }
        return values;
    }
    // The first value of the code, or an empty text if the entity has none.
    std::string Text(int code) const {
        const std::vector<std::string> values = All(code);
        return values.empty() ? std::string() : values.front();
    }
    double Real(int code, std::size_t n = 0) const {
        const std::vector<std::string> values = All(code);
        // A missing value gives a number far outside any drawing, so the comparison in the test
        // fails instead of stod throwing.
        return n < values.size() ? std::stod(values[n]) : -1e300;
    }
};

// The entities from the pair "0 <first>" to the pair "0 <last>".
std::vector<ENTITY> EntitiesBetween(const PAIRS& pairs, std::size_t from, const char* last) {
    std::vector<ENTITY> entities;
    for (std::size_t i = from; i < pairs.size(); ++i) {
        // Code 0 begins an entity and other pairs belong to the latest one. Pairs before the first
        // code 0 have no entity and are dropped.
        if (pairs[i].first != 0) {
            if (!entities.empty()) {
                entities.back().pairs.push_back(pairs[i]);
            }
            continue;
        }
        if (pairs[i].second == last) {
            break;
        }
        entities.push_back({pairs[i].second, {}});
    }
    return entities;
}

// The ENTITIES section, and the entities of a named block.
struct DXF_FILE {
    PAIRS pairs;

    // Code and value must both match exactly. If nothing matches, the result is the number of
    // pairs, so a position can be compared directly with another one.
    std::size_t Find(int code, const std::string& value, std::size_t from = 0) const {
        for (std::size_t i = from; i < pairs.size(); ++i) {
            if (pairs[i] == std::pair<int, std::string>(code, value)) {
                return i;
            }
        }
        return pairs.size();
    }
    std::vector<ENTITY> Entities() const {
        // The search result is the pair that names the section, so its content starts one further.
        // Without such a section the start lies past the end and the list is empty.
        return EntitiesBetween(pairs, Find(2, "ENTITIES") + 1, "ENDSEC");
    }
    std::vector<ENTITY> Block(const std::string& name) const {
        // The search starts at the BLOCKS section, so that nothing in the sections before it is
        // taken for a block.
        const std::size_t at = Find(0, "BLOCK", Find(2, "BLOCKS"));
        for (std::size_t i = at; i < pairs.size(); i = Find(0, "BLOCK", i + 1)) {
            const std::size_t end = Find(0, "ENDBLK", i);
            const std::size_t named = Find(2, name, i);
            // A name found before this block's ENDBLK lies in this block. A later one means
            // another block, and the loop goes on to the next.
            if (named < end) {
                std::size_t first = i + 1;
                // The pairs up to the next code 0 describe the block itself and are passed over,
                // so that just its entities are returned.
                while (pairs[first].first != 0) {
                    ++first;
                }
                return EntitiesBetween(pairs, first, "ENDBLK");
            }
        }
        ADD_FAILURE() << "no block " << name;
        return {};
    }
};

// Lets a test compare number, kind and order of the entities in one step.
std::vector<std::string> Types(const std::vector<ENTITY>& entities) {
    std::vector<std::string> types;
    for (const ENTITY& e : entities) {
        types.push_back(e.type);
    }
    return types;
}

// An inch job whose layers are written as DXF into the test's folder.
class DxfExportTest : public GerberReaderTest {
protected:
    // The database is set to inch here, while the units of the written file are chosen separately
    // in Options.
    DxfExportTest() { SetMetricDatabase(false); }

    static std::int32_t Inch(double v) {
        // The cast cuts off the fraction, so a value that is no whole number of database units is
        // rounded towards zero.
        return static_cast<std::int32_t>(v * UnitsToDatabaseFactor(kUnitsInch));
    }
    static std::int32_t Mil(double v) { return Inch(v / 1000); }

    // The path has no extension and the export adds .dxf to it, which is why Export reads out.dxf.
    DXF_EXPORT_OPTIONS Options(int units = kUnitsInch) const {
        DXF_EXPORT_OPTIONS options;
        options.path = root + "/out";
        options.units = units;
        return options;
    }
    // Overwriting is confirmed beforehand, so each further call in a test replaces the file. The
    // list of written files must hold this one name, however many layers are given.
    DXF_FILE Export(const DXF_EXPORT_OPTIONS& options, const std::vector<int>& layers = {1}) {
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        std::vector<std::string> written;
        EXPECT_TRUE(ExportDXF(run, layers, options, written));
        EXPECT_EQ(written, std::vector<std::string>{root + "/out.dxf"});
        return {ParsePairs(Read(root + "/out.dxf"))};
    }

    // A hole of 0 means a solid round pad.
    static void Round(std::int32_t number, std::int32_t diameter, std::int32_t hole = 0) {
        ASSERT_TRUE(BoardDCodes().SetDCodeShape(number, MakeShape(kShapeRound, diameter, hole)));
    }
    static void Open(std::uint8_t kind, std::int32_t number, int layer = 1) {
        // Number 0 stands for no aperture, which is what polygons use. Other numbers must have a
        // shape set before, as the region takes the D-code's index.
        OpenRegion({kUnselectedBank, layer, 1}, kind,
                   number == 0 ? 0 : BoardDCodes().GetDCodeIndex(number));
    }
    // A polygon of the points, open or closed, with holes of the boxes.
    static void AddPolygon(const std::vector<lPOINT>& points, bool open,
                           const std::vector<lRECT>& holes = {}) {
        POLY_BUILDER builder;
        builder.Start(nullptr);
        for (const lPOINT p : points) {
            builder.AddPoint(p.x, p.y);
        }
        auto* poly = new lPOLY();
        ASSERT_TRUE(builder.Finish(*poly));
        if (open) {
            // Finish fills the polygon, so the flag is added after it. The points are the same in
            // both cases and the flag alone makes the polygon open.
            poly->flags |= PF_OPEN;
        }
        lPOLYGROUP* group = NewPolyGroup(poly);
        for (const lRECT& box : holes) {
            // Holes are kept as separate polygons in the group next to the outer one.
            group->AddHole(new lPOLY(box));
        }
        ASSERT_TRUE(AddRegionElement(group));
    }
};

TEST_F(DxfExportTest, ElementsBecomeTheirEntities) {
    // A D12 flash at (1, 2) inch: an INSERT of its block, which holds the
    // round pad as a ring polyline, or a CIRCLE when asked.
    Round(12, Inch(0.05));
    Open(kFlash, 12);
    ASSERT_TRUE(AddFlashElement({Inch(1), Inch(2)}));
    SetLayerName(WritableLayerDesc(1), "my top.gbr");
    DXF_FILE file = Export(Options());
    std::vector<ENTITY> entities = file.Entities();
    ASSERT_EQ(Types(entities), std::vector<std::string>{"INSERT"});
    EXPECT_EQ(entities[0].Text(2), "D12");
    // Code 8 is the layer, and the blank in its name is written as an underscore.
    EXPECT_EQ(entities[0].Text(8), "my_top.gbr");
    EXPECT_DOUBLE_EQ(entities[0].Real(10), 1.0);
    EXPECT_DOUBLE_EQ(entities[0].Real(20), 2.0);
    EXPECT_EQ(Types(file.Block("D12")), std::vector<std::string>{"LWPOLYLINE"});
    DXF_EXPORT_OPTIONS circles = Options();
    circles.roundPadsAsCircle = true;
    file = Export(circles);
    ASSERT_EQ(Types(file.Block("D12")), std::vector<std::string>{"CIRCLE"});
    // Code 40 of a CIRCLE is the radius, so the pad of diameter 0.05 gives 0.025.
    EXPECT_DOUBLE_EQ(file.Block("D12")[0].Real(40), 0.025);
}

TEST_F(DxfExportTest, TracesArePolylinesWithRoundPadsAtTheirEnds) {
    // In mil: the trace of width 10 and two rings of width 5 whose vertices
    // lie 2.5 to either side of its ends.
    Round(10, Mil(10));
    Open(kStraight, 10);
    ASSERT_TRUE(AddStraightElement({{0, 0}, {Mil(100), 0}}));
    std::vector<ENTITY> entities = Export(Options(kUnitsMil)).Entities();
    ASSERT_EQ(entities.size(), 3U);
    // Code 70 is the closed flag, 90 the number of vertices and 43 the constant width. The trace
    // is open, with one vertex at each end.
    EXPECT_EQ(entities[0].Text(70), "0");
    EXPECT_EQ(entities[0].Text(90), "2");
    EXPECT_DOUBLE_EQ(entities[0].Real(43), 10.0);
    for (const std::size_t pad : {1U, 2U}) {
        EXPECT_EQ(entities[pad].Text(70), "1");
        EXPECT_DOUBLE_EQ(entities[pad].Real(43), 5.0);
        // A bulge of 1 is a half circle. The ring has radius 2.5 and width 5, so it covers all
        // from the centre out to 5, which is a full disc of diameter 10.
        EXPECT_DOUBLE_EQ(entities[pad].Real(42, 0), 1.0);
        // The two vertices lie opposite each other, so their mean is the pad's centre. Either end
        // of the trace may come first.
        const double middle = (entities[pad].Real(10, 0) + entities[pad].Real(10, 1)) / 2;
        EXPECT_DOUBLE_EQ(std::abs(entities[pad].Real(10, 0) - middle), 2.5);
        EXPECT_TRUE(middle == 0.0 || middle == 100.0) << middle;
    }
    DXF_EXPORT_OPTIONS noPads = Options(kUnitsMil);
    noPads.padsAtTraceEnds = false;
    EXPECT_EQ(Export(noPads).Entities().size(), 1U);

    // A full circle: two half circles, no pads.
    ClearDatabase(true, false);
    Round(10, Mil(10));
    Open(kArc, 10);
    ASSERT_TRUE(AddArcElement(lARC::SetCircle({0, 0}, Mil(50))));
    entities = Export(Options(kUnitsMil)).Entities();
    ASSERT_EQ(Types(entities), (std::vector<std::string>{"LWPOLYLINE", "LWPOLYLINE"}));
    for (const ENTITY& half : entities) {
        // Two vertices with bulge 1 at x of 50 or -50 describe half of the circle of radius 50
        // about the origin.
        EXPECT_DOUBLE_EQ(half.Real(42), 1.0);
        EXPECT_DOUBLE_EQ(std::abs(half.Real(10, 0)), 50.0);
    }
}

// With chained traces, draws meeting end to end are one polyline: a closed
// one without pads, an open one with pads at its two free ends only; pieces
// of one arc in a row are one bulged vertex.
TEST_F(DxfExportTest, ChainedDrawsArePolylinesWithPadsAtFreeEnds) {
    Round(10, Mil(10));
    Open(kStraight, 10);
    // The first three draws close a triangle, and the last two meet at (400, 0) and form an open
    // corner.
    for (const END_PTS& s : std::vector<END_PTS>{{{0, 0}, {Mil(100), 0}},
                                                 {{Mil(100), 0}, {0, Mil(100)}},
                                                 {{0, Mil(100)}, {0, 0}},
                                                 {{Mil(300), 0}, {Mil(400), 0}},
                                                 {{Mil(400), 0}, {Mil(400), Mil(100)}}}) {
        ASSERT_TRUE(AddStraightElement(s));
    }
    // A half circle about (700, 0) mil as two clockwise quarters.
    Open(kArc, 10);
    for (const auto& [from, to] : {std::pair{lPOINT{-Mil(100), 0}, lPOINT{0, Mil(100)}},
                                   std::pair{lPOINT{0, Mil(100)}, lPOINT{Mil(100), 0}}}) {
        // The ends are given relative to the centre: (-100, 0) about (700, 0) lies at 600. Both
        // quarters share the point above the centre.
        lARC quarter{from, to, {Mil(700), 0}, 0, 0};
        quarter.InitArc(false);
        ASSERT_TRUE(AddArcElement(quarter));
    }
    DXF_EXPORT_OPTIONS options = Options(kUnitsMil);
    options.chainTraces = true;
    const std::vector<ENTITY> entities = Export(options).Entities();
    std::vector<const ENTITY*> paths;
    std::vector<std::pair<double, double>> pads;
    for (const ENTITY& e : entities) {
        ASSERT_EQ(e.type, "LWPOLYLINE");
        // The width tells traces from pads: a trace has the aperture's 10, a pad ring half of it.
        if (e.Real(43) == 10.0) {
            paths.push_back(&e);
        } else {
            EXPECT_DOUBLE_EQ(e.Real(43), 5.0);
            // The vertices of a ring lie left and right of its centre, so x is their mean while y
            // can be taken from the first.
            pads.emplace_back((e.Real(10, 0) + e.Real(10, 1)) / 2, e.Real(20, 0));
        }
    }
    ASSERT_EQ(paths.size(), 3U);
    // The three paths do not overlap in x: they start at up to 100, at 300 or 400, and at 600 or
    // 800. Sorting by the first x therefore gives one order, whichever end a chain starts from.
    std::sort(paths.begin(), paths.end(),
              [](const ENTITY* a, const ENTITY* b) { return a->Real(10) < b->Real(10); });
    EXPECT_EQ(paths[0]->Text(70), "1");
    // Three vertices for three sides, because the closed flag supplies the way back to the first.
    EXPECT_EQ(paths[0]->Text(90), "3");
    EXPECT_EQ(paths[1]->Text(70), "0");
    EXPECT_EQ(paths[1]->Text(90), "3");
    EXPECT_EQ(paths[2]->Text(70), "0");
    EXPECT_EQ(paths[2]->Text(90), "2");
    // Two quarters joined make a half circle, hence 1. The sign depends on the direction in which
    // the chain is written, so it is left out.
    EXPECT_DOUBLE_EQ(std::abs(paths[2]->Real(42, 0)), 1.0);
    // The last vertex starts no edge: no bulge.
    EXPECT_EQ(paths[2]->All(42).size(), 1U);
    // Sorted as the order of the pads does not matter. The triangle has no free end, so four pads
    // remain, two each for the corner and the arc.
    std::sort(pads.begin(), pads.end());
    EXPECT_EQ(pads,
              (std::vector<std::pair<double, double>>{{300, 0}, {400, 100}, {600, 0}, {800, 0}}));

    // Without the option each draw is its own polyline with two pads.
    options.chainTraces = false;
    // Five straight draws and two arcs, each with its own polyline and two pads, are 21 entities.
    EXPECT_EQ(Export(options).Entities().size(), 7U * 3U);
}

TEST_F(DxfExportTest, PolygonsAreHatchesOrOutlines) {
    // A filled polygon is checked by loops, an outline by vertices and closed. The fields that do
    // not apply to a case are empty.
    struct Case {
        const char* what;
        std::vector<lPOINT> points;
        bool open;
        std::vector<lRECT> holes;
        bool outlinesOnly;
        std::vector<std::string> types;
        // The loops of the hatch, or the vertex count and closed flag of the
        // first polyline.
        std::string loops;
        std::string vertices;
        std::string closed;
    };
    // The square measures 3 inches and both holes lie fully inside it without touching each other.
    const std::vector<lPOINT> square{{0, 0}, {Inch(3), 0}, {Inch(3), Inch(3)}, {0, Inch(3)}};
    const std::vector<lRECT> holes{{Inch(0.5), Inch(0.5), Inch(1), Inch(1)},
                                   {Inch(2), Inch(2), Inch(2.5), Inch(2.5)}};
    const Case cases[] = {
        {"two holes, filled", square, false, holes, false, {"HATCH"}, "3", "", ""},
        {"two holes, outlines",
         square,
         false,
         holes,
         true,
         {"LWPOLYLINE", "LWPOLYLINE", "LWPOLYLINE"},
         "",
         "4",
         "1"},
        // Every point written, the count matching, not closed.
        {"open polygon",
         {{0, 0}, {Inch(1), 0}, {Inch(1), Inch(1)}},
         true,
         {},
         true,
         {"LWPOLYLINE"},
         "",
         "3",
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one job and one layer, so the polygon of the case before has to go
        // first.
        ClearDatabase(true, false);
        Open(kRegionKind, 0);
        AddPolygon(c.points, c.open, c.holes);
        DXF_EXPORT_OPTIONS options = Options();
        options.outlinesOnly = c.outlinesOnly;
        const std::vector<ENTITY> entities = Export(options).Entities();
        ASSERT_EQ(Types(entities), c.types);
        if (!c.loops.empty()) {
            // Code 91 counts the boundary loops of a hatch: the outer one and two holes make 3.
            EXPECT_EQ(entities[0].Text(91), c.loops);
        } else {
            EXPECT_EQ(entities[0].Text(90), c.vertices);
            // The stated vertex count has to match the x values really written, or a reader would
            // take too many or too few points.
            EXPECT_EQ(std::to_string(entities[0].All(10).size()), c.vertices);
            EXPECT_EQ(entities[0].Text(70), c.closed);
        }
    }
}

TEST_F(DxfExportTest, ApertureBlocks) {
    // A square with a hole keeps its hole as a second loop; a plain square
    // is one SOLID.
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(20, MakeShape(kShapeSquare, Inch(0.1), Inch(0.04))));
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(21, MakeShape(kShapeSquare, Inch(0.1), 0)));
    Open(kFlash, 20);
    ASSERT_TRUE(AddFlashElement({0, 0}));
    Open(kFlash, 21);
    ASSERT_TRUE(AddFlashElement({Inch(1), 0}));
    const DXF_FILE file = Export(Options());
    const std::vector<ENTITY> holed = file.Block("D20");
    ASSERT_EQ(Types(holed), std::vector<std::string>{"HATCH"});
    // The outer square and the hole in its middle.
    EXPECT_EQ(holed[0].Text(91), "2");
    EXPECT_EQ(Types(file.Block("D21")), std::vector<std::string>{"SOLID"});
}

TEST_F(DxfExportTest, StepAndRepeatBlocksAreArrayedInserts) {
    Round(10, Mil(10));
    // Three columns 1 inch apart and two rows 2 inches apart. Elements added from here until the
    // level is popped belong to the block and are stored once.
    PushBlockLevel({3, 2, Inch(1), Inch(2), {0, 0}}, NextGroupId());
    Open(kStraight, 10);
    ASSERT_TRUE(AddStraightElement({{0, 0}, {Inch(0.5), 0}}));
    PopBlockLevel();
    DXF_EXPORT_OPTIONS options = Options();
    // Without pads a trace is one entity, so the entities in a block can be counted as copies.
    options.padsAtTraceEnds = false;
    DXF_FILE file = Export(options);
    std::vector<ENTITY> entities = file.Entities();
    ASSERT_EQ(Types(entities), std::vector<std::string>{"INSERT"});
    EXPECT_EQ(entities[0].Text(2), "SnR1");
    // Codes 70 and 71 of the INSERT are columns and rows, 44 and 45 their spacing. The array is
    // carried by the INSERT, and the block holds the trace once.
    EXPECT_EQ(entities[0].Text(70), "3");
    EXPECT_EQ(entities[0].Text(71), "2");
    EXPECT_DOUBLE_EQ(entities[0].Real(44), 1.0);
    EXPECT_DOUBLE_EQ(entities[0].Real(45), 2.0);
    EXPECT_EQ(file.Block("SnR1").size(), 1U);

    // Nested in another block it is written as its six copies.
    ClearDatabase(true, false);
    Round(10, Mil(10));
    // The outer level repeats twice, 10 inches apart, and everything added until both levels are
    // popped lies in the inner one.
    PushBlockLevel({2, 1, Inch(10), 0, {0, 0}}, NextGroupId());
    PushBlockLevel({3, 2, Inch(1), Inch(2), {0, 0}}, NextGroupId());
    Open(kStraight, 10);
    ASSERT_TRUE(AddStraightElement({{0, 0}, {Inch(0.5), 0}}));
    PopBlockLevel();
    PopBlockLevel();
    file = Export(options);
    entities = file.Entities();
    ASSERT_EQ(entities.size(), 1U);
    EXPECT_EQ(entities[0].Text(70), "2");
    // The INSERT in the drawing carries the outer repeat of 2, and the inner 3 by 2 array is
    // written out inside the block as 6 traces.
    EXPECT_EQ(file.Block("SnR1").size(), 6U);
}

TEST_F(DxfExportTest, TextsAreTextOrMtext) {
    Round(10, Mil(10));
    // The line break decides the kind of entity: a text without one becomes TEXT, a text with one
    // MTEXT.
    const std::vector<std::string> texts{"one line", "two\r\nlines"};
    // One text on each of two layers, so that each can be exported alone.
    for (int layer = 1; layer <= 2; ++layer) {
        REGION* block = NewTextBlock(*GetTargetSublayer(kUnselectedBank, layer, 1),
                                     BoardDCodes().GetDCodeIndex(10));
        auto& node = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
        node.text = texts[static_cast<std::size_t>(layer - 1)];
        node.origin = {Inch(1), Inch(1)};
        node.form.height = Inch(0.1);
    }
    const std::vector<ENTITY> one = Export(Options(), {1}).Entities();
    ASSERT_EQ(Types(one), std::vector<std::string>{"TEXT"});
    EXPECT_EQ(one[0].Text(1), "one line");
    EXPECT_EQ(one[0].Text(7), "Standard");
    const std::vector<ENTITY> two = Export(Options(), {2}).Entities();
    ASSERT_EQ(Types(two), std::vector<std::string>{"MTEXT"});
    // MTEXT writes a line break as backslash and P, which replaces the CR LF pair.
    EXPECT_EQ(two[0].Text(1), "two\\Plines");
    // The text's origin is at 1 inch and the height of 0.1 is added, as the position written for
    // MTEXT is the top.
    EXPECT_DOUBLE_EQ(two[0].Real(20), 1.1) << "the top of the first line";
}

TEST_F(DxfExportTest, FilesTablesAndOverwriting) {
    // Three layers: a layer table of four, the layers named from their
    // names or numbers; an empty job's boxes are all zero.
    SetLayerName(WritableLayerDesc(2), "inner");
    DXF_FILE file = Export(Options(), {1, 2, 3});
    // The checks below search from here on, since the same codes and values can occur earlier in
    // the file.
    const std::size_t table = file.Find(2, "LAYER");
    // The count is one higher than the number of exported layers.
    EXPECT_EQ(file.pairs[file.Find(70, "4", table)].second, "4");
    // The entry must come before the end of the table. A name that is missing gives the number of
    // pairs, which is not less, so that fails too.
    EXPECT_LT(file.Find(2, "L1", table), file.Find(0, "ENDTAB", table));
    EXPECT_LT(file.Find(2, "inner", table), file.Find(0, "ENDTAB", table));
    const std::size_t extent = file.Find(9, "$EXTMIN");
    // The pair behind the variable's name is its x value. Nothing has been drawn, and the zero
    // shows that no leftover extent limits get into the file.
    EXPECT_EQ(file.pairs[extent + 1], (std::pair<int, std::string>{10, "0.0"}));

    // Per name: two layers of one name share a file, an unnamed one gets
    // "Layer<n>.dxf".
    SetLayerName(WritableLayerDesc(1), "board/top.gbr");
    SetLayerName(WritableLayerDesc(2), "top.gbr");
    SetLayerName(WritableLayerDesc(4), "");
    DXF_EXPORT_OPTIONS perName = Options();
    // An empty path makes the export name its files after the layers and put them into folder.
    perName.path.clear();
    perName.folder = root;
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(true);
    std::vector<std::string> written;
    ASSERT_TRUE(ExportDXF(run, {1, 2, 4}, perName, written));
    // The folder in the recorded name is dropped, so layers 1 and 2 both lead to top.gbr.dxf,
    // which is listed once. The .dxf is added to the whole name and does not replace .gbr.
    EXPECT_EQ(written, (std::vector<std::string>{root + "/top.gbr.dxf", root + "/Layer4.dxf"}));

    // No to the overwrite: the target keeps its bytes, nothing else appears.
    const std::string target = Write("out.dxf", "old");
    Answer({platform::BoxAnswer::No});
    // This run has no confirmation set, so it has to ask about the existing file and gets the No
    // given above.
    EXPORT_RUN asking;
    written.clear();
    EXPECT_FALSE(ExportDXF(asking, {1}, Options(), written));
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(Read(target), "old");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    // The complete list of files shows that the refused run left no partial file or one under
    // another name.
    EXPECT_EQ(files, (std::vector<std::string>{"Layer4.dxf", "out.dxf", "top.gbr.dxf"}));
}

// Every kind of entity, in each mode, passes an independent reader's audit.
TEST_F(DxfExportTest, EveryModePassesAnIndependentAudit) {
    const fs::path audit = "/usr/bin/ezdxf";
    if (!fs::exists(audit)) {
        GTEST_SKIP() << "ezdxf (python3-ezdxf) is not installed: no audit";
    }
    Round(10, Mil(10));
    Round(11, Mil(60), Mil(20));
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(20, MakeShape(kShapeSquare, Inch(0.1), Inch(0.04))));
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(21, MakeShape(kShapeRect, Inch(0.1), Inch(0.05))));
    Open(kFlash, 11);
    ASSERT_TRUE(AddFlashElement({Inch(3), Inch(1)}));
    Open(kFlash, 20);
    ASSERT_TRUE(AddFlashElement({Inch(3), Inch(2)}));
    Open(kFlash, 21);
    ASSERT_TRUE(AddFlashElement({Inch(3), Inch(3)}));
    Open(kStraight, 10);
    ASSERT_TRUE(AddStraightElement({{0, 0}, {Inch(1), 0}}));
    ASSERT_TRUE(AddStraightElement({{Inch(1), 0}, {Inch(1), Inch(1)}}));
    Open(kArc, 10);
    // The ends are relative to the centre, so the arc runs counterclockwise from (2.5, 2) to (2,
    // 2.5), a quarter of radius 0.5.
    lARC arc{{Inch(0.5), 0}, {0, Inch(0.5)}, {Inch(2), Inch(2)}, 0, 0};
    arc.InitArc(true);
    ASSERT_TRUE(AddArcElement(arc));
    ASSERT_TRUE(AddArcElement(lARC::SetCircle({Inch(5), Inch(5)}, Inch(0.5))));
    Open(kRegionKind, 0);
    AddPolygon({{0, Inch(3)}, {Inch(2), Inch(3)}, {Inch(2), Inch(4)}, {0, Inch(4)}}, false,
               {{Inch(0.25), Inch(3.25), Inch(0.75), Inch(3.75)},
                {Inch(1.25), Inch(3.25), Inch(1.75), Inch(3.75)}});
    AddPolygon({{Inch(6), 0}, {Inch(7), 0}, {Inch(7), Inch(1)}}, true);
    // The nested pair makes the export write out the inner copies inside a block. The single level
    // further down gives the plain arrayed INSERT.
    PushBlockLevel({2, 1, Inch(10), 0, {0, 0}}, NextGroupId());
    PushBlockLevel({3, 2, Inch(1), Inch(2), {0, 0}}, NextGroupId());
    Open(kStraight, 10);
    ASSERT_TRUE(AddStraightElement({{0, Inch(8)}, {Inch(0.5), Inch(8)}}));
    PopBlockLevel();
    PopBlockLevel();
    PushBlockLevel({3, 2, Inch(1), Inch(2), {0, Inch(12)}}, NextGroupId());
    Open(kFlash, 11);
    ASSERT_TRUE(AddFlashElement({0, Inch(12)}));
    PopBlockLevel();
    for (const char* text : {"one line", "two\r\nlines"}) {
        REGION* block = NewTextBlock(*GetTargetSublayer(kUnselectedBank, 1, 1),
                                     BoardDCodes().GetDCodeIndex(10));
        auto& node = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
        node.text = text;
        node.origin = {Inch(1), Inch(6)};
        node.form.height = Inch(0.1);
    }
    // The lambdas capture nothing, so they convert to plain function pointers. Each one changes a
    // single option from the defaults.
    const struct {
        const char* name;
        void (*set)(DXF_EXPORT_OPTIONS&);
    } modes[] = {
        {"entities", [](DXF_EXPORT_OPTIONS&) {}},
        {"outlines", [](DXF_EXPORT_OPTIONS& o) { o.outlinesOnly = true; }},
        {"chained", [](DXF_EXPORT_OPTIONS& o) { o.chainTraces = true; }},
        {"circles", [](DXF_EXPORT_OPTIONS& o) { o.roundPadsAsCircle = true; }},
        {"polygons", [](DXF_EXPORT_OPTIONS& o) { o.asPolygons = true; }},
    };
    std::string files;
    for (const auto& mode : modes) {
        DXF_EXPORT_OPTIONS options = Options(kUnitsMm);
        mode.set(options);
        Export(options);
        const std::string kept = root + "/" + mode.name + ".dxf";
        // Each export writes to out.dxf, so the file is moved to the mode's name before the next
        // one replaces it.
        fs::rename(root + "/out.dxf", kept);
        files += " '" + kept + "'";
    }
    // One call audits all files. The error output is joined to the normal one, so that messages
    // from both end up in the report.
    const std::string command = audit.string() + " audit" + files + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string report;
    std::array<char, 4096> chunk{};
    // Reading goes on to the end of the output before the pipe is closed, so the program is not
    // stopped by a full pipe. Long lines arrive in pieces and are joined again.
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) {
        report += chunk.data();
    }
    EXPECT_EQ(pclose(pipe), 0);
    const auto count = [&report](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = report.find(text); at != std::string::npos;
             at = report.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    // One heading for each mode shows that no file was passed over.
    EXPECT_EQ(count("auditing file: "), std::size(modes)) << report;
    // Either wording counts as a file without errors, and together they must reach the number of
    // files.
    EXPECT_EQ(count("No errors found.") + count("Found 0 errors"), std::size(modes)) << report;
    // The only repairs allowed are the owner handles of the OBJECTS section
    // that dxflib writes the same into every file.
    EXPECT_EQ(count("Issue ["), count("Issue [202] fixed.")) << report;
}

// What is written reads back as the same drawing, and an unchanged job
// writes the same bytes again.
TEST_F(DxfExportTest, WrittenFilesReadBackTheSame) {
    Round(10, Mil(10));
    Round(11, Mil(60));
    Open(kStraight, 10);
    ASSERT_TRUE(AddStraightElement({{0, 0}, {Inch(1), 0}}));
    Open(kArc, 10);
    lARC arc{{Inch(0.5), 0}, {0, Inch(0.5)}, {Inch(2), Inch(2)}, 0, 0};
    arc.InitArc(true);
    ASSERT_TRUE(AddArcElement(arc));
    Open(kFlash, 11);
    ASSERT_TRUE(AddFlashElement({Inch(3), Inch(1)}));
    Open(kRegionKind, 0);
    AddPolygon({{0, Inch(3)}, {Inch(1), Inch(3)}, {Inch(1), Inch(4)}, {0, Inch(4)}}, false,
               {{Inch(0.25), Inch(3.25), Inch(0.75), Inch(3.75)}});
    SET_OF_SMALL_INTS one;
    one.Set(1, true);
    // Taken before the first export and used for both passes, since layer 1 does not change.
    const lRECT before = GetLayerSetExtent(one, true, true);
    for (const bool asPolygons : {false, true}) {
        SCOPED_TRACE(asPolygons ? "polygons" : "entities");
        DXF_EXPORT_OPTIONS options = Options();
        options.asPolygons = asPolygons;
        Export(options);
        const std::string first = Read(root + "/out.dxf");
        Export(options);
        // A time, a counter that runs on or an unstable order in the file would show up here.
        EXPECT_EQ(Read(root + "/out.dxf"), first) << "an unchanged job, the same bytes";
        // Read back into layer 2 of the same job.
        ASSERT_TRUE(ReadDxfText(first, "out.dxf",
                                {.units = kUnitsInch, .overrideFileUnits = true, .baseLayer = 2}));
        SET_OF_SMALL_INTS two;
        two.Set(2, true);
        const lRECT after = GetLayerSetExtent(two, true, true);
        // The tolerance is one micrometre: 0.001 mm divided by 25.4 is about 0.00004 inch, some
        // 393 database units. It allows for rounding in the written text and in arcs.
        const std::int32_t um = Inch(0.001 / 25.4);
        EXPECT_NEAR(after.minx, before.minx, um);
        EXPECT_NEAR(after.miny, before.miny, um);
        EXPECT_NEAR(after.maxx, before.maxx, um);
        EXPECT_NEAR(after.maxy, before.maxy, um);
        // Layer 2 is emptied in both banks before the next pass, or its extent would still include
        // what this pass read in and could hide a smaller result.
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            ClearLayerEntry(BankLayerEntry(bank, 2));
        }
    }
}

} // namespace
} // namespace kv::dxf_export_test
