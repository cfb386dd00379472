#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "gerber_fixture.hpp"
#include "io/gds/gds_text_reader.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv::gds_text_reader_test {
namespace {

// The outlines of one layer, holes after their outline.
GroupListPtr LayerImage(int layer) {
    return CollectLayerOutlines(SingleLayerSet(layer), {});
}

// Each group as its polygons' vertex lists, outline first.
std::vector<std::vector<std::vector<lPOINT>>> Shapes(const lPOLYGROUP* list) {
    std::vector<std::vector<std::vector<lPOINT>>> shapes;
    for (const lPOLYGROUP* g = list; g != nullptr; g = g->next) {
        auto& group = shapes.emplace_back();
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            auto& points = group.emplace_back();
            VERTEX_ITER it{0, p, -1};
            while (it.Step()) {
                points.push_back(it.Point());
            }
        }
    }
    return shapes;
}

// A metric job of 1 nm units (1,000 per micron).
class GdsTextReaderTest : public GerberReaderTest {
protected:
    // The text as a file read into the job from the layer.
    bool Import(const std::string& text, int layer, GDS_TEXT_OPTIONS options = {}) {
        return ImportGdsTextFile(Write("in.txt", text), layer, options);
    }

    // The layers holding elements.
    static std::vector<int> DataLayers() {
        std::vector<int> layers;
        for (int layer = 1; layer <= 255; ++layer) {
            if (LayerHasData(layer)) {
                layers.push_back(layer);
            }
        }
        return layers;
    }
    static bool AnyData() { return !DataLayers().empty(); }

    // A file of the writer's form, units of 1 um, the records given.
    static std::string UnitsFile(const std::string& records) {
        return "HEADER;\nBGNLIB\nLIBNAME lib;\nUNITS 0.001 1e-06;\nBGNSTR\nSTRNAME cell;\n\n" +
               records + "ENDSTR\nENDLIB\n";
    }
    static std::string Boundary(int layer, const std::string& points) {
        return "BOUNDARY\nLAYER " + std::to_string(layer) + ";\nDATATYPE 0;\n" + points +
               "ENDEL\n\n";
    }
};

// Clockwise squares of side 10 at (0, 0) and a counter-clockwise one of side
// 2 inside, then (in an L-shaped outline) a counter-clockwise square in the
// box's empty corner.
const char* const kOutline = "XY  0: 0\n0: 10\n10: 10\n10: 0\n0: 0;\n";
const char* const kInnerCcw = "XY  4: 4\n6: 4\n6: 6\n4: 6\n4: 4;\n";
const char* const kLShape = "XY  20: 0\n20: 10\n25: 10\n25: 5\n30: 5\n30: 0\n20: 0;\n";
const char* const kCornerCcw = "XY  27: 7\n29: 7\n29: 9\n27: 9\n27: 7;\n";

TEST_F(GdsTextReaderTest, UnitsPointsAndLayers) {
    // 1 um file units into 1 nm: factor 1000.
    ASSERT_TRUE(Import(UnitsFile(Boundary(10, "XY  5: 7\n15: 7\n15: 17\n5: 7;\n") +
                                 Boundary(3, kOutline) + Boundary(7, kOutline)),
                       4));
    EXPECT_EQ(GetLayerSetExtent(SingleLayerSet(4), false, true), (lRECT{0, 0, 10000, 10000}));
    EXPECT_EQ(GetLayerSetExtent(SingleLayerSet(6), false, true), (lRECT{5000, 7000, 15000, 17000}));
    EXPECT_TRUE(LayerHasData(5));
    EXPECT_FALSE(LayerHasData(7));
    EXPECT_EQ(LayerDesc(4).name, "in.txt");
    EXPECT_EQ(LayerDesc(6).cfg.type, 33);

    // The PHYSUNITS form: USERUNITS and PHYSUNITS lines, X:Y points, 1 nm.
    ASSERT_TRUE(Import("HEADER 600;\nBGNLIB;\nUNITS;\nUSERUNITS 0.001;\nPHYSUNITS 1e-09;\n"
                       "BOUNDARY;\nLAYER 2;\nDATATYPE 0;\nXY 4;\nX:100; Y:200;\nX:300; Y:200;\n"
                       "X:300; Y:400;\nX:100; Y:200;\nENDEL;\n",
                       20, {.groupPolygons = false, .preserveLayers = true}));
    EXPECT_EQ(GetLayerSetExtent(SingleLayerSet(2), false, true), (lRECT{100, 200, 300, 400}));
}

TEST_F(GdsTextReaderTest, HolesAttachOnlyInsideTheOutlineJustRead) {
    const std::string file = UnitsFile(Boundary(1, kOutline) + Boundary(1, kInnerCcw) +
                                       Boundary(1, kLShape) + Boundary(1, kCornerCcw));
    // Grouped, the inner square is a hole; the corner square lies in the L's
    // box but outside the L, so it stays a polygon of its own (mended). Not
    // grouped, the inner square fills over the outline.
    for (const bool group : {true, false}) {
        JobScope job;
        ASSERT_TRUE(Import(file, 1, {.groupPolygons = group, .preserveLayers = false}));
        const auto shapes = Shapes(LayerImage(1).get());
        ASSERT_EQ(shapes.size(), 3u) << group;
        std::size_t holes = 0;
        for (const auto& shape : shapes) {
            holes += shape.size() - 1;
        }
        EXPECT_EQ(holes, group ? 1u : 0u);
    }
}

TEST_F(GdsTextReaderTest, PathsAreTheUnionOfRoundEndedSegments) {
    const std::string path = "PATH\nLAYER 1;\nDATATYPE 0;\nPATHTYPE 0;\nWIDTH 2;\n";
    ASSERT_TRUE(Import(
        UnitsFile(path + "XY  0: 0\nENDEL\n" + path + "XY  0: 0\n10: 0\n10: 10\nENDEL\n"), 1));
    const GroupListPtr image = LayerImage(1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->next, nullptr);
    // Round ends reach one unit past both end points.
    EXPECT_EQ(PolyGroupListBBox(image.get()), (lRECT{-1000, -1000, 11000, 11000}));
}

TEST_F(GdsTextReaderTest, ErrorsAndRefusalsLeaveTheJobAsItWas) {
    const std::string square = Boundary(1, kOutline);
    const std::string cases[][2] = {
        {"HEADER;\nBGNLIB\n", "Could not find: UNITS\nAt line #2: BGNLIB"},
        {"UNITS;\nUSERUNITS 1;\n", "Could not find: PHYSUNITS\nAt line #2: USERUNITS 1;"},
        {"UNITS;\nPHYSUNITS x;\n", "Invalid line line #2: PHYSUNITS x;"},
        {"UNITS 1 0;\n", "Incorrect units: 0"},
        {UnitsFile("") + "", ""},
        {"UNITS 1 1e-06;\n" + square + "BOUNDARY\nLAYER 1;\nXY  0: 0\n", "Unexpected end of file"},
        {"UNITS 1 1e-06;\n" + square + "PATH\nLAYER 1;\nPATHTYPE 4;\nWIDTH 1;\n",
         "Invalid PATHTYPE 4\nline #14: PATHTYPE 4;"},
        {"UNITS 1 1;\n" + square, "Coordinates 0 10000000000 are too large in units of 1 meters"},
        {"UNITS 1 1e-06;\n" + square + Boundary(0, kOutline) + "ENDLIB\n",
         "There are too many layers"},
    };
    for (const auto& [text, box] : cases) {
        JobScope job;
        const bool preserve = std::string(box) == "There are too many layers";
        const bool read = Import(text, 1, {.groupPolygons = false, .preserveLayers = preserve});
        const std::vector<std::string> boxes = TakeBoxes();
        if (std::string(box).empty()) {
            // A file of no polygons reads, adding nothing.
            EXPECT_TRUE(read);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_FALSE(read) << box;
            ASSERT_EQ(boxes.size(), 1u) << box;
            EXPECT_NE(boxes.front().find(box), std::string::npos) << boxes.front();
        }
        EXPECT_FALSE(AnyData()) << box;
    }
}

TEST_F(GdsTextReaderTest, WarningsAnsweredNoEndTheImport) {
    // A two-point polygon, then a square: Yes goes on and keeps the square.
    const std::string file =
        UnitsFile(Boundary(1, "XY  0: 0\n5: 5\n0: 0;\n") + Boundary(1, kOutline));
    Answer({kv::platform::BoxAnswer::No});
    EXPECT_FALSE(Import(file, 1));
    EXPECT_FALSE(AnyData());
    Answer({kv::platform::BoxAnswer::Yes});
    EXPECT_TRUE(Import(file, 1));
    EXPECT_TRUE(LayerHasData(1));
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("Empty Polygon"), std::string::npos) << boxes[0];

    // Layer 1 holds data now: No keeps its one element alone.
    Answer({kv::platform::BoxAnswer::No});
    EXPECT_FALSE(Import(UnitsFile(Boundary(9, kLShape)), 1));
    EXPECT_EQ(Shapes(LayerImage(1).get()).size(), 1u);
    EXPECT_NE(TakeBoxes().front().find("Layer 1 already contains data"), std::string::npos);
}

// The dumps of formats/gds-txt/, of other tools: the X:Y-free UNITS form
// with blanks for semicolons, TEXT, SREF and AREF records among the shapes.
TEST_F(GdsTextReaderTest, SampleDumpsFillTheirLayers) {
    KV_SKIP_WITHOUT_SAMPLES();
    struct CASE {
        const char* file;
        bool preserve;
        std::vector<int> layers; // empty: the import fails
        const char* box;
    };
    const CASE cases[] = {
        // 12 polygons and 38 paths of file layer 1.
        {"custom_pads_test-F_Cu.txt", false, {3}, ""},
        // File layers 0 to 6; those of 3 to 6 hold paths of width 0 alone,
        // which cover nothing.
        {"bend-flux.txt", false, {3, 4, 5}, ""},
        {"bend-flux.txt", true, {}, "There are too many layers"},
        {"photonics.txt", false, {3}, ""},
        {"pcb_features.txt", true, {1, 10}, ""},
    };
    for (const CASE& c : cases) {
        JobScope job;
        const bool read = ImportGdsTextFile(SamplesFolder() + "/formats/gds-txt/" + c.file, 3,
                                            {.groupPolygons = true, .preserveLayers = c.preserve});
        EXPECT_EQ(read, !c.layers.empty()) << c.file;
        EXPECT_EQ(DataLayers(), c.layers) << c.file;
        const std::vector<std::string> boxes = TakeBoxes();
        if (*c.box == '\0') {
            EXPECT_TRUE(boxes.empty()) << c.file << ": " << boxes.front();
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.file;
            EXPECT_NE(boxes.front().find(c.box), std::string::npos) << boxes.front();
        }
    }
}

} // namespace
} // namespace kv::gds_text_reader_test
