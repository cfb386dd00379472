// Clip Silkscreen Traces and Generate Centroid Data from the Tools menu of
// the real main window, driven by keys sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "../board/board_dump.hpp"
#include "app/document/job_names.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/centroid/centroid_data.hpp"
#include "generate/ui/centroid_sheet.hpp"
#include "generate/ui/silkscreen_sheet.hpp"
#include "io/drive/export_options.hpp"
#include "io/ui/origin_page.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "test_fonts.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// The silkscreen layer's unselected lines as "x,y x,y".
std::vector<std::string> SilkLines() {
    // Reads the board afresh on each call, so a list taken before a command does not follow later
    // changes.
    return StraightDrawLines(kUnselectedBank, 2);
}

// A pad of 1 mm on the padmaster layer 1 (PAD), a line across it on the
// silkscreen layer 2 (SKU).
class ClipMenuTest : public ShellTest {
protected:
    ClipMenuTest() {
        // The static initialiser runs once per process, while this constructor runs for each test,
        // so the commands are installed a single time. The comma expression yields true after both
        // installs.
        static const bool installed =
            (InstallSilkscreenCommands(), InstallCentroidCommands([](lPOINT cursor) {
                 // The body runs when the sheet asks for its page, so ExportOptions is read then
                 // and not when the commands are installed.
                 return new COriginPage(ExportOptions(), {cursor.x, cursor.y});
             }),
             true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        // The tests drive the window with keys sent through the window system, so the window has
        // to be on the screen before the first key goes out.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        SetDisplayUnits(kUnitsMm);
        // The settings are shared by the tests of the process. The copy is taken before a test
        // changes them and put back by the destructor.
        saved_ = CamSettings();
        // Database units in one millimetre, with a fraction cut off by the cast. Lengths such as
        // mm_ / 10 are integer divisions of it and may each lose part of a unit.
        mm_ = static_cast<std::int32_t>(UnitsToDatabaseFactor(kUnitsMm));
        BoardDCodes().SetDCodeShape(11, MakeShape(kShapeRound, mm_, 0));
        BoardDCodes().SetDCodeShape(20, MakeShape(kShapeRound, mm_ / 10, 0));
        // Regions take the D-code's index in the table, not its number, and the element added next
        // goes into the region just opened. The pad sits at the middle of the 10 mm trace, so
        // clipping leaves a piece on either side.
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(11));
        AddFlashElement({0, 0});
        OpenRegion({kUnselectedBank, 2, 1}, kStraight, BoardDCodes().GetDCodeIndex(20));
        AddStraightElement({{-5 * mm_, 0}, {5 * mm_, 0}});
        SetLayerType(1, 1);
        SetLayerType(2, 7);
        SetLayerFlagBits(1, true, kLayerVisible);
        SetLayerFlagBits(2, true, kLayerVisible);
    }
    ~ClipMenuTest() override { CamSettings() = saved_; }

    // The sheet of the title answered by the keys once it shows.
    static void AnswerSheet(UserSteps& steps, const char* title,
                            const std::function<void()>& keys) {
        // The first function is the condition waited for, the second the action. There may be no
        // top window before the sheet opens, hence the null test. The condition keeps the pointer
        // and not a copy of the text, so the title must outlive the steps, as the string literals
        // passed here do.
        steps.Then(
            title,
            [title] {
                return TopWindow() != nullptr &&
                       TopWindow()->windowTitle() == QString::fromUtf8(title);
            },
            keys);
    }

    CAM_SETTINGS saved_;
    std::int32_t mm_ = 0;
};

} // namespace

TEST_F(ClipMenuTest, ClipSilkscreenTracesFromTheMenuIsOneUndoStep) {
    CamSettings().Set(settings::kSilkMethod, std::uint8_t{kSilkClipTraces});
    CamSettings().Set(settings::kSilkOptions, std::uint8_t{kSilkDeleteOriginals});
    CamSettings().Set(settings::kSilkClearance, mm_ / 10);
    CamSettings().Set(settings::kSilkShortest, 0);
    // Taken after the fixture has drawn its board and before the command, so the undo can be
    // compared with it line by line.
    const std::vector<std::string> before = DumpBoard();
    ASSERT_EQ(ChooseCommand(kCmdClipSilkscreen,
                            [](UserSteps& steps) {
                                AnswerSheet(steps, "Clip Silkscreen",
                                            [] { PressKey(Qt::Key_Return); });
                            }),
              "");
    // The message counts the trace that was cut, not the two pieces it leaves.
    EXPECT_EQ(boxes, std::vector<std::string>{"1 traces changed"});
    // Cut at the pad's half width, the clearance and the line's half width.
    const std::int32_t cut = mm_ / 2 + mm_ / 10 + mm_ / 20;
    // The cut worked out above is 0.5 + 0.1 + 0.05 = 0.65 mm from the pad's centre.
    const std::vector<std::string> pieces = SilkLines();
    ASSERT_EQ(pieces.size(), 2U);
    for (const std::string& piece : pieces) {
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        // Three numbers are enough: both ends' x and the first y, which is read only to get past
        // it. The second y is left unread.
        ASSERT_EQ(std::sscanf(piece.c_str(), "%d,%d %d", &x1, &y1, &x2), 3) << piece;
        // The pad is at the origin and the trace runs along y = 0, so the absolute x of an end is
        // its distance from the centre. One unit is allowed for rounding.
        EXPECT_GE(std::min(std::abs(x1), std::abs(x2)), cut - 1) << piece;
    }
    // A single undo must bring back the uncut trace and remove both pieces.
    ASSERT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_EQ(DumpBoard(), before);
}

TEST_F(ClipMenuTest, EscapeClosesEachSheetUnchanged) {
    // Gives the centroid file a known name, so that its absence can be checked at the end.
    SetJobPathName(root + "/board.bin");
    const CAM_SETTINGS before = CamSettings();
    const std::uint32_t next = CentroidValues().nextNumber;
    for (const auto& [id, title] : {std::pair{kCmdClipSilkscreen, "Clip Silkscreen"},
                                    std::pair{kCmdGenerateCentroidData, "Centroid Data"}}) {
        SCOPED_TRACE(title);
        // The title is captured by an initialiser because it is a structured binding, which C++17
        // does not let a lambda capture by its plain name.
        ASSERT_EQ(ChooseCommand(id,
                                [title = title](UserSteps& steps) {
                                    AnswerSheet(steps, title, [] { PressKey(Qt::Key_Escape); });
                                }),
                  "");
        // A clipped trace would show as two lines here.
        EXPECT_EQ(SilkLines().size(), 1U);
        // Comparing the whole images covers each setting without naming it.
        EXPECT_TRUE(std::equal(before.Image().begin(), before.Image().end(),
                               CamSettings().Image().begin()));
    }
    EXPECT_EQ(CentroidValues().nextNumber, next);
    // Opening for reading does not create a file, so a stream that is not good means that none was
    // written.
    EXPECT_FALSE(std::ifstream(root + "/board.bin.cen").good());
}

TEST_F(ClipMenuTest, CentroidDataFromTheMenuAppendsToTheJobsFile) {
    TEST_FONT_FOLDER fonts;
    fonts.Write("dmpl", StandardFont(EveryCharacterGlyphs()));
    SetJobPathName(root + "/board.bin");
    // The numbering is shared state. From the default values the pad becomes number 1 and the next
    // number 2, as checked below.
    CentroidValues() = {};
    ExportOptions().origin = kOriginAbsolute;
    ASSERT_EQ(ChooseCommand(kCmdGenerateCentroidData,
                            [](UserSteps& steps) {
                                // Layer 1, the list's first line, chosen from
                                // the keyboard through its label's mnemonic.
                                AnswerSheet(steps, "Centroid Data", [] {
                                    // Home makes the first line current,
                                    // Ctrl+Space chooses it.
                                    PressKey(Qt::Key_S, Qt::AltModifier);
                                    PressKey(Qt::Key_Home);
                                    PressKey(Qt::Key_Space, Qt::ControlModifier);
                                    PressKey(Qt::Key_Return);
                                });
                            }),
              "");
    // The extension is added to the whole job name, giving board.bin.cen and not board.cen.
    std::ifstream in(root + "/board.bin.cen");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // One line for the pad of layer 1.
    ASSERT_EQ(lines.size(), 1U);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(lines[0].rfind("(1) ", 0), 0U);
    EXPECT_EQ(CentroidValues().nextNumber, 2U);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Centroid data added to file '" + root + "/board.bin.cen'");
}

} // namespace kv
