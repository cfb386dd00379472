/*
 * Answers questions about text blocks through the stroke engine and creates empty text blocks. The
 * line advance borrows the program's engine and loads the text's font there, while the dots are
 * drawn with an engine of their own.
 */
#include "board/elements/machine_text.hpp"

#include "board/elements/stroke_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/dot_matrix_glyphs.hpp"
#include "board/tables/text_font_table.hpp"

#include <memory>

namespace kv {

bool IsMachineFontText(const TEXT_BLOCK_NODE& text) {
    return IsDotMatrixFont(FindTextFont(ParseFontSpec(text.fontName).name));
}

lPOINT TextLineAdvance(const TEXT_BLOCK_NODE& text) {
    TEXT_ENGINE& engine = ProgramTextEngine();
    if (!engine.LoadFont(FindTextFont(ParseFontSpec(text.fontName).name)) || !engine.Setup(text)) {
        return {0, 0};
    }
    return engine.LineAdvance();
}

std::vector<lPOINT> MachineTextDots(const TEXT_BLOCK_NODE& text) {
    std::vector<lPOINT> dots;
    if (!IsMachineFontText(text)) {
        return dots;
    }
    TEXT_ENGINE engine;
    // In a dot-matrix font a dot arrives as a stroke of no length, so its start is the whole dot.
    StrokeTextBlock(engine, text, [&dots](const END_PTS& dot) { dots.push_back(dot.start); });
    return dots;
}

REGION* NewTextBlock(NODE& sublayer, std::uint32_t dcode) {
    REGION* block = InitRegion(kTextBlock, dcode);
    // The node is attached before linking, so the chain does not receive a text block without one.
    GiveTextBlockNode(*block);
    LinkRegionAtHead(sublayer, block);
    return block;
}

void GiveTextBlockNode(REGION& block) {
    auto node = std::make_unique<TEXT_BLOCK_NODE>();
    node->type = kTextBlockNode;
    node->ownerRegion = &block;
    block.contents = std::move(node);
}

} // namespace kv
