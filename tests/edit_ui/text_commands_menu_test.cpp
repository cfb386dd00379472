// The text commands in the real main window (Edit > Edit Selection > Text),
// driven by keys and mouse clicks sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/store/board_database.hpp"
#include "edit/ui/text_commands.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "test_fonts.hpp"

#include <QLineEdit>
#include <QPlainTextEdit>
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

} // namespace

} // namespace kv
