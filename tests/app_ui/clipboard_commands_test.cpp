/*
 * Copies, cuts and pastes the elements of a real copper layer through the running program's
 * commands, and checks element counts, positions, status texts and the clipboard itself. A copied
 * block carries its reference point as text with a unit, and a paste shifts the elements by the
 * cursor position minus that point. Pasted elements arrive selected, so the tests clear the
 * selection before pasting and can then tell the new elements from the old ones by bank. The
 * clipboard, view centre and crosshair outlive a test, so TearDown() clears the first and puts the
 * other two back.
 */
#include "app/document/open_document.hpp"
#include "app/document/selection_commands.hpp"
#include "app/frame/go_to_points.hpp"
#include "app/frame/selection_all.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/clipboard_block.hpp"
#include "app/shell/element_clipboard.hpp"
#include "app/ui/dialogs/picker_dialogs.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/numbers/units.hpp"
#include "job/file/job_commands.hpp"
#include "job/settings/units_member.hpp"
#include "platform/platform.hpp"
#include "platform/recording/recording_platform.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_pan.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/crosshair_move.hpp"
#include "view/selection/selection_transfer.hpp"
#include "view/ui/view_window.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Rounds to the nearest whole database unit, halves away from zero, so a negative coordinate
// rounds like its positive twin.
std::int32_t InUnits(double value, int code) {
    return static_cast<std::int32_t>(std::llround(value * UnitsToDatabaseFactor(code)));
}

// Asked of Qt itself: after exit the program's clipboard is gone.
bool SystemClipboardHoldsElements() {
    // Qt may return null here, which counts as holding no elements.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasFormat(QStringLiteral("QXT_CAM_DATA2"));
}

lRECT MovedBox(const lRECT& box, std::int32_t dx, std::int32_t dy) {
    return {box.minx + dx, box.miny + dy, box.maxx + dx, box.maxy + dy};
}

// The front copper layer of a real board, opened in the running program.
class ClipboardCommandsTest : public ShellTest {
protected:
    // A skip or a failed ASSERT in SetUp() keeps the test's body from running, so the tests can
    // rely on the board being open.
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        ASSERT_TRUE(Start());
        ASSERT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older") + "/chibi_2024-F.Cu.gbr"));
        // Cut asks its question only with this on, and the test that answers No waits for that
        // question.
        SelectionCommandValues().confirmDelete = true;
        savedCentre_ = view::TheView().centre;
        savedCrosshair_ = view::TheView().crosshair;
    }

    // What a test copied must not reach the next one's Esc or Paste, nor
    // its cursor the next one's view.
    void TearDown() override {
        QGuiApplication::clipboard()->clear();
        view::VIEW_STATE& state = view::TheView();
        view::CentreViewOnPoint(state, savedCentre_.x, savedCentre_.y);
        view::MoveCrosshair(state, savedCrosshair_.x, savedCrosshair_.y,
                            view::CrosshairPoint::Database);
    }

    // The set takes in each number and the limit is the largest 32-bit signed value, so the count
    // isn't cut short.
    static int Count(std::uint32_t bank) {
        const SET_OF_SMALL_INTS every([](int) { return true; }, 0);
        return static_cast<int>(CountElementsInLayersUpTo(bank, every, 0x7FFFFFFF));
    }

    // Returns an empty block when the clipboard doesn't hold the element format.
    static std::vector<std::uint8_t> ClipboardBlock() {
        return platform::Clipboard()
            .Data(kElementClipboardFormat)
            .value_or(std::vector<std::uint8_t>{});
    }

    static void MoveCursor(lPOINT point) { ASSERT_TRUE(MoveCursorTo(view::TheView(), point)); }

private:
    lPOINT savedCentre_{};
    lPOINT savedCrosshair_{};
};

TEST_F(ClipboardCommandsTest, CopyInMillimetresPastesOnTheCursorInInches) {
    ASSERT_TRUE(SwitchDisplayUnits(kUnitsMm, false));
    ASSERT_EQ(ChooseCommand(kCmdSelectAll), "");
    const int elements = Count(kSelectedBank);
    // Guards the comparisons below, which an empty layer would satisfy without anything being
    // copied.
    ASSERT_GT(elements, 100);
    MoveCursor({InUnits(12, kUnitsMm), InUnits(-7, kUnitsMm)});
    ASSERT_EQ(ChooseCommand(kCmdEditCopy), "");
    const std::vector<std::uint8_t> block = ClipboardBlock();
    const std::optional<CLIPBOARD_BLOCK_PARTS> parts = SplitClipboardBlock(block);
    ASSERT_TRUE(parts);
    // The reference is the cursor's position at the time of the copy, written in the display units
    // then in force.
    EXPECT_EQ(parts->referenceText, "12 -7 mm");

    ASSERT_TRUE(SwitchDisplayUnits(kUnitsInch, false));
    // Measured while the originals are still selected. They are deselected next, so that the box
    // after the paste covers the pasted elements alone.
    const lRECT copied = view::SelectedElementsBox();
    SelectAllOrNone(CurrentJob(), false);
    const lPOINT q{InUnits(1.25, kUnitsInch), InUnits(0.5, kUnitsInch)};
    MoveCursor(q);
    ASSERT_EQ(ChooseCommand(kCmdEditPaste), "");
    EXPECT_EQ(Count(kSelectedBank), elements);
    EXPECT_EQ(Count(kUnselectedBank), elements);
    // The expected shift is worked out from the text in the block. The cursor is at 1.25 and 0.5
    // inch, or 31.75 and 12.7 mm, so the elements move 31.75 - 12 = 19.75 mm in x and 12.7 + 7 =
    // 19.7 mm in y.
    const std::optional<lPOINT> p = ParseClipboardReference(parts->referenceText);
    ASSERT_TRUE(p);
    EXPECT_EQ(view::SelectedElementsBox(), MovedBox(copied, q.x - p->x, q.y - p->y));
    EXPECT_EQ(Pane(1), std::to_string(elements) + " elements pasted");

    // A single undo takes back the whole paste and leaves the originals alone.
    ASSERT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_EQ(Count(kSelectedBank), 0);
    EXPECT_EQ(Count(kUnselectedBank), elements);
    EXPECT_TRUE(boxes.empty());
}

// Another running program writes the block itself, a whole job as its image.
TEST_F(ClipboardCommandsTest, ABlockWrittenByAnotherProgramPastesTheSame) {
    const std::string image = root + "/other.job";
    ASSERT_TRUE(SaveJobFileAll(CurrentJob(), image));
    const std::string job = Read(image);
    const std::string reference = "-0.5 2 inch";
    std::vector<std::uint8_t> block;
    // Appends four bytes, lowest first: 258 becomes 2, 1, 0, 0.
    const auto word = [&block](std::size_t value) {
        for (int i = 0; i < 4; ++i) {
            block.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    // The layout is the reference's length, its text, a zero byte, a zero word, the job's length
    // and the job's bytes. The length leaves out the zero byte: "-0.5 2 inch" counts as 11.
    word(reference.size());
    block.insert(block.end(), reference.begin(), reference.end());
    block.push_back(0);
    word(0);
    word(job.size());
    block.insert(block.end(), job.begin(), job.end());
    // The format is spelled out as another program would have to write it, so a change to the
    // program's own constant would be noticed here.
    ASSERT_TRUE(platform::Clipboard().SetData("QXT_CAM_DATA2", block));

    SelectAllOrNone(CurrentJob(), true);
    const int elements = Count(kSelectedBank);
    const lRECT whole = view::SelectedElementsBox();
    SelectAllOrNone(CurrentJob(), false);
    // With the cursor at the origin the shift is the reference negated: 0 - (-0.5) = 0.5 inch in x
    // and 0 - 2 = -2 inch in y.
    MoveCursor({0, 0});
    ASSERT_EQ(ChooseCommand(kCmdEditPaste), "");
    EXPECT_EQ(Count(kSelectedBank), elements);
    EXPECT_EQ(view::SelectedElementsBox(),
              MovedBox(whole, InUnits(0.5, kUnitsInch), -InUnits(2, kUnitsInch)));
    EXPECT_EQ(Pane(1), std::to_string(elements) + " elements pasted");
}

// The copy is made before the question is asked, so answering No cancels only the deletion: the
// elements stay selected and Paste stays enabled.
TEST_F(ClipboardCommandsTest, CutAnsweredNoKeepsTheElementsAndTheirCopy) {
    ASSERT_EQ(ChooseCommand(kCmdSelectAll), "");
    const int elements = Count(kSelectedBank);
    EXPECT_EQ(ChooseCommand(
                  kCmdEditCut,
                  [](UserSteps& steps) {
                      steps.Then(
                          "the question",
                          [] { return dynamic_cast<CDontAskAgainDlg*>(TopWindow()) != nullptr; },
                          [] { ClickOn(*TopWindow()->findChild<QPushButton*>("no")); });
                  }),
              "");
    EXPECT_EQ(Pane(1), "Aborted");
    EXPECT_EQ(Count(kSelectedBank), elements);
    EXPECT_TRUE(IsElementClipboardDataAvailable());
    EXPECT_TRUE(Frame().Commands().Find(kCmdEditPaste)->isEnabled());
}

TEST_F(ClipboardCommandsTest, CutWithAClipboardThatRefusesDeletesNothing) {
    platform::RecordingClipboard refusing;
    refusing.failing = true;
    // The installed platform points at a local object, so the previous one has to be back in place
    // before the test returns.
    const platform::Platform previous = platform::Install({.clipboard = &refusing});
    ASSERT_EQ(ChooseCommand(kCmdSelectAll), "");
    const int elements = Count(kSelectedBank);
    EXPECT_EQ(ChooseCommand(kCmdEditCut), "");
    platform::Install(previous);
    // Exactly one box, the failure message. The element count then shows that a cut whose copy
    // failed stops before it deletes.
    EXPECT_EQ(boxes, std::vector<std::string>{"Can't copy to clipboard"});
    EXPECT_EQ(Count(kSelectedBank), elements);
    // The refused attempt is recorded too, and the single entry shows that the copy was tried
    // once.
    EXPECT_EQ(refusing.formats, std::vector<std::string>{"QXT_CAM_DATA2"});
}

TEST_F(ClipboardCommandsTest, EscWithNoToolForgetsTheCopiedElements) {
    ASSERT_EQ(ChooseCommand(kCmdSelectAll), "");
    ASSERT_EQ(ChooseCommand(kCmdEditCopy), "");
    ASSERT_TRUE(IsElementClipboardDataAvailable());
    // The key is sent to the window and reaches whichever widget has the focus. The window must
    // therefore be active and the view focused first, or Escape could go elsewhere.
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().isActiveWindow(); }));
    Frame().View().setFocus();
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().View().hasFocus(); }));
    QTest::keyClick(Frame().windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(IsElementClipboardDataAvailable());
    EXPECT_FALSE(Frame().Commands().Find(kCmdEditPaste)->isEnabled());
}

// The first exit must take the program's own elements off the system clipboard. The second must
// leave alone a text that the program didn't put there.
TEST_F(ClipboardCommandsTest, ExitRemovesElementsButKeepsAnotherProgramsText) {
    ASSERT_EQ(ChooseCommand(kCmdSelectAll), "");
    ASSERT_EQ(ChooseCommand(kCmdEditCopy), "");
    ASSERT_TRUE(SystemClipboardHoldsElements());
    Exit();
    EXPECT_FALSE(SystemClipboardHoldsElements());

    ASSERT_TRUE(Start());
    // Set through Qt directly and not by a command of the program, which stands for a copy made
    // elsewhere.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
    Exit();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied elsewhere"));
}

} // namespace

} // namespace kv
