/*
 * Runs environment texts through the reader and the composer, and checks the job tables, error
 * texts and message boxes that result. Some cases feed a literal text to the reader and look at
 * the tables; others compose a text from the tables, change or clear what it describes, and read
 * it back. The tables and the last error are shared state that a failed read does not roll back.
 * Where composing may ask for a version, the answer must stand in platform.boxes.choice before the
 * call.
 */
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/file/environment_file.hpp"
#include "job/file/environment_stream.hpp"
#include "job_tables_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {
namespace {

// The 90 numbers of one version 1 table: D10 given, the others 0.
std::string EnvVersion1Row(int first) {
    std::string row = std::to_string(first);
    for (int i = 1; i < 90; ++i) {
        row += " 0";
    }
    return row + "\n";
}

// The constructor sets up the coarse inch job first, because Inches() counts on 1000000 units to
// the inch.
class EnvironmentFileTest : public JobTablesTest {
protected:
    EnvironmentFileTest() { UseCoarseInchJob(); }

    // The display name case.env is what the expected error texts quote.
    static bool ReadText(const std::string& text, bool loadLayers = true) {
        ENV_STREAM stream(text);
        return ReadEnvironmentStream(stream, {.loadLayers = loadLayers, .displayName = "case.env"});
    }
    // The cast cuts off any fraction; 0.01 inch gives 10000 units.
    static std::int32_t Inches(double value) { return static_cast<std::int32_t>(value * 1000000); }
    static const DC_SHAPE* Shape(int number) { return BoardDCodes().GetDCodeShape(number); }
    static void NameLayers(int count) {
        for (int layer = 1; layer <= count; ++layer) {
            AssignLayerNameText(WritableLayerDesc(layer), "L" + std::to_string(layer));
        }
    }
    // Collects the layers that have a name at the moment of the call, so NameLayers must run
    // first.
    static SET_OF_SMALL_INTS Named() {
        return SET_OF_SMALL_INTS([](int layer) { return !LayerDesc(layer).name.empty(); }, 0);
    }
};

// With no version number after the bracket, the text is read as version 1. The leading 10 of the
// first row is a size in thousandths of an inch, so D10 comes out 0.01 inch wide.
TEST_F(EnvironmentFileTest, FirstLineBracketAloneIsVersionOne) {
    const std::string text = "[\n2 4 0\n" + EnvVersion1Row(10) + "1 1 1\n0 0 0\n" +
                             EnvVersion1Row(0) + EnvVersion1Row(0);
    ASSERT_TRUE(ReadText(text, false)) << LastErrorText();
    ASSERT_NE(Shape(10), nullptr);
    EXPECT_EQ(Shape(10)->kind, kShapeRound);
    EXPECT_EQ(Shape(10)->x, Inches(0.01));
}

// The message is just the part that differs; the loop puts the common Error 172 heading in front.
struct EnvErrorCase {
    const char* text;
    const char* message;
};

TEST_F(EnvironmentFileTest, BadTextsNameTheirFault) {
    // Among the faults are a range that runs backwards (7-5), a line that ends before its size,
    // and a name of 34 characters where 30 are allowed.
    const EnvErrorCase cases[] = {
        {"<3\n", "Environment file text must start with a '['"},
        {"[<5\nname\n2 4 0\n", "Incorrect version"},
        {"[<3\nname\n2 4 0\n7-5 0 0.01 0\n0\n", "Incorrect D Codes: 7-5"},
        {"[<3\nname\n2 4 0\nD7 0 0.01 0\n0\n", "D7"},
        {"[<3\nname\n2 4 0\n10 0\n", "Missing number"},
        {"[<3\nname\n2 4 0\n10 14 0.1 2 ThisNameIsFarLongerThanThirtyChars 0.1 0.1\n0\n",
         "A maximum of 30 characters are allowed in custom aperture name:\n"
         "ThisNameIsFarLongerThanThirtyChars"},
        {"[<3\nname\n2 4 0\n0\nzz 1 2\n", "zz 1 2"},
    };
    for (const EnvErrorCase& c : cases) {
        // Cleared for each case, so that a 172 left by the one before cannot pass for a new error.
        SetLastErrorNumber(0);
        EXPECT_FALSE(ReadText(c.text)) << c.text;
        EXPECT_EQ(LastErrorNumber(), 172) << c.text;
        EXPECT_EQ(LastErrorText(),
                  std::string("Error 172:\nSyntax error in environment file 'case.env':\n") +
                      c.message);
    }
}

// A converted aperture list is not the user's environment file: a failed
// read names the list the user chose.
TEST_F(EnvironmentFileTest, FailedApertureListIsNamedAsTheList) {
    ENV_STREAM stream("[<4\naperture list\n2 4 0\n10 0 0.01 0\n1 0 0.01 0\n0\n");
    EXPECT_FALSE(ReadEnvironmentStream(stream, {.loadLayers = false, .displayName = "x.apr"}));
    EXPECT_EQ(LastErrorText(), "Error 122:\nImport of shape info in 'x.apr' failed");
    // The read failed after code 10 had gone in, and that shape stays defined.
    ASSERT_NE(Shape(10), nullptr);
}

TEST_F(EnvironmentFileTest, RangeDefinesEqualDCodesAndKeepsWhatWasRead) {
    ASSERT_TRUE(
        ReadText("[<3\nname\n2 4 0\n10-12 0 0.01 0\n0\n0\n18688 20736 20224\n0 0 0 \n0 0 \n]\n"))
        << LastErrorText();
    for (int number : {10, 11, 12}) {
        ASSERT_NE(Shape(number), nullptr) << number;
        EXPECT_EQ(Shape(number)->kind, kShapeRound);
        EXPECT_EQ(Shape(number)->x, Inches(0.01));
    }
    // The good line for code 20 comes before the bad range, so D20 must be there although the read
    // as a whole fails.
    EXPECT_FALSE(ReadText("[<3\nname\n2 4 0\n20 2 0.02 0.03\n7-5 0 0.01 0\n0\n"));
    ASSERT_NE(Shape(20), nullptr);
    EXPECT_EQ(Shape(20)->y, Inches(0.03));
}

// Version 3 writes type 2 as the state bit 16 in the layer's line. Reading turns the bit back into
// the type and leaves it out of the state.
TEST_F(EnvironmentFileTest, DrillLayerTravelsAsFlagInVersionThree) {
    NameLayers(1);
    SetLayerType(1, 2);
    const std::optional<std::string> text = ComposeEnvironmentText(3, Named(), {});
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\n1 1 16 L1\n"), std::string::npos) << *text;
    // Reset so that the 2 found afterwards can only come from the text.
    SetLayerType(1, 0);
    ASSERT_TRUE(ReadText(*text)) << LastErrorText();
    EXPECT_EQ(LayerDesc(1).cfg.type, 2);
    EXPECT_EQ(LayerDesc(1).cfg.state & 0x10, 0);
}

// Version 2 has room for 32 layers, so 40 raise the question. Choosing 2 all the same drops layers
// 33 to 40 from the text.
TEST_F(EnvironmentFileTest, FortyLayersInVersionTwoAskAndWriteThirtyTwo) {
    NameLayers(40);
    platform.boxes.choice = "2";
    const std::optional<std::string> text = ComposeEnvironmentText(2, Named(), {});
    ASSERT_TRUE(text);
    ASSERT_EQ(platform.boxes.shown.size(), 1U);
    EXPECT_EQ(platform.boxes.shown[0].caption, "Env File Version");
    EXPECT_NE(text->find("\n32 L32\n0\n"), std::string::npos) << *text;
    EXPECT_EQ(text->find("33 L33"), std::string::npos);
}

TEST_F(EnvironmentFileTest, VersionQuestionStartsFromTheVersionLastReadOrChosen) {
    NameLayers(40);
    // Returns the choice preselected in the question, counted from 0: 1 is version 3 and 2 is
    // version 4. The box must go unanswered, so the choice has to be empty at the call; 99 means
    // that not exactly one question came up.
    const auto askedFrom = [this]() {
        platform.boxes.choicePresets.clear();
        EXPECT_FALSE(ComposeEnvironmentText(2, Named(), {}));
        return platform.boxes.choicePresets.size() == 1 ? platform.boxes.choicePresets[0] : 99U;
    };
    const auto readVersion = [](int version) {
        return ReadText("[<" + std::to_string(version) +
                        "\nname\n2 4 0\n0\n0\n18688 20736 20224\n0 0 0 \n0 0 \n]\n");
    };
    // Nothing read yet: the needed version, 3 for layers above 32.
    EXPECT_EQ(askedFrom(), 1U);
    ASSERT_TRUE(readVersion(4)) << LastErrorText();
    EXPECT_EQ(askedFrom(), 2U);
    // Going from 4 down to 3 shows that the last version read counts, not the highest.
    ASSERT_TRUE(readVersion(3)) << LastErrorText();
    EXPECT_EQ(askedFrom(), 1U);
    // A version chosen in the box is remembered just like one that was read. The choice is then
    // emptied so that the next question is cancelled again.
    platform.boxes.choice = "4";
    ASSERT_TRUE(ComposeEnvironmentText(2, Named(), {}));
    platform.boxes.choice.clear();
    EXPECT_EQ(askedFrom(), 2U);
}

// 10 inches are 25.4 cm. The frame is cleared before reading back, so its 10 inches must come from
// the text, without rounding loss.
TEST_F(EnvironmentFileTest, MetricFileWritesTenInchFrameAsCentimetres) {
    JobSideState().frame = {0, 0, Inches(10), Inches(10)};
    const std::optional<std::string> text = ComposeEnvironmentText(4, {}, {.mode = kEnvMetricMode});
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\n25.4 25.4 "), std::string::npos) << *text;
    JobSideState().frame = {};
    ASSERT_TRUE(ReadText(*text)) << LastErrorText();
    EXPECT_EQ(JobSideState().frame.maxx, Inches(10));
}

TEST_F(EnvironmentFileTest, VersionTwoMaskMakesLayersOneAndThirtyTwoNegative) {
    NameLayers(1);
    std::string text = *ComposeEnvironmentText(2, Named(), {});
    // Searches backwards from eight characters before the end, so that the closing lines are
    // passed over, for a line holding a lone 0: the mask.
    const std::size_t mask = text.rfind("\n0\n", text.size() - 8);
    ASSERT_NE(mask, std::string::npos) << text;
    // 2147483649 is 2^31 + 1, so bits 0 and 31 are set; bit n - 1 belongs to layer n.
    text.replace(mask, 3, "\n2147483649\n");
    ASSERT_TRUE(ReadText(text)) << LastErrorText();
    for (int layer = 1; layer <= 32; ++layer) {
        EXPECT_EQ((LayerDesc(layer).cfg.state & kLayerNegative) != 0, layer == 1 || layer == 32)
            << layer;
    }
}

// An empty choice cancels the question, and the write must then fail without touching the file.
// Answering 3 on the second try replaces it.
TEST_F(EnvironmentFileTest, CancelledVersionLeavesExistingFileAlone) {
    const std::string target = Write("board.env", "the previous environment");
    NameLayers(40);
    platform.boxes.choice.clear();
    EXPECT_FALSE(WriteEnvironmentFile(target, 2, Named(), {}));
    EXPECT_EQ(Read(target), "the previous environment");
    platform.boxes.choice = "3";
    EXPECT_TRUE(WriteEnvironmentFile(target, 2, Named(), {}));
    EXPECT_EQ(Read(target).rfind("[<3\n", 0), 0U);
}

TEST_F(EnvironmentFileTest, SubfiguresKeepTheirMarkAndNameThroughAFile) {
    // Thirty characters: with the mark, longer than a plain name may be.
    const std::string name = "subfigures/pad_shapes_0123.gbr";
    DC_SHAPE shape = MakeShape(kShapeCustom, Inches(0.1), 0);
    MakeUndefinedCustomShape(shape, name);
    // This origin is what makes the shape a subfigure, and so puts the mark before its name in the
    // file.
    shape.custom->origin = kCustomKindSubfigure;
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(12, shape));
    const std::string path = root + "/subfigure.env";
    ASSERT_TRUE(WriteEnvironmentFile(path, 4, {}, {}));
    EXPECT_NE(Read(path).find(" <Subfigure>" + name + " "), std::string::npos) << Read(path);

    // Empties the tables, so that D12 has to come back from the file.
    ClearDatabase(true, false);
    ASSERT_TRUE(ReadEnvironmentFile(path, {.loadLayers = true, .displayName = "subfigure.env"}))
        << LastErrorText();
    ASSERT_NE(Shape(12), nullptr);
    const CUSTOM_SHAPE_DATA* subfigure = GetSubfigureData(*Shape(12));
    ASSERT_NE(subfigure, nullptr);
    EXPECT_EQ(subfigure->name, name);
    EXPECT_EQ(Shape(12)->x, Inches(0.1));
}

TEST_F(EnvironmentFileTest, UnreadableFileIsReported) {
    // The message joins the folder of the path to the display name, so it says missing.env
    // although the file asked for is called missing.
    EXPECT_FALSE(ReadEnvironmentFile(root + "/missing", {.displayName = "missing.env"}));
    EXPECT_NE(platform.BoxTexts().back().find("Can't read file \"" + root + "/missing.env\""),
              std::string::npos);
}

} // namespace
} // namespace kv
