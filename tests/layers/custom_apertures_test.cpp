/*
 * Takes custom apertures along their whole way: elements inside a frame become a list of shape
 * primitives, the shape goes into the D-code table under a name and a file kind, and it is written
 * to a file and read back. The tests compare primitives, boxes and areas instead of whole files,
 * since the written form rounds lengths. The fixture sets resolution, unit family and current
 * layer before a shape is built, because building and writing depend on them. Files go into a
 * temporary folder that the fixture removes.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "command_board.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/text/format.hpp"
#include "geometry/records/poly_group.hpp"
#include "io/gerber/read/custom_shape_file.hpp"
#include "io/gerber/write/shape_macro_file.hpp"
#include "layers/dcodes/custom_aperture_fields.hpp"
#include "layers/dcodes/dcode_operations.hpp"
#include "layers/dcodes/frame_shape_builder.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Opened in binary mode so that the \r\n line ends reach the comparison unchanged. A file that
// cannot be opened gives an empty string.
std::string CustomFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The area and box of a shape's outlines, as the view draws it.
struct SHAPE_OUTLINE {
    double area = 0;
    lRECT box = kEmptyRect;
};

// Turns the shape into polygon groups, adds up their areas and joins the boxes of each group's
// first polygon. Two shapes with different primitives can so be compared by what they cover.
SHAPE_OUTLINE CustomOutlineOf(const DC_SHAPE& shape) {
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, true);
    SHAPE_OUTLINE outline;
    for (const lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
        outline.area += PolyGroupArea(group);
        outline.box = lRECT::Union(outline.box, group->polys->box);
    }
    return outline;
}

} // namespace

// Custom apertures built from the frame's elements and written to and read
// from their one-aperture files, in an inch job of resolution factor 100.
class CustomApertureTest : public CommandBoardTest {
protected:
    CustomApertureTest() {
        SetResolutionFactor(100);
        SetMetricDatabase(false);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kv-custom-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the buffer it is given, so the pattern has to be a
        // writable string. The job folder lies one level deeper, which leaves room for a test to
        // write outside it.
        folder = std::string(mkdtemp(pattern.data())) + "/job/";
        std::filesystem::create_directories(folder);
        SetCurrentLayer(1);
    }
    ~CustomApertureTest() override {
        // The folder ends in a slash, so the first parent_path strips just that and the second
        // strips "job". Without the slash the result would be the system's temporary directory
        // itself.
        std::filesystem::remove_all(std::filesystem::path(folder).parent_path().parent_path());
        SetResolutionFactor(savedResolution_);
        SetMetricDatabase(savedMetric_);
    }

    // D-code number as an M shape of a rectangle, named and of the kind.
    void CustomDCode(std::int32_t number, const std::string& name, std::uint8_t kind) {
        // A failing ASSERT leaves this helper but not the test that called it.
        DC_SHAPE shape = MakeShape(kShapeRect, 1000, 500);
        ASSERT_TRUE(ConvertShapeToCustom(shape));
        // The dialog's kind item counts from 0 and the kinds from 1, hence the subtraction.
        ASSERT_TRUE(StoreCustomApertureFields(shape, kind - 1, name));
        ASSERT_TRUE(dcodes().SetDCodeShape(number, shape));
    }
    // The origin is the point of the board that becomes (0, 0) of the shape. The edited D-code, if
    // given, is the one whose shape is being replaced.
    bool Build(DC_SHAPE& shape, const lRECT& frame, lPOINT origin,
               const DIX_DESC* edited = nullptr) {
        return BuildShapeFromFrame(CurrentJob(), shape, {frame, origin, edited});
    }

    std::string folder;
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
};

TEST_F(CustomApertureTest, FrameBuildRefusalsLeaveTheShape) {
    const POSITION at{kUnselectedBank, 1, 1};
    Pad(at, {1000, 1000}, d10);
    // D20 is defined but has an empty shape, which differs from a D-code that is missing from the
    // table.
    ASSERT_TRUE(dcodes().SetDCodeShape(20, MakeShape(kShapeEmpty, 0, 0)));
    Pad(at, {5000, 5000}, dcodes().GetDCodeIndex(20));
    struct Case {
        const char* name;
        lRECT frame;
        bool edited;
        std::string box;
    };
    const Case cases[] = {
        {"only the edited D-code", {0, 0, 2000, 2000}, true, "Error 82:\nD10 is used in window"},
        {"nothing inside", {8000, 8000, 9000, 9000}, false, "Error 21:\nNothing selected by frame"},
        {"no shape", {4000, 4000, 6000, 6000}, false, "Error 50:\nThe shape of D20 is undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A shape with recognisable values, so that a refused build which had already written to
        // it would show.
        DC_SHAPE shape = MakeShape(kShapeSquare, 77, 0);
        // Passing D10 as the edited D-code makes the pad in the frame a use of the shape in
        // itself, which has to be refused.
        EXPECT_FALSE(
            Build(shape, c.frame, {1000, 1000}, c.edited ? &dcodes().Record(d10) : nullptr));
        ASSERT_FALSE(platform.BoxTexts().empty());
        EXPECT_EQ(platform.BoxTexts().back(), c.box);
        EXPECT_EQ(shape.kind, kShapeSquare);
        EXPECT_EQ(shape.x, 77);
    }
}

TEST_F(CustomApertureTest, AHoledPadGoesBeforeWhatPaintsOverIt) {
    const POSITION at{kUnselectedBank, 1, 1};
    // The square is added before the pad on purpose: the result must not follow the order of the
    // elements on the board.
    Square(at, {1100, 900}, 200);
    Pad(at, {1000, 1000}, RoundDCode(11, 0));
    // The pad was placed by its D-code's index, so the shape given to D11 here, 400 across with a
    // hole of 100, is the one the build finds.
    ASSERT_TRUE(dcodes().SetDCodeShape(11, MakeShape(kShapeRound, 400, 100)));
    DC_SHAPE shape = MakeShape(kShapeSquare, 77, 0);
    ASSERT_TRUE(Build(shape, {0, 0, 2000, 2000}, {1000, 1000}));

    const CUSTOM_SHAPE_DATA* data = GetCustomShapeData(shape);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->name, "<Screen>");
    EXPECT_EQ(data->origin, kCustomKindGerberX);
    std::vector<std::vector<std::uint8_t>> primitives;
    ForEachShapePrimitive(shape, [&](std::span<const std::uint8_t> p) {
        // The span is only a view of the primitive, so its bytes are copied for the checks after
        // the walk.
        primitives.emplace_back(p.begin(), p.end());
        return true;
    });
    const SHAPE_PRIMITIVES pad = GetShapeAsPrimitives(MakeShape(kShapeRound, 400, 100));
    ASSERT_NE(pad.list, nullptr);
    // The pad contributes the primitives it would have alone, and the square one polygon list.
    ASSERT_EQ(primitives.size(), pad.list->primitiveCount + 1);
    // Byte 1 of a primitive tells its type; byte 0, counted further down, tells whether it paints.
    EXPECT_EQ(primitives.front()[1], pad.list->primitives[1]);
    EXPECT_EQ(primitives.back()[1], kPrimPolyList);
    // The square reaches from (1100, 900) to (1300, 1100) on the board. Less the origin (1000,
    // 1000) that is 100 to 300 across and -100 to 100 up.
    EXPECT_EQ(PrimitiveBox(primitives.back()), (lRECT{100, -100, 300, 100}));
    int paint = 0;
    for (const auto& p : primitives) {
        paint += p[0] == kPrimPaint ? 1 : 0;
    }
    // What does not paint is counted as scratch, so the two figures add up to the number of
    // primitives.
    EXPECT_EQ(platform.BoxTexts().back(),
              FormatString("Shape primitives: Paint=%d Scratch=%d", paint,
                           static_cast<int>(primitives.size()) - paint));
}

TEST_F(CustomApertureTest, ATurnedPadKeepsItsTurn) {
    // A bar of 400 by 100 turned by 90 degrees is 100 wide and 400 high, so around its centre the
    // box must be -50 to 50 by -200 to 200.
    ASSERT_TRUE(dcodes().SetDCodeShape(12, MakeShape(kShapeRect, 400, 100, 90)));
    Pad({kUnselectedBank, 1, 1}, {1000, 1000}, dcodes().GetDCodeIndex(12));
    DC_SHAPE shape = MakeShape(kShapeSquare, 77, 0);
    ASSERT_TRUE(Build(shape, {0, 0, 2000, 2000}, {1000, 1000}));
    lRECT box = kEmptyRect;
    ForEachShapePrimitive(shape, [&box](std::span<const std::uint8_t> p) {
        box = lRECT::Union(box, PrimitiveBox(p));
        return true;
    });
    EXPECT_EQ(box, (lRECT{-50, -200, 50, 200}));
}

TEST_F(CustomApertureTest, OneApertureFilesBeginWithTheirUnitAndNumber) {
    struct Case {
        bool metric;
        std::uint8_t kind;
        const char* start;
    };
    for (const Case c : {Case{true, kCustomKindGerberX, "%AMMD007*\r\n"},
                         Case{false, kCustomKindGerberX, "%AMID007*\r\n"},
                         Case{false, kCustomKindMda, "G04%APR,1000000.%*\r\nG04%A007:%*\r\n"}}) {
        SCOPED_TRACE(c.start);
        // Set before the shape is made and written, because the start of the file follows the
        // job's unit family.
        SetMetricDatabase(c.metric);
        CustomDCode(7, "d7.gbr", c.kind);
        ASSERT_TRUE(WriteShapeMacroFile(CurrentJob(), 7, folder, false));
        EXPECT_TRUE(CustomFileBytes(folder + "d7.gbr").starts_with(c.start))
            << CustomFileBytes(folder + "d7.gbr");
        EXPECT_EQ(platform.StatusText(),
                  FormatString("D7 shape written to file '%s'", folder + "d7.gbr"));
    }
}

// A name is never cut, and a file is written in the job's folder unless the
// user agrees to another place.
TEST_F(CustomApertureTest, ShapeFileNamesStayInTheJobsFolder) {
    // One character above the limit of 30. The refused call must leave the name that the
    // conversion gave, and the same text less one character is accepted.
    const std::string longName(31, 'n');
    DC_SHAPE shape = MakeShape(kShapeRect, 1000, 500);
    ASSERT_TRUE(ConvertShapeToCustom(shape));
    EXPECT_FALSE(StoreCustomApertureFields(shape, 1, longName));
    EXPECT_EQ(CustomShapeName(shape), "<Rectangle>");
    EXPECT_EQ(CustomNameRefusal(longName),
              "A maximum of 30 characters are allowed in custom aperture name:\n" + longName);
    EXPECT_TRUE(StoreCustomApertureFields(shape, 0, longName.substr(1)));
    EXPECT_EQ(CustomKindItem(shape), 0);

    // The folder "sub" does not exist, but the name is resolved first and ends in the job's
    // folder, so no question is asked.
    CustomDCode(12, "sub/../pad.gbr", kCustomKindGerberX);
    ASSERT_TRUE(WriteShapeMacroFile(CurrentJob(), 12, folder, false));
    EXPECT_TRUE(std::filesystem::exists(folder + "pad.gbr"));
    EXPECT_TRUE(platform.boxes.shown.empty());

    // The parent of the job's folder, still inside the temporary folder, so the destructor removes
    // these files as well.
    const std::string outside = std::filesystem::path(folder).parent_path().parent_path().string();
    struct Case {
        std::string name;
        std::string path;
    };
    for (const Case& c : {Case{"../out.gbr", outside + "/out.gbr"},
                          Case{outside + "/abs.gbr", outside + "/abs.gbr"}}) {
        SCOPED_TRACE(c.name);
        // The file exists beforehand with known text, so a write despite the refusal would be
        // seen.
        std::ofstream(c.path, std::ios::binary) << "kept";
        CustomDCode(12, c.name, kCustomKindGerberX);
        // Assigning replaces the whole queue, so an answer left over from an earlier write cannot
        // be taken for this one.
        platform.boxes.answers = {platform::BoxAnswer::No};
        EXPECT_FALSE(WriteShapeMacroFile(CurrentJob(), 12, folder, false));
        ASSERT_FALSE(platform.BoxTexts().empty());
        EXPECT_NE(platform.BoxTexts().back().find(c.path), std::string::npos);
        EXPECT_EQ(CustomFileBytes(c.path), "kept");
        // Two agreements are queued, since the target both lies outside the job's folder and
        // exists already.
        platform.boxes.answers = {platform::BoxAnswer::Yes, platform::BoxAnswer::Yes};
        EXPECT_TRUE(WriteShapeMacroFile(CurrentJob(), 12, folder, false));
        EXPECT_TRUE(CustomFileBytes(c.path).starts_with("%AMID012"));
    }
}

namespace {

// The D-codes the sample's aperture-macro comments name.
std::vector<std::int32_t> MacroDCodeNumbers(const std::string& relative) {
    std::ifstream in(SampleBoardPath(relative));
    // A line starting with G04:AMPARAMS|DCode=17| gives 17. Lines of another form are passed over,
    // and a file that cannot be read gives an empty list, which the caller has to check.
    const std::regex comment(R"(^G04:AMPARAMS\|DCode=(\d+)\|)");
    std::vector<std::int32_t> numbers;
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, comment)) {
            numbers.push_back(std::stoi(match[1].str()));
        }
    }
    return numbers;
}

} // namespace

TEST_F(CustomApertureTest, EverySampleMacroReadsBackFromItsFiles) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string file = "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTP";
    ASSERT_NE(ImportSampleGerber(file), 0);
    const std::vector<std::int32_t> macros = MacroDCodeNumbers(file);
    ASSERT_FALSE(macros.empty());
    // Joins the numbers into the comma-separated list that the conversion takes, such as "17,18".
    std::string list;
    for (const std::int32_t number : macros) {
        list += (list.empty() ? "" : ",") + std::to_string(number);
    }
    ASSERT_GT(AutomationConvertDCodesToCustom(dcodes(), list), 0);
    struct Case {
        std::uint8_t kind;
        const char* extension;
    };
    // The second kind starts from the shapes read back in the first pass, because loading puts
    // them into the table. Each trip is measured against its own start, so the rounding of the
    // first does not count against the second.
    for (const Case c : {Case{kCustomKindGerberX, "gbr"}, Case{kCustomKindMda, "mda"}}) {
        for (const std::int32_t number : macros) {
            SCOPED_TRACE(FormatString("D%d as %s", number, c.extension));
            // A copy: the name and kind are changed on it, and the table sees them once
            // SetDCodeShape stores it.
            DC_SHAPE shape = *dcodes().GetDCodeShape(number);
            ASSERT_EQ(shape.kind, kShapeCustom);
            const SHAPE_OUTLINE before = CustomOutlineOf(shape);
            ASSERT_TRUE(StoreCustomApertureFields(shape, c.kind - 1,
                                                  FormatString("D%d.%s", number, c.extension)));
            ASSERT_TRUE(dcodes().SetDCodeShape(number, shape));
            ASSERT_TRUE(WriteShapeMacroFile(CurrentJob(), number, folder, false));
            // Loading finds the file through the name stored with the D-code and replaces the
            // shape in the table, so the outline below has to be taken from the table again.
            ASSERT_FALSE(LoadCustomShapeFile(dcodes(), number, folder).empty());
            const SHAPE_OUTLINE after = CustomOutlineOf(*dcodes().GetDCodeShape(number));
            // The file keeps lengths to a hundred-thousandth of an inch.
            EXPECT_NEAR(after.area, before.area, before.area * 1e-4);
            for (const auto& [a, b] : {std::pair(after.box.minx, before.box.minx),
                                       std::pair(after.box.miny, before.box.miny),
                                       std::pair(after.box.maxx, before.box.maxx),
                                       std::pair(after.box.maxy, before.box.maxy)}) {
                // At factor 100 one unit is a millionth of an inch, so 10 units equal the
                // hundred-thousandth that the file keeps.
                EXPECT_NEAR(a, b, 10);
            }
        }
    }
}

} // namespace kv
