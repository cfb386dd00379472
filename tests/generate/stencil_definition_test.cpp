/*
 * Checks the text form of stencil models: writing, reading back, refusing broken text, and the
 * order of models in a library. A model is built in memory, written to text, read through the
 * fixture's D-code table and then compared, partly by writing it a second time. The refusal tests
 * mostly take a valid written text and damage one place in it, so they depend on the writer's
 * exact spelling. Polygon lists, which carry a custom pair's opening, are also read on their own.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "generate/stencil/pair_shapes.hpp"
#include "generate/stencil/polygon_list_text.hpp"
#include "generate/stencil/stencil_definition.hpp"
#include "geometry/records/polygon_text.hpp"
#include "units_fixture.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

class StencilDefinitionTest : public UnitsTest {
protected:
    void SetUp() override { Use(kUnitsMm, 1000); }

    static std::int32_t mm(double v) { return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm)); }

    static void AddLanding(STENCIL_MODEL& model, double x, double y, const DC_SHAPE& shape) {
        model.pattern.landings.emplace_back(lPOINT{mm(x), mm(y)}, shape, nullptr);
    }

    static std::unique_ptr<STENCIL_MODEL> PairModel(StencilKind kind) {
        auto model = std::make_unique<STENCIL_MODEL>(kind);
        const DC_SHAPE pad = MakeShape(kShapeRect, mm(1), mm(0.6));
        AddLanding(*model, 0, 0, pad);
        AddLanding(*model, 2, 0, pad);
        // The texts mix spellings, "0.2mm" beside "0.2 mm" and an empty entry, which the writer
        // brings to one form: "0.05mm" becomes "0.05 mm" and the empty entry "0".
        model->dimensions = {"0.2mm", "0.6mm", "0.2 mm", "30%", "0.1mm"};
        model->options.reduceExpand = {"-10%", "0.05mm", "", "0"};
        model->options.radius = mm(0.05);
        return model;
    }

    std::unique_ptr<STENCIL_MODEL> Read(const std::string& text) {
        // Default options each time, so a setting found in the result comes from the text or the
        // defaults and not from the model that was written.
        return ReadStencilDefinition(text, STENCIL_OPTIONS{}, dcodes_);
    }

    std::string ReadError(const std::string& text) {
        // The message becomes a value to compare. A text read without complaint gives "no error",
        // so a case that should fail shows up as a plain mismatch; other exception types pass
        // through.
        try {
            Read(text);
        } catch (const QXT_EXCEPTION& e) {
            return e.Text();
        }
        return "no error";
    }

    DCODE_TABLE dcodes_;
    NC_TOOL_TABLE tools_{};
};

TEST_F(StencilDefinitionTest, EveryKindReadsBackAsWritten) {
    // The order in the list matters below: 0 to 2 are the homebase kinds, 3 the custom pair, 4 the
    // component model, 5 and 6 the windows with and without a description.
    std::vector<std::unique_ptr<STENCIL_MODEL>> models;
    for (const StencilKind kind :
         {kStencilHomebase, kStencilInvertedHomebase, kStencilHomebaseV}) {
        models.push_back(PairModel(kind));
    }
    models[0]->options.facingOut = true;
    models[0]->rounded = true;
    models[1]->split = true;
    models[1]->simple = true;
    // A custom pair keeps the opening its D-code gave.
    dcodes_.GetOrAddDCode(10)->shape = MakeShape(kShapeObround, mm(0.5), mm(0.3));
    models.push_back(PairModel(kStencilCustomPair));
    models.back()->dcode = 10;
    // Built while dcode is still 10: this puts the D-code's opening into the model. With dcode
    // back at 0 the text carries that opening instead of a number, and the box is kept to compare
    // with the pair built after reading.
    const lRECT customBox =
        PolyGroupListBBox(BuildPairShape(*models.back(), {dcodes_, tools_}).get());
    models.back()->dcode = 0;
    auto component = std::make_unique<STENCIL_MODEL>(kStencilComponent);
    AddLanding(*component, 0, 0, MakeShape(kShapeRound, mm(0.5), 0));
    AddLanding(*component, 3, 0, MakeShape(kShapeRect, mm(0.4), mm(1)));
    DC_SHAPE rounded = MakeShape(kShapeRoundRect, mm(0.4), mm(1));
    rounded.data = static_cast<std::uint32_t>(mm(0.1));
    AddLanding(*component, 3, 2, rounded);
    AddLanding(*component, 0, 2, MakeShape(kShapeObround, mm(0.4), mm(1)));
    component->pattern.Normalise(0);
    models.push_back(std::move(component));
    for (const bool described : {true, false}) {
        auto windows = std::make_unique<STENCIL_MODEL>(kStencilWindows);
        windows->shapeDescription = described ? "R 2 2 mm" : "";
        windows->options.numX = 3;
        windows->options.numY = 2;
        windows->options.gap = mm(0.2);
        windows->options.diagonal = described;
        windows->options.diagonalMode = kDiagonalDescending;
        models.push_back(std::move(windows));
    }
    for (const std::unique_ptr<STENCIL_MODEL>& model : models) {
        const std::string text = WriteStencilDefinition(*model);
        SCOPED_TRACE(text);
        const std::unique_ptr<STENCIL_MODEL> read = Read(text);
        EXPECT_EQ(read->kind, model->kind);
        EXPECT_EQ(read->pattern.mode, model->pattern.mode);
        // Compared as text because the texts held in a model may change spelling on the first
        // writing; from then on they must stay the same.
        EXPECT_EQ(WriteStencilDefinition(*read), text);
        // The condition counts as 1 or 0: pair models must give back 0.05 mm, the component and
        // windows models 0.
        EXPECT_EQ(read->options.radius, mm(0.05) * (model->kind != kStencilComponent &&
                                                    model->kind != kStencilWindows));
        EXPECT_EQ(read->split, model->split);
        EXPECT_EQ(read->simple, model->simple);
        EXPECT_EQ(read->options.facingOut, model->options.facingOut);
        EXPECT_EQ(read->shapeDescription, model->shapeDescription);
        EXPECT_EQ(read->options.diagonal, model->options.diagonal);
        EXPECT_EQ(read->options.numX, model->options.numX);
        EXPECT_EQ(read->pattern.Count(), model->pattern.Count());
    }
    // Dimension texts come back normalised; landings as their outline boxes.
    const std::unique_ptr<STENCIL_MODEL> homebase = Read(WriteStencilDefinition(*models[0]));
    EXPECT_EQ(homebase->dimensions[kHomebaseNose], "0.2 mm");
    EXPECT_EQ(homebase->options.reduceExpand[kExpandLeft], "-10%");
    EXPECT_EQ(homebase->options.reduceExpand[kExpandBottom], "0");
    EXPECT_EQ(homebase->pattern.landings.back().centre, (lPOINT{mm(2), 0}));
    EXPECT_EQ(homebase->pattern.landings.back().shape.kind, kShapeRect);
    // The custom pair's stored opening builds the same pair again.
    const std::unique_ptr<STENCIL_MODEL> custom = Read(WriteStencilDefinition(*models[3]));
    EXPECT_EQ(PolyGroupListBBox(BuildPairShape(*custom, {dcodes_, tools_}).get()), customBox);
    // Windows without a description are version 2.
    EXPECT_EQ(WriteStencilDefinition(*models.back()).substr(0, 33),
              "Tessaralon Stencil Definition V2\n");
}

TEST_F(StencilDefinitionTest, MalformedTextsAreRefusedWithTheirMessage) {
    const std::string pair = WriteStencilDefinition(*PairModel(kStencilHomebase));
    auto windowsModel = std::make_unique<STENCIL_MODEL>(kStencilWindows);
    windowsModel->shapeDescription = "R 2 2 mm";
    // Makes the text name a diagonal mode for one case to damage; with no mode chosen it is
    // CrossHatch.
    windowsModel->options.diagonal = true;
    const std::string windows = WriteStencilDefinition(*windowsModel);
    // Changes the first match only. The check makes a case fail by name if the writer's text no
    // longer contains what it wants to damage; otherwise the sound text would be read and the
    // cause would be hard to see.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string syntax = "Stencil definition syntax error:\n";
    struct Case {
        std::string text;
        std::string message;
    };
    // Apart from the first, each case spoils one place in a sound text, so the message belongs to
    // that place. Names are matched with their case: homebase and crosshatch are refused. Some
    // messages carry the syntax prefix and others stand alone, and the comparison is exact.
    const std::vector<Case> cases{
        {"Some other file\nHomebase", "Not stencil model file"},
        {replaced(pair, "V1", "V4"), "Unsupported model file version: 4"},
        {replaced(pair, "\nHomebase\n", "\nhomebase\n"), "Unknown stencil type"},
        {replaced(pair, "NumLandings=2", "NumLandings=3"), "Expecting 2 landing, got 3"},
        {replaced(pair, "Landing = {", "Pad = {"), "Can't find Landing"},
        {replaced(pair, "\"Shoulder\"", "\"Shoulders\""), "Can't find Shoulder"},
        {replaced(pair, "\"Nose\" : \"", "\"Nose\" : "), "Missing opening \""},
        {replaced(pair, "\"R, 1 mm, 0.6 mm\"}", "\"R, 1 mm, 0.6 mm}"), "Missing closing \""},
        {replaced(pair, "\"R, 1 mm, 0.6 mm\"", "\"H, 1 mm\""), "Invalid landing shape"},
        {replaced(pair, "\"Values\" : [", "\"Values\" : "), "Can't find [ for array"},
        {replaced(pair, " ]}", "}"), "Can't find ] for array"},
        {replaced(pair, ", \"0\", \"0\" ]", " ]"), syntax + "ReduceExpand expecting 4 values"},
        {replaced(pair, "ReduceExpand = {\"Values\" : [ \"-10%\", \"0.05 mm\", \"0\", \"0\" ]}",
                  "ReduceExpand = {}"),
         syntax + "expect ReduceExpand"},
        {replaced(pair, "{\"Radius\" : \"0.05 mm\"}", "{ }"), syntax + "expect RoundedCorners"},
        {replaced(windows, "{\"Shape\" : \"R 2 2 mm\"}", "{}"), syntax + "expect Model"},
        {replaced(windows, "\"Shape\" : ", "\"Shapes\" : "), syntax + "can't find Shape"},
        {replaced(windows, "CrossHatch", "crosshatch"), syntax + "incorrect diagonal mode"},
        {replaced(windows, "\"NumberOfSegmentsX\" : \"1\"", "\"NumberOfSegmentsX\" : \"9999999\""),
         syntax + "incorrect number of segments"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadError(c.text), c.message) << c.text;
    }
}

TEST_F(StencilDefinitionTest, CustomPairLines) {
    auto model = PairModel(kStencilCustomPair);
    const std::string base = WriteStencilDefinition(*model);
    const std::size_t custom = base.find("Custom=");
    const std::size_t end = base.find('\n', custom);
    // Replaces the Custom line up to but not including its newline, leaving the rest of the text
    // sound.
    const auto withLine = [&](const std::string& line) {
        return std::string(base).replace(custom, end - custom, line);
    };
    // A usable D-code is taken by number; others are refused.
    dcodes_.GetOrAddDCode(12)->shape = MakeShape(kShapeRect, mm(1), mm(0.5));
    EXPECT_EQ(Read(withLine("DCode=12"))->dcode, 12U);
    EXPECT_EQ(ReadError(withLine("DCode=13")), "D13 is not valid to use for stencil openings");
    // The brace must follow the equals sign directly, a polygon must be closed before the brace
    // ends the list, and a stray x after a polygon is taken for the start of another.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"Custom=x{daNm[(0 0)(10 0)(10 10)]}", "Missing {"},
        {"Custom={daNm[(0 0)(10 0)(10 10)}", "Missing ]"},
        {"Custom={daNm[(0 0)(10 0)(10 10)] x}", "Missing ["},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadError(withLine(c.line)), c.message) << c.line;
    }
}

TEST_F(StencilDefinitionTest, PolygonListTexts) {
    // The expected boxes hold for a metric database only: 1000 uInch are 2540 units there, while
    // daNm values are taken as they are.
    ASSERT_TRUE(MetricDatabase());
    const std::string square = "[(0 0)(1000 0)(1000 1000)(0 1000)]";
    // Inch text grows by 2.54 in a metric database; metric text stays.
    const GroupListPtr inch = PolyGroupListFromText("{uInch" + square + "}");
    ASSERT_EQ(CountPolyGroups(inch.get()), 1);
    EXPECT_EQ(inch->polys->box, (lRECT{0, 0, 2540, 2540}));
    const GroupListPtr metric = PolyGroupListFromText("{daNm" + square + "}");
    EXPECT_EQ(metric->polys->box, (lRECT{0, 0, 1000, 1000}));
    // A tag alone is dropped and what follows still read; no '}' is nothing.
    EXPECT_EQ(CountPolyGroups(PolyGroupListFromText("{daNm}{daNm" + square + "}").get()), 1);
    EXPECT_EQ(PolyGroupListFromText("{daNm" + square), nullptr);
    // A group with a hole writes and reads back the same.
    const std::string ring = "{daNm" + square + "[(200 200)(200 800)(800 800)(800 200)]}";
    const GroupListPtr read = PolyGroupListFromText(ring);
    // The hole follows the outline in polys, so next is the hole. The list from the inner call
    // lives until the end of the statement, which lets the box be read through it.
    EXPECT_EQ(PolyGroupListFromText(PolyGroupListToText(read.get()))->polys->next->box,
              (lRECT{200, 200, 800, 800}));
}

TEST_F(StencilDefinitionTest, LibraryModelsSortComponentsFirstAndWindowsLast) {
    std::vector<std::unique_ptr<STENCIL_MODEL>> models;
    const auto component = [&](int landings) {
        auto model = std::make_unique<STENCIL_MODEL>(kStencilComponent);
        for (int i = 0; i < landings; ++i) {
            AddLanding(*model, i, 0, MakeShape(kShapeRect, mm(0.3), mm(1)));
        }
        return model;
    };
    const auto windows = [&](int numX) {
        auto model = std::make_unique<STENCIL_MODEL>(kStencilWindows);
        model->options.numX = numX;
        return model;
    };
    models.push_back(windows(2));
    models.push_back(component(8));
    models.push_back(PairModel(kStencilHomebase));
    models.push_back(windows(4));
    models.push_back(component(20));
    std::mt19937 random(7);
    std::shuffle(models.begin(), models.end(), random);
    std::sort(models.begin(), models.end(), [](const auto& a, const auto& b) {
        return CompareLibraryModels(*a, *b) < 0;
    });
    std::vector<std::string> order;
    for (const auto& m : models) {
        // Each entry is the kind and the size that ranks models within it: numX for windows, the
        // landing count for the others.
        order.push_back(std::to_string(m->kind) + "/" +
                        std::to_string(m->kind == kStencilWindows
                                           ? static_cast<std::size_t>(m->options.numX)
                                           : m->pattern.Count()));
    }
    // Within a kind the larger model comes first, 20 landings before 8 and a numX of 4 before 2.
    EXPECT_EQ(order, (std::vector<std::string>{"5/20", "5/8", "1/2", "6/4", "6/2"}));
}

} // namespace
} // namespace kv
