#include "../board/board_fixture.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/store/board_storage.hpp"
#include "edit/text/text_selection.hpp"
#include "test_fonts.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kv {
namespace {

class TextSelectionTest : public BoardTest {
protected:
    TextSelectionTest() {
        fonts.Write("hroman", StandardFont(kTestGlyphs));
        const std::uint32_t d10 = dcodes().GetOrAddDCodeIndex(10);
        for (const char* characters : {"ABC123", "xABC", "ABD"}) {
            OpenRegion({kUnselectedBank, 1, 1}, kFlash, d10);
            REGION* block = NewTextBlock(*Board().currentDbp.region->owner, d10);
            DiscardCurrentRegionIfEmpty();
            auto& text = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
            text.text = characters;
            text.fontName = "Roman";
            text.form.height = 32767;
            EXPECT_TRUE(BuildTextBlockGeometry(*block));
        }
    }

    static std::vector<std::string> Texts(std::uint32_t bank) {
        std::vector<std::string> texts;
        for (const SUBLAYER* s = BankLayerEntry(bank, 1).first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind == kTextBlock) {
                    texts.push_back(static_cast<const TEXT_BLOCK_NODE&>(*r->contents).text);
                }
            }
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    TEST_FONT_FOLDER fonts;
};

TEST_F(TextSelectionTest, TheWholeTextMustMatch) {
    EXPECT_EQ(SelectTextByRegex("ABC.*"), 1);
    EXPECT_EQ(Texts(kSelectedBank), (std::vector<std::string>{"ABC123"}));
    EXPECT_EQ(Texts(kUnselectedBank), (std::vector<std::string>{"ABD", "xABC"}));
    EXPECT_EQ(SelectTextByRegex("nothing"), 0);
}

TEST_F(TextSelectionTest, ARefusedExpressionIsShownAndSelectsNothing) {
    EXPECT_EQ(SelectTextByRegex("["), -1);
    EXPECT_EQ(TakeErrorCount(), 1);
    EXPECT_TRUE(Texts(kSelectedBank).empty());
    EXPECT_EQ(Texts(kUnselectedBank).size(), 3U);
}

} // namespace
} // namespace kv
