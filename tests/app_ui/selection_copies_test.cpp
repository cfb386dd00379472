#include "../board/board_dump.hpp"
#include "app/document/layer_commands.hpp"
#include "app/document/open_document.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/dialogs/layer_pickers.hpp"
#include "foundation/numbers/units.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_mark.hpp"
#include "view/selection/selection_transfer.hpp"
#include "view/ui/view_window.hpp"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

const std::string kDemoFolder = KV_TEST_DATA_DIR "/../../samples/demo";

std::int32_t Mm(double mm) {
    return static_cast<std::int32_t>(std::lround(mm * UnitsToDatabaseFactor(3)));
}

// The boxes the tests frame: the two round pads at (5, 5) and (7.54, 5) mm,
// each on the copper layers, the soldermask and the drill layer; the bottom
// trace from (10, 10.5) to (15, 10.5) mm, alone on its layer.
lRECT RoundPadsBox() {
    return {Mm(4), Mm(4), Mm(8.5), Mm(6)};
}
lRECT BottomTraceBox() {
    return {Mm(9.7), Mm(10.2), Mm(15.3), Mm(10.8)};
}

// Every line of `part` in `whole`, as many times as `part` holds it.
bool Contains(std::vector<std::string> whole, const std::vector<std::string>& part) {
    for (const std::string& line : part) {
        const auto it = std::find(whole.begin(), whole.end(), line);
        if (it == whole.end()) {
            return false;
        }
        whole.erase(it);
    }
    return true;
}

// The program's main window on the demo board, fitted in an 800 x 600 view
// that has the keyboard; the crosshair follows the mouse.
class SelectionCopiesTest : public ShellTest {
protected:
    SelectionCopiesTest() {
        EXPECT_TRUE(Start());
        const QSize wanted(800, 600);
        view::CZorb7View& shown = Frame().View();
        for (int i = 0; i < 4 && shown.viewport()->size() != wanted; ++i) {
            Frame().resize(Frame().size() + wanted - shown.viewport()->size());
            RunQueuedEvents();
        }
        std::filesystem::copy(kDemoFolder, root + "/demo");
        EXPECT_TRUE(OpenDocumentFile(root + "/demo"));
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        shown.setFocus();
        EXPECT_TRUE(RunEventsUntil([&] { return shown.hasFocus(); }));
        view::SetCrosshairFollowsMouseOption(true);
        loaded = DumpBoard();
    }
    ~SelectionCopiesTest() override {
        view::Tools() = {};
        view::SetCrosshairFollowsMouseOption(false);
        LayerCommandMemory() = {};
    }

    QWindow* Window() { return Frame().windowHandle(); }
    QPoint PixelOf(lPOINT p) {
        const lPOINT pixel = view::UnitsToPixel(view::TheView(), p.x, p.y);
        return Frame().View().viewport()->mapTo(&Frame(), QPoint(pixel.x, pixel.y));
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Window(), key, modifiers);
        RunQueuedEvents();
    }
    void ClickAt(lPOINT p) {
        QTest::mouseMove(Window(), PixelOf(p));
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, PixelOf(p));
        RunQueuedEvents();
    }
    // S takes the selection tool, whose dragged frame selects what lies
    // inside the box.
    void FrameSelect(const lRECT& box) {
        Key(Qt::Key_S);
        QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, PixelOf({box.minx, box.maxy}));
        QTest::mouseMove(Window(), PixelOf(box.Centre()));
        QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier,
                            PixelOf({box.maxx, box.miny}));
        RunQueuedEvents();
    }

    std::vector<std::string> loaded;
};

// The two round pads framed, K, a click on a pad as the reference and one
// elsewhere: the 8 copies land there, the originals stay; a second click
// copies again to its point. Each Ctrl+Z takes back exactly one click's
// copies, and the board is the loaded one again.
TEST_F(SelectionCopiesTest, TheCopyToolLandsAtEachClickAndUndoTakesBackOnlyTheCopies) {
    FrameSelect(RoundPadsBox());
    ASSERT_EQ(Pane(1), "8 elements selected");
    const lRECT originals = view::SelectedElementsBox();

    Key(Qt::Key_K);
    ASSERT_EQ(view::Tools().current.command, static_cast<std::uint32_t>(view::kToolCopySelection));
    ClickAt({Mm(5), Mm(5)});
    const lPOINT reference = view::TheMark().position;
    std::vector<std::vector<std::string>> boards{loaded};
    for (const lPOINT destination : {lPOINT{Mm(12), Mm(16)}, lPOINT{Mm(20), Mm(3)}}) {
        ClickAt(destination);
        EXPECT_EQ(Pane(1), "8 elements copied");
        const lPOINT at = view::TheView().crosshair;
        EXPECT_EQ(view::SelectedElementsBox(),
                  originals.Translated({at.x - reference.x, at.y - reference.y}));
        const std::vector<std::string> copied = DumpBoard();
        EXPECT_EQ(copied.size(), boards.back().size() + 8);
        EXPECT_TRUE(Contains(copied, boards.back()));
        boards.push_back(copied);
    }

    boards.pop_back();
    while (!boards.empty()) {
        PressUndo();
        EXPECT_EQ(Pane(1), "8 elements undone");
        EXPECT_EQ(DumpBoard(), boards.back());
        boards.pop_back();
    }
}

// Replicate (Ctrl+J) and transfer (J) from one layer and from several, to
// one layer and to several: one Ctrl+Z gives back the loaded board.
TEST_F(SelectionCopiesTest, OneUndoTakesBackEachReplicationAndTransfer) {
    struct Case {
        const char* what;
        lRECT frame;
        Qt::KeyboardModifiers replicate;
        const char* layers; // typed into the replicate chooser; empty: the layer picker
        const char* done;
        const char* undone;
    };
    const Case cases[] = {
        {"replicate one layer to one", BottomTraceBox(), Qt::ControlModifier, "9",
         "One element replicated", "One element undone"},
        {"replicate one layer to two", BottomTraceBox(), Qt::ControlModifier, "9,11",
         "One element replicated to layers 9, 11", "2 elements undone"},
        {"replicate four layers", RoundPadsBox(), Qt::ControlModifier, "", "8 elements replicated",
         "8 elements undone"},
        {"transfer one layer", BottomTraceBox(), Qt::NoModifier, "", "One element transferred",
         "One element restored"},
        {"transfer four layers", RoundPadsBox(), Qt::NoModifier, "", "8 elements transferred",
         "8 elements restored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameSelect(c.frame);
        LayerCommandMemory().destinationLayer = 9;
        UserSteps steps;
        steps.Then(
            "the key", [] { return TopWindow() == nullptr; },
            [this, &c] { QTest::keyClick(Window(), Qt::Key_J, c.replicate); });
        if (*c.layers != '\0') {
            steps.Then(
                "the layers",
                [] { return dynamic_cast<CLayersChooseDialog*>(TopWindow()) != nullptr; },
                [&c] {
                    PressKey(Qt::Key_A, Qt::ControlModifier);
                    Type(QString::fromUtf8(c.layers));
                    PressKey(Qt::Key_Return);
                });
        } else {
            steps.Then(
                "the layer", [] { return dynamic_cast<CPickLayerDlg*>(TopWindow()) != nullptr; },
                [] { PressKey(Qt::Key_Return); });
        }
        ASSERT_EQ(steps.Run(), "");
        RunQueuedEvents();
        EXPECT_EQ(Pane(1), c.done);
        EXPECT_NE(DumpBoard(), loaded);

        PressUndo();
        EXPECT_EQ(Pane(1), c.undone);
        EXPECT_EQ(DumpBoard(), loaded);
        Key(Qt::Key_Escape);
    }
}

} // namespace
} // namespace kv
