// The text commands in the real main window (Edit > Edit Selection > Text,
// the Insert bar's Add Text tool), driven by keys and mouse clicks sent
// through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/bars/bar_ids.hpp"
#include "app/ui/bars/main_frame_bars.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/store/board_database.hpp"
#include "edit/ui/text_commands.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "test_fonts.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/view_window.hpp"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Each selected block's text and height, layer 1 first.
std::vector<std::pair<std::string, std::int32_t>> Blocks() {
    std::vector<std::pair<std::string, std::int32_t>> blocks;
    for (int layer = 1; layer <= 2; ++layer) {
        for (const SUBLAYER* s = BankLayerEntry(kSelectedBank, layer).first; s != nullptr;
             s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind == kTextBlock) {
                    const auto& text = static_cast<const TEXT_BLOCK_NODE&>(*r->contents);
                    blocks.emplace_back(text.text, text.form.height);
                }
            }
        }
    }
    return blocks;
}

class TextCommandsMenuTest : public ShellTest {
protected:
    TextCommandsMenuTest() {
        static const bool installed = (InstallTextCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        fonts.Write("hroman", StandardFont(kTestGlyphs));
    }

    ~TextCommandsMenuTest() override {
        view::Tools() = {};
        view::SetCrosshairFollowsMouseOption(false);
    }

    // A selected Roman block on its own layer.
    static void AddSelectedBlock(int layer, const char* characters) {
        const std::uint32_t d10 = Board().dcodes->GetOrAddDCodeIndex(10);
        OpenRegion({kSelectedBank, layer, 1}, kFlash, d10);
        REGION* block = NewTextBlock(*Board().currentDbp.region->owner, d10);
        DiscardCurrentRegionIfEmpty();
        auto& text = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
        text.text = characters;
        text.fontName = "Roman (Hershey)";
        text.form.height = 1000;
        ASSERT_TRUE(BuildTextBlockGeometry(*block));
        RecountBankTopLayers(BankBit(kSelectedBank));
    }

    TEST_FONT_FOLDER fonts;
};

TEST_F(TextCommandsMenuTest, ChangeTextGivesBlocksWithDifferentTextsANewHeight) {
    AddSelectedBlock(1, "AB");
    AddSelectedBlock(2, "C");
    const std::int32_t height = DIM_UNITS(2, kUnitsMm).ToDatabase();
    const std::string failed = ChooseCommand(kCmdChangeText, [](UserSteps& steps) {
        steps.Then(
            "the dialog",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Change Text"; },
            [] {
                QWidget& dialog = *TopWindow();
                // The texts differ: the text stays as each block has it.
                EXPECT_FALSE(
                    dialog.findChild<QPlainTextEdit*>(QStringLiteral("text"))->isEnabled());
                ClickOn(*dialog.findChild<QLineEdit*>(QStringLiteral("height")));
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QStringLiteral("2mm"));
                PressKey(Qt::Key_Return);
            });
        steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    });
    ASSERT_EQ(failed, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    using BLOCKS = std::vector<std::pair<std::string, std::int32_t>>;
    EXPECT_EQ(Blocks(), (BLOCKS{{"AB", height}, {"C", height}}));
    PressUndo();
    EXPECT_EQ(Blocks(), (BLOCKS{{"AB", 1000}, {"C", 1000}}));
}

// The Insert bar's Tx button, "AB" and Enter in its dialog, then a click in
// the view: one block on the current layer, which one undo takes away.
TEST_F(TextCommandsMenuTest, TheAddTextToolInsertsTheTypedTextWhereTheViewIsClicked) {
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    view::SetCrosshairFollowsMouseOption(true);
    // The window maximised and the Insert bar shown from View > Toolbars, as
    // a user does.
    Frame().showMaximized();
    QToolBar& bar = *Frame().Bars().ToolBar(BarId::kInsert);
    if (!bar.isVisible()) {
        Choose(static_cast<int>(BarId::kInsert));
    }
    QWidget* button = bar.widgetForAction(Frame().Commands().Find(view::kToolAddText));
    ASSERT_NE(button, nullptr);
    if (!button->isVisible()) {
        // The bar shares its side with the Editing bar: the rest of its
        // buttons are behind its extension button.
        auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(more, nullptr);
        ClickOn(*more);
    }
    ASSERT_TRUE(RunEventsUntil([button] { return button->isVisible(); }));
    UserSteps steps;
    steps
        .Then(
            "the button", [] { return true; }, [button] { ClickOn(*button); })
        .Then(
            "the dialog",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Add Text"; },
            [] {
                Type(QStringLiteral("AB"));
                PressKey(Qt::Key_Return);
            })
        .Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    ASSERT_EQ(view::Tools().current.command, view::kToolAddText);

    view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
    Frame().View().viewport()->repaint();
    const lPOINT at{200'000, 100'000};
    const lPOINT pixel = view::UnitsToPixel(view::TheView(), at.x, at.y);
    const QPoint inFrame = Frame().View().viewport()->mapTo(&Frame(), QPoint(pixel.x, pixel.y));
    QTest::mouseMove(Frame().windowHandle(), inFrame);
    QTest::mouseClick(Frame().windowHandle(), Qt::LeftButton, Qt::NoModifier, inFrame);
    RunQueuedEvents();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const std::int32_t height = CamSettings().Get(settings::kTextHeight).ToDatabase();
    ASSERT_EQ(Blocks(), (std::vector<std::pair<std::string, std::int32_t>>{{"AB", height}}));
    EXPECT_EQ(Pane(1).find("not available"), std::string::npos);
    PressUndo();
    EXPECT_TRUE(Blocks().empty());
}

} // namespace

} // namespace kv
