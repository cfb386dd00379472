/*
 * Runs ScaleSelection on small boards and reads the outcome back as flashes, aperture widths, tool
 * diameters, status text and message boxes. Each test places elements on the selected bank, some
 * also on the unselected one, calls Finish, scales, and compares; successful scalings are then
 * undone and compared again. Whether an unselected flash shares an aperture or tool decides
 * between a change in place, a copy under another D-code number and a refusal. Board and tables
 * are shared by the helpers, so the looping tests clear banks and undo list before each case.
 */
#include "../board/command_board.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/machine_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "edit/resize/selection_scale.hpp"
#include "foundation/files/report_file.hpp"
#include "test_fonts.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kv {

namespace {

// Holds the D-code number, not the table index, so expected values read as D10 or D200. The
// defaulted equality lets whole vectors be compared, which also catches a lost or extra flash.
struct FLASH_AT {
    lPOINT point;
    std::int32_t dcode;
    friend bool operator==(const FLASH_AT&, const FLASH_AT&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FLASH_AT; otherwise failures show raw bytes.
void PrintTo(const FLASH_AT& f, std::ostream* os) {
    *os << "D" << f.dcode << " at (" << f.point.x << ", " << f.point.y << ")";
}

class SelectionScaleTest : public CommandBoardTest {
protected:
    // The report name outlives the fixture, so it is cleared here to keep the path set by one test
    // from reaching the next.
    ~SelectionScaleTest() override { ReportFileName().clear(); }

    // Call this after the last element is placed and before scaling or taking a baseline dump: it
    // recounts the top layers of both banks and marks layer 1 visible.
    void Finish() {
        RecountBankTopLayers(BankBit(kUnselectedBank) | BankBit(kSelectedBank));
        SetLayerFlags(1, kLayerVisible, 0);
    }
    bool Scale(SCALE_REQUEST request) { return ScaleSelection(dcodes(), tools(), request); }
    // Dereferences the looked-up pointer directly, so the number must already be defined in the
    // table.
    const DC_SHAPE& ShapeOf(std::int32_t number) { return *dcodes().GetDCodeShape(number); }

    // The flashes of the bank's layer 1 with their D-code numbers.
    static std::vector<FLASH_AT> Flashes(std::uint32_t bank) {
        std::vector<FLASH_AT> flashes;
        for (const SUBLAYER* s = BankLayerEntry(bank, 1).first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                // The kind test sits in the loop condition so that records of other regions are
                // never cast to FLASH_RECORD.
                for (const ELEMENT_RECORD* r = region->records;
                     region->kind == kFlash && r != nullptr; r = r->next) {
                    // A region stores a table index; the record behind it gives the number.
                    flashes.push_back(
                        {static_cast<const FLASH_RECORD*>(r)->point,
                         static_cast<std::int32_t>(Board().dcodes->Record(region->dcode).number)});
                }
            }
        }
        return flashes;
    }
};

SCALE_REQUEST FromOrigin(double x, double y, bool scaleDCodes) {
    return {.x = x, .y = y, .scaleDCodes = scaleDCodes, .location = ScaleLocation::kOrigin};
}

// Positions scale about the fixed point; apertures only with scale-D-codes:
// in place when the selection alone uses them, else copied into the range
// (listed in the report file) while the unselected flash keeps the source.
TEST_F(SelectionScaleTest, FlashesMoveAndTheirAperturesScaleOrAreTranscoded) {
    // The flag shared adds an unselected flash on the same aperture. The width is read from the
    // D-code the selected flash ends up on, and status is only the beginning of the expected text.
    struct Case {
        const char* name;
        SCALE_REQUEST request;
        bool shared;
        FLASH_AT selected;
        std::int32_t selectedWidth;
        const char* status;
    };
    // The flash starts at (1000, -500) on D10, 100 wide. About the cursor (0, -1000), x becomes 0
    // + 1000 * 2 = 2000 and y becomes -1000 + 500 * 0.5 = -750. A lone flash is its own selection
    // centre, so factor 3 leaves it in place.
    const Case cases[] = {
        {"x2 from the origin, aperture kept",
         FromOrigin(2, 2, false),
         false,
         {{2000, -1000}, 10},
         100,
         "One element scaled by 2"},
        {"about the selection's centre nothing moves",
         {.x = 3, .y = 3},
         false,
         {{1000, -500}, 10},
         100,
         "One element scaled by 3"},
        {"about the cursor",
         {.x = 2, .y = 0.5, .location = ScaleLocation::kCursor, .cursor = {0, -1000}},
         false,
         {{2000, -750}, 10},
         100,
         "One element scaled by (2, 0.5)"},
        {"only selected: the aperture in place",
         FromOrigin(2, 2, true),
         false,
         {{2000, -1000}, 10},
         200,
         "One element scaled by 2"},
        {"shared: transcoded",
         FromOrigin(2, 2, true),
         true,
         {{2000, -1000}, 200},
         200,
         "One element scaled by 2. One D Code transcoded (scale report.txt)"},
    };
    const std::filesystem::path report =
        std::filesystem::temp_directory_path() / "scale report.txt";
    for (const Case& c : cases) {
        ClearAllBanks();
        ClearUndo();
        // Removed up front so that the text checked below can only come from this case.
        std::filesystem::remove(report);
        ReportFileName() = report.string();
        const std::uint32_t d = RoundDCode(10, 100);
        Pad({kSelectedBank, 1, 1}, {1000, -500}, d);
        if (c.shared) {
            Pad({kUnselectedBank, 1, 1}, {5000, 0}, d);
        }
        Finish();
        ASSERT_TRUE(Scale(c.request)) << c.name;
        EXPECT_EQ(Flashes(kSelectedBank), std::vector<FLASH_AT>{c.selected}) << c.name;
        EXPECT_EQ(ShapeOf(c.selected.dcode).x, c.selectedWidth) << c.name;
        // rfind with position 0 tries the very start alone, making this a prefix test.
        EXPECT_EQ(platform.StatusText().rfind(c.status, 0), 0u)
            << c.name << ": " << platform.StatusText();
        if (c.shared) {
            EXPECT_EQ(Flashes(kUnselectedBank), (std::vector<FLASH_AT>{{{5000, 0}, 10}}));
            EXPECT_EQ(ShapeOf(10).x, 100) << c.name << ": the source is kept";
            std::ifstream in(report);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_NE(text.str().find("Transcoded for scaled by 2"), std::string::npos)
                << text.str();
            EXPECT_NE(text.str().find("D10   --> D200"), std::string::npos) << text.str();
        }
        // One undo step has to take back both the move and the aperture change.
        ASSERT_TRUE(UndoLastStep()) << c.name;
        EXPECT_EQ(Flashes(kSelectedBank), (std::vector<FLASH_AT>{{{1000, -500}, 10}})) << c.name;
        EXPECT_EQ(ShapeOf(10).x, 100) << c.name << ": undone";
    }
    std::filesystem::remove(report);
}

// Each refusal leaves the board, both tables and the undo list as they were
// and says why.
TEST_F(SelectionScaleTest, RefusalsChangeNothing) {
    // D30 is given the shape made from tool T3, which ties flashes of D30 to that tool's 20 mil
    // diameter.
    ASSERT_TRUE(DefineNCTool(tools(), dcodes(), {3, MilsToDbUnits(20), kToolPlated, {}}));
    DC_SHAPE hole;
    MakeNShapeFromTool(GetNCTool(tools(), 3), hole);
    dcodes().SetDCodeShape(30, hole);
    const std::uint32_t d30 = dcodes().GetDCodeIndex(30);
    const std::uint32_t d20 = RoundDCode(20, 100);
    const std::uint32_t d200 = RoundDCode(200, 300);
    struct Case {
        const char* name;
        std::function<void()> place;
        SCALE_REQUEST request;
        const char* box;
    };
    // In the first case D20 is shared and needs a copy, but the range offers just D200, which is
    // in use. D30 is selected there too, so the tool check below shows that T3 stays as it was
    // when another aperture causes the refusal. In the last case 600,000,000 * 2 still fits 32
    // bits, so the coordinate limit must be lower than the integer limit.
    const Case cases[] = {
        {"a one-number range already used",
         [&] {
             Pad({kSelectedBank, 1, 1}, {0, 0}, d20);
             Pad({kSelectedBank, 1, 1}, {0, 0}, d30);
             Pad({kUnselectedBank, 1, 1}, {500, 0}, d20);
             Pad({kUnselectedBank, 1, 1}, {900, 0}, d200);
         },
         {.x = 2, .y = 2, .scaleDCodes = true, .range = {{200, 200}}},
         "Error 63:\nCannot transcode D20\nDestination range D200->D200 is full"},
        {"a tool shared with unselected holes",
         [&] {
             Pad({kSelectedBank, 1, 1}, {0, 0}, d30);
             Pad({kUnselectedBank, 1, 1}, {500, 0}, d30);
         },
         {.x = 2, .y = 2, .scaleDCodes = true},
         "Error 108:\nCannot scale T3 (T cannot be transcoded)"},
        {"x = y = 1",
         [&] {
             Pad({kSelectedBank, 1, 1}, {10, 0}, d20);
         },
         FromOrigin(1, 1, true), "Scale by 1.0 is a null operation"},
        {"past the coordinate range",
         [&] {
             Pad({kSelectedBank, 1, 1}, {600'000'000, 0}, d20);
         },
         FromOrigin(2, 2, false), "Scaling would move elements outside the coordinate range"},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        ClearUndo();
        c.place();
        Finish();
        const std::vector<std::string> before = DumpBoard();
        // Box texts pile up over the cases, so the count is compared with the one before this
        // call.
        const std::size_t boxes = platform.BoxTexts().size();
        EXPECT_FALSE(Scale(c.request)) << c.name;
        EXPECT_EQ(DumpBoard(), before) << c.name;
        EXPECT_EQ(ShapeOf(20).x, 100) << c.name;
        EXPECT_EQ(ShapeOf(200).x, 300) << c.name;
        EXPECT_EQ(tools().diameter[3], MilsToDbUnits(20)) << c.name;
        EXPECT_FALSE(HasUndo()) << c.name;
        ASSERT_EQ(platform.BoxTexts().size(), boxes + 1) << c.name;
        EXPECT_EQ(platform.BoxTexts().back(), c.box) << c.name;
    }
}

// A draw whose ends round onto one point is deleted; a tool only selected
// holes use takes the scaled diameter; Undo brings both back.
TEST_F(SelectionScaleTest, ACollapsingDrawGoesAndAToolIsRedefined) {
    ASSERT_TRUE(DefineNCTool(tools(), dcodes(), {3, MilsToDbUnits(20), kToolPlated, {}}));
    DC_SHAPE hole;
    MakeNShapeFromTool(GetNCTool(tools(), 3), hole);
    dcodes().SetDCodeShape(30, hole);
    Pad({kSelectedBank, 1, 1}, {0, 0}, dcodes().GetDCodeIndex(30));
    OpenRegion({kSelectedBank, 1, 1}, kStraight, d10);
    // The Y factor turns 1000 into 0.001, which rounds to 0, so both ends land on (0, 0).
    AddStraightElement({{0, 0}, {0, 1000}});
    Finish();
    const std::vector<std::string> before = DumpBoard();
    ASSERT_TRUE(
        Scale({.x = 1.5, .y = 0.000001, .scaleDCodes = true, .location = ScaleLocation::kOrigin}));
    EXPECT_EQ(Flashes(kSelectedBank), (std::vector<FLASH_AT>{{{0, 0}, 30}}));
    std::size_t draws = 0;
    // The surviving flash keeps the first sublayer present, so its chain can be read without a
    // null check.
    for (const REGION* r = BankLayerEntry(kSelectedBank, 1).first->chain; r != nullptr;
         r = r->next) {
        draws += r->kind == kStraight ? 1 : 0;
    }
    EXPECT_EQ(draws, 0u) << "the draw is gone";
    // The diameter follows the X factor, 20 * 1.5 = 30 mil; the tiny Y factor plays no part.
    EXPECT_EQ(tools().diameter[3], MilsToDbUnits(30));
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_EQ(ShapeOf(30).x, MilsToDbUnits(20));
}

// Factors that differ ask warning 66 when text blocks are selected: No
// changes nothing, Yes sets the block at the X size with its place scaled
// on both axes.
TEST_F(SelectionScaleTest, TextScaledUnevenlyAsksAndTakesTheXSize) {
    // Declared first so that the font folder outlives the scaling and the undo below.
    TEST_FONT_FOLDER fonts;
    fonts.Write("hroman", StandardFont(kTestGlyphs));
    // The opened region supplies the sublayer that will own the text block. Left empty, it is
    // discarded afterwards, so the block is the first region in the chain, as the checks below
    // expect.
    OpenRegion({kSelectedBank, 1, 1}, kFlash, d10);
    REGION* block = NewTextBlock(*Board().currentDbp.region->owner, d10);
    DiscardCurrentRegionIfEmpty();
    auto& text = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
    text.text = "AA";
    text.fontName = "Roman (Hershey)";
    text.origin = {1000, 1000};
    text.form.height = 500;
    ASSERT_TRUE(BuildTextBlockGeometry(*block));
    Finish();
    const std::vector<std::string> before = DumpBoard();
    platform.boxes.answers = {platform::BoxAnswer::No};
    EXPECT_FALSE(Scale(FromOrigin(2, 3, false)));
    EXPECT_EQ(DumpBoard(), before);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_NE(platform.BoxTexts().back().find("Grouped text cannot be scaled"), std::string::npos);

    platform.boxes.answers = {platform::BoxAnswer::Yes};
    // The origin takes both factors, 1000 * 2 and 1000 * 3, while the height takes X alone, 500 *
    // 2 = 1000.
    ASSERT_TRUE(Scale(FromOrigin(2, 3, false)));
    const REGION* scaled = BankLayerEntry(kSelectedBank, 1).first->chain;
    ASSERT_NE(scaled, nullptr);
    ASSERT_EQ(scaled->kind, kTextBlock);
    const auto& result = static_cast<const TEXT_BLOCK_NODE&>(*scaled->contents);
    EXPECT_EQ(result.origin, (lPOINT{2000, 3000}));
    EXPECT_EQ(result.form.height, 1000);
    EXPECT_EQ(result.text, "AA");
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

} // namespace

} // namespace kv
